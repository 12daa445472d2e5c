/*
 * Drives GameElement moves and turns and GameScene cameras frame by frame in a bare world, with no
 * game set up. Frames advances the world at 60 frames a second, so a duration turns into a frame
 * count that the tests compare with the moment a callback arrives. Where a motion ends, positions
 * are compared exactly, not within a tolerance.
 */
#include "engine/core/MathUtil.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "game/core/GameElement.h"
#include "game/core/GameScene.h"

#include <gtest/gtest.h>

using namespace game;

namespace {

constexpr float kElementFrame = 1.0f / 60.0f;

class Elements : public ::testing::Test {
  protected:
    Elements() { element = world.CreateObject("element")->AddComponent<GameElement>(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            world.Frame(kElementFrame);
    }
    pb::World world;
    GameElement* element = nullptr;
};

/// Distance of `p` from the line through a and b, and where along it p lies (0 at a, 1 at b).
std::pair<float, float> OnSegment(glm::vec3 p, glm::vec3 a, glm::vec3 b) {
    // For p (1, 1, 0) on the line from (0, 0, 0) to (2, 0, 0), along is 2 / 4 = 0.5 and the
    // distance is 1. The points a and b must differ, or the division is by zero.
    const glm::vec3 ab = b - a;
    const float along = glm::dot(p - a, ab) / glm::dot(ab, ab);
    return {glm::length(p - (a + ab * along)), along};
}

} // namespace

TEST_F(Elements, ElasticMoveNeverOvershootsAndEndsExactlyAtTheEnd) {
    const glm::vec3 start(1, -2, 0.5f), end(4, 7, -1);
    bool done = false;
    element->Move(start, end, 0.5f, EaseType::easeOutElastic, [&] { done = true; });
    // Move puts the element at its start at once, before any frame has run.
    EXPECT_EQ(element->transform().localPosition(), start);
    int frames = 0;
    // The limit of 100 ends the loop if the callback never comes. Half a second is 30 frames; the
    // check below allows one more or less for rounding in the summed time.
    while (!done && frames < 100) {
        Frames(1);
        ++frames;
        const auto [off, along] = OnSegment(element->transform().localPosition(), start, end);
        EXPECT_LT(off, 1e-4f) << "frame " << frames;
        EXPECT_GE(along, -1e-6f) << "frame " << frames;
        EXPECT_LE(along, 1.0f + 1e-6f) << "frame " << frames;
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(element->transform().localPosition(), end);
    EXPECT_NEAR(frames, 30, 1);
}

TEST_F(Elements, AMoveOfADeactivatedElementNeverCallsBack) {
    int calls = 0;
    element->Move(glm::vec3(0), glm::vec3(10, 0, 0), 0.5f, EaseType::easeNone, [&] { ++calls; });
    Frames(10);
    element->SetVisible(false);
    // Taken after 10 of 30 frames. Showing the element again must not resume the move, and 60 more
    // frames would be ample for it to finish.
    const glm::vec3 stoppedAt = element->transform().localPosition();
    element->SetVisible(true);
    Frames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(element->transform().localPosition(), stoppedAt);
}

TEST_F(Elements, TurningToTheCurrentRotationStillTakesItsTime) {
    element->transform().SetRotation(pb::EulerToQuat({0, 30, 0}));
    bool done = false;
    element->Rotate({0, 30, 0}, 0.25f, EaseType::easeInOutSine, [&] { done = true; });
    // A quarter of a second is 15 frames: not done after 14, done after 16. A turn of no angle
    // therefore cannot be cut short.
    Frames(14);
    EXPECT_FALSE(done);
    Frames(2);
    EXPECT_TRUE(done);
}

TEST_F(Elements, AScenesPrivateCameraIsNotReplacedByTheMainOne) {
    pb::GameObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    pb::Camera* main = cam->AddComponent<pb::Camera>();

    GameScene* shared = world.CreateObject("shared")->AddComponent<GameScene>();
    GameScene* own = world.CreateObject("own")->AddComponent<GameScene>();
    // Set before Init, which is where a scene without a camera takes the main one.
    own->PrivateCamera = true;
    shared->Init();
    own->Init();
    EXPECT_EQ(shared->SceneCamera.Get(), main);
    EXPECT_EQ(own->SceneCamera.Get(), nullptr);
    EXPECT_EQ(own->cameraMain.Get(), main);
    EXPECT_FALSE(shared->Visible()) << "a scene is hidden until it starts";
    shared->StartScene();
    EXPECT_TRUE(shared->Visible());
}

TEST_F(Elements, SceneCameraGlidesToItsStationAndLandsExactly) {
    pb::GameObject* station = world.CreateObject("station");
    station->transform().SetPosition({0, 5, -10});
    GameScene* scene = world.CreateObject("scene")->AddComponent<GameScene>();
    pb::Camera* camera = world.CreateObject("camera")->AddComponent<pb::Camera>();
    scene->SceneCamera = camera;
    scene->CameraPositions = {station};
    bool arrived = false;
    // The camera becomes a child of the station, whose height is 5, yet must stay at world height
    // 0 at first. The glide then brings its local position to exactly zero, which is the station's
    // own place.
    scene->SetCamera(0, 0.5f, [&] { arrived = true; });
    EXPECT_NEAR(camera->transform().position().y, 0.0f, 1e-4f)
        << "the camera keeps its place when re-parented";
    Frames(15);
    EXPECT_FALSE(arrived);
    EXPECT_GT(camera->transform().position().y, 0.5f);
    Frames(20);
    EXPECT_TRUE(arrived);
    EXPECT_EQ(camera->transform().localPosition(), glm::vec3(0));
}
