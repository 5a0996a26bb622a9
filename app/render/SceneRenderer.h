#pragma once
// SceneRenderer: draws the live scene's models with OpenGL ES 3.0.
//
// Each frame it reads every active, enabled engine::render::Model of the scene
// (world matrix from the Transform; an `upright` model keeps only the turn
// about the vertical), poses animated parts from the object's Animator, draws
// each visible engine::render::Bubble with the library model it names, and
// each engine::render::ParticlePuff as small flying balls. All parts of one
// shape go in one instanced call: a full scene costs about one draw call per
// shape, plus the blob shadows and the background. Opaque parts are drawn
// nearest first and flat pieces on the ground after them (OpaqueDrawOrder), so
// a shape with both takes two calls. Round parts (spheres, round
// boxes, domes, cylinders, cones, rings) are drawn with the coarsest mesh whose
// outline stays within `lodPixelError` of the true one at their size on screen
// (engine::render::DetailForShape), one more call per shape and detail in use. The camera is the object
// tagged "MainCamera"; with an engine::Camera its ViewMatrix and
// ProjectionMatrix are used as they are, so drawing and tap picking agree. Nothing is
// kept across frames but GPU buffers and a small per-object animation record,
// keyed by instance id and dropped when the object is gone.
//
// Init needs a current GL context; it also draws each of Render's pipeline
// states once, invisibly, so that the driver compiles none of them mid-game.
// A failed Init leaves the renderer unusable
// (Error() says why) and Render does nothing.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include <GLES3/gl3.h>

#include "app/render/GlProgram.h"
#include "app/render/UiCover.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/render/Model.h"
#include "engine/render/Pose.h"
#include "engine/render/ShapeMesh.h"

namespace brindle::render {

class ModelLibrary;

struct CameraView {
  engine::Mat4 view{1.0f};        // engine world -> GL eye space (includes the z mirror)
  engine::Mat4 projection{1.0f};
  engine::Vec3 position{0.0f};
  engine::Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
  bool hasBackground = false;        // the camera names its clear colour
  engine::Vec4 background{0.0f};
};

struct RenderSettings {
  engine::Vec3 lightDirection{0.35f, -1.0f, 0.45f};  // the way the light travels, world space
  // Warm indoor light: a lamp-coloured key light, a soft ceiling fill and the floor's warm bounce.
  engine::Vec3 lightColor{0.84f, 0.75f, 0.63f};
  engine::Vec3 skyAmbient{0.54f, 0.55f, 0.60f};
  engine::Vec3 groundAmbient{0.38f, 0.31f, 0.27f};
  // A gradient for a camera without an engine::Camera; one that has one
  // clears to its backgroundColor.
  engine::Vec4 backgroundTop{0.98f, 0.86f, 0.70f, 1.0f};
  engine::Vec4 backgroundBottom{0.96f, 0.70f, 0.55f, 1.0f};
  float shadowStrength = 0.5f;
  float fieldOfViewDegrees = 50.0f;  // when the camera object carries no Camera component
  // How many pixels a round part's outline may fall short of the true round
  // outline, which picks its mesh detail by its size on screen (0: always the full mesh).
  float lodPixelError = 0.75f;
  // The belt's frost while the freeze joker holds it: 0 none, 1 full. Belt
  // segments (tag "Conveyor") and what rides them turn towards `frostColor`.
  float conveyorFrost = 0.0f;
  engine::Vec3 frostColor{0.70f, 0.90f, 1.0f};
  // Colour-blind-safe picture: red-green differences are moved into
  // brightness and blue (a daltonising matrix applied to every lit colour).
  bool colourBlind = false;
};

/// Where an opaque part goes in the drawing order. Solid parts are drawn nearest
/// first, so that what they hide fails the depth test before it is shaded; flat
/// pieces lying level (floors, tiles, rugs: height at most a quarter of the
/// narrower side) are near and far at once, so they follow every solid part,
/// highest first, as each lies on what is below it. Within its group a part
/// goes in ascending `key`.
struct DrawOrder {
  bool ground = false;
  float key = 0.0f;
};
/// The order of a mesh with vertex bounds [boundsMin, boundsMax] placed by
/// `model`, seen through `view` (engine world to GL eye space).
DrawOrder OpaqueDrawOrder(const engine::Mat4& model, engine::Vec3 boundsMin, engine::Vec3 boundsMax,
                          const engine::Mat4& view);

/// The colour matrix of the colour-blind-safe picture (column-major, as GL takes it).
glm::mat3 ColourBlindMatrix();

class SceneRenderer {
 public:
  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  bool Init(std::string* error);
  const std::string& Error() const { return error_; }
  RenderSettings& Settings() { return settings_; }

