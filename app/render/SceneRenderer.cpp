#include "app/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/render/ModelLibrary.h"
#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Camera.h"
#include "engine/render/Bubble.h"
#include "engine/render/ParticlePuff.h"
#include "game/AI/CustomerAnimation.h"


namespace brindle::render {
namespace {

using engine::Mat4;
using engine::Vec3;
using engine::Vec4;
using engine::render::Model;
using engine::render::Shape;

// Lighting is worked out per vertex: the faces are flat and few, so it looks
// much the same as per pixel, and a software rasteriser (llvmpipe) then only
// interpolates a colour instead of running the lighting for every pixel.
constexpr const char* kLitVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 6) in vec3 aNormal0;
layout(location = 7) in vec3 aNormal1;
layout(location = 8) in vec3 aNormal2;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uLightDirection;
uniform vec3 uLightColor;
uniform vec3 uSky;
uniform vec3 uGround;
uniform vec3 uCameraPosition;
uniform mat3 uColorMatrix;
uniform vec4 uDim;
out vec4 vColor;
void main() {
  vec4 world = mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
  vec3 n = normalize(mat3(aNormal0, aNormal1, aNormal2) * aNormal);
  float diffuse = max(dot(n, -uLightDirection), 0.0);
  vec3 ambient = mix(uGround, uSky, n.y * 0.5 + 0.5);
  vec3 toEye = normalize(uCameraPosition - world.xyz);
  // Powers by multiplication: pow() is a library call on a software rasteriser.
  float edge = 1.0 - max(dot(n, toEye), 0.0);
  float rim = edge * edge * edge * 0.18;
  float h = max(dot(n, normalize(toEye - uLightDirection)), 0.0);
  float h2 = h * h;
  float h8 = h2 * h2 * h2 * h2;
  float shine = h8 * h8 * h8 * 0.12;
  vec3 lit = uColorMatrix * (aColor.rgb * (ambient + uLightColor * diffuse) + vec3(rim + shine));
  // A dimmer over the whole screen, folded in: what it would do to the pixel
  // written, which the framebuffer holds clamped.
  vColor = vec4(clamp(lit, 0.0, 1.0) * uDim.w + uDim.rgb, aColor.a);
  gl_Position = uViewProjection * world;
}
)";

// Full precision in the fragment shaders: half precision is emulated, and so
// slower, on a software rasteriser (UiRenderer.cpp says more).
constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec4 vColor;
out vec4 outColor;
void main() { outColor = vColor; }
)";

// Blob shadows: the unit disc, darkest in the middle and fading out at its rim.
constexpr const char* kShadowVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 2) in vec4 aModel0;
layout(location = 3) in vec4 aModel1;
layout(location = 4) in vec4 aModel2;
layout(location = 5) in vec4 aModel3;
layout(location = 9) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vLocal;
out float vStrength;
void main() {
  vLocal = aPosition.xz * 2.0;
  vStrength = aColor.a;
  gl_Position = uViewProjection * (mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0));
}
)";

constexpr const char* kShadowFragment = R"(#version 300 es
precision highp float;
in vec2 vLocal;
in float vStrength;
uniform vec4 uDim;
out vec4 outColor;
void main() {
  float r = length(vLocal);
  float a = (1.0 - smoothstep(0.25, 1.0, r)) * vStrength;
  outColor = vec4(vec3(0.18, 0.10, 0.08) * uDim.w + uDim.rgb, a);
}
)";

constexpr const char* kBackgroundVertex = R"(#version 300 es
out float vHeight;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vHeight = p.y * 0.5;
  gl_Position = vec4(p * 2.0 - 1.0, 0.9999, 1.0);
}
)";

constexpr const char* kBackgroundFragment = R"(#version 300 es
precision highp float;
in float vHeight;
uniform vec4 uTop;
uniform vec4 uBottom;
out vec4 outColor;
void main() { outColor = mix(uBottom, uTop, clamp(vHeight, 0.0, 1.0)); }
)";

constexpr float kBubbleRadius = 0.5f;
constexpr const char* kConveyorTag = "Conveyor";
constexpr float kMaxAutoShadowRadius = 0.9f;
constexpr GLuint kInstanceFloats = sizeof(float) * 29;
constexpr int kShadowSides = 12;

void SetupInstanceAttributes(GLuint buffer) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  for (GLuint i = 0; i < 4; ++i) {
    glEnableVertexAttribArray(2 + i);
    glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, kInstanceFloats,
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(sizeof(float) * 4 * i)));
    glVertexAttribDivisor(2 + i, 1);
  }
  for (GLuint i = 0; i < 3; ++i) {
    glEnableVertexAttribArray(6 + i);
    glVertexAttribPointer(6 + i, 3, GL_FLOAT, GL_FALSE, kInstanceFloats,
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(sizeof(float) * (16 + 3 * i))));
    glVertexAttribDivisor(6 + i, 1);
  }
  glEnableVertexAttribArray(9);
  glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, kInstanceFloats,
                        reinterpret_cast<const void*>(static_cast<uintptr_t>(sizeof(float) * 25)));
  glVertexAttribDivisor(9, 1);
}

// The engine's world is left-handed (+z forward); GL eye space looks down -z.
// Mirroring z here is the one place the two meet.
const Mat4 kMirrorZ = glm::scale(Mat4(1.0f), Vec3(1.0f, 1.0f, -1.0f));

bool IsFinite(const Mat4& m) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      if (!std::isfinite(m[c][r])) return false;
    }
  }
  return true;
}

