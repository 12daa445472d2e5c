/*
 * Checks the JSON side of animation: a controller file played in a world, the sharing of loaded
 * files, and the wording of errors. The fixture registers the probe and a state behaviour first,
 * because the parser refuses event methods and behaviours that are not registered, and then points
 * the loader at the test data folder. Entries seen by the behaviour reach the running test through
 * g_opened.
 */
#include "AnimTestSupport.h"
#include "engine/anim/AnimationAssets.h"
#include "engine/anim/Animator.h"
#include "engine/core/MathUtil.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace pb;
using namespace pb::test;

namespace {

// Points at a vector local to the running test. The behaviour is registered by type and not built
// by the test, so it has no other way to report; while this is null it records nothing.
std::vector<std::string>* g_opened = nullptr;

struct BoxOpened : StateBehaviour {
    void OnStateEnter(Animator& a, const std::string& state) override {
        if (g_opened) g_opened->push_back(a.gameObject().name() + " " + state);
    }
};

class AnimationFiles : public ::testing::Test {
  protected:
    AnimationFiles() {
        RegisterAnimProbe();
        StateBehaviours::Register<BoxOpened>("TestBoxOpened");
        AnimationAssets::SetContentRoot(PINBLOOM_ANIM_TEST_DATA);
    }
    // The content root is static and outlives the fixture, so it must not keep pointing at the
    // test data.
    ~AnimationFiles() override { AnimationAssets::SetContentRoot(""); }
};

} // namespace

// Walks one controller through its states: Closed on the first step, Opening by trigger, Open once
// the clip has run, and Bloomed through an integer parameter.
TEST_F(AnimationFiles, AControllerFileRunsEndToEnd) {
    std::vector<std::string> opened;
    g_opened = &opened;
    AnimWorld w;
    GameObject* box = w.world.CreateObject("box");
    GameObject* lid = w.world.CreateObject("Lid", box);
    GameObject* bow = w.world.CreateObject("Bow", lid);
    // The probe sits on the animator's own object, which is where clip events look for their
    // component.
    auto* probe = box->AddComponent<AnimProbe>();
    auto* a = box->AddComponent<Animator>();
    a->SetController(AnimationAssets::LoadController("flower_box.json"));
    w.Step();
    EXPECT_TRUE(a->IsInState("Closed"));
    EXPECT_EQ(box->transform().localScale(), glm::vec3(1));

    a->SetTrigger("Open");
    w.Step();
    // One line only: the behaviour was told of the entry once, with the object's name in front of
    // the state.
    EXPECT_EQ(opened, (std::vector<std::string>{"box Opening"}));
    EXPECT_FALSE(bow->activeSelf());
    // Four default steps of 0.125 s play another half second, enough for the bow to appear and for
    // both events to arrive in order.
    for (int i = 0; i < 4; ++i)
        w.Step();
    EXPECT_TRUE(bow->activeSelf());
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"bow", "opened"}));
    w.Step();
    EXPECT_TRUE(a->IsInState("Open"));
    const glm::quat want = EulerToQuat(glm::vec3(-110, 0, 0));
    // A quaternion and its negative are the same rotation, so the absolute dot product is
    // compared: it is 1 for equal rotations, whichever sign the animator ended with.
    EXPECT_NEAR(std::abs(glm::dot(lid->transform().localRotation(), want)), 1.0f, 1e-5f);

    a->SetInteger("Stage", 3);
    w.Step();
    EXPECT_TRUE(a->IsInState("Bloomed"));
    // The vector dies with this test while the pointer is global, so it is cleared here.
    g_opened = nullptr;
}

// Comparing shared pointers tests identity: a second load must return the same object, not an
// equal copy.
TEST_F(AnimationFiles, FilesAreReadOnceAndShared) {
    auto controller = AnimationAssets::LoadController("flower_box.json");
    EXPECT_EQ(AnimationAssets::LoadController("flower_box.json"), controller);
    auto open = AnimationAssets::LoadClip("box_open.json");
    // A clip named inside a controller goes through the same cache as one loaded directly.
    EXPECT_EQ(controller->states()[1].clip, open);
    EXPECT_EQ(open->name, "open");
    // Here the clip name equals the file name without its extension, whereas box_open.json gives
    // "open".
    EXPECT_EQ(AnimationAssets::LoadClip("box_idle.json")->name, "box_idle");
    EXPECT_EQ(controller->states()[2].clip->name, "Open") << "an inline clip is named after its state";
    // The state keeps the index of its speed parameter, not the name.
    EXPECT_EQ(controller->states()[2].speedParameter, controller->FindParameter("Pace"));
}

