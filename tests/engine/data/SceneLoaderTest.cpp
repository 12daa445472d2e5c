/*
 * Loads small JSON scenes and templates from a content folder private to each test and compares
 * the resulting objects with the text they came from. Most tests write any templates first, call
 * LoadScene, then look objects up by their name path and read their components. The central rules
 * are that references are resolved and overrides applied before a component wakes, and that ids
 * inside a template belong to one instance of it. The last test goes through the world's scene
 * requests and frames instead of calling LoadScene.
 */
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/World.h"
#include "tests/engine/data/DataTestSupport.h"

#include <gtest/gtest.h>

using namespace pb;
using namespace datatest;

namespace {

// Compares with a tolerance because the values pass through float rotation and scaling, where
// exact equality would be fragile.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

void ExpectNear(const glm::vec4& a, const glm::vec4& b) {
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], 1e-4f) << "channel " << i;
}

// A quaternion and its negative describe the same rotation. For unit quaternions the absolute dot
// product is 1 in both cases, so either sign is accepted.
void ExpectSameRotation(const glm::quat& a, const glm::quat& b) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
}

// The root's unusual position and scale make it visible which transform parts an instance replaced
// and which it kept. Both the root and Ring carry a Pin, so an override has to say which one it
// means, and "#stop" refers to an id inside the template itself.
const char* kLoaderPinTemplate = R"json({"object": {
  "name": "Pin", "id": "root",
  "transform": {"position": [9, 9, 9], "scale": [3, 3, 3]},
  "components": [{"type": "Pin", "pinLenght": 1, "stopper": "#stop"}],
  "children": [
    {"name": "Ring", "components": [{"type": "Pin", "colour": "#0000FF"}]},
    {"name": "Stop", "id": "stop"}
  ]}})json";

using SceneLoading = DataTest;

} // namespace

TEST_F(SceneLoading, BuildsNestedObjectsWithTransformsTagsLayersAndActivation) {
    Scene& scene = LoadScene("levels/Level_1.json", R"json({"objects": [
      {"name": "Level_1", "tag": "Level", "layer": "Pins",
       "transform": {"position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2]},
       "children": [
         {"name": "Board", "layer": 5, "children": [
           {"name": "pin2", "active": false, "transform": {"position": [0, 1, 0]}}]},
         {"id": "floor"}]},
      {"name": "Hidden", "active": false, "components": [{"type": "Box"}]}
    ]})json");

    ASSERT_EQ(scene.roots().size(), 2u);
    GameObject* level = Find("Level_1");
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->tag(), "Level");
    EXPECT_EQ(level->layer(), 11);
    ExpectNear(level->transform().localPosition(), {1, 2, 3});
    ExpectSameRotation(level->transform().localRotation(), EulerToQuat({0, 90, 0}));
    ExpectNear(level->transform().localScale(), {2, 2, 2});
    // Layers may be given as a number as well as by name, as on the parent.
    EXPECT_EQ(Find("Level_1/Board")->layer(), 5);
    EXPECT_NE(Find("Level_1/floor"), nullptr) << "an object without a name is named by its id";

    GameObject* pin2 = Find("Level_1/Board/pin2");
    ASSERT_NE(pin2, nullptr);
    EXPECT_FALSE(pin2->activeSelf());
    // An inactive child does not affect its parent.
    EXPECT_TRUE(level->activeInHierarchy());
    // Board adds no transform. The local (0, 1, 0) is doubled to (0, 2, 0) by Level_1's scale, is
    // unchanged by a turn about the y axis, and is then moved by (1, 2, 3), which gives (1, 4, 3).
    ExpectNear(pin2->transform().position(), {1, 4, 3});

    GameObject* hidden = Find("Hidden");
    Box* box = hidden->GetComponent<Box>();
    EXPECT_FALSE(hidden->activeSelf());
    // Awake is held back while the object is inactive and runs once when it is first activated.
    EXPECT_EQ(box->awakeCount, 0);
    hidden->SetActive(true);
    EXPECT_EQ(box->awakeCount, 1);
}

