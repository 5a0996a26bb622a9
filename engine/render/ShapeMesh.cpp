#include "engine/render/ShapeMesh.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

#include <glm/gtc/matrix_transform.hpp>

namespace engine::render {
namespace {

constexpr float kTorusTubeRadius = 0.18f;  // of the outer radius 0.5: a well-filled ring
constexpr float kRoundBoxRadius = 0.14f;   // the same at every detail, so silhouettes match

// How finely round surfaces are cut; vertex work is what a software rasteriser pays for.
struct Detail {
  int segments;      // around the y axis
  int sphereStacks;  // pole to pole
  int roundBoxGrid;  // quads along each face edge (4: see BuildRoundBox)
  int torusTube;     // around the tube: a multiple of 4, so it reaches the top and bottom of the box
  int capSides;      // of a cylinder's, a cone's and a dome's flat ends
};
// The full mesh's caps have twice the sides of its walls, as they always had, for the
// parts large enough for twelve to show (DetailForSize picks Fine below that); the
// coarser ones match their walls, which is all a few pixels can show.
constexpr Detail kDetails[kMeshDetailCount] = {
    {12, 8, 4, 8, 24},  // Full
    {12, 8, 4, 8, 12},  // Fine
    {10, 6, 4, 8, 10},  // Medium
    {8, 5, 2, 4, 8},    // Coarse
    {6, 4, 2, 4, 6},    // Tiny
    {4, 2, 1, 4, 4},    // Speck
};

class Builder {
 public:
  Builder(MeshData& mesh, const Detail& detail) : detail(detail), mesh_(mesh) {}

  const Detail detail;

  uint16_t Vertex(Vec3 p, Vec3 n) {
    mesh_.vertices.push_back({p, NormalizedOrZero(n)});
    return static_cast<uint16_t>(mesh_.vertices.size() - 1);
  }

  // Adds a triangle and orders it so that it faces along its vertices' normals;
  // callers then need not track winding by hand. Degenerate triangles (poles) are dropped.
  void Triangle(uint16_t a, uint16_t b, uint16_t c) {
    const auto& v = mesh_.vertices;
    Vec3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (glm::length(face) < 1e-9f) return;
    Vec3 n = v[a].normal + v[b].normal + v[c].normal;
    if (glm::dot(face, n) < 0.0f) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }

  void Quad(uint16_t a, uint16_t b, uint16_t c, uint16_t d) {
    Triangle(a, b, c);
    Triangle(a, c, d);
  }

  // A flat polygon (convex, vertices in order) with its own split vertices.
  void FlatPolygon(const std::vector<Vec3>& points, Vec3 normal) {
    std::vector<uint16_t> ids;
    for (Vec3 p : points) ids.push_back(Vertex(p, normal));
    for (size_t i = 1; i + 1 < ids.size(); ++i) Triangle(ids[0], ids[i], ids[i + 1]);
  }

  // A grid of quads through the given lines of a parametric surface (u, v in 0..1, ascending).
  template <class Fn>
  void GridThrough(const std::vector<float>& us, const std::vector<float>& vs, Fn surface) {
    const uint16_t base = static_cast<uint16_t>(mesh_.vertices.size());
    const int cols = static_cast<int>(us.size()) - 1, rows = static_cast<int>(vs.size()) - 1;
    for (float v : vs) {
      for (float u : us) {
        Vec3 p, n;
        surface(u, v, p, n);
        Vertex(p, n);
      }
    }
    auto at = [&](int c, int r) { return static_cast<uint16_t>(base + r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) Quad(at(c, r), at(c + 1, r), at(c + 1, r + 1), at(c, r + 1));
    }
  }

  // A grid of rows × cols quads from a parametric surface (u, v in 0..1).
  template <class Fn>
  void Grid(int cols, int rows, Fn surface) {
    uint16_t base = static_cast<uint16_t>(mesh_.vertices.size());
    for (int r = 0; r <= rows; ++r) {
      for (int c = 0; c <= cols; ++c) {
        Vec3 p, n;
        surface(static_cast<float>(c) / cols, static_cast<float>(r) / rows, p, n);
        Vertex(p, n);
      }
    }
    auto at = [&](int c, int r) { return static_cast<uint16_t>(base + r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) Quad(at(c, r), at(c + 1, r), at(c + 1, r + 1), at(c, r + 1));
    }
  }