// True when some ancestor of `object` draws a model with a shadow: a carried
// item then shares its carrier's shadow instead of casting one in mid-air.
bool AncestorCastsShadow(const engine::GameObject& object) {
  for (engine::Transform* p = object.GetTransform().Parent(); p; p = p->Parent()) {
    if (auto* m = p->Owner().GetComponent<Model>(); m && m->castShadow && m->Enabled()) return true;
  }
  return false;
}

}  // namespace

glm::mat3 ColourBlindMatrix() {
  // Daltonising for the most common deficiency (green-weak): simulate what
  // such an eye sees, take the lost difference and add it back into channels
  // it does see. Rows as written, so transposed for GL's column order.
  const glm::mat3 simulate = glm::transpose(glm::mat3(0.367f, 0.861f, -0.228f,   //
                                                      0.280f, 0.673f, 0.047f,     //
                                                      -0.012f, 0.043f, 0.969f));  //
  const glm::mat3 shift = glm::transpose(glm::mat3(0.0f, 0.0f, 0.0f,  //
                                                   0.7f, 1.0f, 0.0f,  //
                                                   0.7f, 0.0f, 1.0f));
  return glm::mat3(1.0f) + shift * (glm::mat3(1.0f) - simulate);
}

DrawOrder OpaqueDrawOrder(const Mat4& model, Vec3 boundsMin, Vec3 boundsMax, const Mat4& view) {
  // The world box around the placed mesh: its centre and half its size along each world axis.
  const Vec3 mid = 0.5f * (boundsMin + boundsMax);
  const Vec3 half = 0.5f * (boundsMax - boundsMin);
  const Vec3 centre(model * Vec4(mid, 1.0f));
  const Vec3 extent =
      glm::abs(Vec3(model[0])) * half.x + glm::abs(Vec3(model[1])) * half.y + glm::abs(Vec3(model[2])) * half.z;
  DrawOrder order;
  // Lying level: its height a quarter or less of its narrower side.
  if (4.0f * extent.y <= std::min(extent.x, extent.z)) {
    order.ground = true;
    order.key = -(centre.y + extent.y);  // highest top first
  } else {
    order.key = -(view * Vec4(centre, 1.0f)).z;  // nearest first; GL eye space looks down -z
  }
  return order;
}

SceneRenderer::~SceneRenderer() {
  if (coverMesh_.vao) glDeleteVertexArrays(1, &coverMesh_.vao);
  GLuint coverBuffers[] = {coverMesh_.vertexBuffer, coverMesh_.indexBuffer, coverMesh_.instanceBuffer};
  glDeleteBuffers(3, coverBuffers);
  std::vector<std::vector<MeshGpu>*> lists{&meshes_};
  for (std::vector<MeshGpu>& l : lodMeshes_) lists.push_back(&l);
  for (std::vector<MeshGpu>* list : lists) {
    for (MeshGpu& m : *list) {
      if (m.vao) glDeleteVertexArrays(1, &m.vao);
      GLuint buffers[] = {m.vertexBuffer, m.indexBuffer, m.instanceBuffer};
      glDeleteBuffers(3, buffers);
    }
  }
  if (backgroundVao_) glDeleteVertexArrays(1, &backgroundVao_);
}

bool SceneRenderer::Init(std::string* error) {
  ready_ = false;
  if (!litProgram_.Build(kLitVertex, kLitFragment, "lit shader") ||
      !shadowProgram_.Build(kShadowVertex, kShadowFragment, "shadow shader") ||
      !backgroundProgram_.Build(kBackgroundVertex, kBackgroundFragment, "background shader")) {
    error_ = !litProgram_.IsValid() ? litProgram_.Error()
             : !shadowProgram_.IsValid() ? shadowProgram_.Error() : backgroundProgram_.Error();
    if (error) *error = error_;
    return false;
  }
  // One slot per Shape value; the last extra slot holds the shadow disc.
  meshes_.assign(static_cast<size_t>(Shape::Disc) + 2, MeshGpu{});
  for (std::vector<MeshGpu>& l : lodMeshes_) l.assign(static_cast<size_t>(Shape::Disc) + 1, MeshGpu{});
  auto upload = [](MeshGpu& gpu, const engine::render::MeshData& data) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vertexBuffer);
    glGenBuffers(1, &gpu.indexBuffer);
    glGenBuffers(1, &gpu.instanceBuffer);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(engine::render::MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(engine::render::MeshVertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(engine::render::MeshVertex),
                          reinterpret_cast<const void*>(static_cast<uintptr_t>(sizeof(Vec3))));
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    SetupInstanceAttributes(gpu.instanceBuffer);
    // No instance storage yet: most meshes (the coarser details above all) are
    // never drawn, and the driver keeps every buffer's bytes in memory.
    // Upload sizes it at first use.
    gpu.instanceCapacity = 0;
    glBindVertexArray(0);
    gpu.indexCount = static_cast<GLsizei>(data.indices.size());
    gpu.boundsMin = Vec3(1e30f);
    gpu.boundsMax = Vec3(-1e30f);
    for (const engine::render::MeshVertex& v : data.vertices) {
      gpu.boundsMin = glm::min(gpu.boundsMin, v.position);
      gpu.boundsMax = glm::max(gpu.boundsMax, v.position);
    }
  };
  for (Shape s : engine::render::kMeshShapes) {
    upload(Mesh(s), engine::render::BuildShapeMesh(s));
    for (engine::render::MeshDetail d : engine::render::kMeshDetails) {
      if (d != engine::render::MeshDetail::Full && engine::render::IsDrawnDetail(s, d)) {
        upload(DetailMesh(s, d), engine::render::BuildShapeMesh(s, d));
      }
    }
  }
  // A blob shadow has all but faded by its rim: where a twelve-sided disc falls
  // short of the circle it was at most about one level of 255, so twelve sides do.
  upload(meshes_.back(), engine::render::BuildDisc(kShadowSides));
  // A cover is a flat rect on the screen: one quad, drawn once. (A box would be
  // filled twice over, by its front and its back, with its sides on edge.)
  engine::render::MeshData quad;
  for (const engine::Vec2 corner : {engine::Vec2(-0.5f, -0.5f), engine::Vec2(0.5f, -0.5f), engine::Vec2(0.5f, 0.5f),
                                    engine::Vec2(-0.5f, 0.5f)}) {
    quad.vertices.push_back({Vec3(corner, 0.0f), Vec3(0.0f, 0.0f, 1.0f)});
  }
  quad.indices = {0, 1, 2, 0, 2, 3};
  upload(coverMesh_, quad);
  glGenVertexArrays(1, &backgroundVao_);
  ready_ = true;
  WarmUp();
  return true;
}

