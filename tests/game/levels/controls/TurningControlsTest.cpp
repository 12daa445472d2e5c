/*
 * Tests the controls that answer a tap by turning or letting go: switch, gate, disc, platform and
 * magnet, along with the spinner, which turns by itself once unlocked, and the shake of a locked
 * control. One parameterised test sends the same tap through the real input to five small builds,
 * first locked and then free. The others use rigs that wire up a control before its Init, call Tap
 * directly and step the world to points before and after the end of a movement. Rotations are
 * compared as angles, mostly with a small tolerance.
 */
#include "engine/core/MathUtil.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/MagnetAura.h"
#include "game/levels/controls/CircleGate.h"
#include "game/levels/controls/CircleRotate.h"
#include "game/levels/controls/ControlShake.h"
#include "game/levels/controls/Magnet.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Platform.h"
#include "game/levels/controls/Spinner.h"
#include "game/levels/controls/Switch.h"
#include "tests/game/levels/LevelTestWorld.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>

using namespace game;
using leveltest::LevelTestWorld;

namespace {

// Angle in degrees between two rotations (0 when they are the same turn).
float DegreesBetween(const glm::quat& a, const glm::quat& b) {
    // The absolute value is needed because q and -q are the same turn, and the cap at 1 because
    // rounding above it would make acos return NaN. For 0° against 40° about z the dot is cos 20°
    // = 0.94, and 2 × 20° gives 40. The result has no sign and lies between 0 and 180.
    const float d = std::min(1.0f, std::abs(glm::dot(glm::normalize(a), glm::normalize(b))));
    return glm::degrees(2.0f * std::acos(d));
}

glm::quat AboutZ(float degrees) { return pb::EulerToQuat({0, 0, degrees}); }

// An object with a trigger touch volume in front of the balls' plane, as the templates have.
pb::GameObject* Touchable(LevelTestWorld& w, const std::string& name, pb::GameObject* parent, glm::vec3 at,
                          glm::vec3 size = {2, 2, 2}) {
    pb::GameObject* g = w.world->CreateObject(name, parent);
    // Sets a world position even under a parent, so callers give world points whatever the
    // parent's place.
    g->transform().SetPosition(at);
    g->AddComponent<pb::BoxCollider>(size)->SetTrigger(true);
    return g;
}

// A press and a release on a world point, a frame apart, through the real pointer routing.
void TapAt(LevelTestWorld& w, glm::vec3 at) {
    // Both events use the same point, so nothing is dragged, and each gets a frame of its own to
    // be routed in.
    w.input->InjectTouch(0, pb::TouchPhase::Began, w.Screen(at));
    w.Step();
    w.input->InjectTouch(0, pb::TouchPhase::Ended, w.Screen(at));
    w.Step();
}

// A switch at the origin whose handle carries the touch volume.
Switch* AddSwitch(LevelTestWorld& w, bool open) {
    pb::GameObject* g = w.world->CreateObject("Switch", w.root);
    auto* control = g->AddComponent<Switch>();
    // The handle and the open flag have to be in place before Init, which puts the handle at the
    // angle that fits the flag.
    control->Handle = Touchable(w, "Handle", g, {0, 0, 0})->AddComponent<SwitchHandle>();
    control->Open = open;
    control->Init();
    return control;
}

struct SwitchRig {
    Switch* control = nullptr;
    pb::GameObject* handle = nullptr;
    // Counts finished swings, not taps: OnPinOpen is raised when the handle arrives.
    int swings = 0;

    explicit SwitchRig(LevelTestWorld& w, bool open = false) : control(AddSwitch(w, open)) {
        handle = &control->Handle->gameObject();
        // The callback keeps the address of this rig, so the rig must not be copied or moved and
        // must outlive any swing that can still end.
        control->OnPinOpen.Subscribe([this] { ++swings; });
    }
    // Distance from the unturned pose without a sign: 40° and -40° read the same. Tests that care
    // about the side compare with AboutZ instead.
    float Angle() const { return DegreesBetween(handle->transform().localRotation(), glm::quat(1, 0, 0, 0)); }
};

} // namespace