  void Disc(float y, Vec3 normal, int sides) {
    std::vector<Vec3> ring;
    for (int i = 0; i < sides; ++i) {
      float a = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
      ring.push_back({0.5f * std::cos(a), y, 0.5f * std::sin(a)});
    }
    FlatPolygon(ring, normal);
  }

 private:
  MeshData& mesh_;
};

// Points that two pieces of a surface share with the same normal (a round box's
// edges and corners, a sphere's pole) become one vertex, so the vertex shader runs
// once for it instead of once per piece. Only equal position and normal are joined
// (0 and -0 count as equal): the shader then sees the same inputs and the picture
// is the same.
void WeldSharedVertices(MeshData& mesh) {
  auto key = [](const MeshVertex& v) {
    std::array<uint32_t, 6> k{};
    const float values[6] = {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z};
    for (int i = 0; i < 6; ++i) {
      const float f = values[i] == 0.0f ? 0.0f : values[i];
      std::memcpy(&k[static_cast<size_t>(i)], &f, sizeof f);
    }
    return k;
  };
  std::map<std::array<uint32_t, 6>, uint16_t> seen;
  std::vector<MeshVertex> kept;
  std::vector<uint16_t> remap(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    auto [it, added] = seen.emplace(key(mesh.vertices[i]), static_cast<uint16_t>(kept.size()));
    if (added) kept.push_back(mesh.vertices[i]);
    remap[i] = it->second;
  }
  for (uint16_t& index : mesh.indices) index = remap[index];
  mesh.vertices = std::move(kept);
}

// The angle around a round surface at u in 0..1; the last column is the first
// again, exactly, so the seam's two columns are one.
float Around(float u) { return u >= 1.0f ? 0.0f : 2.0f * kPi * u; }

void BuildBox(Builder& b) {
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      Vec3 n(0.0f);
      n[axis] = sign;
      Vec3 u(0.0f), v(0.0f);
      u[(axis + 1) % 3] = 0.5f;
      v[(axis + 2) % 3] = 0.5f;
      Vec3 c = n * 0.5f;
      b.FlatPolygon({c - u - v, c + u - v, c + u + v, c - u + v}, n);
    }
  }
}

void BuildRoundBox(Builder& b) {
  // A subdivided cube whose points are pulled onto a box with rounded edges.
  // Lines at a quarter and three quarters of each face (grid 4) give the edges
  // their rounding; the middle line of a grid of four lies on the flat face with
  // the face's normal and adds nothing to the picture, so it is left out.
  const float inner = 0.5f - kRoundBoxRadius;
  std::vector<float> lines;
  if (b.detail.roundBoxGrid == 4) {
    lines = {0.0f, 0.25f, 0.75f, 1.0f};
  } else {
    for (int i = 0; i <= b.detail.roundBoxGrid; ++i) lines.push_back(static_cast<float>(i) / b.detail.roundBoxGrid);
  }
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {-1.0f, 1.0f}) {
      b.GridThrough(lines, lines, [&](float s, float t, Vec3& p, Vec3& n) {
        Vec3 q(0.0f);
        q[axis] = 0.5f * sign;
        q[(axis + 1) % 3] = s - 0.5f;
        q[(axis + 2) % 3] = t - 0.5f;
        Vec3 core = glm::clamp(q, Vec3(-inner), Vec3(inner));
        Vec3 dir = NormalizedOrZero(q - core);
        p = core + dir * kRoundBoxRadius;
        n = dir;
      });
    }
  }
}

void BuildSphere(Builder& b) {
  b.Grid(b.detail.segments, b.detail.sphereStacks, [](float u, float v, Vec3& p, Vec3& n) {
    float phi = Around(u);
    // The bottom pole exactly on the axis, as the top one is: its points are one.
    const float st = v >= 1.0f ? 0.0f : std::sin(kPi * v), ct = v >= 1.0f ? -1.0f : std::cos(kPi * v);
    Vec3 d(st * std::cos(phi), ct, st * std::sin(phi));
    p = d * 0.5f;
    n = d;
  });
}

