/*
 * Runs touches through camera and physics in place of the fixture's rectangle picker. Two box
 * colliders with probes stand in front of a camera that looks at them from z -10, and OnScreen
 * projects their centres to find where to touch. The tests check the hit point, that a press stays
 * with its object, and that UI lying over a body takes the touch first.
 */
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "tests/engine/input/InputTestSupport.h"

using namespace pb;
using namespace inputtest;

namespace {

/// The real path: a ray from the main camera through the touch into physics.
class PhysicsPick : public InputFixture {
protected:
    void SetUp() override {
        // Replaces the rectangle picker set by the base fixture, so WorldBox objects would not be
        // found in these tests.
        input->SetWorldPicker(PhysicsPicker());
        world.AddSystem<PhysicsWorld>();
        GameObject* cam = world.CreateObject("Camera");
        cam->SetTag("MainCamera");
        cam->transform().SetPosition({0, 0, -10});
        camera = cam->AddComponent<Camera>();
        pin = Block("Pin", {-2, 3, 0});
        ball = Block("Ball", {2, -3, 0});
        Step();
    }
    Probe* Block(const std::string& name, glm::vec3 at) {
        GameObject* g = world.CreateObject(name);
        g->transform().SetPosition(at);
        // The size is the full edge length: 1.5 puts the faces 0.75 from the centre.
        g->AddComponent<BoxCollider>(glm::vec3(1.5f));
        return Probe_(g);
    }
    // Projects the current position on each call and drops the depth.
    glm::vec2 OnScreen(const Probe* p) const { return glm::vec2(camera->WorldToScreen(p->transform().position())); }

    Camera* camera = nullptr;
    Probe* pin = nullptr;
    Probe* ball = nullptr;
};

} // namespace

TEST_F(PhysicsPick, ATouchOnABodyPressesItsObjectAndCapturesIt) {
    const glm::vec2 p = OnScreen(pin);
    input->InjectTouch(0, TouchPhase::Began, p);
    Step();
    input->InjectTouch(0, TouchPhase::Moved, OnScreen(ball)); // dragged across the other body
    Step();
    input->InjectTouch(0, TouchPhase::Ended, OnScreen(ball));
    Step();
    // There is no Click because the release was over the other body, and Ball logs nothing
    // although the finger ended on it.
    EXPECT_EQ(Take(), (Lines{"Pin.Down#0", "Pin.Drag#0", "Pin.Up#0"}));
    // The ray from the camera at z -10 towards the centre (-2, 3, 0) meets the near face at z -0.75.
    const glm::vec3 hit = pin->events[0].worldPoint;
    EXPECT_NEAR(hit.z, -0.75f, 1e-3f);
    // The ray covers 9.25 of the 10 units of depth between the camera and the centre, so x and y
    // have reached 0.925 of their final values: -1.85 and 2.775.
    EXPECT_NEAR(hit.x, -2 * 0.925f, 1e-3f);
    EXPECT_NEAR(hit.y, 3 * 0.925f, 1e-3f);
}

TEST_F(PhysicsPick, TwoFingersOnTwoBodiesAndTheUiOnTopBlocksTheRay) {
    input->InjectTouch(0, TouchPhase::Began, OnScreen(pin));
    input->InjectTouch(1, TouchPhase::Began, OnScreen(ball));
    Step();
    input->InjectTouch(0, TouchPhase::Ended, OnScreen(pin));
    input->InjectTouch(1, TouchPhase::Ended, OnScreen(ball));
    Step();
    EXPECT_EQ(Take(), (Lines{"Pin.Down#0", "Ball.Down#1", "Pin.Up#0", "Pin.Click#0", "Ball.Up#1", "Ball.Click#1"}));

    // The element is centred on the ball's screen position, so the same touch would reach the ball
    // if the UI did not come first.
    Probe_(UiBox("Hud", OnScreen(ball), {300, 300}));
    Tap(OnScreen(ball));
    EXPECT_EQ(Take(), (Lines{"Hud.Down#0", "Hud.Up#0", "Hud.Click#0"}));
}