// Depth-tested, back faces culled, no blending: the state opaque batches draw in.
// One instanced draw of `list` with `mesh`, counted in the frame's figures.
void SceneRenderer::DrawInstances(MeshGpu& mesh, const std::vector<Instance>& list) {
  Upload(mesh, list);
  glBindVertexArray(mesh.vao);
  glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, static_cast<GLsizei>(list.size()));
  ++drawCalls_;
  triangles_ += static_cast<long long>(mesh.indexCount / 3) * static_cast<long long>(list.size());
}

void SceneRenderer::SetOpaqueState() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The z mirror of the view turns counter-clockwise faces clockwise.
  glFrontFace(GL_CW);
  glDisable(GL_BLEND);
}

void SceneRenderer::WarmUp() {
  // A software driver compiles a shader for each pipeline state the first time
  // it draws with it: the opaque pass, the transparent one and the shadows
  // would each cost the frame they first appear in tens of milliseconds (the
  // first fading item, the first shadow). Draw each state once now with one
  // collapsed instance (a zero matrix: no pixel is touched), in Render's order.
  const std::vector<Instance> collapsed(1, Instance{});
  MeshGpu& box = Mesh(Shape::Box);
  MeshGpu& disc = meshes_.back();
  auto draw = [this, &collapsed](MeshGpu& mesh) {
    Upload(mesh, collapsed);
    glBindVertexArray(mesh.vao);
    glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_SHORT, nullptr, 1);
  };
  SetOpaqueState();
  glDepthMask(GL_TRUE);
  litProgram_.Use();
  covers_.assign(1, CoverRect{});
  DrawCoverDepth(1, 1);  // the covers' depth, with a collapsed cover
  covers_.clear();
  draw(box);  // opaque
  glDepthFunc(GL_LESS);
  draw(box);  // the ground pieces' strict depth test
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  backgroundProgram_.Use();
  glBindVertexArray(backgroundVao_);
  glDisable(GL_CULL_FACE);
  glDrawArrays(GL_TRIANGLES, 0, 0);
  glEnable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  shadowProgram_.Use();
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(-1.0f, -4.0f);
  draw(disc);  // shadows
  glDisable(GL_POLYGON_OFFSET_FILL);
  litProgram_.Use();
  draw(box);  // transparent
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glFinish();
}

CameraView SceneRenderer::ComputeCamera(const engine::Scene& scene, int width, int height) const {
  CameraView cam;
  engine::GameObject* camObject = scene.FindWithTag("MainCamera");
  if (camObject) {
    engine::Transform& t = camObject->GetTransform();
    cam.position = t.Position();
    cam.rotation = t.Rotation();
    if (auto* c = camObject->GetComponent<engine::Camera>()) {
      // The camera's own matrices, the ones its picking inverts: what is drawn
      // at a pixel is what a tap there selects. Its aspect is the input
      // screen's, which the window keeps equal to the drawable.
      cam.view = c->ViewMatrix();
      cam.projection = c->ProjectionMatrix();
      cam.hasBackground = true;
      cam.background = glm::clamp(c->backgroundColor, Vec4(0.0f), Vec4(1.0f));
      return cam;
    }
  } else {
    // No camera in the scene: look at the origin from above and behind.
    cam.position = Vec3(0.0f, 12.0f, -10.0f);
    cam.rotation = engine::EulerToQuat(Vec3(50.0f, 0.0f, 0.0f));
  }
  // Nothing to pick with (no engine::Camera): a plain perspective over this viewport.
  const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
  Mat4 cameraToWorld = glm::translate(Mat4(1.0f), cam.position) * glm::mat4_cast(cam.rotation);
  cam.view = kMirrorZ * glm::inverse(cameraToWorld);
  cam.projection = glm::perspective(glm::radians(settings_.fieldOfViewDegrees), aspect, 0.1f, 200.0f);
  return cam;
}

engine::render::MeshDetail SceneRenderer::DetailOnScreen(Shape shape, const Mat4& m) const {
  if (!(lodPixelsPerUnit_ > 0.0f)) return engine::render::MeshDetail::Full;
  const float depth = -(lodView_ * m[3]).z;  // GL eye space looks down -z
  if (!(depth > 0.01f)) return engine::render::MeshDetail::Full;
  // The widest round section: a cylinder's, a cone's and a ring's is across x and z
  // (along y their sides are straight, however long); the others are round every way.
  const float across = std::max(glm::length(Vec3(m[0])), glm::length(Vec3(m[2])));
  const bool roundAcross = shape == Shape::Cylinder || shape == Shape::Cone || shape == Shape::Torus;
  const float radius = 0.5f * (roundAcross ? across : std::max(across, glm::length(Vec3(m[1]))));
  return engine::render::DetailForShape(shape, radius * lodPixelsPerUnit_ / depth, settings_.lodPixelError);
}

