/*
 * Checks the Camera's mapping between world points, screen pixels and rays, and how the main
 * camera is chosen. The fixture's World holds the objects, and MakeCamera places a tagged camera
 * in it with a given position and rotation. Most tests project known points and compare pixels or
 * depth, while the parameterized suite projects and unprojects under several views.
 */
#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

namespace pb {
namespace {

class CameraTest : public ::testing::Test {
  protected:
    // The default tag makes the camera a candidate for Camera::Main. The component belongs to an
    // object in world_, so tests use the pointer without deleting it.
    Camera* MakeCamera(glm::vec3 position, glm::vec3 euler, const char* tag = "MainCamera") {
        GameObject* g = world_.CreateObject("Camera");
        g->SetTag(tag);
        g->transform().SetPosition(position);
        g->transform().SetEulerAngles(euler);
        return g->AddComponent<Camera>();
    }
    World world_;
};

TEST_F(CameraTest, HeadlessScreenIsPortraitFullHd) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    // No RenderSystem exists yet, so the fallback size applies. Adding one below changes the
    // answer of the same camera, so the size must not be fixed at creation.
    EXPECT_EQ(cam->targetSize(), glm::ivec2(1080, 1920));
    world_.AddSystem<RenderSystem>()->SetViewportSize({720, 1280});
    EXPECT_EQ(cam->targetSize(), glm::ivec2(720, 1280));
    EXPECT_FLOAT_EQ(cam->aspect(), 720.0f / 1280.0f);
}

TEST_F(CameraTest, LooksAlongPlusZWithYUp) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    const glm::vec3 centre = cam->WorldToScreen({0, 0, 0});
    EXPECT_NEAR(centre.x, 540, 1e-2f);
    EXPECT_NEAR(centre.y, 960, 1e-2f);
    EXPECT_NEAR(centre.z, 10, 1e-4f);
    EXPECT_GT(cam->WorldToScreen({1, 0, 0}).x, 540) << "+x is to the right";
    EXPECT_GT(cam->WorldToScreen({0, 1, 0}).y, 960) << "+y is up, screen y counts from the bottom";
    // The vertical field of view spans the screen's height.
    const float halfHeight = 10 * std::tan(glm::radians(cam->fieldOfView / 2));
    EXPECT_NEAR(cam->WorldToScreen({0, halfHeight, 0}).y, 1920, 0.5f);
}

struct View {
    const char* name;
    glm::vec3 position;
    glm::vec3 euler;
    bool orthographic;
    Rect viewport;
};

// Joins the camera fixture with a View parameter, so the test body runs once for each view listed
// below.
class RoundTrip : public CameraTest, public ::testing::WithParamInterface<View> {};

TEST_P(RoundTrip, WorldToScreenToWorldComesBack) {
    Camera* cam = MakeCamera(GetParam().position, GetParam().euler);
    cam->orthographic = GetParam().orthographic;
    cam->viewportRect = GetParam().viewport;
    const glm::vec3 points[] = {{0, 0, 0}, {2.5f, -3, 1}, {-4, 6, 3}, {0.1f, 0.2f, -2}};
    for (const glm::vec3& p : points) {
        const glm::vec3 s = cam->WorldToScreen(p);
        ASSERT_GT(s.z, 0) << "in front";
        const glm::vec3 back = cam->ScreenToWorld(s.x, s.y, s.z);
        EXPECT_NEAR(glm::distance(back, p), 0.0f, 1e-3f) << p.x << "," << p.y << "," << p.z;
        // The ray through the pixel passes through the point, at distance along the ray.
        const Ray ray = cam->ScreenPointToRay({s.x, s.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The ray's origin is left open, because perspective and orthographic rays may start in
        // different places; only the line itself must pass through the point.
        const float t = glm::dot(p - ray.origin, ray.direction);
        EXPECT_NEAR(glm::distance(ray.GetPoint(t), p), 0.0f, 1e-3f);
    }
}

// The views cover rotation on all axes, orthographic projection and a half-height viewport that
// must be applied and undone alike. The names use underscores because test names allow only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Camera, RoundTrip,
    ::testing::Values(View{"straight", {0, 0, -10}, {0, 0, 0}, false, {0, 0, 1, 1}},
                      View{"tilted", {1, 4, -12}, {15, -10, 5}, false, {0, 0, 1, 1}},
                      View{"orthographic", {0, 2, -10}, {10, 0, 0}, true, {0, 0, 1, 1}},
                      View{"lower_half", {0, 0, -10}, {0, 20, 0}, false, {0, 0, 1, 0.5f}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CameraTest, ScreenDepthIsDistanceAlongTheView) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 90, 0}); // looking along +x
    EXPECT_NEAR(cam->WorldToScreen({7, 0, 0}).z, 7, 1e-4f);
    // The straight-line distance would be sqrt(49 + 9 + 4), about 7.87.
    EXPECT_NEAR(cam->WorldToScreen({7, 3, 2}).z, 7, 1e-4f) << "not the straight-line distance";
    EXPECT_LT(cam->WorldToScreen({-2, 0, 0}).z, 0) << "behind";
    // Pixel (0, 0) is the bottom-left corner: at depth 5 along +x the point has x = 5 and lies
    // below the view axis.
    const glm::vec3 corner = cam->ScreenToWorld(0, 0, 5);
    EXPECT_NEAR(corner.x, 5, 1e-3f);
    EXPECT_LT(corner.y, 0);
}

TEST_F(CameraTest, ScaleOnTheCameraObjectDoesNotDistortTheView) {
    Camera* cam = MakeCamera({0, 0, -10}, {0, 0, 0});
    const glm::vec3 before = cam->WorldToScreen({1, 1, 0});
    // Inverting the full object matrix would shrink the view by these factors; the view has to use
    // position and rotation alone.
    cam->transform().SetLocalScale({3, 0.5f, 2});
    EXPECT_NEAR(glm::distance(cam->WorldToScreen({1, 1, 0}), before), 0.0f, 1e-3f);
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledTaggedCamera) {
    EXPECT_EQ(Camera::Main(world_), nullptr);
    MakeCamera({0, 0, 0}, {0, 0, 0}, "Untagged");
    EXPECT_EQ(Camera::Main(world_), nullptr) << "untagged cameras are not main";
    Camera* first = MakeCamera({0, 0, 0}, {0, 0, 0});
    Camera* second = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(Camera::Main(world_), first);
    // Deactivating the object and disabling the component, as done to the second camera below,
    // both rule a camera out. The first stays inactive, so nothing is left at the end.
    first->gameObject().SetActive(false);
    EXPECT_EQ(Camera::Main(world_), second);
    second->SetEnabled(false);
    EXPECT_EQ(Camera::Main(world_), nullptr);
}

} // namespace
} // namespace pb
