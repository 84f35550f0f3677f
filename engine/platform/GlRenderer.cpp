/*
 * Draws a World into the current OpenGL context: lit and transparent meshes, blob shadows,
 * sprites, particles, lines, an optional debug view, world canvases, then the screen UI and an
 * overlay. Two paths reach the GPU. Mesh-shaped things become Instance records that are uploaded
 * together and drawn instanced; the rest is turned into FlatVertex triangles by Quad and Triangle
 * and waits until FlushFlat draws it with one matrix. Draw order decides what covers what in the
 * blended stages, so queued triangles are flushed before the matrix, depth or scissor state they
 * need is changed.
 */
#include "engine/platform/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <vector>

#include "engine/math/Mathf.h"
#include "engine/math/Matrix4x4.h"
#include "engine/nav/NavSystem.h"
#include "engine/particles/ParticleSimulation.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/FontAtlas.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/PrimitiveGeometry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderView.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpriteRegistry.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIParticle.h"
#include "engine/ui/UiSystem.h"

namespace evac {

namespace {

// Kept within GLSL ES 3.00: explicit input locations, one output, texture(), no
// desktop-only built-ins. The precision lines are ignored by desktop GL.
const char* kMeshVertex = R"(#version 330 core
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aModel0;
layout(location = 4) in vec4 aModel1;
layout(location = 5) in vec4 aModel2;
layout(location = 6) in vec4 aModel3;
layout(location = 7) in vec4 aColor;
uniform mat4 uViewProjection;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
  // The inverse transpose of a rotation-and-scale matrix is R * S^-1: divide by scale squared.
  vec3 s2 = vec3(dot(aModel0.xyz, aModel0.xyz), dot(aModel1.xyz, aModel1.xyz), dot(aModel2.xyz, aModel2.xyz));
  vNormal = mat3(model) * (aNormal / max(s2, vec3(1e-8)));
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * (model * vec4(aPosition, 1.0));
}
)";

// Shades by uMode: 0 lit, 1 plain colour, 2 textured sprite, 3 round blob shadow. In mode 2, v is
// turned over because texture rows start at the top, and fragments below about 1/255 alpha are
// dropped. In mode 3 alpha stays full out to 0.45 of the radius and reaches zero at a distance of
// 0.5 from the uv centre.
const char* kMeshFragment = R"(#version 330 core
precision mediump float;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform int uMode;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform float uAmbient;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
  if (uMode == 0) {
    vec3 n = normalize(vNormal);
    float diffuse = max(dot(n, uToLight), 0.0);
    // A touch of sky from above keeps faces turned from the light from going flat.
    float sky = 0.5 + 0.5 * n.y;
    vec3 light = vec3(uAmbient * (0.75 + 0.25 * sky)) + (1.0 - uAmbient) * diffuse * uLightColor;
    fragColor = vec4(vColor.rgb * light, vColor.a);
  } else if (uMode == 1) {
    fragColor = vColor;
  } else if (uMode == 2) {
    fragColor = texture(uTexture, vec2(vUv.x, 1.0 - vUv.y)) * vColor;
    if (fragColor.a < 0.004) discard;
  } else {
    float d = length(vUv - vec2(0.5)) * 2.0;
    // A solid core with a soft rim: dark enough to read under a body on bright ground.
    float a = 1.0 - smoothstep(0.45, 1.0, d);
    fragColor = vec4(vColor.rgb, vColor.a * a);
  }
}
)";

// Takes vertices already in the space uViewProjection expects, world or screen, so there is no
// model matrix. Locations 0 to 2 match the pointers the constructor sets up for flatVao.
const char* kFlatVertex = R"(#version 330 core
precision highp float;
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// uMode 0 ignores the texture, 1 multiplies it by the colour, and any other value reads the red
// channel of the font atlas as coverage that scales alpha only.
const char* kFlatFragment = R"(#version 330 core
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform int uMode;
uniform sampler2D uTexture;
layout(location = 0) out vec4 fragColor;
void main() {
  if (uMode == 0) fragColor = vColor;
  else if (uMode == 1) fragColor = texture(uTexture, vUv) * vColor;
  else fragColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
}
)";

// One instance as the GPU reads it: 20 floats, 80 bytes, with the matrix first, column by column.
// DrawInstances points attributes 3 to 7 into this layout, so a changed field or order must be
// changed there too.
struct Instance {
  float model[16];
  float color[4];
};

// Nine packed floats, 36 bytes. The flatVao pointers in the constructor rely on this layout.
struct FlatVertex {
  float position[3];
  float uv[2];
  float color[4];
};

// Throws with the driver's log when compilation fails; a log longer than the buffer is cut off.
GLuint Compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(shader, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader compile failed: ") + log);
  }
  return shader;
}

// Attribute locations come from the layout qualifiers in the shader sources, so none have to be
// bound before linking.
GLuint Link(const char* vertex, const char* fragment) {
  GLuint program = glCreateProgram();
  GLuint vs = Compile(GL_VERTEX_SHADER, vertex), fs = Compile(GL_FRAGMENT_SHADER, fragment);
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // The shaders are still attached, so this only marks them; GL frees them once the program itself
  // is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    throw std::runtime_error(std::string("shader link failed: ") + log);
  }
  return program;
}

void SetColor(float out[4], Color c) {
  out[0] = c.r;
  out[1] = c.g;
  out[2] = c.b;
  out[3] = c.a;
}

// PrimitiveMesh values index arrays of this size, and the constructor builds each value below it,
// so it has to cover every mesh kind that is drawn.
constexpr int kMeshKinds = 6;

// The collider outlines the debug view draws: every live collider of the world's physics system.
void DrawColliderOutlines(World& world, std::vector<PhysicsDebugLine>& out) {
  // Cleared first, so that without a physics system the list is empty rather than holding the last
  // frame's lines.
  out.clear();
  if (auto* physics = world.systemAs<PhysicsSystem>(SystemSlot::Physics)) physics->DebugLines(out);
}

}  // namespace

// What the renderer keeps between frames: GL names, uniform locations, cached textures and the
// lists that are being filled. The drawing methods talk to each other through these lists, so the
// order in which they are called matters.
struct GlRendererState {
  struct MeshBuffers {
    GLuint vao = 0, vbo = 0, ebo = 0;
    GLsizei indexCount = 0;
  };
  std::array<MeshBuffers, kMeshKinds> meshes;
  GLuint meshProgram = 0, flatProgram = 0;
  // GL silently ignores a uniform set at location -1, which is also what it reports for a uniform
  // the driver optimised away.
  GLint meshViewProjection = -1, meshMode = -1, meshToLight = -1, meshLightColor = -1, meshAmbient = -1,
        meshTexture = -1;
  GLint flatViewProjection = -1, flatMode = -1, flatTexture = -1;
  GLuint instanceBuffer = 0;
  GLuint flatVao = 0, flatBuffer = 0;
  GLuint whiteTexture = 0, fontTexture = 0;
  // Filled on first use by SpriteTexture and freed in the destructor. std::less<> lets a
  // string_view be looked up without building a std::string.
  std::map<std::string, GLuint, std::less<>> spriteTextures;
  FontAtlas font;