SceneRenderer::Sight SceneRenderer::SightOf(const Mat4& m, const MeshGpu& mesh) const {
  const Mat4 clip = coverViewProjection_ * m;
  engine::Vec2 lo(1e30f), hi(-1e30f);
  // Each corner's side of the six clip planes, as bits: a box whose corners
  // all lie beyond one plane has no pixel on the screen.
  unsigned allOutside = 63;
  bool behindEye = false;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner((i & 1) ? mesh.boundsMax.x : mesh.boundsMin.x, (i & 2) ? mesh.boundsMax.y : mesh.boundsMin.y,
                      (i & 4) ? mesh.boundsMax.z : mesh.boundsMin.z);
    const Vec4 p = clip * Vec4(corner, 1.0f);
    allOutside &= (p.x < -p.w ? 1u : 0u) | (p.x > p.w ? 2u : 0u) | (p.y < -p.w ? 4u : 0u) | (p.y > p.w ? 8u : 0u) |
                  (p.z < -p.w ? 16u : 0u) | (p.z > p.w ? 32u : 0u);
    if (!(p.w > 1e-4f)) {
      behindEye = true;  // its screen bounds are unknown
      continue;
    }
    const engine::Vec2 s((p.x / p.w * 0.5f + 0.5f) * coverViewport_.x, (p.y / p.w * 0.5f + 0.5f) * coverViewport_.y);
    lo = glm::min(lo, s);
    hi = glm::max(hi, s);
  }
  if (allOutside != 0) return Sight::OffScreen;
  if (behindEye) return Sight::Shown;
  for (const CoverRect& c : covers_) {
    if (lo.x >= c.min.x && lo.y >= c.min.y && hi.x <= c.max.x && hi.y <= c.max.y) return Sight::UnderCover;
  }
  return Sight::Shown;
}

