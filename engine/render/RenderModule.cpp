// Entry points of this module (declared in RenderModule.h). Headless there is no
// render system: the platform sets one in SystemSlot::Render that calls its Renderer. The
// camera brain is a behaviour, so virtual cameras steer the main camera headless too.
#include "engine/render/RenderModule.h"

#include "engine/reflect/TypeBuilder.h"
#include "engine/render/BlendShapes.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/VirtualCamera.h"

namespace evac {

void RegisterRenderTypes() {
  // Structs first: the components' fields look their types up.
  RegisterStruct<Material>("Material");
  RegisterStruct<BlendShape>("BlendShape");
  RegisterComponent<MeshRenderer, Behaviour>("MeshRenderer");
  RegisterComponent<SpriteRenderer, Behaviour>("SpriteRenderer");
  RegisterComponent<LineRenderer, Behaviour>("LineRenderer");
  RegisterComponent<BlendShapes, Behaviour>("BlendShapes");
  RegisterComponent<Camera, Behaviour>("Camera");
  RegisterComponent<Light, Behaviour>("Light");
  RegisterComponent<VirtualCamera, Behaviour>("VirtualCamera");
  RegisterComponent<CameraBrain, Behaviour>("CameraBrain");
}

}  // namespace evac
