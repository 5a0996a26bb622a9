#include "app/render/LowDetailMesh.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include <glm/glm.hpp>

namespace brindle::render {
namespace {

using engine::Vec3;
using engine::render::MeshData;
using engine::render::Shape;

constexpr int kSegments = 8;        // around the vertical axis
constexpr int kSphereStacks = 5;
constexpr int kDomeStacks = 2;
constexpr int kRoundBoxGrid = 2;     // quads per face edge
constexpr float kRoundBoxRadius = 0.14f;  // as the full mesh, so the silhouettes match

class Builder {
 public:
  explicit Builder(MeshData& mesh) : mesh_(mesh) {}

  uint16_t Vertex(Vec3 p, Vec3 n) {
    const float length = glm::length(n);
    mesh_.vertices.push_back({p, length > 0.0f ? n / length : Vec3(0.0f, 1.0f, 0.0f)});
    return static_cast<uint16_t>(mesh_.vertices.size() - 1);
  }

  // Orders the triangle to face along its vertices' normals; drops degenerate ones (poles).
  void Triangle(uint16_t a, uint16_t b, uint16_t c) {
    const auto& v = mesh_.vertices;
    const Vec3 face = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
    if (glm::length(face) < 1e-9f) return;
    if (glm::dot(face, v[a].normal + v[b].normal + v[c].normal) < 0.0f) std::swap(b, c);
    mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
  }

  template <class Fn>
  void Grid(int cols, int rows, Fn surface) {
    const auto base = static_cast<uint16_t>(mesh_.vertices.size());
    for (int r = 0; r <= rows; ++r) {
      for (int c = 0; c <= cols; ++c) {
        Vec3 p, n;
        surface(static_cast<float>(c) / static_cast<float>(cols), static_cast<float>(r) / static_cast<float>(rows), p,
                n);
        Vertex(p, n);
      }
    }
    auto at = [&](int c, int r) { return static_cast<uint16_t>(base + r * (cols + 1) + c); };
    for (int r = 0; r < rows; ++r) {
      for (int c = 0; c < cols; ++c) {
        Triangle(at(c, r), at(c + 1, r), at(c + 1, r + 1));
        Triangle(at(c, r), at(c + 1, r + 1), at(c, r + 1));
      }
    }
  }

  // The flat circle at height y, facing `normal`.
  void Disc(float y, Vec3 normal) {
    const uint16_t first = static_cast<uint16_t>(mesh_.vertices.size());
    for (int i = 0; i < kSegments * 2; ++i) {
      const float a = 2.0f * engine::kPi * static_cast<float>(i) / static_cast<float>(kSegments * 2);
      Vertex({0.5f * std::cos(a), y, 0.5f * std::sin(a)}, normal);
    }
    for (int i = 1; i + 1 < kSegments * 2; ++i) {
      Triangle(first, static_cast<uint16_t>(first + i), static_cast<uint16_t>(first + i + 1));
    }
  }

 private:
  MeshData& mesh_;
};

}  // namespace

bool HasLowDetailMesh(Shape shape) {
  return shape == Shape::Sphere || shape == Shape::RoundBox || shape == Shape::Dome;
}

MeshData BuildLowDetailMesh(Shape shape) {
  MeshData mesh;
  Builder b(mesh);
  switch (shape) {
    case Shape::Sphere:
      b.Grid(kSegments, kSphereStacks, [](float u, float v, Vec3& p, Vec3& n) {
        const float phi = 2.0f * engine::kPi * u, theta = engine::kPi * v;
        n = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
        p = n * 0.5f;
      });
      break;
    case Shape::Dome:
      // Half an ellipsoid of radii (0.5, 1, 0.5) standing on y = -0.5, as the full mesh.
      b.Grid(kSegments, kDomeStacks, [](float u, float v, Vec3& p, Vec3& n) {
        const float phi = 2.0f * engine::kPi * u, theta = 0.5f * engine::kPi * v;
        const float s = std::sin(theta), c = std::cos(theta);
        p = {0.5f * s * std::cos(phi), -0.5f + c, 0.5f * s * std::sin(phi)};
        n = {s * std::cos(phi) / 0.5f, c, s * std::sin(phi) / 0.5f};
      });
      b.Disc(-0.5f, {0.0f, -1.0f, 0.0f});
      break;
    case Shape::RoundBox: {
      // A subdivided cube whose points are pulled onto a box with rounded edges.
      const float inner = 0.5f - kRoundBoxRadius;
      for (int axis = 0; axis < 3; ++axis) {
        for (float sign : {-1.0f, 1.0f}) {
          b.Grid(kRoundBoxGrid, kRoundBoxGrid, [&](float s, float t, Vec3& p, Vec3& n) {
            Vec3 q(0.0f);
            q[axis] = 0.5f * sign;
            q[(axis + 1) % 3] = s - 0.5f;
            q[(axis + 2) % 3] = t - 0.5f;
            // On a face the point always lies outside the inner core, so the direction is defined.
            const Vec3 core = glm::clamp(q, Vec3(-inner), Vec3(inner));
            n = glm::normalize(q - core);
            p = core + n * kRoundBoxRadius;
          });
        }
      }
      break;
    }
    default:
      break;
  }
  return mesh;
}

}  // namespace brindle::render