void SceneRenderer::DrawCoverDepth(int width, int height) {
  // Each cover as a quad spanning it in clip space, written at the near plane
  // (a depth range of 0 to 0) with colour off: the scene's pixels there then
  // fail the depth test before they are shaded. Only covers big enough to matter.
  std::vector<Instance>& quads = coverInstances_;
  quads.clear();
  const float screen = static_cast<float>(width) * static_cast<float>(height);
  for (const CoverRect& c : covers_) {
    const engine::Vec2 size = c.max - c.min;
    if (screen > 1.0f && size.x * size.y < 0.01f * screen) continue;
    const engine::Vec2 centre = 0.5f * (c.min + c.max);
    const Mat4 m = glm::scale(glm::translate(Mat4(1.0f), Vec3(centre.x / static_cast<float>(width) * 2.0f - 1.0f,
                                                               centre.y / static_cast<float>(height) * 2.0f - 1.0f, 0.0f)),
                              Vec3(size.x / static_cast<float>(width) * 2.0f, size.y / static_cast<float>(height) * 2.0f, 1.0f));
    Instance inst{};
    std::memcpy(inst.model, glm::value_ptr(m), sizeof inst.model);
    quads.push_back(inst);
  }
  if (quads.empty()) return;
  const Mat4 identity(1.0f);
  glUniformMatrix4fv(litProgram_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(identity));
  glDisable(GL_CULL_FACE);
  glDepthFunc(GL_ALWAYS);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glDepthRangef(0.0f, 0.0f);
  DrawInstances(coverMesh_, quads);
  glDepthRangef(0.0f, 1.0f);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::AddPrimitive(Shape shape, const Mat4& m, Vec4 color) {
  const engine::render::MeshDetail detail =
      engine::render::HasCoarseMesh(shape) ? DetailOnScreen(shape, m) : engine::render::MeshDetail::Full;
  if (detail != engine::render::MeshDetail::Full) ++lowDetailPrimitives_;
  MeshGpu& mesh = DetailMesh(shape, detail);
  // Nothing off the screen or wholly under a cover is sent: the driver would
  // still light its corners and clip or bin its triangles on the drawing thread.
  switch (SightOf(m, mesh)) {
    case Sight::OffScreen:
      ++offScreenPrimitives_;
      return;
    case Sight::UnderCover:
      ++hiddenPrimitives_;
      return;
    case Sight::Shown:
      break;
  }
  Instance inst;
  std::memcpy(inst.model, glm::value_ptr(m), sizeof inst.model);
  glm::mat3 n = glm::inverseTranspose(glm::mat3(m));
  std::memcpy(inst.normal, glm::value_ptr(n), sizeof inst.normal);
  std::memcpy(inst.color, glm::value_ptr(color), sizeof inst.color);
  if (color.w < 0.995f) {
    mesh.transparent.push_back(inst);
    return;
  }
  const DrawOrder order = OpaqueDrawOrder(m, mesh.boundsMin, mesh.boundsMax, lodView_);
  (order.ground ? mesh.ground : mesh.opaque).push_back(inst);
  (order.ground ? mesh.groundKey : mesh.opaqueKey).push_back(order.key);
}

void SceneRenderer::AddModel(const Model& model, const Mat4& world, const engine::render::PoseState& pose,
                             float alphaScale, const Vec4* tint) {
  for (const engine::render::ModelPart& part : model.parts) {
    engine::render::PosedPart posed = engine::render::PosePart(part, pose);
    if (!posed.visible) continue;
    Vec4 color = part.color;
    if (tint) color = Vec4(glm::mix(Vec3(color), Vec3(*tint), tint->w), color.w);
    color.w *= posed.alpha * alphaScale;
    if (color.w <= 0.004f) continue;
    scratch_.clear();
    engine::render::ExpandPart(part.shape, posed.placement, posed.size, scratch_);
    for (const engine::render::Primitive& p : scratch_) AddPrimitive(p.shape, world * p.partToObject, color);
    ++partsDrawn_;
  }
}

void SceneRenderer::AddShadow(const Model& model, const Mat4& world) {
  Vec3 min, max;
  model.LocalBounds(min, max);
  float radius = model.shadowRadius;
  if (radius <= 0.0f) {
    radius = 0.75f * std::max(std::max(-min.x, max.x), std::max(-min.z, max.z));
    // Blobs are for things that stand on the floor (items, people); a large
    // flat piece of scenery would only smudge the ground, unless it asks.
    if (radius > kMaxAutoShadowRadius) return;
  }
  // Scale by the object's horizontal world scale.
  float sx = glm::length(Vec3(world[0])), sz = glm::length(Vec3(world[2]));
  radius *= 0.5f * (sx + sz);
  if (!(radius > 0.0f) || !std::isfinite(radius)) return;
  Vec3 origin(world[3]);
  Mat4 m = glm::translate(Mat4(1.0f), origin + Vec3(0.0f, 0.015f, 0.0f));
  m = glm::scale(m, Vec3(radius * 2.0f, 1.0f, radius * 2.0f));
  Instance inst{};
  std::memcpy(inst.model, glm::value_ptr(m), sizeof inst.model);
  inst.color[3] = settings_.shadowStrength;
  shadows_.push_back(inst);
}

void SceneRenderer::AddBubble(Vec3 position, float radius, const Model* iconModel, const CameraView& camera) {
  // The bubble faces the camera: a flattened white sphere on a thin dark rim,
  // with a small point below it, and the wanted kind's model inside.
  Mat4 facing = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(camera.rotation);
  const float r = radius;
  const Vec4 rim(0.22f, 0.17f, 0.16f, 1.0f);
  AddPrimitive(Shape::Sphere, glm::scale(glm::translate(facing, Vec3(0.0f, 0.0f, 0.06f * r)), Vec3(2.12f * r, 2.12f * r, 0.3f * r)),
               rim);
  AddPrimitive(Shape::Sphere, glm::scale(facing, Vec3(2.0f * r, 2.0f * r, 0.35f * r)), Vec4(1.0f, 1.0f, 1.0f, 1.0f));
  Mat4 tail = glm::translate(facing, Vec3(0.0f, -1.05f * r, 0.0f));
  tail = glm::rotate(tail, engine::kPi, Vec3(1, 0, 0));
  AddPrimitive(Shape::Cone, glm::scale(tail, Vec3(0.45f * r, 0.4f * r, 0.2f * r)), Vec4(1.0f, 1.0f, 1.0f, 1.0f));
  if (!iconModel || iconModel->parts.empty()) return;
  Vec3 min, max;
  iconModel->LocalBounds(min, max);
  const Vec3 extent = max - min;
  const Vec3 centre = 0.5f * (min + max);
  // The icon stands upright in the world, as the same food does on the belt,
  // turned to face the camera and tipped a little further towards it: what the
  // player looks for in the bubble is what they see on the belt, and flat
  // foods (steak, pie, lobster) show their tops instead of a thin edge.
  const Vec3 forward = camera.rotation * Vec3(0.0f, 0.0f, 1.0f);
  const float yaw = std::atan2(forward.x, forward.z);
  const Vec3 right = camera.rotation * Vec3(1.0f, 0.0f, 0.0f);
  const Vec3 towardViewer = -forward;
  const float fit = 1.5f * r / std::max({extent.x, extent.z, extent.y * 1.4f, 1e-3f});
  Mat4 upright = glm::rotate(Mat4(1.0f), glm::radians(-18.0f), right);
  upright = glm::rotate(upright, yaw + glm::radians(200.0f), Vec3(0, 1, 0));
  auto place = [&](float grow, float pull) {
    Mat4 m = glm::translate(Mat4(1.0f), position + towardViewer * (pull * r));
    m = m * upright;
    m = glm::scale(m, Vec3(fit * grow));
    return glm::translate(m, -centre);
  };
  // A dark copy a little larger, just behind: an outline that keeps the
  // shape readable against the white bubble at any size.
  const Vec4 outline(rim.x, rim.y, rim.z, 1.0f);
  AddModel(*iconModel, place(1.12f, 0.28f), engine::render::PoseState{}, 1.0f, &outline);
  AddModel(*iconModel, place(1.0f, 0.42f), engine::render::PoseState{}, 1.0f);
}

Vec3 SceneRenderer::Juice(ObjectAnim& anim, Vec3 position, bool item, bool carrying, float realDt) {
  constexpr float kSquashSeconds = 0.22f;
  constexpr float kHappySeconds = 0.9f;
  Vec3 scale(1.0f);
  if (item && realDt > 0.0f) {
    // Speed in game time, so the start-up fast-forward and the belt's own
    // pace never read as a flight: only a throw into a slot or a merge does.
    const float timeScale = engine::Time::TimeScale();
    if (anim.hasLast && timeScale > 0.0f) {
      const float speed = glm::length(position - anim.lastPosition) / (realDt * timeScale);
      if (speed > 5.0f) {
        ++anim.flyingFrames;
      } else {
        if (anim.flyingFrames >= 2 && speed < 1.5f) anim.squashAge = 0.0f;
        anim.flyingFrames = 0;
      }
    }
    anim.lastPosition = position;
    anim.hasLast = true;
  }
  if (anim.squashAge >= 0.0f) {
    const float t = anim.squashAge / kSquashSeconds;
    // Down and wider, then a little past upright, then still.
    const float k = std::sin(t * engine::kPi * 2.0f) * (1.0f - t);
    scale = Vec3(1.0f + 0.14f * k, 1.0f - 0.24f * k, 1.0f + 0.14f * k);
    anim.squashAge += realDt;
    if (anim.squashAge >= kSquashSeconds) anim.squashAge = -1.0f;
  }
  if (carrying && !anim.carried) anim.happyAge = 0.0f;
  anim.carried = carrying;
  if (anim.happyAge >= 0.0f) {
    const float t = anim.happyAge;
    // Two little jumps for joy: a stretch up, a squash down, over half a second.
    if (t < 0.5f) {
      const float k = std::sin(t / 0.5f * engine::kPi * 2.0f) * (1.0f - t / 0.5f);
      scale *= Vec3(1.0f - 0.06f * k, 1.0f + 0.12f * k, 1.0f - 0.06f * k);
    }
    anim.happyAge += realDt;
    if (anim.happyAge >= kHappySeconds) anim.happyAge = -1.0f;
  }
  return scale;
}

void SceneRenderer::AddHeart(Vec3 position, float age, const CameraView& camera) {
  // A heart that pops up over a served customer's head, rises and fades.
  constexpr float kSeconds = 0.9f;
  const float t = std::clamp(age / kSeconds, 0.0f, 1.0f);
  const float pop = t < 0.15f ? t / 0.15f * 1.2f : 1.2f - 0.2f * std::min(1.0f, (t - 0.15f) / 0.1f);
  const float size = 0.36f * pop;
  const Vec4 color = settings_.colourBlind ? Vec4(0.80f, 0.47f, 0.65f, 1.0f - t * t) : Vec4(0.93f, 0.24f, 0.35f, 1.0f - t * t);
  Mat4 m = glm::translate(Mat4(1.0f), position + Vec3(0.0f, 0.3f + 0.8f * t, 0.0f)) * glm::mat4_cast(camera.rotation);
  m = glm::scale(m, Vec3(size));
  AddPrimitive(Shape::Sphere, glm::scale(glm::translate(m, Vec3(-0.26f, 0.12f, 0.0f)), Vec3(0.62f, 0.62f, 0.3f)), color);
  AddPrimitive(Shape::Sphere, glm::scale(glm::translate(m, Vec3(0.26f, 0.12f, 0.0f)), Vec3(0.62f, 0.62f, 0.3f)), color);
  Mat4 tip = glm::rotate(glm::translate(m, Vec3(0.0f, -0.3f, 0.0f)), engine::kPi, Vec3(1, 0, 0));
  AddPrimitive(Shape::Cone, glm::scale(tip, Vec3(1.02f, 0.62f, 0.3f)), color);
}

void SceneRenderer::AddPuff(const Mat4& world, int count, float radius, Vec4 color, float progress) {
  if (!(progress >= 0.0f) || progress >= 1.0f || count <= 0) return;
  // Balls leave along fixed directions spread over the upper hemisphere (a
  // golden-angle spiral), slow down as they go, shrink and fade.
  const Vec3 origin(world[3]);
  const float ease = 1.0f - (1.0f - progress) * (1.0f - progress);
  const float ball = radius * 0.28f * (1.0f - 0.7f * progress);
  Vec4 c = color;
  c.w *= 1.0f - progress * progress;
  // The pop: a bright ring that flashes out from the middle in the first third.
  if (progress < 0.35f) {
    const float k = progress / 0.35f;
    Mat4 ring = glm::translate(Mat4(1.0f), origin + Vec3(0.0f, 0.2f * radius, 0.0f));
    ring = glm::scale(ring, Vec3(radius * (0.4f + 1.4f * k), 0.06f * radius, radius * (0.4f + 1.4f * k)));
    AddPrimitive(Shape::Torus, ring, Vec4(1.0f, 0.97f, 0.85f, 0.85f * (1.0f - k)));
  }
  // Every third ball white and every third gold: a burst of confetti, not a cloud of one colour.
  const Vec4 white(1.0f, 1.0f, 1.0f, c.w), gold(1.0f, 0.82f, 0.25f, c.w);
  for (int i = 0; i < std::min(count, 200); ++i) {
    float k = (static_cast<float>(i) + 0.5f) / static_cast<float>(count);
    float up = 0.15f + 0.85f * k;
    float around = 2.39996323f * static_cast<float>(i);
    float flat = std::sqrt(std::max(0.0f, 1.0f - up * up));
    Vec3 dir(flat * std::cos(around), up, flat * std::sin(around));
    Mat4 m = glm::translate(Mat4(1.0f), origin + dir * radius * ease);
    AddPrimitive(Shape::Sphere, glm::scale(m, Vec3(ball)), i % 3 == 1 ? white : i % 3 == 2 ? gold : c);
  }
}

void SceneRenderer::Upload(MeshGpu& mesh, const std::vector<Instance>& instances) {
  glBindBuffer(GL_ARRAY_BUFFER, mesh.instanceBuffer);
  size_t bytes = instances.size() * sizeof(Instance);
  if (instances.size() > mesh.instanceCapacity) {
    // Doubling from a few dozen: a busy level's batch of one shape (~110) takes
    // three steps, each a small allocation.
    mesh.instanceCapacity = std::max({instances.size(), mesh.instanceCapacity * 2, kFirstInstances});
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.instanceCapacity * sizeof(Instance)), nullptr,
                 GL_STREAM_DRAW);
  }
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