void BuildDome(Builder& b) {
  // Half an ellipsoid of radii (0.5, 1, 0.5) standing on y = -0.5.
  b.Grid(b.detail.segments, b.detail.sphereStacks / 2, [](float u, float v, Vec3& p, Vec3& n) {
    float phi = Around(u);
    float theta = 0.5f * kPi * v;
    float s = std::sin(theta), c = std::cos(theta);
    p = {0.5f * s * std::cos(phi), -0.5f + c, 0.5f * s * std::sin(phi)};
    n = {s * std::cos(phi) / 0.5f, c, s * std::sin(phi) / 0.5f};
  });
  b.Disc(-0.5f, {0, -1, 0}, b.detail.capSides);
}

void BuildCylinder(Builder& b) {
  b.Grid(b.detail.segments, 1, [](float u, float v, Vec3& p, Vec3& n) {
    float phi = Around(u);
    n = {std::cos(phi), 0.0f, std::sin(phi)};
    p = {0.5f * n.x, v - 0.5f, 0.5f * n.z};
  });
  b.Disc(0.5f, {0, 1, 0}, b.detail.capSides);
  b.Disc(-0.5f, {0, -1, 0}, b.detail.capSides);
}

void BuildCone(Builder& b) {
  // Radius 0.5 over height 1: the side normal leans up by atan(0.5).
  b.Grid(b.detail.segments, 1, [](float u, float v, Vec3& p, Vec3& n) {
    float phi = Around(u);
    float r = 0.5f * (1.0f - v);
    p = {r * std::cos(phi), v - 0.5f, r * std::sin(phi)};
    n = {std::cos(phi), 0.5f, std::sin(phi)};
  });
  b.Disc(-0.5f, {0, -1, 0}, b.detail.capSides);
}

void BuildTorus(Builder& b) {
  const float major = 0.5f - kTorusTubeRadius;
  b.Grid(b.detail.segments * 3 / 2, b.detail.torusTube, [major](float u, float v, Vec3& p, Vec3& n) {
    float phi = Around(u);
    float t = Around(v);
    float radial = major + kTorusTubeRadius * std::cos(t);
    p = {radial * std::cos(phi), 0.5f * std::sin(t), radial * std::sin(phi)};
    // Gradient of the tube's ellipse: its height spans the whole box.
    float nr = std::cos(t) / kTorusTubeRadius;
    float ny = std::sin(t) / 0.5f;
    n = {nr * std::cos(phi), ny, nr * std::sin(phi)};
  });
}

void BuildWedge(Builder& b) {
  const float h = 0.5f;
  Vec3 backBottomL(-h, -h, -h), backBottomR(h, -h, -h), backTopL(-h, h, -h), backTopR(h, h, -h);
  Vec3 frontL(-h, -h, h), frontR(h, -h, h);
  b.FlatPolygon({backBottomL, backBottomR, frontR, frontL}, {0, -1, 0});
  b.FlatPolygon({backBottomL, backTopL, backTopR, backBottomR}, {0, 0, -1});
  b.FlatPolygon({backTopL, frontL, frontR, backTopR}, glm::normalize(Vec3(0, 1, 1)));
  b.FlatPolygon({backBottomL, frontL, backTopL}, {-1, 0, 0});
  b.FlatPolygon({backBottomR, backTopR, frontR}, {1, 0, 0});
}

void BuildSlice(Builder& b) {
  const float h = 0.5f;
  Vec3 apexB(0, -h, h), leftB(-h, -h, -h), rightB(h, -h, -h);
  Vec3 apexT(0, h, h), leftT(-h, h, -h), rightT(h, h, -h);
  b.FlatPolygon({apexT, rightT, leftT}, {0, 1, 0});
  b.FlatPolygon({apexB, leftB, rightB}, {0, -1, 0});
  b.FlatPolygon({leftB, leftT, rightT, rightB}, {0, 0, -1});
  b.FlatPolygon({leftB, apexB, apexT, leftT}, glm::normalize(Vec3(-1, 0, 0.5f)));
  b.FlatPolygon({rightB, rightT, apexT, apexB}, glm::normalize(Vec3(1, 0, 0.5f)));
}

}  // namespace

bool HasCoarseMesh(Shape shape) {
  switch (shape) {
    case Shape::Sphere:
    case Shape::RoundBox:
    case Shape::Dome:
    case Shape::Cylinder:
    case Shape::Cone:
    case Shape::Torus: return true;
    default: return false;
  }
}