TEST_F(SceneLoading, ReadsEveryFieldKind) {
    // Written before the scene is loaded, because the "spawn" field is expected to have its
    // template loaded by the time LoadScene returns.
    content.Write("templates/ball.json", R"json({"object": {"name": "Ball"}})json");
    LoadScene("scenes/Probe.json", R"json({"objects": [
      {"name": "Probe", "components": [{"type": "AllFields",
        "flag": true, "count": -7, "speed": 2.5, "precise": 0.1, "big": 9007199254740993, "label": "hello",
        "size": [1, 2], "offset": [1, 2, 3], "rect": [1, 2, 3, 4], "turn": [10, 20, 30],
        "tint": "#FF8000", "shade": [0.5, 0.25, 0, 0.5],
        "ease": "easeOut", "easeByIndex": 3,
        "steps": [1, 2, 3], "words": ["a", "b"], "path": [[0, 0, 0], [1, 1, 1]], "eases": ["easeIn", 0],
        "switches": [true, false, true], "palette": ["#00FF0080", [1, 1, 1]],
        "other": "#target", "pin": "#target", "pins": ["#target", "#target/Child"],
        "spawn": "templates/ball.json",
        "onTap": {"target": "#target", "type": "Screen", "method": "Play", "arg": 3},
        "range": {"from": "a", "to": "b"},
        "enabled": false}]},
      {"id": "target", "components": [{"type": "Pin", "pinLenght": 2.5}, {"type": "Screen"}],
       "children": [{"name": "Child", "components": [{"type": "Pin"}]}]}
    ]})json");

    const AllFields& a = *Find("Probe")->GetComponent<AllFields>();
    GameObject* target = Find("target");
    EXPECT_TRUE(a.flag);
    EXPECT_EQ(a.count, -7);
    EXPECT_FLOAT_EQ(a.speed, 2.5f);
    EXPECT_DOUBLE_EQ(a.precise, 0.1);
    // The number is 2^53 + 1, the first whole number a double cannot hold, so a reader that goes
    // through double would give ...992.
    EXPECT_EQ(a.big, 9007199254740993LL) << "64-bit integers keep every digit";
    EXPECT_EQ(a.label, "hello");
    EXPECT_EQ(a.size, glm::vec2(1, 2));
    EXPECT_EQ(a.offset, glm::vec3(1, 2, 3));
    EXPECT_EQ(a.rect, glm::vec4(1, 2, 3, 4));
    ExpectSameRotation(a.turn, EulerToQuat({10, 20, 30}));
    // Hex pairs are divided by 255: FF gives 1, 80 gives 128 / 255 and 00 gives 0. With no fourth
    // pair, alpha is 1.
    ExpectNear(a.tint, {1, 128 / 255.0f, 0, 1});
    ExpectNear(a.shade, {0.5f, 0.25f, 0, 0.5f});
    EXPECT_EQ(a.ease, Ease::Out);
    // An enum is read by its registered name or by its index; index 3 is the fourth value, InOut.
    EXPECT_EQ(a.easeByIndex, Ease::InOut);
    EXPECT_EQ(a.steps, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(a.words, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(a.path, (std::vector<glm::vec3>{{0, 0, 0}, {1, 1, 1}}));
    // Names and indices may be mixed within one list.
    EXPECT_EQ(a.eases, (std::vector<Ease>{Ease::In, Ease::None}));
    EXPECT_EQ(a.switches, (std::vector<bool>{true, false, true}));
    ASSERT_EQ(a.palette.size(), 2u);
    // Eight hex digits carry alpha in the last pair, here 80, or 128 / 255. The next entry is an
    // array of three numbers, whose alpha becomes 1.
    ExpectNear(a.palette[0], {0, 1, 0, 128 / 255.0f});
    ExpectNear(a.palette[1], {1, 1, 1, 1});
    EXPECT_EQ(a.other.Get(), target);
    // The same "#target" text gives the object for an object handle and that object's Pin for a
    // component handle; the field's type decides.
    EXPECT_EQ(a.pin.Get(), target->GetComponent<Pin>());
    ASSERT_EQ(a.pins.size(), 2u);
    EXPECT_EQ(a.pins[0].Get(), target->GetComponent<Pin>());
    // After the id, the rest of the reference is a path of child names, so this is the Pin on
    // Child and not the one on target.
    EXPECT_EQ(a.pins[1].Get(), Find("target/Child")->GetComponent<Pin>());
    EXPECT_EQ(a.spawn.path(), "templates/ball.json");
    EXPECT_TRUE(a.spawn.loaded());
    EXPECT_EQ(a.range, "a..b");
    EXPECT_FALSE(a.enabled());

    EXPECT_EQ(a.onTap.target.Get(), target);
    // Calling the binding shows that target, type and method were linked to the live Screen, not
    // merely stored as text.
    ASSERT_TRUE(a.onTap.Invoke());
    const Screen& screen = *target->GetComponent<Screen>();
    EXPECT_EQ(screen.played, 1);
    EXPECT_EQ(screen.lastArg, MethodArg(3));
}

TEST_F(SceneLoading, BindingArgumentsKeepTheirKind) {
    LoadScene("scenes/Args.json", R"json({"objects": [
      {"id": "s", "components": [{"type": "Screen"}]},
      {"name": "none", "components": [{"type": "AllFields", "onTap": {"target": "#s", "type": "Screen", "method": "Play"}}]},
      {"name": "bool", "components": [{"type": "AllFields", "onTap": {"target": "#s", "type": "Screen", "method": "Play", "arg": true}}]},
      {"name": "int", "components": [{"type": "AllFields", "onTap": {"target": "#s", "type": "Screen", "method": "Play", "arg": 2}}]},
      {"name": "float", "components": [{"type": "AllFields", "onTap": {"target": "#s", "type": "Screen", "method": "Play", "arg": 0.5}}]},
      {"name": "text", "components": [{"type": "AllFields", "onTap": {"target": "#s", "type": "Screen", "method": "Play", "arg": "go"}}]}
    ]})json");
    // Each expected value has its own kind: a missing "arg" is the empty state, 2 stays an int and
    // 0.5 becomes a float. Equality covers the kind as well as the value, so true read as 1 would
    // fail.
    const std::pair<const char*, MethodArg> cases[] = {
        {"none", std::monostate{}}, {"bool", true}, {"int", 2}, {"float", 0.5f}, {"text", std::string("go")}};
    for (const auto& [name, arg] : cases)
        EXPECT_EQ(Find(name)->GetComponent<AllFields>()->onTap.arg, arg) << name;
}

