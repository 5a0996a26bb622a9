// Camera: screen/world mapping, the main camera lookup and GL matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "EngineFixture.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Camera.h"
#include "engine/input/Input.h"

using namespace engine;

namespace {

// Cameras are placed in the scene and their mapping between pixels and world points is checked
// against their transform, their rays and their GL matrices. The mapping depends on the screen
// size held by Input, so SetUp puts it back to 1080x1920 and tests that need another size set it
// themselves. In a screen point, x and y are pixels and z is the depth along the camera's forward
// axis. Loops over poses add a camera each time and leave the earlier ones in the scene, so each
// check uses the reference it was just given.
void ExpectNear(Vec3 a, Vec3 b, float tolerance, const char* what) {
  EXPECT_NEAR(a.x, b.x, tolerance) << what;
  EXPECT_NEAR(a.y, b.y, tolerance) << what;
  EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

class CameraTest : public testsupport::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    Input::SetScreenSize(Vec2(1080.0f, 1920.0f));
  }
  // The default tag makes the camera a candidate for Camera::Main; pass another to keep it out of
  // that lookup. The angles are in degrees.
  Camera& MakeCamera(Vec3 position, Vec3 euler, const char* tag = "MainCamera") {
    GameObject& o = engine->ActiveScene().CreateObject("Main Camera");
    o.SetTag(tag);
    o.GetTransform().SetPosition(position);
    o.GetTransform().SetEulerAngles(euler);
    return o.AddComponent<Camera>();
  }
};

struct Pose {
  Vec3 position;
  Vec3 euler;
};
// The poses run from no rotation at all to turns about all three axes, with negative angles and a
// yaw past 180, so a wrong sign or rotation order shows up.
const Pose kPoses[] = {
    {{0, 0, 0}, {0, 0, 0}},
    {{0, 12, -8}, {55, 0, 0}},
    {{3, -2, 5}, {-20, 135, 10}},
    {{-7, 4, 1}, {80, 270, 0}},
};

TEST_F(CameraTest, RayThroughScreenCentreGoesAlongForward) {
  for (const Pose& pose : kPoses) {
    Camera& cam = MakeCamera(pose.position, pose.euler);
    Ray ray = cam.ScreenPointToRay(Input::ScreenSize() * 0.5f);
    Vec3 forward = cam.GetTransform().Forward();
    ExpectNear(ray.direction, forward, 1e-5f, "direction");
    // Rays start on the near plane, not at the camera. Straight ahead, that is nearClipPlane units
    // along forward.
    ExpectNear(ray.origin, pose.position + forward * cam.nearClipPlane, 1e-4f, "origin on near plane");
    EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
  }
}

TEST_F(CameraTest, RayToTheRightAndUpLeansThatWay) {
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  Ray topRight = cam.ScreenPointToRay(Vec2(1080.0f, 1920.0f));
  EXPECT_GT(topRight.direction.x, 0.0f);
  EXPECT_GT(topRight.direction.y, 0.0f);
  // An unrotated camera looks along +Z, the opposite of GL eye space.
  EXPECT_GT(topRight.direction.z, 0.0f);
  // The top edge sits at half the vertical field of view.
  Ray top = cam.ScreenPointToRay(Vec2(540.0f, 1920.0f));
  // At x = 540, the middle of 1080, the ray has no sideways part, so the angle between its y and z
  // is purely vertical.
  EXPECT_NEAR(std::atan2(top.direction.y, top.direction.z) * kRad2Deg, cam.fieldOfView * 0.5f, 1e-3f);
}

TEST_F(CameraTest, DepthZeroGivesTheCameraPosition) {
  for (const Pose& pose : kPoses) {
    Camera& cam = MakeCamera(pose.position, pose.euler);
    for (Vec2 px : {Vec2(0, 0), Vec2(540, 960), Vec2(1000, 100)}) {
      // At depth 0 the view narrows to a single point, so every pixel must give the camera's
      // position.
      ExpectNear(cam.ScreenToWorldPoint(Vec3(px, 0.0f)), pose.position, 1e-5f, "depth 0");
    }
  }
}

TEST_F(CameraTest, WorldToScreenUndoesScreenToWorld) {
  for (Vec2 screen : {Vec2(1080, 1920), Vec2(800, 600)}) {
    Input::SetScreenSize(screen);
    for (const Pose& pose : kPoses) {
      Camera& cam = MakeCamera(pose.position, pose.euler);
      // Depths from 0.5 to 300 are tried at two aspect ratios; the tolerance is in pixels for x
      // and y, and in world units for z.
      for (Vec3 p : {Vec3(0, 0, 1), Vec3(100, 1700, 12.5f), Vec3(1000, 40, 0.5f), Vec3(540, 960, 300)}) {
        Vec3 world = cam.ScreenToWorldPoint(p);
        ExpectNear(cam.WorldToScreenPoint(world), p, 2e-2f, "round trip");
      }
    }
  }
}