  // Zeroed at the start of Draw and counted up while drawing.
  RenderStats stats;
  std::string overlay;
  // Anti-aliasing: the window's own multisampling when the driver gave it, otherwise a
  // multisampled frame of our own resolved into the window each frame, otherwise none.
  int windowSamples = 0;
  int offscreenSamples = 0;  // 0: no offscreen frame is used
  // All zero until BeginFrame first sees a usable size; msaaWidth and msaaHeight record the size
  // they were built for.
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  int msaaWidth = 0, msaaHeight = 0;
  std::string antiAliasing = "none";

  void ChooseAntiAliasing();
  // Binds the frame to draw into (the multisampled one, sized to `width` x `height`, when used).
  void BeginFrame(int width, int height);
  void EndFrame();
  void FreeOffscreen();
  bool debugView = false;
  // Set while a world-space canvas is drawn: text is laid out in the rect's own plane then.
  bool worldUi = false;
  std::vector<PhysicsDebugLine> debugLines;
  std::vector<std::pair<float, Canvas*>> worldCanvases;

  // Per-frame scratch, kept to avoid allocating every frame.
  std::array<std::array<std::vector<Instance>, 2>, kMeshKinds> opaque;  // [mesh][unlit]
  // After Upload, a position in this list is the same position in the instance buffer, which is
  // what the `first` of DrawInstances refers to.
  std::vector<Instance> instances;
  std::vector<Instance> shadows;
  // A blended item with its sort keys, where `order` outranks `depth`. Meshes carry texture 0
  // because their shader modes do not sample one.
  struct Sorted {
    float depth;
    int order;
    int kind;       // mesh kind, or -1 for a sprite
    bool unlit;
    GLuint texture;
    Instance instance;
  };
  std::vector<Sorted> sorted;
  std::vector<FlatVertex> flat;
  // A stretch of `flat` that shares texture and mode and so fits in one draw call. Runs follow
  // submission order and together cover the whole of `flat`.
  struct FlatRun {
    GLuint texture;
    int mode;
    size_t first, count;
  };
  std::vector<FlatRun> runs;

  // Rasterises a sprite the first time its name is asked for and returns the cached texture
  // afterwards. Names that gave no image are cached too, as their white square. Creating a texture
  // leaves it bound, so callers must bind what they draw with after asking.
  GLuint SpriteTexture(std::string_view name) {
    if (name.empty()) return whiteTexture;
    auto it = spriteTextures.find(name);
    if (it != spriteTextures.end()) return it->second;
    SpriteImage img = Sprites::Rasterize(name, 256);
    // An unknown name draws as a plain white square rather than failing the frame.
    if (img.rgba.empty()) img = {1, 1, {255, 255, 255, 255}};
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    spriteTextures.emplace(std::string(name), tex);
    return tex;
  }

  // Replaces the whole buffer, so draws that use the earlier contents must be issued before the
  // next Upload.
  void Upload(const std::vector<Instance>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(Instance)), data.data(),
                 GL_STREAM_DRAW);
  }

  // Draws `count` instances starting at `first` of the uploaded instance buffer.
  void DrawInstances(int kind, size_t first, size_t count) {
    if (count == 0) return;
    const MeshBuffers& m = meshes[kind];
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    // The start goes into the attribute pointers because neither GL 3.3 nor GLES 3.0 has a
    // base-instance draw. With first = 10 the matrix columns begin at bytes 800, 816, 832 and 848,
    // and the colour at 864.
    const size_t base = first * sizeof(Instance);
    for (int c = 0; c < 4; ++c)
      glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                            reinterpret_cast<const void*>(base + c * 4 * sizeof(float)));
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<const void*>(base + offsetof(Instance, color)));
    glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
    ++stats.drawCalls;
  }

  // Queues two triangles for FlushFlat. A quad joins the last run only when both texture and mode
  // match; an earlier matching run is not reopened, which keeps blended quads in the order they
  // were submitted.
  void Quad(Vector3 bl, Vector3 tl, Vector3 tr, Vector3 br, float u0, float v0, float u1, float v1, Color c,
            GLuint texture, int mode) {
    if (runs.empty() || runs.back().texture != texture || runs.back().mode != mode)
      runs.push_back({texture, mode, flat.size(), 0});
    auto vtx = [&](Vector3 p, float u, float v) {
      FlatVertex fv{{p.x, p.y, p.z}, {u, v}, {}};
      SetColor(fv.color, c);
      flat.push_back(fv);
    };
    // uv v0 is the top edge (texture rows run from the top).
    vtx(bl, u0, v1);
    vtx(tl, u0, v0);
    vtx(tr, u1, v0);
    // The second triangle repeats bl and tr because the batch is drawn without an index buffer.
    vtx(bl, u0, v1);
    vtx(tr, u1, v0);
    vtx(br, u1, v1);
    runs.back().count += 6;
  }

  // Uses the same texture and mode as plain quads, so that both can share a run.
  void Triangle(Vector3 a, Vector3 b, Vector3 c, Color color) {
    if (runs.empty() || runs.back().texture != whiteTexture || runs.back().mode != 0)
      runs.push_back({whiteTexture, 0, flat.size(), 0});
    for (Vector3 p : {a, b, c}) {
      FlatVertex fv{{p.x, p.y, p.z}, {0, 0}, {}};
      SetColor(fv.color, color);
      flat.push_back(fv);
    }
    runs.back().count += 3;
  }

  // A segment as a strip turned to the eye, `pixels` wide on screen wherever it is.
  void Segment(Vector3 a, Vector3 b, Color color, const Camera& camera, Vector3 eye, float screenHeight,
               float pixels) {
    const Vector3 dir = b - a;
    // Below a millionth of a unit there is no usable direction to build a strip from.
    if (dir.sqrMagnitude() < 1e-12f) return;
    const Vector3 mid = (a + b) * 0.5f;
    // World units that one pixel covers at the segment's midpoint. Orthographic size 5 on a screen
    // 1000 pixels high gives 10 / 1000 = 0.01. A 60 degree view at distance 10 gives 2 * tan(30) *
    // 10 / 1000, about 0.0115.
    const float worldPerPixel =
        camera.orthographic ? 2 * camera.orthographicSize / screenHeight
                            : 2 * std::tan(camera.fieldOfView * 0.5f * 3.14159265f / 180) * (eye - mid).magnitude() /
                                  screenHeight;
    const float half = pixels * 0.5f * worldPerPixel;
    Vector3 side = Vector3::Cross(dir, eye - mid).normalized() * half;
    // A segment pointing straight at the eye has no sideways direction; the world x axis takes its
    // place so that the strip keeps a width.
    if (side.sqrMagnitude() == 0) side = Vector3{half, 0, 0};
    Quad(a - side, b - side, b + side, a + side, 0, 0, 1, 1, color, whiteTexture, 0);
  }

  // Draws the queue in order, one draw per run, and empties it. Blend, depth and scissor state are
  // left to the caller, so it has to be called before any of them changes for triangles already
  // queued.
  void FlushFlat(const Matrix4x4& viewProjection) {
    if (flat.empty()) return;
    glUseProgram(flatProgram);
    glUniformMatrix4fv(flatViewProjection, 1, GL_FALSE, viewProjection.m);
    glUniform1i(flatTexture, 0);
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flat.size() * sizeof(FlatVertex)), flat.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    for (const FlatRun& r : runs) {
      glUniform1i(flatMode, r.mode);
      glBindTexture(GL_TEXTURE_2D, r.texture);
      glDrawArrays(GL_TRIANGLES, static_cast<GLint>(r.first), static_cast<GLsizei>(r.count));
      ++stats.drawCalls;
    }
    flat.clear();
    runs.clear();
  }

  void DrawScene(World& world, const RenderView& view, Camera& camera);
  void DrawWorldCanvases(World& world, const Matrix4x4& viewMatrix, const Matrix4x4& viewProjection);
  void DrawDebugView(World& world, const RenderView& view, const Camera& camera, const Matrix4x4& viewProjection);
  void DrawUi(World& world, Vector2 screen);
  void DrawUiNode(const Transform& t);
  // The canvases' projection and the scissor box of the innermost RectMask2D being drawn.
  Matrix4x4 uiOrtho;
  Vector2 uiScreen;  // [Units: screen points] what the projection spans
  std::vector<std::array<int, 4>> uiClips;  // x, y, width, height in framebuffer pixels
  void DrawImage(const Image& image);
  void DrawUIParticles(const UIParticle& effect);
  // Where laid-out text goes: a point (x, y) of the layout lands at origin + x * right + y * up.
  struct TextPlane {
    // The default plane is the screen itself, so layout coordinates pass through unchanged.
    Vector3 origin{0, 0, 0}, right{1, 0, 0}, up{0, 1, 0};
    bool snap = true;  // round pens and baselines to whole units (screen pixels)
    Vector3 At(float x, float y) const { return origin + right * x + up * y; }
  };
  // `min` and `max` bound the box with y up. alignX goes from 0 at the left to 1 at the right,
  // alignY from 0 at the bottom to 1 at the top.
  void DrawText(const std::string& text, Vector2 min, Vector2 max, float pixelSize, float alignX, float alignY,
                bool wrap, float lineSpacing, Color color, bool bold, const TextPlane& plane);
  void DrawText(const std::string& text, Vector2 min, Vector2 max, float pixelSize, float alignX, float alignY,
                bool wrap, float lineSpacing, Color color, bool bold) {
    DrawText(text, min, max, pixelSize, alignX, alignY, wrap, lineSpacing, color, bold, TextPlane{});
  }
  void DrawTextComponent(const Text& text);
};