  /// The camera used for `scene` at this viewport size (also for tests).
  CameraView ComputeCamera(const engine::Scene& scene, int width, int height) const;

  /// Clears and draws the scene into the bound framebuffer. `realDt` advances
  /// animation blends. Bubble icons come from `library` (none without one).
  void Render(const engine::Scene& scene, int width, int height, float realDt,
              const ModelLibrary* library = nullptr);

  /// Screen areas (pixels from the bottom left) that the interface paints fully
  /// opaque over the next Render, which draws nothing that lies wholly under one
  /// and shades no pixel inside one; they hold for that Render only.
  void SetScreenCovers(std::vector<CoverRect> covers) { covers_ = std::move(covers); }
  /// A translucent rect over the whole screen that the interface leaves to the
  /// scene: every colour written becomes rgb * dim.w + dim.rgb, as if the rect
  /// were blended over it. (0, 0, 0, 1): none.
  void SetScreenDim(engine::Vec4 dim) { dim_ = dim; }
  /// Primitives the last Render left out as wholly under a cover.
  int HiddenPrimitives() const { return hiddenPrimitives_; }
  /// Primitives the last Render left out as wholly off the screen.
  int OffScreenPrimitives() const { return offScreenPrimitives_; }

  /// Draw calls issued by the last Render.
  int DrawCalls() const { return drawCalls_; }
  /// Model parts drawn by the last Render.
  int PartsDrawn() const { return partsDrawn_; }
  /// Primitives the last Render drew with a mesh coarser than the full one, and triangles it drew in all.
  int LowDetailPrimitives() const { return lowDetailPrimitives_; }
  long long Triangles() const { return triangles_; }

 private:
  struct Instance {
    float model[16];
    float normal[9];
    float color[4];
  };
  struct MeshGpu {
    GLuint vao = 0, vertexBuffer = 0, indexBuffer = 0, instanceBuffer = 0;
    GLsizei indexCount = 0;
    size_t instanceCapacity = 0;
    // Opaque instances in two groups, each drawn in its own order (see DrawBatches):
    // solid parts nearest first, and flat pieces lying on the ground (floors,
    // tiles, rugs) highest first, after every solid part. `...Key` runs beside each.
    std::vector<Instance> opaque, ground, transparent;
    std::vector<float> opaqueKey, groundKey;
    engine::Vec3 boundsMin{0.0f}, boundsMax{0.0f};  // of the mesh's vertices
  };
  struct ObjectAnim {
    float walkWeight = 0.0f;
    float carryWeight = 0.0f;
    float age = 0.0f;
    // The juice: a squash when a flying item lands, a jump for joy and a
    // heart when a customer gets their food. Ages run in real time; < 0: not playing.
    engine::Vec3 lastPosition{0.0f};
    bool hasLast = false;
    int flyingFrames = 0;
    float squashAge = -1.0f;
    bool carried = false;
    float happyAge = -1.0f;
    uint64_t seenFrame = 0;
  };

