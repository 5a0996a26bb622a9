/*
 * Turns JSON model descriptions into Model fields and back, and answers bounds and anchor queries.
 * LoadModelFile reads and parses the text, ModelFromJson picks a ReadModelMember overload by the
 * type of the field, and the parts overload goes on through ReadPart to the vector and colour
 * readers. Each reader checks its input or fills a local value first and assigns its output last,
 * so a false return leaves the target alone. The `where` text grows on the way down, which is how
 * a deep error can name its field.
 */
#include "engine/render/Model.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/FileIO.h"

namespace engine::render {
namespace {

// Serves both lookups and the list of names in the unknown-shape message. A new Shape needs a row
// here and a larger array size; without a row ShapeName falls back to "Box".
constexpr std::array<std::pair<Shape, const char*>, 11> kShapeNames{{
    {Shape::Box, "Box"},
    {Shape::RoundBox, "RoundBox"},
    {Shape::Sphere, "Sphere"},
    {Shape::Dome, "Dome"},
    {Shape::Cylinder, "Cylinder"},
    {Shape::Cone, "Cone"},
    {Shape::Torus, "Torus"},
    {Shape::Capsule, "Capsule"},
    {Shape::Wedge, "Wedge"},
    {Shape::Slice, "Slice"},
    {Shape::Disc, "Disc"},
}};

// Largest magnitude accepted for positions and sizes: anything beyond is a
// typo, and it keeps the renderer's matrices finite.
constexpr float kMaxCoordinate = 1.0e4f;

// Returns false so that a caller can report and leave in one statement; a null `error` drops the
// text.
bool Fail(std::string* error, const std::string& text) {
  if (error) *error = text;
  return false;
}

bool ReadFinite(const Json& j, float& out) {
  if (!j.is_number()) return false;
  double v = j.get<double>();
  // Checked as a double before narrowing, so 1e39 is refused rather than overflowing a float.
  // isfinite is needed too: NaN makes the limit comparison false, so the limit alone would let it
  // pass.
  if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) return false;
  out = static_cast<float>(v);
  return true;
}

bool ReadVec3(const Json& j, Vec3& out, const std::string& where, std::string* error) {
  if (!j.is_array() || j.size() != 3) return Fail(error, where + ": expected 3 numbers");
  Vec3 v;
  for (int i = 0; i < 3; ++i) {
    if (!ReadFinite(j[static_cast<size_t>(i)], v[i])) {
      return Fail(error, where + ": expected 3 finite numbers of at most 10000");
    }
  }
  out = v;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool ReadColor(const Json& j, Vec4& out, const std::string& where, std::string* error) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
      Vec4 c(1.0f);
      bool ok = true;
      // Two digits per component from index 1: "#ff8000" gives 1, 128/255 (about 0.502) and 0,
      // while alpha keeps its initial 1. A bad digit clears ok, and control then drops to the
      // error after this block.
      for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
        int hi = HexDigit(s[i]);
        int lo = HexDigit(s[i + 1]);
        if (hi < 0 || lo < 0) ok = false;
        else c[static_cast<int>(k)] = static_cast<float>(hi * 16 + lo) / 255.0f;
      }
      if (ok) {
        out = c;
        return true;
      }
    }
    return Fail(error, where + ": expected \"#rrggbb\" or \"#rrggbbaa\"");
  }
  if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
    Vec4 c(1.0f);
    for (size_t i = 0; i < j.size(); ++i) {
      float v = 0.0f;
      if (!ReadFinite(j[i], v) || v < 0.0f || v > 1.0f) {
        return Fail(error, where + ": colour components must be numbers in 0..1");
      }
      c[static_cast<int>(i)] = v;
    }
    out = c;
    return true;
  }
  return Fail(error, where + ": expected \"#rrggbb\" or 3-4 numbers in 0..1");
}