// Needs a current GL context. Shader errors and an unreadable font leave here as exceptions, so a
// renderer that was constructed has both programs and its font.
GlRenderer::GlRenderer() : s_(std::make_unique<GlRendererState>()) {
  GlRendererState& s = *s_;
  s.meshProgram = Link(kMeshVertex, kMeshFragment);
  s.meshViewProjection = glGetUniformLocation(s.meshProgram, "uViewProjection");
  s.meshMode = glGetUniformLocation(s.meshProgram, "uMode");
  s.meshToLight = glGetUniformLocation(s.meshProgram, "uToLight");
  s.meshLightColor = glGetUniformLocation(s.meshProgram, "uLightColor");
  s.meshAmbient = glGetUniformLocation(s.meshProgram, "uAmbient");
  s.meshTexture = glGetUniformLocation(s.meshProgram, "uTexture");
  s.flatProgram = Link(kFlatVertex, kFlatFragment);
  s.flatViewProjection = glGetUniformLocation(s.flatProgram, "uViewProjection");
  s.flatMode = glGetUniformLocation(s.flatProgram, "uMode");
  s.flatTexture = glGetUniformLocation(s.flatProgram, "uTexture");

  glGenBuffers(1, &s.instanceBuffer);
  for (int kind = 0; kind < kMeshKinds; ++kind) {
    PrimitiveGeometry g = PrimitiveGeometry::Build(static_cast<PrimitiveMesh>(kind));
    GlRendererState::MeshBuffers& m = s.meshes[kind];
    glGenVertexArrays(1, &m.vao);
    glBindVertexArray(m.vao);
    glGenBuffers(1, &m.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.vertices.size() * sizeof(MeshVertex)),
                 g.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &m.ebo);
    // The element buffer binding is stored in the vertex array, so this must happen while m.vao is
    // bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(g.indices.size() * sizeof(uint32_t)),
                 g.indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(g.indices.size());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
    glBindBuffer(GL_ARRAY_BUFFER, s.instanceBuffer);
    // These advance once per instance instead of once per vertex. Their pointers are left to
    // DrawInstances, since they depend on the first instance drawn.
    for (int a = 3; a <= 7; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
  }

  glGenVertexArrays(1, &s.flatVao);
  glBindVertexArray(s.flatVao);
  glGenBuffers(1, &s.flatBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, s.flatBuffer);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), reinterpret_cast<const void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                        reinterpret_cast<const void*>(offsetof(FlatVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex),
                        reinterpret_cast<const void*>(offsetof(FlatVertex, color)));
  glBindVertexArray(0);

  // Used for plain runs and for sprites with an empty name; multiplying by white leaves the colour
  // as it is.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &s.whiteTexture);
  glBindTexture(GL_TEXTURE_2D, s.whiteTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // GL's default minifying filter expects mipmaps, and a texture without them does not sample
  // properly until this is changed.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  s.font = FontAtlas::Load();
  glGenTextures(1, &s.fontTexture);
  glBindTexture(GL_TEXTURE_2D, s.fontTexture);
  // The atlas has one byte per pixel and no padding between rows. GL's default alignment of 4
  // would misread rows whose width is not a multiple of 4, so it is lowered for this upload and
  // put back after.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, s.font.width(), s.font.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
               s.font.pixels().data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // No mipmaps: the glyphs sit 1 px apart in the atlas, and smaller levels would bleed neighbours in.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  s.ChooseAntiAliasing();
}

// Takes the window's own samples when it has more than one. Otherwise it only settles on a sample
// count for an offscreen frame; BeginFrame creates the buffers once it knows the size.
void GlRendererState::ChooseAntiAliasing() {
  constexpr int kWantedSamples = 4;
  // The sample queries describe the bound framebuffer, so the window's has to be bound first.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  GLint buffers = 0, samples = 0;
  glGetIntegerv(GL_SAMPLE_BUFFERS, &buffers);
  glGetIntegerv(GL_SAMPLES, &samples);
  if (buffers > 0 && samples > 1) {
    windowSamples = samples;
    antiAliasing = std::to_string(samples) + "x MSAA (window)";
    return;
  }
  GLint most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  offscreenSamples = std::min<int>(kWantedSamples, most);
  // One sample is no anti-aliasing: a driver maximum of 2 still gives 2x, while 0 or 1 turns the
  // offscreen frame off.
  if (offscreenSamples < 2) offscreenSamples = 0;
  antiAliasing = offscreenSamples ? std::to_string(offscreenSamples) + "x MSAA (offscreen)" : "none";
}

// Also resets the recorded size, so that BeginFrame sees a mismatch and builds the buffers again
// while offscreenSamples is set.
void GlRendererState::FreeOffscreen() {
  if (msaaFbo) glDeleteFramebuffers(1, &msaaFbo);
  if (msaaColor) glDeleteRenderbuffers(1, &msaaColor);
  if (msaaDepth) glDeleteRenderbuffers(1, &msaaDepth);
  msaaFbo = msaaColor = msaaDepth = 0;
  msaaWidth = msaaHeight = 0;
}