TEST_F(CameraTest, PointOnTheRayProjectsToThePixel) {
  Camera& cam = MakeCamera({1, 8, -6}, {40, 15, 0});
  Vec2 px(300.0f, 1500.0f);
  Ray ray = cam.ScreenPointToRay(px);
  // The 20 units are measured along a slanted ray from the near plane, so they are not the depth.
  // That is why z is only checked to be in front of the camera.
  Vec3 s = cam.WorldToScreenPoint(ray.GetPoint(20.0f));
  EXPECT_NEAR(s.x, px.x, 1e-2f);
  EXPECT_NEAR(s.y, px.y, 1e-2f);
  EXPECT_GT(s.z, 0.0f);
}

TEST_F(CameraTest, GlMatricesAgreeWithScreenMapping) {
  Input::SetScreenSize(Vec2(720.0f, 1280.0f));
  Camera& cam = MakeCamera({2, 10, -9}, {50, -10, 0});
  Mat4 viewProjection = cam.ProjectionMatrix() * cam.ViewMatrix();
  for (Vec3 p : {Vec3(360, 640, 5), Vec3(10, 1200, 30), Vec3(700, 20, 2)}) {
    Vec3 world = cam.ScreenToWorldPoint(p);
    Vec4 eye = cam.ViewMatrix() * Vec4(world, 1.0f);
    EXPECT_NEAR(eye.z, -p.z, 1e-3f) << "GL eye space looks down -Z";
    Vec4 clip = viewProjection * Vec4(world, 1.0f);
    // Dividing by w gives coordinates from -1 to 1, which are then scaled to pixels. Pixel x = 360
    // on a 720 wide screen is 0 here, and (0 + 1) * 0.5 * 720 gives 360 back.
    Vec3 ndc = Vec3(clip) / clip.w;
    EXPECT_NEAR((ndc.x + 1.0f) * 0.5f * 720.0f, p.x, 1e-2f);
    EXPECT_NEAR((ndc.y + 1.0f) * 0.5f * 1280.0f, p.y, 1e-2f);
    EXPECT_GT(ndc.z, -1.0f);
    EXPECT_LT(ndc.z, 1.0f);
  }
}

TEST_F(CameraTest, AspectFollowsScreenSize) {
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  EXPECT_NEAR(cam.Aspect(), 1080.0f / 1920.0f, 1e-6f);
  // The camera already exists when the size changes, so the aspect must follow Input and not a
  // value kept from creation.
  Input::SetScreenSize(Vec2(1920.0f, 1080.0f));
  EXPECT_NEAR(cam.Aspect(), 1920.0f / 1080.0f, 1e-6f);
}

TEST_F(CameraTest, BadSettingsStayFinite) {
  Camera& cam = MakeCamera({0, 0, 0}, {0, 0, 0});
  // Each setting here could lead to a division by zero or an inverted depth range. The test asks
  // only for finite results, not for particular values.
  cam.fieldOfView = 0.0f;
  cam.nearClipPlane = -1.0f;
  cam.farClipPlane = -5.0f;
  Input::SetScreenSize(Vec2(0.0f, 0.0f));
  Ray ray = cam.ScreenPointToRay(Vec2(5.0f, 5.0f));
  Mat4 proj = cam.ProjectionMatrix();
  EXPECT_TRUE(std::isfinite(ray.direction.x) && std::isfinite(ray.origin.z));
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) EXPECT_TRUE(std::isfinite(proj[c][r]));
  }
  // The camera's own position has depth 0, where a plain perspective divide would be by zero.
  Vec3 s = cam.WorldToScreenPoint(Vec3(0.0f));
  EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y));
}

TEST_F(CameraTest, MainIsTheFirstActiveTaggedCamera) {
  EXPECT_EQ(Camera::Main(), nullptr);
  MakeCamera({0, 0, 0}, {0, 0, 0}, "Untagged");
  EXPECT_EQ(Camera::Main(), nullptr);
  Camera& hidden = MakeCamera({1, 0, 0}, {0, 0, 0});
  // This camera comes before the other tagged ones but is skipped while its object is inactive.
  hidden.Owner().SetActive(false);
  Camera& first = MakeCamera({2, 0, 0}, {0, 0, 0});
  Camera& second = MakeCamera({3, 0, 0}, {0, 0, 0});
  EXPECT_EQ(Camera::Main(), &first);
  first.SetEnabled(false);
  EXPECT_EQ(Camera::Main(), &second);
  hidden.Owner().SetActive(true);
  // Once active again it wins over the second camera, so the order of creation decides, not the
  // order of activation.
  EXPECT_EQ(Camera::Main(), &hidden);
}

}  // namespace