const std::vector<SceneRenderer::Instance>& SceneRenderer::Sorted(const std::vector<Instance>& list,
                                                                  const std::vector<float>& key, bool lastFirstOnTies) {
  order_.resize(list.size());
  for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = i;
  std::sort(order_.begin(), order_.end(), [&key, lastFirstOnTies](uint32_t a, uint32_t b) {
    if (key[a] != key[b]) return key[a] < key[b];
    return lastFirstOnTies ? a > b : a < b;
  });
  sorted_.resize(list.size());
  for (size_t i = 0; i < order_.size(); ++i) sorted_[i] = list[order_[i]];
  return sorted_;
}

void SceneRenderer::ClearBatches(MeshGpu& mesh) {
  mesh.opaque.clear();
  mesh.ground.clear();
  mesh.transparent.clear();
  mesh.opaqueKey.clear();
  mesh.groundKey.clear();
}

template <class F>
void SceneRenderer::ForEachMesh(F&& f) {
  for (engine::render::MeshDetail d : engine::render::kMeshDetails) {
    for (Shape s : engine::render::kMeshShapes) {
      if (engine::render::IsDrawnDetail(s, d)) f(DetailMesh(s, d));
    }
  }
}

void SceneRenderer::DrawBatches(bool transparent) {
  if (transparent) {
    ForEachMesh([this](MeshGpu& mesh) {
      if (!mesh.transparent.empty()) DrawInstances(mesh, mesh.transparent);
    });
    return;
  }
  // The rasteriser pays for every pixel it reaches, less for one that fails the
  // depth test, so opaque parts go nearest first: what they hide then fails it
  // before it is shaded. Flat pieces on the ground (the floor, its tiles, a rug)
  // are near and far at once, so they come after every solid part, highest
  // first, as each lies on what is below it.
  ForEachMesh([this](MeshGpu& mesh) {
    if (!mesh.opaque.empty()) DrawInstances(mesh, Sorted(mesh.opaque, mesh.opaqueKey, false));
  });
  // Where two faces meet at the very same depth, the one drawn later in the
  // scene's own order (shape by shape, part by part) has always won. Ground
  // pieces of the same height are drawn in the reverse of that order with a
  // strict depth test, so the same one still wins; a higher piece drawn first
  // wins its edge against the one it lies on, as it did when drawn after it.
  glDepthFunc(GL_LESS);
  for (int d = engine::render::kMeshDetailCount - 1; d >= 0; --d) {
    const auto detail = static_cast<engine::render::MeshDetail>(d);
    for (int i = static_cast<int>(std::size(engine::render::kMeshShapes)) - 1; i >= 0; --i) {
      const Shape s = engine::render::kMeshShapes[i];
      if (!engine::render::IsDrawnDetail(s, detail)) continue;
      MeshGpu& mesh = DetailMesh(s, detail);
      if (!mesh.ground.empty()) DrawInstances(mesh, Sorted(mesh.ground, mesh.groundKey, true));
    }
  }
  glDepthFunc(GL_LEQUAL);
}