void GlRendererState::BeginFrame(int width, int height) {
  // Rebuilds only when the size changes. A zero width or height keeps the previous buffers,
  // because an attachment without pixels cannot make a complete framebuffer.
  if (offscreenSamples && (width != msaaWidth || height != msaaHeight) && width > 0 && height > 0) {
    FreeOffscreen();
    glGenRenderbuffers(1, &msaaColor);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, offscreenSamples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &msaaDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, offscreenSamples, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &msaaFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      // The driver named a sample count it cannot build: draw straight to the window.
      FreeOffscreen();
      offscreenSamples = 0;
      antiAliasing = "none";
    } else {
      msaaWidth = width;
      msaaHeight = height;
    }
  }
  // While no multisampled frame has been built, msaaFbo is 0, which is the window.
  glBindFramebuffer(GL_FRAMEBUFFER, offscreenSamples ? msaaFbo : 0);
}

// Resolves the multisampled frame into the window. Without one, the drawing already went to the
// window.
void GlRendererState::EndFrame() {
  if (!offscreenSamples || !msaaFbo) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // Resolving multisampled pixels requires source and destination rectangles of the same size.
  // Only colour is copied, since nothing in Draw tests depth after this.
  glBlitFramebuffer(0, 0, msaaWidth, msaaHeight, 0, 0, msaaWidth, msaaHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The GL context must still be current here. Names that are 0 are ignored by the glDelete calls.
GlRenderer::~GlRenderer() {
  GlRendererState& s = *s_;
  s.FreeOffscreen();
  for (auto& m : s.meshes) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  glDeleteBuffers(1, &s.instanceBuffer);
  glDeleteBuffers(1, &s.flatBuffer);
  glDeleteVertexArrays(1, &s.flatVao);
  for (auto& [name, tex] : s.spriteTextures) glDeleteTextures(1, &tex);
  glDeleteTextures(1, &s.whiteTexture);
  glDeleteTextures(1, &s.fontTexture);
  glDeleteProgram(s.meshProgram);
  glDeleteProgram(s.flatProgram);
}

// The counts of the most recent Draw.
RenderStats GlRenderer::stats() const { return s_->stats; }

// DrawUi shows this at the top left from the next Draw on; an empty string removes it.
void GlRenderer::SetOverlayText(std::string text) { s_->overlay = std::move(text); }

void GlRenderer::SetDebugView(bool on) { s_->debugView = on; }

bool GlRenderer::debugView() const { return s_->debugView; }

// Draws one frame: the scene, the UI over it, then the resolve into the window. Without a main
// camera only the clear colour and the UI appear.
void GlRenderer::Draw(World& world, const RenderView& view) {
  GlRendererState& s = *s_;
  s.stats = {};
  const Vector2 screen = view.screenSize();
  // Binds the target, so it must come before the clear.
  s.BeginFrame(static_cast<int>(screen.x), static_cast<int>(screen.y));
  glViewport(0, 0, static_cast<GLsizei>(screen.x), static_cast<GLsizei>(screen.y));
  Camera* camera = Camera::main();
  const Color clear = camera ? camera->backgroundColor : Color{0.12f, 0.13f, 0.16f, 1};
  glClearColor(clear.r, clear.g, clear.b, 1);
  // glClear leaves the depth buffer untouched while depth writing is off.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (camera) s.DrawScene(world, view, *camera);
  s.DrawUi(world, screen);
  s.EndFrame();
}

std::string GlRenderer::antiAliasing() const { return s_->antiAliasing; }

// Draws the 3D part in a fixed order. Opaque meshes write depth; shadows and sorted see-through
// items are then blended against it, followed by lines, the debug view and the world canvases. It
// leaves depth writing on and the depth test off.
void GlRendererState::DrawScene(World& world, const RenderView& view, Camera& camera) {
  const Matrix4x4 viewMatrix = camera.worldToCameraMatrix();
  const Matrix4x4 viewProjection = camera.projectionMatrix() * viewMatrix;
  const Vector3 eye = camera.transform().position();
  const Quaternion eyeRotation = camera.transform().rotation();

  // These values apply when the view gives no light: a white one from above and a little to the
  // side.
  Vector3 toLight = Vector3{-0.3f, 1.0f, -0.45f}.normalized();
  Color lightColor = Color::white();
  float ambient = 0.4f, shadowStrength = 0.45f;
  if (const Light* main = view.lights().front()) {
    const Light& light = *main;
    // The shader wants the direction back to the light, hence the sign change.
    toLight = (light.direction() * -1.0f).normalized();
    lightColor = light.color * light.intensity;
    ambient = light.ambient;
    shadowStrength = light.shadowStrength;
  }

  // Opaque meshes grouped by (mesh, lit), colour per instance; transparent ones for later.
  for (auto& byMesh : opaque)
    for (auto& list : byMesh) list.clear();
  shadows.clear();
  sorted.clear();
  const MaterialTable& materials = view.materials();
  for (MeshRenderer* r : view.meshRenderers()) {
    const Material& material = materials[r->materialId()];
    Instance inst;
    const Matrix4x4 model = r->transform().localToWorldMatrix();
    std::copy(std::begin(model.m), std::end(model.m), inst.model);
    SetColor(inst.color, material.color);
    const int kind = static_cast<int>(r->mesh);
    if (material.transparent) {
      // Sorting uses the view-space depth of the mesh's origin, not of its nearest point.
      const float depth = viewMatrix.MultiplyPoint3x4(model.GetPosition()).z;
      sorted.push_back({depth, 0, kind, material.unlit, 0, inst});
    } else {
      opaque[kind][material.unlit ? 1 : 0].push_back(inst);
    }
    if (r->castShadow) {
      const Bounds b = r->bounds();
      // A footprint of 1 by 2 gives a quad of 2 * 1.9 = 3.8 across. The shader's solid core covers
      // 0.45 of that, about 1.7, and the rest is soft rim.
      const float size = std::max(b.size().x, b.size().z) * 1.9f;
      Instance sh{};
      // A matrix written by hand, column by column, that lays the quad flat: its x along world x,
      // its y along world z and its z pointing up.
      sh.model[0] = size;
      sh.model[6] = size;  // the quad's y runs along world z
      sh.model[9] = 1;
      sh.model[12] = b.center.x;
      // On the ground the object's hierarchy stands on (a character's root is at its feet), so
      // a body's blob lies under it rather than at its waist; never above the object itself.
      const float ground = std::min(b.min().y, r->transform().root().position().y);
      // The small lift keeps the blob clear of the ground's own surface. With a bounds bottom of
      // 0.9 and a root at 0, the blob lies at 0.02.
      sh.model[13] = ground + 0.02f;
      sh.model[14] = b.center.z;
      sh.model[15] = 1;
      SetColor(sh.color, Color{0, 0, 0, shadowStrength});
      shadows.push_back(sh);
    }
  }
  stats.meshObjects = view.meshRenderers().size();

  // DrawUi leaves blending on and the depth test off at the end of a frame, so this state has to
  // be set again each time.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Quads and strips have to show from both sides.
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glUseProgram(meshProgram);
  glUniformMatrix4fv(meshViewProjection, 1, GL_FALSE, viewProjection.m);
  glUniform3f(meshToLight, toLight.x, toLight.y, toLight.z);
  glUniform3f(meshLightColor, lightColor.r, lightColor.g, lightColor.b);
  glUniform1f(meshAmbient, ambient);
  glUniform1i(meshTexture, 0);

  // One upload for every opaque batch, then one instanced draw per non-empty batch.
  instances.clear();
  struct Batch {
    int kind, unlit;
    size_t first, count;
  };
  std::vector<Batch> batches;
  for (int kind = 0; kind < kMeshKinds; ++kind)
    for (int unlit = 0; unlit < 2; ++unlit) {
      const auto& list = opaque[kind][unlit];
      if (list.empty()) continue;
      // The offset is taken before the batch's instances are appended. Batches of 3 and 5
      // instances start at 0 and 3, and the shadows then start at 8.
      batches.push_back({kind, unlit, instances.size(), list.size()});
      instances.insert(instances.end(), list.begin(), list.end());
    }
  const size_t shadowFirst = instances.size();
  instances.insert(instances.end(), shadows.begin(), shadows.end());
  Upload(instances);
  for (const Batch& b : batches) {
    // The flag is 0 or 1, the same numbers as the shader's lit and plain modes.
    glUniform1i(meshMode, b.unlit);
    DrawInstances(b.kind, b.first, b.count);
  }

  // Blob shadows and everything see-through: blended, depth-tested, not depth-written.
  glEnable(GL_BLEND);
  // Colour is weighted by source alpha, but the alpha channel uses a factor of one; otherwise
  // alpha would be multiplied by itself.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (!shadows.empty()) {
    glEnable(GL_POLYGON_OFFSET_FILL);
    // A negative offset pulls the blobs slightly towards the eye, so they do not flicker against
    // ground at nearly the same depth.
    glPolygonOffset(-1, -1);
    glUniform1i(meshMode, 3);
    DrawInstances(static_cast<int>(PrimitiveMesh::Quad), shadowFirst, shadows.size());
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  for (SpriteRenderer* r : view.spriteRenderers()) {
    Instance inst;
    const Transform& t = r->transform();
    Matrix4x4 model;
    if (r->billboard) {
      const Vector3 scale = t.lossyScale();
      // A billboard takes the camera's rotation in place of its own and keeps only its position
      // and scale.
      model = Matrix4x4::TRS(t.position(), eyeRotation, {r->size.x * scale.x, r->size.y * scale.y, 1});
    } else {
      model = t.localToWorldMatrix() * Matrix4x4::Scale({r->size.x, r->size.y, 1});
    }
    std::copy(std::begin(model.m), std::end(model.m), inst.model);
    SetColor(inst.color, r->color);
    const float depth = viewMatrix.MultiplyPoint3x4(model.GetPosition()).z;
    // Kind -1 marks a textured quad. Particles use it as well, so both can share a draw when their
    // textures match.
    sorted.push_back({depth, r->sortingOrder, -1, false, SpriteTexture(r->sprite()), inst});
  }
  stats.spriteObjects = view.spriteRenderers().size();

  // Particles: camera-facing soft dots, sorted with the sprites so smoke in front of a
  // see-through mesh still blends in the right order.
  if (auto* particles = world.systemAs<ParticleSimulation>(SystemSlot::Particles)) {
    const GLuint dot = SpriteTexture("soft_circle");
    const Vector3 viewAxis = Vector3{0, 0, 1};
    for (const ParticleSystem* system : particles->systems()) {
      for (const Particle& p : system->particles()) {
        // These would show nothing, and skipping them keeps them out of the sort and the upload.
        if (p.size <= 0 || p.color.a <= 0) continue;
        const Vector3 at = system->WorldPosition(p);
        // The spin about the dot's own z axis is applied before the camera rotation. The other way
        // round it would turn about world z and the dot would no longer face the eye.
        const Quaternion facing = p.rotation == 0 ? eyeRotation : eyeRotation * Quaternion::AngleAxis(p.rotation, viewAxis);
        Instance inst;
        const Matrix4x4 model = Matrix4x4::TRS(at, facing, {p.size, p.size, 1});
        std::copy(std::begin(model.m), std::end(model.m), inst.model);
        SetColor(inst.color, p.color);
        sorted.push_back({viewMatrix.MultiplyPoint3x4(at).z, 0, -1, false, dot, inst});
        ++stats.spriteObjects;
      }
    }
  }
  // Sorts by order, then farthest first, because blending needs whatever lies behind to be drawn
  // already. The sort is stable, so ties keep their submission order: meshes, sprites, particles.
  // Meshes and particles have order 0, so a sprite of order 1 is drawn over them and one of order
  // -1 under them, whatever their depths.
  std::stable_sort(sorted.begin(), sorted.end(), [](const Sorted& a, const Sorted& b) {
    if (a.order != b.order) return a.order < b.order;
    return a.depth > b.depth;
  });
  instances.clear();
  // Keeps the order of `sorted`, so that an index into one list is also an index into the other.
  for (const Sorted& item : sorted) instances.push_back(item.instance);
  if (!instances.empty()) {
    Upload(instances);
    glActiveTexture(GL_TEXTURE0);
    // Consecutive items of the same kind (and texture) go in one draw.
    for (size_t i = 0; i < sorted.size();) {
      // Only neighbours are merged, since joining items across a gap would break the sorted order:
      // textures A, A, B, A take three draws.
      size_t j = i + 1;
      while (j < sorted.size() && sorted[j].kind == sorted[i].kind && sorted[j].unlit == sorted[i].unlit &&
             sorted[j].texture == sorted[i].texture)
        ++j;
      if (sorted[i].kind < 0) {
        glUniform1i(meshMode, 2);
        glBindTexture(GL_TEXTURE_2D, sorted[i].texture);
        DrawInstances(static_cast<int>(PrimitiveMesh::Quad), i, j - i);
      } else {
        glUniform1i(meshMode, sorted[i].unlit ? 1 : 0);
        DrawInstances(sorted[i].kind, i, j - i);
      }
      i = j;
    }
  }

  // Lines: a strip per line facing the camera, all in one draw.
  for (LineRenderer* line : view.lineRenderers()) {
    const int n = line->positionCount();
    // It takes two points to make a segment.
    if (n < 2) continue;
    const float half = line->width * 0.5f;
    float along = 0;
    for (int i = 0; i + 1 < n; ++i) {
      const Vector3 a = line->WorldPosition(i), b = line->WorldPosition(i + 1);
      const Vector3 dir = (b - a).normalized();
      const Vector3 toEye = (eye - (a + b) * 0.5f).normalized();
      // At right angles to both the segment and the view direction, so the strip turns its full
      // width to the camera. When the two are parallel the result is zero, and the next line falls
      // back to world x.
      Vector3 side = Vector3::Cross(dir, toEye).normalized() * half;
      if (side.sqrMagnitude() == 0) side = Vector3{half, 0, 0};
      const float length = (b - a).magnitude();
      const float u0 = along * line->textureScale.x, u1 = (along + length) * line->textureScale.x;
      along += length;
      Quad(a - side, b - side, b + side, a + side, u0, 0, u1, 1, line->color, whiteTexture, 0);
    }
  }
  stats.lineObjects = view.lineRenderers().size();
  // The lines are still only queued. They need the depth test set above, so they are drawn before
  // the debug view changes it.
  FlushFlat(viewProjection);

  // The debug view goes under the world canvases: they do not write depth, so its floor fill
  // drawn after them would tint every health bar.
  if (debugView) DrawDebugView(world, view, camera, viewProjection);
  DrawWorldCanvases(world, viewMatrix, viewProjection);

  // Depth writing is put back for the next clear, and the screen UI that follows ignores depth.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
}

// Blended and depth-tested against the scene but not depth-written, so a bar's fill drawn over
// its background at the same depth still shows, and a wall in front of a zombie hides its bar.
// Canvases go farthest first so nearer bars cover farther ones.
void GlRendererState::DrawWorldCanvases(World& world, const Matrix4x4& viewMatrix, const Matrix4x4& viewProjection) {
  UiSystem* ui = UiSystem::Find(world);
  if (!ui) return;
  worldCanvases.clear();
  for (Canvas* canvas : ui->RootCanvases()) {
    if (!canvas || canvas->renderMode != RenderMode::WorldSpace || !canvas->isActiveAndEnabled()) continue;
    // The depth of the canvas origin stands for the whole canvas, so two canvases are drawn one
    // after the other and their elements do not interleave.
    worldCanvases.emplace_back(viewMatrix.MultiplyPoint3x4(canvas->transform().position()).z, canvas);
  }
  if (worldCanvases.empty()) return;
  std::stable_sort(worldCanvases.begin(), worldCanvases.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  // Set again because the debug view turns the depth test off for its collider outlines.
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // DrawTextComponent reads this flag. It must be false again before DrawUi, or screen text would
  // be laid out in the rect's plane and lose its pixel rounding.
  worldUi = true;
  for (const auto& [depth, canvas] : worldCanvases) DrawUiNode(canvas->transform());
  worldUi = false;
  FlushFlat(viewProjection);
}

// The navmesh sits on the floor: its fill is pulled towards the eye (polygon offset plus a lift)
// and stays depth-tested, so obstacles still hide what is behind them. Collider outlines mostly
// lie on the surfaces of their own meshes, so they are drawn over everything.
void GlRendererState::DrawDebugView(World& world, const RenderView& view, const Camera& camera,
                                    const Matrix4x4& viewProjection) {
  const Vector3 eye = camera.transform().position();
  // Segment divides by this, so it must not be zero.
  const float screenHeight = std::max(1.0f, view.screenSize().y);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  if (auto* nav = world.systemAs<NavSystem>(SystemSlot::Navigation); nav && nav->hasNavMesh()) {
    const std::vector<NavTriangle> triangles = nav->DebugTriangles();
    const Vector3 lift{0, 0.02f, 0};
    const Color fill{0.1f, 0.85f, 1.0f, 0.28f}, edge{0.3f, 0.95f, 1.0f, 0.9f};
    // The fills are queued and drawn before the edges, so that the edges stay visible on top of
    // them.
    for (const NavTriangle& t : triangles) Triangle(t.a + lift, t.b + lift, t.c + lift, fill);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-2, -2);
    FlushFlat(viewProjection);
    for (const NavTriangle& t : triangles) {
      Segment(t.a + lift, t.b + lift, edge, camera, eye, screenHeight, 2);
      Segment(t.b + lift, t.c + lift, edge, camera, eye, screenHeight, 2);
      Segment(t.c + lift, t.a + lift, edge, camera, eye, screenHeight, 2);
    }
    FlushFlat(viewProjection);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  DrawColliderOutlines(world, debugLines);
  if (!debugLines.empty()) {
    // Trigger is tested before body, so a line flagged as both is yellow rather than orange; a
    // line with neither flag is green.
    const Color solid{0.35f, 1.0f, 0.35f, 0.95f}, trigger{1.0f, 0.9f, 0.2f, 0.95f}, body{1.0f, 0.55f, 0.15f, 0.95f};
    for (const PhysicsDebugLine& l : debugLines)
      Segment(l.from, l.to, l.trigger ? trigger : l.body ? body : solid, camera, eye, screenHeight, 2);
    // Turned off only now, because the navmesh drawn before must stay depth-tested.
    glDisable(GL_DEPTH_TEST);
    FlushFlat(viewProjection);
  }
}

// Draws the screen canvases and then the overlay, in that order and without a depth test, so
// whatever is submitted later covers what came before.
void GlRendererState::DrawUi(World& world, Vector2 screen) {
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // One unit is one screen point, with the origin at the bottom left and y pointing up.
  const Matrix4x4 ortho = Matrix4x4::Ortho(0, screen.x, 0, screen.y, -1000, 1000);
  uiOrtho = ortho;
  uiScreen = screen;
  uiClips.clear();
  if (UiSystem* ui = UiSystem::Find(world)) {
    // The list starts with the top canvas, so it is walked backwards to draw that one last.
    std::vector<Canvas*> canvases = ui->ScreenCanvasesTopFirst();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) DrawUiNode((*it)->transform());
  }
  if (!overlay.empty()) {
    // A 60th of the screen height, but at least 14: a height of 1080 gives 18, while 600 would
    // give 10 and is raised to 14.
    const float px = std::max(14.0f, std::round(screen.y / 60));
    int lines = 1 + static_cast<int>(std::count(overlay.begin(), overlay.end(), '\n'));
    // The panel hangs from the top edge and grows with the text. Three lines at 18 px on a 1080
    // screen need 3 * 21.6 + 18 = 82.8, which puts its bottom at 997.2.
    const Vector2 min{0, screen.y - (lines * px * 1.2f + px)}, max{screen.x * 0.75f, screen.y};
    Quad({min.x, min.y, 0}, {min.x, max.y, 0}, {max.x, max.y, 0}, {max.x, min.y, 0}, 0, 0, 1, 1,
         Color{0, 0, 0, 0.6f}, whiteTexture, 0);
    // alignY 1 hangs the text from the top of its box, which starts half of px below the panel's
    // upper edge.
    DrawText(overlay, {min.x + px * 0.5f, min.y}, {max.x, max.y - px * 0.5f}, px, 0, 1, false, 1.2f,
             Color{0.85f, 1, 0.85f, 1}, false);
  }
  FlushFlat(ortho);
}

// Walks the hierarchy depth first: a node's own image, text and particles, then its children, so
// children cover their parent and later siblings cover earlier ones. An inactive object hides its
// whole subtree, while a disabled component hides only itself.
void GlRendererState::DrawUiNode(const Transform& t) {
  const GameObject& go = t.gameObject();
  if (!go.activeInHierarchy()) return;
  if (const Image* image = go.GetComponent<Image>(); image && image->isActiveAndEnabled()) DrawImage(*image);
  if (const Text* text = go.GetComponent<Text>(); text && text->isActiveAndEnabled()) DrawTextComponent(*text);
  if (const UIParticle* effect = go.GetComponent<UIParticle>(); effect && effect->isActiveAndEnabled())
    DrawUIParticles(*effect);
  const RectMask2D* mask = go.GetComponent<RectMask2D>();
  // Stays null without an enabled mask or without a RectTransform. The end of the method tests it
  // again to know whether there is a clip to undo.
  const RectTransform* maskRect = mask && mask->isActiveAndEnabled() ? go.GetComponent<RectTransform>() : nullptr;
  if (maskRect) {
    // What is batched so far is drawn unclipped; the children are drawn inside the mask's rect
    // (and inside any mask around it).
    FlushFlat(uiOrtho);
    const std::array<Vector3, 4> c = maskRect->GetWorldCorners();
    GLint viewport[4];
    // glScissor works in framebuffer pixels while the UI is laid out in screen points, so the
    // corners are scaled by the ratio of the two sizes.
    glGetIntegerv(GL_VIEWPORT, viewport);
    const float sx = static_cast<float>(viewport[2]) / std::max(1.0f, uiScreen.x);
    const float sy = static_cast<float>(viewport[3]) / std::max(1.0f, uiScreen.y);
    // Rounded outwards so that partly covered border pixels are kept: 10.3 to 50.2 becomes 10 to
    // 51. The min and max put opposite corners in order when the rect is mirrored.
    int x0 = static_cast<int>(std::floor(std::min(c[0].x, c[2].x) * sx)), x1 = static_cast<int>(std::ceil(std::max(c[0].x, c[2].x) * sx));
    int y0 = static_cast<int>(std::floor(std::min(c[0].y, c[2].y) * sy)), y1 = static_cast<int>(std::ceil(std::max(c[0].y, c[2].y) * sy));
    if (!uiClips.empty()) {
      const std::array<int, 4>& outer = uiClips.back();
      // Intersects with the enclosing mask. An inner range of 0 to 100 inside an outer box at x 20
      // with width 50 becomes 20 to 70.
      x0 = std::max(x0, outer[0]), y0 = std::max(y0, outer[1]);
      x1 = std::min(x1, outer[0] + outer[2]), y1 = std::min(y1, outer[1] + outer[3]);
    }
    // Boxes that do not overlap would give a negative size, which glScissor rejects; a size of
    // zero clips everything away.
    uiClips.push_back({x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)});
    glEnable(GL_SCISSOR_TEST);
    glScissor(uiClips.back()[0], uiClips.back()[1], uiClips.back()[2], uiClips.back()[3]);
  }
  for (const Transform* child : t.children()) DrawUiNode(*child);
  if (maskRect) {
    // The children are still queued and must be drawn before the scissor returns to the outer box
    // or is switched off.
    FlushFlat(uiOrtho);
    uiClips.pop_back();
    if (uiClips.empty()) {
      glDisable(GL_SCISSOR_TEST);
    } else {
      glScissor(uiClips.back()[0], uiClips.back()[1], uiClips.back()[2], uiClips.back()[3]);
    }
  }
}

void GlRendererState::DrawUIParticles(const UIParticle& effect) {
  if (effect.particles().empty()) return;
  // An effect counts as one element however many particles it has.
  ++stats.uiElements;
  // Particles live in the element's local space (canvas units): each is a spun square there,
  // taken to the screen through the element's transform.
  const Transform& t = effect.transform();
  const GLuint tex = SpriteTexture(effect.sprite);
  for (const UIParticle::Particle& p : effect.particles()) {
    const Color color = effect.ColorOf(p);
    if (color.a <= 0) continue;
    const float half = p.size * 0.5f;
    const float radians = p.rotation * Mathf::Deg2Rad;
    // u and v are half the square's edges after the spin, with v being u turned by 90 degrees.
    // Size 10 at 90 degrees gives u = (0, 5) and v = (-5, 0), so corner(-1, -1) lies at the centre
    // plus (5, -5).
    const Vector2 u{std::cos(radians) * half, std::sin(radians) * half};
    const Vector2 v{-u.y, u.x};
    auto corner = [&](float su, float sv) {
      return t.TransformPoint({p.position.x + u.x * su + v.x * sv, p.position.y + u.y * su + v.y * sv, 0});
    };
    Quad(corner(-1, -1), corner(-1, 1), corner(1, 1), corner(1, -1), 0, 0, 1, 1, color, tex, 1);
  }
}

// Builds the picture as a cropped quad for straight fills, as nine quads for sliced sprites with a
// border, or else as a single quad that can be fitted to the sprite's aspect. The element is
// counted even when it turns out to be transparent.
void GlRendererState::DrawImage(const Image& image) {
  ++stats.uiElements;
  const Color color = image.drawColor();
  if (color.a <= 0) return;
  const std::array<Vector3, 4> c = image.rectTransform().GetWorldCorners();  // bl, tl, tr, br
  const GLuint tex = SpriteTexture(image.sprite());
  if (image.imageType == ImageType::Filled && image.fillMethod != FillMethod::Radial360) {
    const float f = image.fillAmount();
    if (f <= 0) return;
    Vector3 bl = c[0], tl = c[1], tr = c[2], br = c[3];
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;  // v0 top
    if (image.fillMethod == FillMethod::Horizontal) {
      if (image.fillOrigin == 1) {
        // The left edge and its u move together, so the picture is cropped and not squeezed. With
        // f = 0.25 the left edge sits a quarter of the width from the right one, and u0 is 0.75.
        bl = Vector3::LerpUnclamped(br, bl, f);
        tl = Vector3::LerpUnclamped(tr, tl, f);
        u0 = 1 - f;
      } else {
        br = Vector3::LerpUnclamped(bl, br, f);
        tr = Vector3::LerpUnclamped(tl, tr, f);
        u1 = f;
      }
    } else if (image.fillOrigin == 1) {  // from the top down
      // The bottom edge is pulled up and v1 follows it: f = 0.25 leaves the top quarter of the
      // picture.
      bl = Vector3::LerpUnclamped(tl, bl, f);
      br = Vector3::LerpUnclamped(tr, br, f);
      v1 = f;
    } else {
      // Filling from the bottom, f = 0.25 lowers the top edge to a quarter of the height, and the
      // picture starts at v0 = 0.75.
      tl = Vector3::LerpUnclamped(bl, tl, f);
      tr = Vector3::LerpUnclamped(br, tr, f);
      v0 = 1 - f;
    }
    Quad(bl, tl, tr, br, u0, v0, u1, v1, color, tex, 1);
    return;
  }
  const SpriteInfo* info = image.spriteInfo();
  if (image.imageType == ImageType::Sliced && info && info->border > 0) {
    // Nine-slice: the border keeps its size in canvas units (scaled with the canvas).
    const Vector3 right = c[3] - c[0], up = c[1] - c[0];
    const float width = right.magnitude(), height = up.magnitude();
    const Vector2 size = image.rectTransform().size();
    // How long one canvas unit is in the space of the corners; a rect without width falls back to
    // 1.
    const float scale = size.x > 0 ? width / size.x : 1;
    // Held to half of each side, so that in a small rect opposite borders meet instead of
    // overlapping.
    const float bx = std::min(info->border * scale, width * 0.5f), by = std::min(info->border * scale, height * 0.5f);
    // The border as a share of the sprite, independent of how large it is drawn: 12 of 48 gives
    // 0.25.
    const float ub = info->border / info->size.x, vb = info->border / info->size.y;
    // Cut positions as shares of the rect. A border of 12 at scale 2 on a width of 400 gives bx =
    // 24 and cuts at 0, 0.06, 0.94 and 1.
    const float xs[4] = {0, bx / width, 1 - bx / width, 1}, ys[4] = {0, by / height, 1 - by / height, 1};
    const float us[4] = {0, ub, 1 - ub, 1}, vs[4] = {1, 1 - vb, vb, 0};  // v from the bottom row up
    for (int iy = 0; iy < 3; ++iy)
      for (int ix = 0; ix < 3; ++ix) {
        auto at = [&](int x, int y) { return c[0] + right * xs[x] + up * ys[y]; };
        // Quad expects the v of the top edge before that of the bottom edge, hence vs[iy + 1]
        // ahead of vs[iy].
        Quad(at(ix, iy), at(ix, iy + 1), at(ix + 1, iy + 1), at(ix + 1, iy), us[ix], vs[iy + 1], us[ix + 1], vs[iy],
             color, tex, 1);
      }
    return;
  }
  Vector3 bl = c[0], tl = c[1], tr = c[2], br = c[3];
  if (image.preserveAspect && info && info->size.x > 0 && info->size.y > 0) {
    const Vector3 right = br - bl, up = tl - bl;
    const float w = right.magnitude(), h = up.magnitude();
    const float aspect = info->size.x / info->size.y;
    float fw = 1, fh = 1;
    // Only the side with room to spare shrinks. A square sprite in a 200 by 100 rect gives 2 > 1,
    // so fw = 100 * 1 / 200 = 0.5 and fh stays 1.
    if (w / std::max(h, 1e-6f) > aspect) fw = h * aspect / w;
    else fh = w / aspect / std::max(h, 1e-6f);
    // Half of the unused share goes to each side: fw = 0.5 moves the left edge in by a quarter of
    // the width.
    const Vector3 origin = bl + right * ((1 - fw) * 0.5f) + up * ((1 - fh) * 0.5f);
    bl = origin;
    br = origin + right * fw;
    tl = origin + up * fh;
    tr = br + up * fh;
  }
  Quad(bl, tl, tr, br, 0, 0, 1, 1, color, tex, 1);
}

// Settles the font size and the space the text is laid out in, then hands over to DrawText. Screen
// text uses the corners directly with a scaled font size, while world text is laid out in canvas
// units.
void GlRendererState::DrawTextComponent(const Text& text) {
  ++stats.uiElements;
  if (text.text.empty()) return;
  const RectTransform& rt = text.rectTransform();
  const std::array<Vector3, 4> c = rt.GetWorldCorners();
  const Vector2 size = rt.size();
  const float width = (c[3] - c[0]).magnitude();
  // A rect 100 units wide that covers 150 on screen scales the font by 1.5.
  const float scale = size.x > 0 ? width / size.x : 1;
  float fontSize = static_cast<float>(text.fontSize);
  if (text.bestFit) {
    // Largest size in [minSize, maxSize] whose lines fit the rect.
    const std::u32string all = DecodeUtf8(text.text);
    fontSize = static_cast<float>(text.maxSize);
    // Steps down from maxSize one at a time and stops at the first size that fits. Once minSize is
    // reached the loop ends, whether the text fits or not.
    while (fontSize > text.minSize) {
      const float k = fontSize / FontAtlas::kBakeHeight;
      const float w = font.Measure(all) * k;
      // Counts lines as the total width over the box width, rounded up: 250 in a box of 100 is
      // taken as 3 lines.
      const int lines = text.wrap && size.x > 0 ? static_cast<int>(std::ceil(w / size.x)) : 1;
      if ((text.wrap || w <= size.x) && lines * fontSize * text.lineSpacing <= size.y) break;
      fontSize -= 1;
    }
  }
  if (worldUi) {
    // Laid out in canvas units in the rect's own plane, then carried to its world corners.
    if (size.x <= 0 || size.y <= 0) return;
    // `right` and `up` are the world vectors of one canvas unit, hence the division by size.
    // Snapping is off because such a unit is not a pixel.
    TextPlane plane{c[0], (c[3] - c[0]) / size.x, (c[1] - c[0]) / size.y, false};
    DrawText(text.text, {0, 0}, size, fontSize, text.alignX(), text.alignY(), text.wrap, text.lineSpacing,
             text.drawColor(), text.fontStyle == FontStyle::Bold, plane);
    return;
  }
  DrawText(text.text, {c[0].x, c[0].y}, {c[2].x, c[2].y}, fontSize * scale, text.alignX(), text.alignY(), text.wrap,
           text.lineSpacing, text.drawColor(), text.fontStyle == FontStyle::Bold);
}

// Breaks the text into lines, places the block in the box by alignX and alignY, and queues one
// font quad for each visible glyph, or two when bold. Nothing reaches the screen before FlushFlat.
void GlRendererState::DrawText(const std::string& utf8, Vector2 min, Vector2 max, float pixelSize, float alignX,
                               float alignY, bool wrap, float lineSpacing, Color color, bool bold,
                               const TextPlane& plane) {
  if (color.a <= 0 || pixelSize <= 0) return;
  const float k = pixelSize / FontAtlas::kBakeHeight;
  const float boxWidth = max.x - min.x, boxHeight = max.y - min.y;
  // Break into lines: explicit newlines, then words wrapped at the box width.
  std::vector<std::u32string> lines;
  const std::u32string all = DecodeUtf8(utf8);
  size_t start = 0;
  // The <= gives empty text and a trailing newline a line of their own, so `lines` is never empty.
  // The block height below subtracts one from its unsigned size and depends on that.
  while (start <= all.size()) {
    size_t end = all.find(U'\n', start);
    if (end == std::u32string::npos) end = all.size();
    std::u32string paragraph = all.substr(start, end - start);
    if (!wrap || font.Measure(paragraph) * k <= boxWidth) {
      lines.push_back(std::move(paragraph));
    } else {
      std::u32string line;
      size_t i = 0;
      while (i < paragraph.size()) {
        size_t j = paragraph.find(U' ', i);
        if (j == std::u32string::npos) j = paragraph.size();
        std::u32string word = paragraph.substr(i, j - i);
        std::u32string candidate = line.empty() ? word : line + U' ' + word;
        // A line is broken only when it already holds something, so a word wider than the box gets
        // its own line and is not split.
        if (!line.empty() && font.Measure(candidate) * k > boxWidth) {
          lines.push_back(line);
          line = word;
        } else {
          line = std::move(candidate);
        }
        // Steps over the space, so the one at a line break is dropped.
        i = j + 1;
      }
      lines.push_back(line);
    }
    start = end + 1;
  }
  const float lineHeight = pixelSize * lineSpacing;
  // The last line counts without extra spacing: three lines of 20 px at a spacing of 1.2 give 2 *
  // 24 + 20 = 68.
  const float blockHeight = lineHeight * (lines.size() - 1) + pixelSize;
  // alignY 1 puts the top of the block at max.y, and alignY 0 puts its bottom at min.y.
  const float top = min.y + blockHeight + alignY * (boxHeight - blockHeight);
  for (size_t l = 0; l < lines.size(); ++l) {
    const float lineWidth = font.Measure(lines[l]) * k;
    // In a box of 200, a line of 80 with alignX 0.5 starts 60 in.
    float pen = min.x + alignX * (boxWidth - lineWidth);
    float baseline = top - l * lineHeight - font.ascent() * k;
    // Only the start of a line is rounded. The advances added below are not, so rounding errors do
    // not build up along the line.
    if (plane.snap) {
      pen = std::round(pen);
      baseline = std::round(baseline);
    }
    for (char32_t ch : lines[l]) {
      const FontAtlas::Glyph& g = font.glyph(ch);
      // Glyphs without an image, such as the space, only move the pen.
      if (g.x1 > g.x0) {
        for (int pass = 0; pass < (bold ? 2 : 1); ++pass) {
          // Bold is the same glyph drawn again a little to the right: 2 px at size 48. On screen
          // the shift is at least 1 px so that small text still thickens; in a canvas plane that
          // minimum would be in canvas units, so it is left out.
          const float x0 = pen + g.x0 * k + pass * (plane.snap ? std::max(1.0f, pixelSize / 24) : pixelSize / 24), x1 = x0 + (g.x1 - g.x0) * k;
          // Glyph offsets run down from the baseline while the layout's y runs up, so they are
          // subtracted, and g.y0 gives the top edge.
          const float y1 = baseline - g.y0 * k, y0 = baseline - g.y1 * k;
          Quad(plane.At(x0, y0), plane.At(x0, y1), plane.At(x1, y1), plane.At(x1, y0), g.u0, g.v0, g.u1, g.v1, color,
               fontTexture, 2);
        }
      }
      pen += g.advance * k;
    }
  }
}

}  // namespace evac