// Each row feeds one broken text to the clip or the controller parser and expects file, field path
// and reason. Indices in paths count from zero, so the second key of the first curve is
// curves[0].keys[1]. An inline clip puts its state's path in front, as in
// states[0].clip.curves[0].keys.
TEST_F(AnimationFiles, ErrorsNameTheFileAndTheField) {
    struct Case {
        bool controller;
        const char* json;
        // Only a part of the error text, so a row can stop before the rest of a longer message.
        const char* message;
    } cases[] = {
        {false, R"({"lenght": 1})", "bad.json: lenght: unknown field"},
        {false, R"({"curves": [{"property": "colour", "keys": [{"t": 0, "v": 1}]}]})",
         "bad.json: curves[0].property: unknown property 'colour'"},
        {false, R"({"curves": [{"property": "position", "keys": [{"t": 0, "v": [1, 2]}]}]})",
         "bad.json: curves[0].keys[0].v: expected an array of 3 numbers"},
        {false, R"({"curves": [{"property": "scale", "keys": [{"t": 1, "v": 1}, {"t": 0.5, "v": 2}]}]})",
         "bad.json: curves[0].keys[1].t: keys must be in time order"},
        {false, R"({"length": 1, "curves": [{"property": "active", "keys": [{"t": 2, "v": true}]}]})",
         "bad.json: curves[0].keys[0].t: 2 is past the clip length 1"},
        {false, R"({"curves": [{"property": "active", "keys": [{"t": 0, "v": 1, "interp": "cubic"}]}]})",
         "bad.json: curves[0].keys[0].v: expected true or false"},
        {false, R"({"events": [{"t": 0, "type": "AnimProbe", "method": "Hot"}]})",
         "bad.json: events[0].method: 'AnimProbe.Hot' is not a registered component method"},
        {false, R"({"loop": true, "wrapMode": "once"})", "bad.json: loop: contradicts wrapMode"},
        {false, R"({"wrapMode": "bounce"})", "bad.json: wrapMode: 'bounce' is not once"},
        {false, R"({"curves": [)", "bad.json: not valid JSON"},
        {true, R"({"states": []})", "bad.json: states: needs at least one state"},
        {true, R"({"states": [{"name": "A"}, {"name": "A"}]})",
         "bad.json: states[1].name: 'A' is empty, reserved"},
        {true, R"({"states": [{"name": "A"}], "defaultState": "B"})", "bad.json: defaultState: no state 'B'"},
        {true, R"({"states": [{"name": "A", "behaviours": ["Nobody"]}]})",
         "bad.json: states[0].behaviours[0]: 'Nobody' is not a registered state behaviour"},
        {true, R"({"states": [{"name": "A", "clip": "nope.json"}]})",
         "bad.json: states[0].clip: nope.json: cannot open file"},
        {true, R"({"states": [{"name": "A", "clip": {"curves": [{"property": "scale", "keys": []}]}}]})",
         "bad.json: states[0].clip.curves[0].keys: needs at least one key"},
        {true, R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "C", "exitTime": 1}]})",
         "bad.json: transitions[0].to: no state 'C'"},
        {true, R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
         "bad.json: transitions[0]: needs conditions or an exitTime"},
        {true,
         R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "A"}],
             "transitions": [{"from": "any", "to": "A", "conditions": [{"param": "N", "value": 2}]}]})",
         "bad.json: transitions[0].conditions[0].op: missing"},
        {true,
         R"({"parameters": [{"name": "N", "type": "int"}], "states": [{"name": "A"}],
             "transitions": [{"from": "any", "to": "A", "conditions": [{"param": "N", "op": "atLeast", "value": 2}]}]})",
         "bad.json: transitions[0].conditions[0].op: 'atLeast' is not equals"},
        {true,
         R"({"parameters": [{"name": "Go", "type": "trigger"}], "states": [{"name": "A"}],
             "transitions": [{"from": "any", "to": "A", "conditions": [{"param": "Go", "value": true}]}]})",
         "bad.json: transitions[0].conditions[0].value: a trigger condition takes no value"},
        {true,
         R"({"parameters": [{"name": "F", "type": "float"}], "states": [{"name": "A"}],
             "transitions": [{"from": "any", "to": "A", "conditions": [{"param": "F", "op": "equals", "value": 1}]}]})",
         "bad.json: transitions[0].conditions[0].op: a float condition is greater or less"},
        {true, R"({"parameters": [{"name": "P", "type": "int", "default": 1.5}], "states": [{"name": "A"}]})",
         "bad.json: parameters[0].default: expected a whole number"},
    };
    for (const auto& c : cases) {
        // Prints the JSON with a failure, since the rows have no names.
        SCOPED_TRACE(c.json);
        try {
            if (c.controller)
                AnimationAssets::ParseController(c.json, "bad.json");
            else
                AnimationAssets::ParseClip(c.json, "bad.json");
            // Reached only when the parser accepted the text. The failure is not fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "no error";
        } catch (const AnimDataError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(AnimationFiles, AMissingFileIsNamed) {
    try {
        AnimationAssets::LoadController("missing.json");
        ADD_FAILURE() << "no error";
    } catch (const AnimDataError& e) {
        // The full text is compared here: the error carries the name as it was passed in, without
        // the content root.
        EXPECT_EQ(std::string(e.what()), "missing.json: cannot open file");
    }
}