void SceneRenderer::Render(const engine::Scene& scene, int width, int height, float realDt,
                           const ModelLibrary* library) {
  drawCalls_ = 0;
  partsDrawn_ = 0;
  if (!ready_ || width <= 0 || height <= 0) {
    covers_.clear();
    return;
  }
  ++frame_;
  const CameraView camera = ComputeCamera(scene, width, height);
  const Mat4 viewProjection = camera.projection * camera.view;

  for (MeshGpu& m : meshes_) ClearBatches(m);
  for (std::vector<MeshGpu>& meshes : lodMeshes_) {
    for (MeshGpu& m : meshes) ClearBatches(m);
  }
  lowDetailPrimitives_ = 0;
  hiddenPrimitives_ = 0;
  offScreenPrimitives_ = 0;
  triangles_ = 0;
  coverViewProjection_ = viewProjection;
  coverViewport_ = engine::Vec2(static_cast<float>(width), static_cast<float>(height));
  lodView_ = camera.view;
  lodPixelsPerUnit_ = settings_.lodPixelError > 0.0f ? camera.projection[1][1] * 0.5f * static_cast<float>(height) : 0.0f;
  shadows_.clear();
  hearts_.clear();

  // Segments take the frost fully; the food riding them only a breath of it, so its kind still reads.
  const Vec4 frost(settings_.frostColor, 0.55f * std::clamp(settings_.conveyorFrost, 0.0f, 1.0f));
  const Vec4 riderFrost(settings_.frostColor, 0.18f * std::clamp(settings_.conveyorFrost, 0.0f, 1.0f));
  for (Model* model : scene.FindObjectsOfType<Model>()) {
    if (!model->Enabled() || model->parts.empty()) continue;
    engine::GameObject& object = model->Owner();
    engine::Transform& transform = object.GetTransform();
    Mat4 world = transform.LocalToWorldMatrix();
    if (model->upright) {
      // Keep the position, the scale and the turn about the vertical only.
      world = glm::translate(Mat4(1.0f), Vec3(world[3]));
      world = glm::rotate(world, transform.EulerAngles().y * engine::kDeg2Rad, Vec3(0, 1, 0));
      world = glm::scale(world, transform.LossyScale());
    }
    if (!IsFinite(world)) continue;
    ObjectAnim& anim = anims_[model->InstanceId()];
    if (anim.seenFrame + 1 < frame_) anim = ObjectAnim{};  // new, or back after a pause in view
    anim.seenFrame = frame_;
    anim.age += realDt;
    engine::render::PoseState pose;
    pose.age = anim.age;
    pose.hipHeight = model->Anchor("hip", Vec3(-1.0f)).y;
    pose.shoulderHeight = model->Anchor("shoulder", Vec3(-1.0f)).y;
    bool carrying = false;
    engine::Animator* animator = object.GetComponent<engine::Animator>();
    if (animator) {
      bool walking = animator->GetBool(Brindle::CustomerAnimation::kWalk);
      carrying = animator->TriggerCount(Brindle::CustomerAnimation::kCarry) > 0;
      anim.walkWeight = engine::render::Approach(anim.walkWeight, walking ? 1.0f : 0.0f, 6.0f, realDt);
      anim.carryWeight = engine::render::Approach(anim.carryWeight, carrying ? 1.0f : 0.0f, 5.0f, realDt);
      pose.walkPhase = static_cast<float>(std::fmod(animator->PlaybackTime() * engine::render::kStridesPerSecond,
                                                    1.0) * 2.0 * engine::kPi);
      pose.walkWeight = anim.walkWeight;
      pose.carryWeight = anim.carryWeight;
    }
    const Vec3 squash = Juice(anim, Vec3(world[3]), model->upright && !animator, carrying, realDt);
    if (squash != Vec3(1.0f)) world = world * glm::scale(Mat4(1.0f), squash);
    if (anim.happyAge >= 0.0f) hearts_.push_back({Vec3(world[3]) + Vec3(0.0f, model->Anchor("bubble", Vec3(0.0f, 2.3f, 0.0f)).y, 0.0f), anim.happyAge});
    // Frost on the belt and its riders while it is frozen.
    const bool frostOn = settings_.conveyorFrost > 0.0f;
    const bool segment = frostOn && object.CompareTag(kConveyorTag);
    const bool rider = frostOn && !segment && object.GetTransform().Parent() &&
                       object.GetTransform().Parent()->Owner().CompareTag(kConveyorTag);
    AddModel(*model, world, pose, 1.0f, segment ? &frost : rider ? &riderFrost : nullptr);
    if (model->castShadow && !AncestorCastsShadow(object)) AddShadow(*model, world);
  }
  for (engine::render::Bubble* b : scene.FindObjectsOfType<engine::render::Bubble>()) {
    if (!b->visible || !b->Enabled()) continue;
    Vec3 at = b->GetTransform().TransformPoint(b->offset);
    if (!std::isfinite(at.x) || !std::isfinite(at.y) || !std::isfinite(at.z)) continue;
    AddBubble(at, kBubbleRadius, library ? library->Find(b->modelName) : nullptr, camera);
  }
  for (const Heart& h : hearts_) AddHeart(h.position, h.age, camera);
  for (engine::render::ParticlePuff* p : scene.FindObjectsOfType<engine::render::ParticlePuff>()) {
    if (!p->Enabled()) continue;
    Mat4 world = p->GetTransform().LocalToWorldMatrix();
    if (IsFinite(world)) AddPuff(world, p->count, p->radius, p->color, p->Progress());
  }
  // Forget objects that are gone.
  for (auto it = anims_.begin(); it != anims_.end();) {
    it = (it->second.seenFrame + 1 < frame_) ? anims_.erase(it) : std::next(it);
  }

  glViewport(0, 0, width, height);
  glDepthMask(GL_TRUE);
  // The screen's dimmer, if any, folded into every colour the scene writes.
  auto dimmed = [this](Vec4 c) { return Vec4(Vec3(c) * dim_.w + Vec3(dim_), c.w); };
  const Vec4 bottom = dimmed(camera.hasBackground ? camera.background : settings_.backgroundBottom);
  const Vec4 top = dimmed(settings_.backgroundTop);
  glClearColor(bottom.x, bottom.y, bottom.z, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  SetOpaqueState();

  litProgram_.Use();
  DrawCoverDepth(width, height);
  covers_.clear();
  glUniformMatrix4fv(litProgram_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
  Vec3 light = engine::NormalizedOrZero(settings_.lightDirection);
  glUniform3fv(litProgram_.Uniform("uLightDirection"), 1, glm::value_ptr(light));
  glUniform3fv(litProgram_.Uniform("uLightColor"), 1, glm::value_ptr(settings_.lightColor));
  glUniform3fv(litProgram_.Uniform("uSky"), 1, glm::value_ptr(settings_.skyAmbient));
  glUniform3fv(litProgram_.Uniform("uGround"), 1, glm::value_ptr(settings_.groundAmbient));
  glUniform3fv(litProgram_.Uniform("uCameraPosition"), 1, glm::value_ptr(camera.position));
  const glm::mat3 colorMatrix = settings_.colourBlind ? ColourBlindMatrix() : glm::mat3(1.0f);
  glUniformMatrix3fv(litProgram_.Uniform("uColorMatrix"), 1, GL_FALSE, glm::value_ptr(colorMatrix));
  glUniform4fv(litProgram_.Uniform("uDim"), 1, glm::value_ptr(dim_));
  DrawBatches(false);

  // A camera's own colour is a plain clear. Without one, a soft gradient, drawn
  // after the opaque pass so only uncovered pixels pass its far depth.
  glDepthMask(GL_FALSE);
  if (!camera.hasBackground) {
    backgroundProgram_.Use();
    glUniform4fv(backgroundProgram_.Uniform("uTop"), 1, glm::value_ptr(top));
    glUniform4fv(backgroundProgram_.Uniform("uBottom"), 1, glm::value_ptr(bottom));
    glBindVertexArray(backgroundVao_);
    glDisable(GL_CULL_FACE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++drawCalls_;
    glEnable(GL_CULL_FACE);
  }

  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  if (!shadows_.empty()) {
    MeshGpu& disc = meshes_.back();
    shadowProgram_.Use();
    glUniformMatrix4fv(shadowProgram_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform4fv(shadowProgram_.Uniform("uDim"), 1, glm::value_ptr(dim_));
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1.0f, -4.0f);
    DrawInstances(disc, shadows_);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
  litProgram_.Use();
  DrawBatches(true);

  glBindVertexArray(0);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

}  // namespace brindle::render