TEST_F(SceneLoading, ReferencesResolveAcrossTheFileAndIntoInstancesBeforeAnythingWakes) {
    content.Write("templates/pin.json", kLoaderPinTemplate);
    LoadScene("levels/Level_1.json", R"json({"objects": [{"name": "Level_1", "children": [
      {"name": "Box", "components": [{"type": "Box", "magnetAura": "#aura", "pin": "#pin1",
                                      "targets": ["#pin1/Ring", "#pin2/Ring", "#pin2/Stop"]}]},
      {"template": "templates/pin.json", "id": "pin1", "name": "pin1", "transform": {"position": [1, 0, 0]},
       "fields": {"Pin.pinLenght": 5, "Ring:Pin.colour": "#FF0000"}},
      {"template": "templates/pin.json", "id": "pin2", "name": "pin2", "transform": {"position": [2, 0, 0]},
       "components": [{"type": "Screen"}], "children": [{"name": "Extra"}]},
      {"name": "Aura", "id": "aura"}
    ]}]})json");

    // Box comes first in the file and points at objects defined after it, so its references cannot
    // be resolved while objects are still being read one by one.
    const Box& box = *Find("Level_1/Box")->GetComponent<Box>();
    GameObject* pin1 = Find("Level_1/pin1");
    GameObject* pin2 = Find("Level_1/pin2");
    ASSERT_NE(pin1, nullptr);
    ASSERT_NE(pin2, nullptr);
    EXPECT_EQ(box.magnetAura.Get(), Find("Level_1/Aura")) << "a reference to an object defined later";
    EXPECT_EQ(box.pin.Get(), pin1->GetComponent<Pin>());
    ASSERT_EQ(box.targets.size(), 3u);
    EXPECT_EQ(box.targets[0].Get(), pin1->Find("Ring"));
    EXPECT_EQ(box.targets[1].Get(), pin2->Find("Ring"));
    EXPECT_EQ(box.targets[2].Get(), pin2->Find("Stop"));

    EXPECT_EQ(box.awakeCount, 1);
    EXPECT_TRUE(box.awakeSawAura);
    // The template says 1 and the instance says 5. Seeing 5 during Awake proves the order: build,
    // override, link, then wake.
    EXPECT_FLOAT_EQ(box.awakePinLenght, 5.0f) << "overrides are applied before Awake";
    EXPECT_EQ(box.awakeLiveTargets, 3u);

    // Each instance's "#stop" is its own: ids of one template never collide across instances.
    EXPECT_EQ(pin1->GetComponent<Pin>()->stopper.Get(), pin1->Find("Stop"));
    EXPECT_EQ(pin2->GetComponent<Pin>()->stopper.Get(), pin2->Find("Stop"));

    EXPECT_FLOAT_EQ(pin1->GetComponent<Pin>()->pinLenght, 5.0f);
    EXPECT_FLOAT_EQ(pin2->GetComponent<Pin>()->pinLenght, 1.0f);
    // In "Ring:Pin.colour" the part before the colon is the path to a child; without it, as in
    // "Pin.pinLenght", the instance's root is meant. The second instance keeps the template's
    // blue, so the override did not alter the shared template.
    ExpectNear(pin1->Find("Ring")->GetComponent<Pin>()->colour, {1, 0, 0, 1});
    ExpectNear(pin2->Find("Ring")->GetComponent<Pin>()->colour, {0, 0, 1, 1});

    // The instance gives a position only, so (9, 9, 9) is replaced while the scale of 3 stays.
    ExpectNear(pin1->transform().localPosition(), {1, 0, 0});
    EXPECT_EQ(pin1->transform().localScale(), glm::vec3(3))
        << "the instance keeps the transform parts it does not set";
    // An instance may add components and children to what the template brings. They belong to pin2
    // alone.
    EXPECT_NE(pin2->GetComponent<Screen>(), nullptr);
    EXPECT_NE(pin2->Find("Extra"), nullptr);
    EXPECT_EQ(pin1->GetComponent<Screen>(), nullptr);
}