// Every tappable control, built small, and what a tap visibly changed.
struct TapCase {
    const char* name;
    // Returns the control after Init and still locked, with a touch volume around the origin where
    // the test taps.
    std::function<IInteractableElement*(LevelTestWorld&)> build;
    // Writes down what a tap flips. It gets only the world, so it finds the control again by its
    // object name, and it must leave out the shake or the locked half of the test would fail.
    std::function<std::string(LevelTestWorld&)> state;
    // Found by GoogleTest when it prints a parameter, so a failure shows the name of the control
    // and not raw bytes.
    friend void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }
};

class TappedThroughTheInput : public ::testing::TestWithParam<TapCase> {};

TEST_P(TappedThroughTheInput, ALockedControlIgnoresTheTapAndAFreeOneTakesIt) {
    LevelTestWorld w;
    IInteractableElement* control = GetParam().build(w);
    w.scene->UpdateZzeroPlane();
    w.Step();
    EXPECT_FALSE(control->Interactable()) << "locked after Init";
    const std::string before = GetParam().state(w);
    // Half a unit up is inside the 2-unit volumes, which reach 1 from the middle, and for the gate
    // it lies above the centre, so the upper pair is meant.
    TapAt(w, {0, 0.5f, 0});
    // The refusal is heard and seen: a tick and a small shake that settles back where it was.
    EXPECT_EQ(w.Plays(SoundCollection::refuse), 1) << "a locked control met the touch with silence";
    const ControlShake* shake = w.world->FindComponent<ControlShake>(true);
    ASSERT_NE(shake, nullptr) << "a locked control did not shake";
    EXPECT_TRUE(shake->shaking());
    // Read while the shake is already running, so it may itself be off the true rest place. That
    // is why the later check allows a whole kAmplitude.
    const glm::vec3 rest = shake->transform().localPosition();
    w.StepSeconds(1.0f);
    EXPECT_FALSE(shake->shaking());
    EXPECT_LT(glm::distance(shake->transform().localPosition(), rest), ControlShake::kAmplitude + 1e-4f);
    EXPECT_EQ(GetParam().state(w), before) << "a locked control moved";

    control->SetInteractable(true);
    TapAt(w, {0, 0.5f, 0});
    // A full second outlasts the half-second movements of these controls, so the state is read
    // when they are at rest again.
    w.StepSeconds(1.0f);
    EXPECT_NE(GetParam().state(w), before) << "the tap did nothing";
    // The count is still the one from the locked tap; a second refusal would make it 2.
    EXPECT_EQ(w.Plays(SoundCollection::refuse), 1) << "a free control refused";
}

TEST(RefusedTouch, APinLockedBeforePlayShakesAlongItsPullAndComesBackToRest) {
    LevelTestWorld w;
    Pin* pin = w.AddPin({0, 0, 0}, 3);
    pin->Init();
    // Kept before the touch, so the end of the test can ask for exactly this place: a shake must
    // leave no offset behind, or repeated refusals would add up.
    const glm::vec3 at = pin->transform().localPosition();
    pin->Click(glm::vec3(w.Screen({1, 0, 0}), 0));
    EXPECT_EQ(w.Plays(SoundCollection::refuse), 1);
    w.Step(3);
    const glm::vec3 moved = pin->transform().localPosition() - at;
    EXPECT_GT(std::abs(moved.x), 1e-3f) << "no shake along the pull";
    EXPECT_NEAR(moved.y, 0, 1e-5f);
    w.StepSeconds(0.5f);
    EXPECT_EQ(pin->transform().localPosition(), at);
    // An opened pin is gone: a touch on what is left of it says nothing.
    pin->SetInteractable(true);
    // Opens the pin without a touch. The click that follows must add no refusal, so the count
    // stays at the one from the locked touch.
    pin->OpenPin();
    pin->Click(glm::vec3(w.Screen({1, 0, 0}), 0));
    EXPECT_EQ(w.Plays(SoundCollection::refuse), 1);
}

