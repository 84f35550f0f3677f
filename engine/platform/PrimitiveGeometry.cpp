/*
 * Builds vertex and index lists for one built-in shape at a time. Build picks a helper by mesh
 * kind; the helpers append to the same geometry through Add and then push triangle indices.
 * Indices are absolute positions in the vertex list, so a helper notes the list size as its base
 * before adding the vertices it refers to.
 */
#include "engine/platform/PrimitiveGeometry.h"

#include <cmath>

namespace evac {

namespace {

constexpr float kPi = 3.14159265358979f;

void Add(PrimitiveGeometry& g, float px, float py, float pz, float nx, float ny, float nz, float u, float v) {
  g.vertices.push_back({{px, py, pz}, {nx, ny, nz}, {u, v}});
}

// In each row a x b equals -n, so the one index order below winds all six faces the same way. Keep
// that relation when editing a row. Corners are not shared between faces because normals and uv
// differ, giving 24 vertices.
void Cube(PrimitiveGeometry& g) {
  // One face per axis direction: normal n, and two in-plane axes a, b.
  const float faces[6][9] = {
      {1, 0, 0, 0, 0, 1, 0, 1, 0},  {-1, 0, 0, 0, 0, -1, 0, 1, 0}, {0, 1, 0, 1, 0, 0, 0, 0, 1},
      {0, -1, 0, 1, 0, 0, 0, 0, -1}, {0, 0, 1, -1, 0, 0, 0, 1, 0}, {0, 0, -1, 1, 0, 0, 0, 1, 0}};
  for (const auto& f : faces) {
    const uint32_t base = static_cast<uint32_t>(g.vertices.size());
    for (int corner = 0; corner < 4; ++corner) {
      // Corners run (-,-), (+,-), (+,+), (-,+) along a and b. For the first face, corner 2 has su
      // = sv = 0.5 and lands at (0.5, 0.5, 0.5) with uv (1, 1).
      const float su = (corner == 1 || corner == 2) ? 0.5f : -0.5f;
      const float sv = (corner >= 2) ? 0.5f : -0.5f;
      Add(g, f[0] * 0.5f + f[3] * su + f[6] * sv, f[1] * 0.5f + f[4] * su + f[7] * sv,
          f[2] * 0.5f + f[5] * su + f[8] * sv, f[0], f[1], f[2], su + 0.5f, sv + 0.5f);
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) g.indices.push_back(base + i);
  }
}

// A latitude/longitude grid; rows above `splitRow` are lifted by `lift` (the capsule's halves).
void Sphere(PrimitiveGeometry& g, int slices, int stacks, float radius, float lift) {
  const uint32_t base = static_cast<uint32_t>(g.vertices.size());
  for (int s = 0; s <= stacks; ++s) {
    const float phi = kPi * s / stacks;  // 0 at the top
    const float y = std::cos(phi), r = std::sin(phi);
    // The middle row goes up with the top half. With 16 stacks and lift 0.5, row 8 sits at y = 0.5
    // and row 9 near -0.6, so the band between them stretches into the capsule's body.
    const float offset = lift == 0 ? 0 : (s <= stacks / 2 ? lift : -lift);
    // The first and last columns share a position but need u = 0 and u = 1, hence slices + 1
    // vertices per row.
    for (int i = 0; i <= slices; ++i) {
      const float theta = 2 * kPi * i / slices;
      const float x = r * std::cos(theta), z = r * std::sin(theta);
      Add(g, x * radius, y * radius + offset, z * radius, x, y, z, static_cast<float>(i) / slices,
          1 - static_cast<float>(s) / stacks);
    }
  }
  const uint32_t row = slices + 1;
  for (int s = 0; s < stacks; ++s)
    for (int i = 0; i < slices; ++i) {
      const uint32_t a = base + s * row + i, b = a + row;
      for (uint32_t k : {a, b, a + 1, a + 1, b, b + 1}) g.indices.push_back(k);
    }
}

// Radius 0.5, y from -1 to 1. The wall stores bottom and top vertices in pairs, so the next column
// starts two indices later.
void Cylinder(PrimitiveGeometry& g, int slices) {
  uint32_t base = static_cast<uint32_t>(g.vertices.size());
  for (int i = 0; i <= slices; ++i) {
    const float theta = 2 * kPi * i / slices;
    const float x = std::cos(theta), z = std::sin(theta);
    const float u = static_cast<float>(i) / slices;
    Add(g, x * 0.5f, -1, z * 0.5f, x, 0, z, u, 0);
    Add(g, x * 0.5f, 1, z * 0.5f, x, 0, z, u, 1);
  }
  for (int i = 0; i < slices; ++i) {
    const uint32_t a = base + i * 2;
    for (uint32_t k : {a, a + 1, a + 2, a + 2, a + 1, a + 3}) g.indices.push_back(k);
  }
  for (float side : {-1.0f, 1.0f}) {
    // Caps get their own vertices because their normals point along y; base moves to the cap's
    // centre.
    base = static_cast<uint32_t>(g.vertices.size());
    Add(g, 0, side, 0, 0, side, 0, 0.5f, 0.5f);
    for (int i = 0; i <= slices; ++i) {
      const float theta = 2 * kPi * i / slices;
      const float x = std::cos(theta), z = std::sin(theta);
      Add(g, x * 0.5f, side, z * 0.5f, 0, side, 0, 0.5f + x * 0.5f, 0.5f + z * 0.5f);
    }
    for (int i = 0; i < slices; ++i)
      for (uint32_t k : {base, base + 1 + i, base + 2 + i}) g.indices.push_back(k);
  }
}

void Grid(PrimitiveGeometry& g, bool plane) {
  // Plane: 10 x 10 m in xz facing +y. Quad: 1 x 1 m in xy facing -z.
  const uint32_t base = static_cast<uint32_t>(g.vertices.size());
  for (int corner = 0; corner < 4; ++corner) {
    const float u = (corner == 1 || corner == 2) ? 1.0f : 0.0f;
    const float v = corner >= 2 ? 1.0f : 0.0f;
    if (plane) Add(g, (u - 0.5f) * 10, 0, (v - 0.5f) * 10, 0, 1, 0, u, v);
    else Add(g, u - 0.5f, v - 0.5f, 0, 0, 0, -1, u, v);
  }
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) g.indices.push_back(base + i);
}

}  // namespace

// A value that matches no case returns empty lists.
PrimitiveGeometry PrimitiveGeometry::Build(PrimitiveMesh mesh) {
  PrimitiveGeometry g;
  switch (mesh) {
    case PrimitiveMesh::Cube: Cube(g); break;
    case PrimitiveMesh::Sphere: Sphere(g, 24, 16, 0.5f, 0); break;
    case PrimitiveMesh::Capsule: Sphere(g, 24, 16, 0.5f, 0.5f); break;
    case PrimitiveMesh::Cylinder: Cylinder(g, 24); break;
    case PrimitiveMesh::Plane: Grid(g, true); break;
    case PrimitiveMesh::Quad: Grid(g, false); break;
  }
  return g;
}

}  // namespace evac