bool ReadPart(const Json& j, ModelPart& out, const std::string& where, std::string* error) {
  if (!j.is_object()) return Fail(error, where + ": expected an object");
  ModelPart part;
  bool hasShape = false;
  for (const auto& [key, value] : j.items()) {
    const std::string field = where + "." + key;
    if (key == "shape") {
      if (!value.is_string() || !ShapeFromName(value.get<std::string>(), part.shape)) {
        std::string names;
        for (const auto& n : kShapeNames) names += std::string(names.empty() ? "" : ", ") + n.second;
        return Fail(error, field + ": unknown shape; use one of " + names);
      }
      hasShape = true;
    } else if (key == "position") {
      if (!ReadVec3(value, part.position, field, error)) return false;
    } else if (key == "rotation") {
      if (!ReadVec3(value, part.rotation, field, error)) return false;
    } else if (key == "size") {
      if (!ReadVec3(value, part.size, field, error)) return false;
      // ReadVec3 takes negative numbers because positions and rotations need them, so sizes get
      // their own check. Zero is allowed.
      if (part.size.x < 0.0f || part.size.y < 0.0f || part.size.z < 0.0f) {
        return Fail(error, field + ": sizes must not be negative");
      }
    } else if (key == "color") {
      if (!ReadColor(value, part.color, field, error)) return false;
    } else if (key == "role") {
      if (!value.is_string()) return Fail(error, field + ": expected a string");
      part.role = value.get<std::string>();
    } else if (key == "note") {
      // Free text for the author.
    } else {
      return Fail(error, field + ": unknown member (known: shape, position, rotation, size, color, role, note)");
    }
  }
  // Members may come in any order, so a missing shape is known only after the loop.
  if (!hasShape) return Fail(error, where + ".shape: missing");
  out = std::move(part);
  return true;
}