TEST_F(SceneLoading, AnOverrideReplacesTheReferenceTheTemplateSet) {
    content.Write("templates/pin.json", kLoaderPinTemplate);
    LoadScene("levels/Level_2.json", R"json({"objects": [
      {"name": "Other", "id": "other"},
      {"template": "templates/pin.json", "name": "a", "fields": {"Pin.stopper": "#other"}},
      {"template": "templates/pin.json", "name": "b", "fields": {"Pin.stopper": null}}
    ]})json");
    // "#other" is looked up in the scene that wrote the override. The template's own "#stop" must
    // not be linked afterwards and win.
    EXPECT_EQ(Find("a")->GetComponent<Pin>()->stopper.Get(), Find("Other"));
    // A null override clears the reference, leaving a handle that is not set at all.
    EXPECT_FALSE(Find("b")->GetComponent<Pin>()->stopper.IsSet());
}

TEST_F(SceneLoading, TemplatesNestAndKeepTheirIdsApart) {
    content.Write("templates/pin.json", kLoaderPinTemplate);
    content.Write("templates/row.json", R"json({"object": {"name": "Row",
      "components": [{"type": "Box", "pin": "#left", "targets": ["#left/Stop", "#right/Ring"]}],
      "children": [{"template": "templates/pin.json", "name": "Left", "id": "left"},
                   {"template": "templates/pin.json", "name": "Right", "id": "right"}]}})json");
    // The override path walks through the nested instance by name: Left, then its Ring, then that
    // object's Pin.
    LoadScene("levels/Level_4.json", R"json({"objects": [
      {"template": "templates/row.json", "name": "row1", "id": "row1", "fields": {"Left/Ring:Pin.colour": [0, 1, 0]}},
      {"template": "templates/row.json", "name": "row2", "id": "row2"},
      {"name": "Watcher", "components": [{"type": "Box", "targets": ["#row2/Right/Ring"]}]}
    ]})json");

    // Both rows contain the ids "left" and "right", and each row holds two pins with an id "stop".
    // Every lookup must end inside its own row, and for stoppers inside its own pin.
    for (const char* row : {"row1", "row2"}) {
        GameObject* r = Find(row);
        const Box& box = *r->GetComponent<Box>();
        EXPECT_EQ(box.pin.Get(), r->Find("Left")->GetComponent<Pin>()) << row;
        EXPECT_EQ(box.targets[0].Get(), r->Find("Left/Stop")) << row;
        EXPECT_EQ(box.targets[1].Get(), r->Find("Right/Ring")) << row;
        EXPECT_EQ(r->Find("Right")->GetComponent<Pin>()->stopper.Get(), r->Find("Right/Stop")) << row;
    }
    ExpectNear(Find("row1/Left/Ring")->GetComponent<Pin>()->colour, {0, 1, 0, 1});
    ExpectNear(Find("row2/Left/Ring")->GetComponent<Pin>()->colour, {0, 0, 1, 1});
    // From outside, the scene's id "row2" is the entry point and the rest follows object names,
    // hence "Right" and not the id "right".
    EXPECT_EQ(Find("Watcher")->GetComponent<Box>()->targets[0].Get(), Find("row2/Right/Ring"));
}

TEST_F(SceneLoading, SceneBuilderMapsSceneNamesToContentFolders) {
    content.Write("levels/Level_3.json", R"json({"objects": [{"name": "LevelRoot"}]})json");
    content.Write("scenes/Shop.json", R"json({"objects": [{"name": "ShopRoot"}]})json");
    // Installed before the requests, since from here on the world itself turns a scene name into a
    // file.
    InstallSceneBuilder(world, ContentPaths(content.root()));
    log::Capture capture;
    world.LoadSceneAsync("Level_3");
    world.LoadSceneAsync("Shop");
    world.LoadSceneAsync("Level_9");
    // The requests are asynchronous, so the scenes are checked only after some frames have run.
    for (int i = 0; i < 3; ++i)
        world.Frame(1.0f / 60.0f);

    ASSERT_NE(world.FindScene("Level_3"), nullptr);
    ASSERT_NE(world.FindScene("Shop"), nullptr);
    EXPECT_EQ(world.FindScene("Level_3")->roots().at(0)->name(), "LevelRoot");
    EXPECT_EQ(world.FindScene("Shop")->roots().at(0)->name(), "ShopRoot");
    // A scene whose file is missing creates no scene, not even an empty one. The log names the
    // path that was tried, which also shows the folder chosen for it.
    EXPECT_EQ(world.FindScene("Level_9"), nullptr);
    EXPECT_TRUE(capture.Contains("levels/Level_9.json"));
}