  void AddModel(const engine::render::Model& model, const engine::Mat4& world, const engine::render::PoseState& pose,
                float alphaScale, const engine::Vec4* tint = nullptr);
  void AddPrimitive(engine::render::Shape shape, const engine::Mat4& m, engine::Vec4 color);
  void AddShadow(const engine::render::Model& model, const engine::Mat4& world);
  void AddBubble(engine::Vec3 position, float radius, const engine::render::Model* icon, const CameraView& camera);
  void AddPuff(const engine::Mat4& world, int count, float radius, engine::Vec4 color, float progress);
  void AddHeart(engine::Vec3 position, float age, const CameraView& camera);
  /// This frame's juice for one object: the scale to apply about its base, and a heart to draw.
  engine::Vec3 Juice(ObjectAnim& anim, engine::Vec3 position, bool item, bool carrying, float realDt);
  void DrawBatches(bool transparent);
  /// Calls `f` with each mesh a part can be drawn with (engine::render::IsDrawnDetail),
  /// in the order the batches are drawn.
  template <class F>
  void ForEachMesh(F&& f);
  /// `list` in ascending order of `key`, in `sorted_`; equal keys in their order, or the reverse.
  const std::vector<Instance>& Sorted(const std::vector<Instance>& list, const std::vector<float>& key,
                                      bool lastFirstOnTies);
  void ClearBatches(MeshGpu& mesh);
  void Upload(MeshGpu& mesh, const std::vector<Instance>& instances);
  /// Draws every pipeline state of Render once, touching no pixel, so none is compiled mid-game.
  void WarmUp();
  void SetOpaqueState();
  void DrawInstances(MeshGpu& mesh, const std::vector<Instance>& list);
  enum class Sight { Shown, OffScreen, UnderCover };
  /// Whether `mesh` placed by `m` lies wholly off the screen (its bounds beyond
  /// one clip plane), wholly inside one of this frame's covers, or may show.
  Sight SightOf(const engine::Mat4& m, const MeshGpu& mesh) const;
  /// Fills the depth buffer at the near plane inside this frame's covers, so no scene pixel there is shaded.
  void DrawCoverDepth(int width, int height);
  MeshGpu& Mesh(engine::render::Shape shape) { return meshes_[static_cast<size_t>(shape)]; }
  MeshGpu& DetailMesh(engine::render::Shape shape, engine::render::MeshDetail detail) {
    return detail == engine::render::MeshDetail::Full ? Mesh(shape)
                                                      : lodMeshes_[static_cast<size_t>(detail)][static_cast<size_t>(shape)];
  }
  /// The mesh detail for the unit primitive of `shape` placed by `m`, by its size on screen.
  engine::render::MeshDetail DetailOnScreen(engine::render::Shape shape, const engine::Mat4& m) const;

  static constexpr size_t kFirstInstances = 32;  // a mesh's instance room at its first draw

  std::string error_;
  std::vector<CoverRect> covers_;
  engine::Mat4 coverViewProjection_{1.0f};
  engine::Vec2 coverViewport_{0.0f};
  int hiddenPrimitives_ = 0;
  int offScreenPrimitives_ = 0;
  MeshGpu coverMesh_;  // a quad of its own, so filling the covers never waits on the scene's batches
  bool ready_ = false;
  RenderSettings settings_;
  GlProgram litProgram_, shadowProgram_, backgroundProgram_;
  engine::Vec4 dim_{0.0f, 0.0f, 0.0f, 1.0f};
  GLuint backgroundVao_ = 0;
  std::vector<MeshGpu> meshes_;
  // By detail (the full meshes are meshes_), then by shape; only the round shapes have buffers.
  std::vector<MeshGpu> lodMeshes_[engine::render::kMeshDetailCount];
  engine::Mat4 lodView_{1.0f};      // this frame's view, for the on-screen size of parts
  float lodPixelsPerUnit_ = 0.0f;   // pixels covered by one world unit at depth 1 (0: no coarse meshes)
  std::vector<Instance> shadows_;
  std::vector<Instance> coverInstances_;  // scratch of DrawCoverDepth
  std::vector<Instance> sorted_;   // scratch of Sorted
  std::vector<uint32_t> order_;
  struct Heart {
    engine::Vec3 position;
    float age;
  };
  std::vector<Heart> hearts_;
  std::vector<engine::render::Primitive> scratch_;
  std::unordered_map<uint64_t, ObjectAnim> anims_;
  uint64_t frame_ = 0;
  int drawCalls_ = 0;
  int partsDrawn_ = 0;
  int lowDetailPrimitives_ = 0;
  long long triangles_ = 0;
};

}  // namespace brindle::render