std::string ColorHex(Vec4 c) {
  char buf[10];
  // Clamping keeps each value to two hex digits, so the text is 9 characters and fits buf with its
  // terminator. 0.5 becomes lround(127.5) = 128, written as 80, and reads back as about 0.502.
  auto byte = [](float v) { return static_cast<unsigned>(std::lround(glm::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", byte(c.x), byte(c.y), byte(c.z), byte(c.w));
  return buf;
}

}  // namespace

bool ShapeFromName(std::string_view name, Shape& out) {
  for (const auto& [shape, n] : kShapeNames) {
    if (name == n) {
      out = shape;
      return true;
    }
  }
  return false;
}

const char* ShapeName(Shape shape) {
  for (const auto& [s, n] : kShapeNames) {
    if (s == shape) return n;
  }
  return "Box";
}

void Model::LocalBounds(Vec3& min, Vec3& max) const {
  // Without this case an empty model would hand its caller the inverted start values below.
  if (parts.empty()) {
    min = Vec3(-0.5f);
    max = Vec3(0.5f);
    return;
  }
  // Start inside out so that the first part replaces both corners.
  min = Vec3(1e30f);
  max = Vec3(-1e30f);
  for (const ModelPart& p : parts) {
    // Bounds of the part's rotated box: the absolute rotation matrix maps half extents.
    glm::mat3 r = glm::mat3_cast(EulerToQuat(p.rotation));
    Vec3 half = p.size * 0.5f;
    Vec3 extent(0.0f);
    // Each column of r is where one local axis ends up. For size (2, 1, 1) turned 90 degrees about
    // z, half is (1, 0.5, 0.5) and extent becomes (0.5, 1, 0.5).
    for (int c = 0; c < 3; ++c) extent += glm::abs(r[c]) * half[c];
    min = glm::min(min, p.position - extent);
    max = glm::max(max, p.position + extent);
  }
}

Vec3 Model::Anchor(std::string_view name, Vec3 fallback) const {
  // A std::map with the default comparison can't be searched by string_view, hence the temporary
  // string.
  auto it = anchors.find(std::string(name));
  return it == anchors.end() ? fallback : it->second;
}

bool ReadModelMember(const std::string& key, const Json& value, std::vector<ModelPart>& parts, std::string* error) {
  if (!value.is_array()) return Fail(error, key + ": expected a list");
  std::vector<ModelPart> read;
  for (size_t i = 0; i < value.size(); ++i) {
    ModelPart part;
    // The third part is named "parts[2]" here; ReadPart appends ".size" and ReadVec3 its
    // complaint.
    if (!ReadPart(value[i], part, key + "[" + std::to_string(i) + "]", error)) return false;
    read.push_back(std::move(part));
  }
  // Replaces the whole list, so an empty array clears the parts.
  parts = std::move(read);
  return true;
}

bool ReadModelMember(const std::string& key, const Json& value, bool& flag, std::string* error) {
  if (!value.is_boolean()) return Fail(error, key + ": expected true or false");
  flag = value.get<bool>();
  return true;
}

bool ReadModelMember(const std::string& key, const Json& value, float& size, std::string* error) {
  float read = 0.0f;
  // ReadFinite has already applied the magnitude limit; only the sign is left to check.
  if (!ReadFinite(value, read) || read < 0.0f) return Fail(error, key + ": expected a number of 0 or more");
  size = read;
  return true;
}

bool ReadModelMember(const std::string& key, const Json& value, std::map<std::string, Vec3>& points,
                     std::string* error) {
  if (!value.is_object()) return Fail(error, key + ": expected an object of name: [x, y, z]");
  std::map<std::string, Vec3> read;
  for (const auto& [name, point] : value.items()) {
    Vec3 p;
    if (!ReadVec3(point, p, key + "." + name, error)) return false;
    read[name] = p;
  }
  points = std::move(read);
  return true;
}

bool ModelFromJson(const Json& json, Model& out, std::string* error) {
  if (!json.is_object()) return Fail(error, "model: expected an object with \"parts\"");
  if (!json.contains("parts")) return Fail(error, "parts: missing");
  // A description is a whole model: what it leaves out is the default, except
  // the shadow, which stays as it was.
  Model read;
  read.castShadow = out.castShadow;
  for (const auto& [key, value] : json.items()) {
    bool ok = true;
    if (key == "parts") {
      ok = ReadModelMember(key, value, read.parts, error);
    } else if (key == "castShadow") {
      ok = ReadModelMember(key, value, read.castShadow, error);
    } else if (key == "shadowRadius") {
      ok = ReadModelMember(key, value, read.shadowRadius, error);
    } else if (key == "anchors") {
      ok = ReadModelMember(key, value, read.anchors, error);
    } else if (key == "name" || key == "note") {
      // Descriptive only.
    } else {
      return Fail(error, key + ": unknown member (known: parts, castShadow, shadowRadius, anchors, name, note)");
    }
    if (!ok) return false;
  }
  // Reached only when every member was accepted. The fields are set one at a time because
  // assigning the whole Model would also overwrite `upright`, which a description doesn't carry.
  out.parts = std::move(read.parts);
  out.castShadow = read.castShadow;
  out.shadowRadius = read.shadowRadius;
  out.anchors = std::move(read.anchors);
  return true;
}

Json ModelToJson(const Model& model) {
  Json j = Json::object();
  j["castShadow"] = model.castShadow;
  // Left out at 0, which is the default ModelFromJson starts from.
  if (model.shadowRadius > 0.0f) j["shadowRadius"] = model.shadowRadius;
  if (!model.anchors.empty()) {
    Json a = Json::object();
    for (const auto& [name, p] : model.anchors) a[name] = {p.x, p.y, p.z};
    j["anchors"] = a;
  }
  Json parts = Json::array();
  for (const ModelPart& p : model.parts) {
    Json part = Json::object();
    part["shape"] = ShapeName(p.shape);
    part["position"] = {p.position.x, p.position.y, p.position.z};
    part["rotation"] = {p.rotation.x, p.rotation.y, p.rotation.z};
    part["size"] = {p.size.x, p.size.y, p.size.z};
    part["color"] = ColorHex(p.color);
    if (!p.role.empty()) part["role"] = p.role;
    parts.push_back(std::move(part));
  }
  j["parts"] = std::move(parts);
  return j;
}

bool LoadModelFile(const std::string& path, Model& out, std::string* error) {
  std::string why;
  auto text = ReadFile(path, 4u << 20, &why);
  if (!text) return Fail(error, path + ": " + why);
  auto json = ParseJson(*text, &why);
  if (!json) return Fail(error, path + ": " + why);
  // `why` already holds the field path, so the result reads like "a.json: parts[2].size: expected
  // 3 numbers".
  if (!ModelFromJson(*json, out, &why)) return Fail(error, path + ": " + why);
  return true;
}

}  // namespace engine::render