bool HasFlatEnds(Shape shape) { return shape == Shape::Cylinder || shape == Shape::Cone || shape == Shape::Dome; }

bool IsDrawnDetail(Shape shape, MeshDetail detail) {
  if (detail == MeshDetail::Full) return true;
  return HasCoarseMesh(shape) && (detail != MeshDetail::Fine || HasFlatEnds(shape));
}

int DetailSegments(MeshDetail detail) { return kDetails[static_cast<int>(detail)].segments; }

MeshDetail DetailForSize(float radiusPixels, float pixelError) {
  if (!(pixelError > 0.0f) || !(radiusPixels >= 0.0f)) return MeshDetail::Full;
  for (int d = kMeshDetailCount - 1; d > 0; --d) {
    const float shortfall = 1.0f - std::cos(kPi / static_cast<float>(kDetails[d].segments));
    if (radiusPixels * shortfall <= pixelError) return static_cast<MeshDetail>(d);
  }
  return MeshDetail::Full;
}

MeshDetail DetailForShape(Shape shape, float radiusPixels, float pixelError) {
  const MeshDetail d = DetailForSize(radiusPixels, pixelError);
  return d == MeshDetail::Fine && !HasFlatEnds(shape) ? MeshDetail::Full : d;
}

MeshData BuildDisc(int sides) {
  MeshData mesh;
  Builder b(mesh, kDetails[0]);
  b.Disc(0.0f, {0, 1, 0}, std::max(3, sides));
  return mesh;
}

MeshData BuildShapeMesh(Shape shape, MeshDetail detail) {
  MeshData mesh;
  const int d = static_cast<int>(detail);
  Builder b(mesh, HasCoarseMesh(shape) && d > 0 && d < kMeshDetailCount ? kDetails[d] : kDetails[0]);
  switch (shape) {
    case Shape::Box: BuildBox(b); break;
    case Shape::RoundBox: BuildRoundBox(b); break;
    case Shape::Sphere: BuildSphere(b); break;
    case Shape::Dome: BuildDome(b); break;
    case Shape::Cylinder: BuildCylinder(b); break;
    case Shape::Cone: BuildCone(b); break;
    case Shape::Torus: BuildTorus(b); break;
    case Shape::Wedge: BuildWedge(b); break;
    case Shape::Slice: BuildSlice(b); break;
    case Shape::Disc: b.Disc(0.0f, {0, 1, 0}, b.detail.capSides); break;
    case Shape::Capsule: break;
  }
  WeldSharedVertices(mesh);
  return mesh;
}

Mat4 PartPlacement(Vec3 position, Vec3 rotationDegrees) {
  Mat4 m = glm::translate(Mat4(1.0f), position);
  if (rotationDegrees != Vec3(0.0f)) m *= glm::mat4_cast(EulerToQuat(rotationDegrees));
  return m;
}

void ExpandPart(Shape shape, const Mat4& placement, Vec3 size, std::vector<Primitive>& out) {
  if (shape == Shape::Disc) {
    if (size.x <= 0.0f || size.z <= 0.0f) return;
    out.push_back({shape, glm::scale(placement, Vec3(size.x, 1.0f, size.z))});
    return;
  }
  if (size.x <= 0.0f || size.y <= 0.0f || size.z <= 0.0f) return;
  if (shape != Shape::Capsule) {
    out.push_back({shape, glm::scale(placement, size)});
    return;
  }
  // Capsule: domes as tall as the capsule is wide (half of it each), a cylinder between.
  float cap = std::min(0.5f * std::min(size.x, size.z), 0.5f * size.y);
  float middle = size.y - 2.0f * cap;
  float capCentre = 0.5f * size.y - 0.5f * cap;
  Mat4 top = glm::translate(placement, Vec3(0, capCentre, 0));
  out.push_back({Shape::Dome, glm::scale(top, Vec3(size.x, cap, size.z))});
  Mat4 bottom = glm::rotate(glm::translate(placement, Vec3(0, -capCentre, 0)), kPi, Vec3(1, 0, 0));
  out.push_back({Shape::Dome, glm::scale(bottom, Vec3(size.x, cap, size.z))});
  if (middle > 1e-4f) out.push_back({Shape::Cylinder, glm::scale(placement, Vec3(size.x, middle, size.z))});
}

}  // namespace engine::render
