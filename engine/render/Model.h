#pragma once
// Model: what an object looks like, as a list of simple solid parts. The
// window renderer draws every active object that carries one; headless runs
// simply ignore it. Pure data: no GPU state lives here.
//
// Every part is a unit shape that fills the box [-0.5, 0.5]^3, scaled to
// `size`, turned by `rotation` (Euler degrees, Z then X then Y like Transform)
// and placed at `position`, all in the object's local space. A part's `role`
// lets the renderer animate it ("legL", "armR", "puff"...); "" means static.
// ModelFromJson never throws: bad content leaves the model untouched and says
// which field was wrong.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Json.h"
#include "engine/core/Math.h"

namespace engine::render {

enum class Shape {
  Box,       // unit cube
  RoundBox,  // cube with bevelled edges
  Sphere,    // ellipsoid filling the box
  Dome,      // upper half of an ellipsoid, flat side at the bottom of the box
  Cylinder,  // along y, with caps
  Cone,      // base at the bottom, apex at the top
  Torus,     // ring around y; the tube's height is the box height
  Capsule,   // along y; the end caps are as round as the box is wide
  Wedge,     // right-angled ramp: full height at -z, zero at +z
  Slice,     // triangular slice seen from above: apex at +z, crust at -z
  Disc,      // flat circle facing +y, at the middle of the box
};

/// Shape names as authored ("Box", "Sphere"...); false for an unknown name.
bool ShapeFromName(std::string_view name, Shape& out);
const char* ShapeName(Shape shape);

struct ModelPart {
  Shape shape = Shape::Box;
  Vec3 position{0.0f};
  Vec3 rotation{0.0f};  // Euler degrees
  Vec3 size{1.0f};
  Vec4 color{1.0f};     // straight RGBA, 0..1
  std::string role;
};

/// Marks a described field read as a member of a model description.
struct ModelFormat {};
inline constexpr ModelFormat kModelFormat{};

class Model : public Component {
 public:
  std::vector<ModelPart> parts;
  bool castShadow = true;
  /// Drawn standing up: only the object's turn about the vertical axis is
  /// applied (food items are laid on their side by the spawn rotation).
  bool upright = false;
  /// Radius of the soft shadow under the object; 0 = from the parts' extent.
  float shadowRadius = 0.0f;
  /// Named points in the object's local space (a carry point, where a
  /// speech bubble sits...), for content to place children at.
  std::map<std::string, Vec3> anchors;

  /// The fields content sets (engine/core/Describe.h). The members a model
  /// description has are read in its own format (ReadModelMember), as in a
  /// model file.
  template <class V>
  void Describe(V& v) {
    v("upright", upright);
    v("parts", parts, kModelFormat);
    v("castShadow", castShadow, kModelFormat);
    v("shadowRadius", shadowRadius, kModelFormat);
    v("anchors", anchors, kModelFormat);
  }

  /// Local axis-aligned bounds of every part (a unit box around the origin when empty).
  void LocalBounds(Vec3& min, Vec3& max) const;
  /// The anchor's position, or `fallback` when the model has none by that name.
  Vec3 Anchor(std::string_view name, Vec3 fallback) const;
};

/// Fills `out` from a model description:
///   {"castShadow": true, "shadowRadius": 0.4, "anchors": {"bubble": [0, 2.3, 0]},
///    "parts": [{"shape": "Sphere", "position": [0, 0.5, 0], "rotation": [0, 0, 0],
///               "size": [1, 1, 1], "color": "#ffcc66" | [r, g, b(, a)], "role": "head"}]}
/// Only "parts" is required; in a part only "shape". Colours are "#rrggbb",
/// "#rrggbbaa" or 3-4 numbers in 0..1. Unknown members are refused, so a typo
/// is caught instead of silently ignored. On failure returns false, leaves
/// `out` as it was and writes e.g. "parts[2].size: expected 3 numbers" to `error`.
bool ModelFromJson(const Json& json, Model& out, std::string* error);

/// One member of a model description ("parts", "castShadow", "shadowRadius",
/// "anchors"): `key` names it in the message; on failure the field is left as it was.
bool ReadModelMember(const std::string& key, const Json& value, std::vector<ModelPart>& parts, std::string* error);
bool ReadModelMember(const std::string& key, const Json& value, bool& flag, std::string* error);
bool ReadModelMember(const std::string& key, const Json& value, float& size, std::string* error);
bool ReadModelMember(const std::string& key, const Json& value, std::map<std::string, Vec3>& points,
                     std::string* error);

/// The reverse of ModelFromJson (colours as "#rrggbbaa"); round-trips.
Json ModelToJson(const Model& model);

/// Reads and parses a model file; the error names the file.
bool LoadModelFile(const std::string& path, Model& out, std::string* error);

}  // namespace engine::render