// Makes one test for each case and names it after the case, so the names must be unique and hold
// only letters, digits or underscores. Each builder leaves out parts its control can do without,
// which also shows that Init and a tap cope with them empty.
INSTANTIATE_TEST_SUITE_P(
    Controls, TappedThroughTheInput,
    ::testing::Values(
        TapCase{"Switch",
                [](LevelTestWorld& w) -> IInteractableElement* { return AddSwitch(w, false); },
                [](LevelTestWorld& w) {
                    return std::to_string(w.root->transform().Find("Switch")->gameObject().GetComponent<Switch>()->Open);
                }},
        TapCase{"CircleGate",
                [](LevelTestWorld& w) -> IInteractableElement* {
                    pb::GameObject* g = Touchable(w, "Gate", w.root, {0, 0, 0});
                    auto* gate = g->AddComponent<CircleGate>();
                    // Only the upper wings are wired, as the tap lands above the centre; the lower
                    // handles stay empty.
                    gate->gateUpLeft = w.world->CreateObject("UpLeft", g);
                    gate->gateUpRight = w.world->CreateObject("UpRight", g);
                    gate->Init();
                    return gate;
                },
                [](LevelTestWorld& w) {
                    auto* gate = w.root->transform().Find("Gate")->gameObject().GetComponent<CircleGate>();
                    // Two flags side by side: "10" means the upper pair is open and the lower one
                    // closed.
                    return std::to_string(gate->gateUpOpen) + std::to_string(gate->gateDownOpen);
                }},
        TapCase{"CircleRotate",
                [](LevelTestWorld& w) -> IInteractableElement* {
                    pb::GameObject* g = Touchable(w, "Disc", w.root, {0, 0, 0});
                    auto* disc = g->AddComponent<CircleRotate>();
                    disc->Body = w.world->CreateObject("Body", g)->AddComponent<GameElement>();
                    disc->Init();
                    return disc;
                },
                [](LevelTestWorld& w) {
                    return std::to_string(w.root->transform().Find("Disc")->gameObject().GetComponent<CircleRotate>()->Direction);
                }},
        TapCase{"PlatformHandle",
                [](LevelTestWorld& w) -> IInteractableElement* {
                    pb::GameObject* g = w.world->CreateObject("Platform", w.root);
                    auto* platform = g->AddComponent<Platform>();
                    platform->Left = Touchable(w, "Left", g, {0, 0, 0})->AddComponent<PlatformHandle>();
                    platform->Init();
                    // The platform is returned, not the handle: unlocking it must reach the
                    // handle, which is what the tap lands on.
                    return platform;
                },
                [](LevelTestWorld& w) {
                    return std::to_string(
                        w.root->transform().Find("Platform/Left")->gameObject().GetComponent<PlatformHandle>()->Released());
                }},
        TapCase{"Magnet",
                [](LevelTestWorld& w) -> IInteractableElement* {
                    pb::GameObject* g = Touchable(w, "Magnet", w.root, {0, 0, 0});
                    auto* magnet = g->AddComponent<Magnet>();
                    // No aura, particles or renderers are set, so the magnet has to flip its
                    // polarity without them.
                    magnet->MagnetBody = w.world->CreateObject("Body", g)->AddComponent<GameElement>();
                    magnet->Init();
                    return magnet;
                },
                [](LevelTestWorld& w) {
                    return std::to_string(
                        int(w.root->transform().Find("Magnet")->gameObject().GetComponent<Magnet>()->MagnetDirection));
                }}),
    [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

TEST(SwitchControl, SwingsToItsAngleInHalfASecondIgnoringTapsOnTheWayAndTellsOnceAtTheEnd) {
    LevelTestWorld w;
    SwitchRig rig(w);
    rig.control->rotatingAngle = 40;
    rig.control->SetInteractable(true);
    rig.control->Handle->Tap();
    // The flag flips with the tap itself, while the handle still has to swing; whoever reads Open
    // gets the coming state, and OnPinOpen tells when it is reached.
    EXPECT_TRUE(rig.control->Open);
    EXPECT_FALSE(rig.control->Interactable());
    w.StepSeconds(0.25f);
    rig.control->Handle->Tap(); // mid swing: the handle is locked
    rig.control->ActivateSwitch(); // and a swing in progress is not restarted
    EXPECT_TRUE(rig.control->Open);
    EXPECT_EQ(rig.swings, 0);
    // 0.25 + 0.3 = 0.55 s, just past the half-second swing, so the one event must have come by
    // now.
    w.StepSeconds(0.3f);
    EXPECT_EQ(rig.swings, 1);
    EXPECT_FLOAT_EQ(DegreesBetween(rig.handle->transform().localRotation(), AboutZ(40)), 0.0f);
    EXPECT_TRUE(rig.control->Interactable());

    rig.control->Handle->Tap();
    w.StepSeconds(0.6f);
    // The way back is a swing of its own and raises the event again.
    EXPECT_EQ(rig.swings, 2);
    EXPECT_FALSE(rig.control->Open);
    EXPECT_NEAR(rig.Angle(), 0.0f, 1e-3f);
}

TEST(SwitchControl, ASwitchLockedMidSwingIsFreeAgainWhenTheSwingEnds) {
    LevelTestWorld w;
    SwitchRig rig(w, true);
    EXPECT_NEAR(DegreesBetween(rig.handle->transform().localRotation(), AboutZ(40)), 0.0f, 1e-3f) << "starts open";
    rig.control->SetInteractable(true);
    rig.control->Handle->Tap();
    w.StepSeconds(0.2f);
    // A lock set during a swing does not outlast it: the end of the swing frees both the control
    // and its handle. A lock that has to last must be set once the swing is over.
    rig.control->SetInteractable(false);
    w.StepSeconds(0.4f);
    EXPECT_TRUE(rig.control->Interactable());
    EXPECT_TRUE(rig.control->Handle->Interactable);
}

namespace {

struct GateRig {
    CircleGate* gate = nullptr;
    // In the order upper left, upper right, lower left, lower right; the tests refer to the wings
    // by these indices.
    pb::GameObject* wings[4] = {};

    explicit GateRig(LevelTestWorld& w) {
        // The centre lies at y = 1 and not at 0, so a gate that compared the tap height with zero
        // instead of its own position would fail.
        pb::GameObject* g = Touchable(w, "Gate", w.root, {0, 1, 0});
        gate = g->AddComponent<CircleGate>();
        const char* names[] = {"UpLeft", "UpRight", "DownLeft", "DownRight"};
        for (int i = 0; i < 4; ++i) wings[i] = w.world->CreateObject(names[i], g);
        gate->gateUpLeft = wings[0];
        gate->gateUpRight = wings[1];
        gate->gateDownLeft = wings[2];
        gate->gateDownRight = wings[3];
        // Set before Init, so the lower wings are already turned by 50° when the test begins.
        gate->gateDownOpen = true;
        gate->Init();
        gate->SetInteractable(true);
    }
    float Wing(int i) const { return DegreesBetween(wings[i]->transform().localRotation(), glm::quat(1, 0, 0, 0)); }
};

} // namespace

TEST(CircleGateControl, ATapAboveTheCentreMovesTheUpperWingsAndOneLevelWithItTheLowerOnes) {
    LevelTestWorld w;
    GateRig rig(w);
    EXPECT_NEAR(rig.Wing(2), 50.0f, 1e-3f) << "the lower pair starts open";
    rig.gate->Tap(1.2f);
    w.StepSeconds(0.2f);
    // 0.5 is below the centre and would close the lower pair, so gateDownOpen still being true
    // proves the tap was dropped.
    rig.gate->Tap(0.5f); // still swinging: ignored
    w.StepSeconds(0.35f);
    EXPECT_TRUE(rig.gate->gateUpOpen);
    EXPECT_TRUE(rig.gate->gateDownOpen);
    // The wings of a pair turn opposite ways, and the lower left one turns against the upper left:
    // 50, -50 and -50 for wings 0, 1 and 2.
    EXPECT_NEAR(DegreesBetween(rig.wings[0]->transform().localRotation(), AboutZ(50)), 0.0f, 1e-3f);
    EXPECT_NEAR(DegreesBetween(rig.wings[1]->transform().localRotation(), AboutZ(-50)), 0.0f, 1e-3f);
    EXPECT_NEAR(DegreesBetween(rig.wings[2]->transform().localRotation(), AboutZ(-50)), 0.0f, 1e-3f);
    EXPECT_TRUE(rig.gate->Interactable());

    // Only a height above the centre picks the upper pair; a tie goes to the lower one, which
    // closes from 50° to 0 here.
    rig.gate->Tap(1.0f); // exactly level with the centre
    w.StepSeconds(0.55f);
    EXPECT_FALSE(rig.gate->gateDownOpen);
    EXPECT_TRUE(rig.gate->gateUpOpen);
    EXPECT_NEAR(rig.Wing(2), 0.0f, 1e-3f);
    EXPECT_NEAR(rig.Wing(3), 0.0f, 1e-3f);
}

TEST(CircleRotateControl, TellsOncePerHalfTurnEndsExactlyAtItsRestsIgnoresTapsWhileTurningAndTurnsBackTheWayItCame) {
    LevelTestWorld w;
    pb::GameObject* g = w.world->CreateObject("Disc", w.root);
    auto* disc = g->AddComponent<CircleRotate>();
    pb::GameObject* body = w.world->CreateObject("Body", g);
    disc->Body = body->AddComponent<GameElement>();
    disc->Init();
    int halves = 0;
    disc->OnPinOpen.Subscribe([&] { ++halves; });
    disc->SetInteractable(true);

    disc->Tap();
    w.StepSeconds(0.3f);
    // The bounds are wide because only being under way matters here, not how the turn speeds up or
    // slows down.
    const float midway = DegreesBetween(body->transform().localRotation(), glm::quat(1, 0, 0, 0));
    EXPECT_GT(midway, 20.0f);
    EXPECT_LT(midway, 160.0f);
    // 180° and -180° end in the same pose, so the way round can be seen only during the turn, by
    // the sign of the angle.
    EXPECT_GT(glm::eulerAngles(body->transform().localRotation()).z, 0.0f) << "anticlockwise from 0°";
    disc->Tap(); // turning: ignored
    w.StepSeconds(0.4f);
    EXPECT_EQ(halves, 1);
    EXPECT_TRUE(disc->Direction);
    // Compared exactly and not by nearness: the disc must land on its rest itself, or small errors
    // would add up over many turns.
    EXPECT_EQ(body->transform().localRotation(), AboutZ(180));

    disc->Tap();
    w.StepSeconds(0.3f);
    EXPECT_GT(glm::eulerAngles(body->transform().localRotation()).z, 0.0f)
        << "back clockwise: a quarter of the way from 180° it stands above 90°, not below -90°";
    // Still well away from 0°, so the positive angle above comes from a disc that is turning and
    // not from one already back.
    EXPECT_GT(DegreesBetween(body->transform().localRotation(), glm::quat(1, 0, 0, 0)), 20.0f);
    w.StepSeconds(0.4f);
    EXPECT_EQ(halves, 2);
    EXPECT_FALSE(disc->Direction);
    EXPECT_EQ(body->transform().localRotation(), AboutZ(0));
}

// The arrow's head shows the way of the next turn: as placed from 0°, mirrored from 180°.
TEST(CircleRotateControl, TheArrowMovesToTheEndOfTheWayTheNextTurnGoes) {
    LevelTestWorld w;
    pb::GameObject* g = w.world->CreateObject("Disc", w.root);
    auto* disc = g->AddComponent<CircleRotate>();
    pb::GameObject* body = w.world->CreateObject("Body", g);
    disc->Body = body->AddComponent<GameElement>();
    pb::GameObject* arrow = w.world->CreateObject("ArrowHead", body);
    // The arrow sits off the centre and is tilted, so a flip of its place and a flip of its angle
    // can be told apart.
    arrow->transform().SetLocalPosition({1.6f, -0.9f, 0.45f});
    arrow->transform().SetLocalRotation(AboutZ(-30));
    disc->Arrow = pb::Handle<pb::GameObject>(arrow);
    disc->Init();
    disc->SetInteractable(true);
    disc->Tap();
    w.StepSeconds(0.8f);
    ASSERT_TRUE(disc->Direction);
    // Mirroring changes the sign of both x and the turn about z: 1.6 becomes -1.6 and -30° becomes
    // 30°. The second turn must restore both.
    EXPECT_FLOAT_EQ(arrow->transform().localPosition().x, -1.6f);
    EXPECT_NEAR(DegreesBetween(arrow->transform().localRotation(), AboutZ(30)), 0.0f, 0.01f);
    disc->Tap();
    w.StepSeconds(0.8f);
    EXPECT_FLOAT_EQ(arrow->transform().localPosition().x, 1.6f);
    EXPECT_NEAR(DegreesBetween(arrow->transform().localRotation(), AboutZ(-30)), 0.0f, 0.01f);
}

TEST(SpinnerControl, TurnsAtItsSpeedInFixedStepsWhateverTheFrameRateAndEveryUnlockAddsItsSpeed) {
    // Two seconds of play at 20, 60 and 144 frames a second all turn the wheel by 2 × speed,
    // and by twice that once it was unlocked twice.
    for (float fps : {20.0f, 60.0f, 144.0f}) {
        LevelTestWorld w;
        pb::GameObject* g = w.world->CreateObject("Spinner", w.root);
        auto* spinner = g->AddComponent<Spinner>();
        pb::GameObject* body = w.world->CreateObject("Wheel", g);
        spinner->Body = body->AddComponent<GameElement>();
        spinner->speed = 30;
        spinner->Init();
        // Half a second before the first unlock must not turn the wheel at all, or the angles
        // measured later would be too large.
        w.StepSeconds(0.5f);
        EXPECT_EQ(body->transform().localRotation(), glm::quat(1, 0, 0, 0)) << "still until play starts";
        spinner->SetInteractable(true);
        spinner->SetInteractable(false); // locking does not stop it
        // Adding 0.5 rounds to the nearest whole frame: 40, 120 and 288 frames for the three
        // rates, two seconds each.
        const int frames = int(2.0f * fps + 0.5f);
        for (int i = 0; i < frames; ++i) w.world->Frame(1.0f / fps);
        const float turned = glm::degrees(glm::eulerAngles(body->transform().localRotation()).z);
        // 30° a second for 2 s is 60°. The tolerance of 0.6° is 0.02 s of turning, which leaves
        // room for time not yet used up by a fixed step.
        EXPECT_NEAR(turned, 60.0f, 0.6f) << fps << " frames a second";
        spinner->SetInteractable(true); // a second unlock doubles the rate
        for (int i = 0; i < frames; ++i) w.world->Frame(1.0f / fps);
        const float doubled = glm::degrees(glm::eulerAngles(body->transform().localRotation()).z);
        // The rate is now 60° a second, so two more seconds add 120° to the 60° already turned.
        EXPECT_NEAR(doubled, 180.0f, 0.6f) << fps << " frames a second";
    }
}

namespace {

// A plank 4 long at y = 0 hung by two pivots at its ends; the handles carry the touch volumes.
struct PlatformRig {
    Platform* platform = nullptr;
    pb::GameObject* plank = nullptr;
    PlatformHandle* handles[2] = {};

    explicit PlatformRig(LevelTestWorld& w) {
        pb::GameObject* g = w.world->CreateObject("Platform", w.root);
        platform = g->AddComponent<Platform>();
        plank = w.world->CreateObject("Plank", g);
        auto* rb = plank->AddComponent<pb::Rigidbody>();
        // Leaves the plank free to move in x and y and to turn about z, so it can tilt and fall
        // but never leave the plane of play.
        rb->SetConstraints(pb::RigidbodyConstraints::FreezePositionZ | pb::RigidbodyConstraints::FreezeRotationX |
                           pb::RigidbodyConstraints::FreezeRotationY);
        plank->AddComponent<pb::BoxCollider>(glm::vec3(4, 0.2f, 1));
        for (int i = 0; i < 2; ++i) {
            pb::GameObject* h = Touchable(w, i == 0 ? "Left" : "Right", g, {i == 0 ? -2.0f : 2.0f, 0, 0}, {1, 1, 2});
            // Kinematic, so gravity and the weight of the plank cannot move the handles; they are
            // the fixed points it hangs from.
            h->AddComponent<pb::Rigidbody>()->SetKinematic(true);
            auto* joint = h->AddComponent<pb::FixedJoint>();
            // A pivot lets the plank turn about the handle. A joint that also held its angle would
            // keep the plank level after one pull.
            joint->pivot = true;
            joint->SetConnectedBody(rb);
            handles[i] = h->AddComponent<PlatformHandle>();
            handles[i]->Fixed = joint;
            handles[i]->Out = {0, 0, -1.5f};
        }
        platform->Left = handles[0];
        platform->Right = handles[1];
        platform->Init();
    }
    // World position of a point along the plank, measured from its middle: -2 and 2 are the ends,
    // and the difference in their heights is the tilt.
    glm::vec3 End(float x) const { return plank->transform().TransformPoint({x, 0, 0}); }
};

} // namespace

TEST(PlatformControl, APulledHandleDropsItsEndFirstLocksTheOtherAndWithBothGoneThePlankFallsFree) {
    LevelTestWorld w;
    PlatformRig rig(w);
    // Time for the joints to settle under gravity, so that a later drop is due to a pull and not
    // to the start.
    w.StepSeconds(0.5f);
    EXPECT_NEAR(rig.End(-2).y, 0.0f, 0.02f) << "held level by both handles";
    EXPECT_NEAR(rig.End(2).y, 0.0f, 0.02f);

    rig.platform->SetInteractable(true);
    int opened = 0;
    rig.handles[0]->OnPinOpen.Subscribe([&] { ++opened; });
    rig.handles[0]->Tap();
    // No frame has run since the tap: a handle tells of its release at once, unlike the switch and
    // the disc, which tell at the end of the turn.
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(rig.handles[1]->Interactable()) << "one pull locks the other handle";
    // This tap meets a locked handle. Holding, checked after the drop, shows that it released
    // nothing.
    rig.handles[1]->Tap();
    w.StepSeconds(0.6f);
    EXPECT_LT(rig.End(-2).y, -1.0f) << "the pulled end dropped";
    EXPECT_NEAR(rig.End(2).y, 0.0f, 0.05f) << "the other end still hangs on its handle";
    EXPECT_FALSE(rig.handles[0]->gameObject().activeSelf()) << "the pulled handle hides";
    EXPECT_TRUE(rig.handles[1]->Holding());

    // Freed again by the scene, only the handle that still holds can be pulled.
    rig.platform->SetInteractable(false);
    rig.platform->SetInteractable(true);
    // Unlocking the platform must pass over a handle that was already pulled.
    EXPECT_FALSE(rig.handles[0]->Interactable());
    rig.handles[1]->Tap();
    // Read after the tap but before a frame runs, so the fall is measured from the height at which
    // the second handle let go.
    const float before = rig.End(2).y;
    w.StepSeconds(0.5f);
    EXPECT_LT(rig.End(2).y, before - 0.5f) << "with both handles gone the plank falls";
}

namespace {

// A magnet at the origin whose up is +y, its aura a box above it; the ball floats in the aura.
struct MagnetRig {
    Magnet* magnet = nullptr;
    Ball* ball = nullptr;
    pb::MeshRenderer* renderer = nullptr;

    MagnetRig(LevelTestWorld& w, MagnetDirection polarity) {
        // Without gravity the magnet is the only thing that drives the ball along y, so its speed
        // shows the push directly.
        w.physics->SetGravity({0, 0, 0});
        pb::GameObject* g = w.world->CreateObject("Magnet", w.root);
        magnet = g->AddComponent<Magnet>();
        pb::GameObject* aura = w.world->CreateObject("Aura", g);
        // The box is 6 high around y = 3 and so spans 0 to 6. The ball starts in its middle and
        // has room to move either way during the few pushed frames.
        aura->transform().SetLocalPosition({0, 3, 0});
        aura->AddComponent<pb::BoxCollider>(glm::vec3(4, 6, 1))->SetTrigger(true);
        magnet->Aura = aura->AddComponent<MagnetAura>();
        pb::GameObject* body = w.world->CreateObject("Body", g);
        magnet->MagnetBody = body->AddComponent<GameElement>();
        renderer = pb::AddMesh(*body, nullptr, pb::Material::Lit(glm::vec4(1)));
        magnet->DirectionRenderers.emplace_back(renderer);
        magnet->ParticleRed = w.world->CreateObject("Red", g)->AddComponent<GameElement>();
        magnet->ParticleBlue = w.world->CreateObject("Blue", g)->AddComponent<GameElement>();
        // Set before Init, which picks the colour and the particles that fit the polarity.
        magnet->MagnetDirection = polarity;
        magnet->Init();
        ball = w.AddBall({0, 3, 0});
        ball->Init();
        ball->Release();
    }
    // Only y is read, because the magnet stands upright and pushes along its own up axis.
    float Speed() const { return ball->GetComponent<pb::Rigidbody>()->velocity().y; }
};

} // namespace

TEST(MagnetControl, ABlueMagnetPullsWithUnitImpulsesAndATapFlipsItsPolarityAndTheForceSign) {
    LevelTestWorld w;
    MagnetRig rig(w, MagnetDirection::Blue);
    EXPECT_EQ(rig.renderer->sharedMaterial()->color, rig.magnet->Blue);
    EXPECT_FALSE(rig.magnet->ParticleRed->gameObject().activeSelf());
    EXPECT_TRUE(rig.magnet->ParticleBlue->gameObject().activeSelf());
    w.Step(5);
    EXPECT_NEAR(rig.Speed(), 0.0f, 1e-4f) << "a locked magnet pushes nothing";

    rig.magnet->SetInteractable(true);
    // Blue pushes against the magnet's up, which draws a ball above it downwards; Red turns the
    // sign round.
    EXPECT_EQ(rig.magnet->Push(), glm::vec3(0, -1, 0));
    const float start = rig.Speed();
    // Four steps with an impulse of -1 each make -4. This relies on one physics step a frame and
    // on an impulse of 1 changing the ball's speed by 1.
    w.Step(4);
    EXPECT_NEAR(rig.Speed() - start, -4.0f, 0.05f) << "an impulse of 1 a physics step, against the magnet's up";

    rig.magnet->Tap();
    // The polarity changes with the tap itself, but the push is zero until the turn ends, so the
    // new sign alone does not mean the magnet is working.
    EXPECT_EQ(rig.magnet->MagnetDirection, MagnetDirection::Red);
    EXPECT_EQ(rig.magnet->Push(), glm::vec3(0)) << "no push while it turns";
    const float turning = rig.Speed();
    w.StepSeconds(0.25f);
    EXPECT_NEAR(rig.Speed(), turning, 1e-3f);
    // About half way through the turn the colour is a mix, equal to neither end.
    const glm::vec4 blend = rig.renderer->sharedMaterial()->color;
    EXPECT_NE(blend, rig.magnet->Blue);
    EXPECT_NE(blend, rig.magnet->Red);
    EXPECT_TRUE(rig.magnet->ParticleBlue->gameObject().activeSelf()) << "the old particles stay while it turns";
    EXPECT_FALSE(rig.magnet->ParticleRed->gameObject().activeSelf());

    // 0.55 s after the tap the turn is over: only now do the particles swap, the colour becomes
    // pure red and the push returns.
    w.StepSeconds(0.3f);
    EXPECT_TRUE(rig.magnet->Interactable());
    EXPECT_EQ(rig.renderer->sharedMaterial()->color, rig.magnet->Red);
    EXPECT_TRUE(rig.magnet->ParticleRed->gameObject().activeSelf());
    EXPECT_FALSE(rig.magnet->ParticleBlue->gameObject().activeSelf());
    EXPECT_EQ(rig.magnet->Push(), glm::vec3(0, 1, 0));
    const float red = rig.Speed();
    w.Step(4);
    EXPECT_NEAR(rig.Speed() - red, 4.0f, 0.05f) << "now along its up";
}
