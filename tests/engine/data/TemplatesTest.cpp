/*
 * Writes small JSON templates into the test content, instantiates them into the fixture's world
 * and checks placement, caching, lookup through a component's field and what a failed load leaves
 * behind. A number goes into the JSON as the child's pin length, and reading it back from a copy
 * tells which text of the file that copy came from. Parsed files stay cached in the world's scene
 * loader, so a rewritten template shows up after that cache is cleared.
 */
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Templates.h"
#include "engine/scene/World.h"
#include "tests/engine/data/DataTestSupport.h"

#include <gtest/gtest.h>

using namespace pb;
using namespace datatest;

namespace {

// The root's position {9, 9, 9} is one the tests never ask for, so a copy that kept it fails the
// position checks, while the scale of 0.5 has to survive. "#core" refers to the child's id, not to
// its name "Core".
std::string Ball(float coreLenght) {
    return R"json({"object": {"name": "Ball", "transform": {"position": [9, 9, 9], "scale": [0.5, 0.5, 0.5]},
      "components": [{"type": "Box", "pin": "#core", "targets": ["#core"]}],
      "children": [{"name": "Core", "id": "core", "components": [{"type": "Pin", "pinLenght": )json" +
           std::to_string(coreLenght) + "}]}]}}";
}

void ExpectNearVec(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

using Templates = DataTest;

} // namespace

TEST_F(Templates, InstantiatePlacesAWokenCopyUnderTheParentAtAWorldPosition) {
    content.Write("templates/ball.json", Ball(4));
    GameObject* tray = world.CreateObject("Tray");
    // With the tray moved and turned, local and world coordinates differ: {1, 2, 3} taken as a
    // local position would end up elsewhere and fail below.
    tray->transform().SetPosition({10, 0, 0});
    tray->transform().SetEulerAngles({0, 90, 0});

    GameObject* a = Instantiate(world, "templates/ball.json", tray, {1, 2, 3});
    const glm::quat turned = EulerToQuat({0, 0, 90});
    GameObject* b = Instantiate(world, "templates/ball.json", tray, {4, 5, 6}, turned);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a, b);

    for (GameObject* g : {a, b}) {
        EXPECT_EQ(g->parent(), tray);
        EXPECT_TRUE(g->activeInHierarchy());
        ExpectNearVec(g->transform().localScale(), {0.5f, 0.5f, 0.5f});
        const Box& box = *g->GetComponent<Box>();
        EXPECT_EQ(box.awakeCount, 1);
        EXPECT_FLOAT_EQ(box.awakePinLenght, 4.0f) << "references are in place when Awake runs";
        EXPECT_EQ(box.pin.Get(), g->Find("Core")->GetComponent<Pin>()) << "each copy points into itself";
    }
    ExpectNearVec(a->transform().position(), {1, 2, 3});
    ExpectNearVec(b->transform().position(), {4, 5, 6});
    // No rotation was passed for a, so it faces along the world axes despite the turned tray. The
    // absolute value is needed because q and -q are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(a->transform().rotation(), glm::quat(1, 0, 0, 0))), 1.0f, 1e-5f);
    EXPECT_NEAR(std::abs(glm::dot(b->transform().rotation(), turned)), 1.0f, 1e-5f);
}

TEST_F(Templates, AFileIsParsedOnceUntilTheCacheIsCleared) {
    content.Write("templates/ball.json", Ball(4));
    GameObject* first = Instantiate(world, "templates/ball.json", nullptr, {0, 0, 0});
    content.Write("templates/ball.json", Ball(7));
    GameObject* second = Instantiate(world, "templates/ball.json", nullptr, {0, 0, 0});
    // Until here the rewritten file goes unread, so the second copy still has 4; the third is
    // parsed afresh and gets 7.
    SceneLoader::For(world).ClearTemplateCache();
    GameObject* third = Instantiate(world, "templates/ball.json", nullptr, {0, 0, 0});

    EXPECT_FLOAT_EQ(first->Find("Core")->GetComponent<Pin>()->pinLenght, 4.0f);
    EXPECT_FLOAT_EQ(second->Find("Core")->GetComponent<Pin>()->pinLenght, 4.0f);
    EXPECT_FLOAT_EQ(third->Find("Core")->GetComponent<Pin>()->pinLenght, 7.0f);
    // A null parent puts the copy into the active scene.
    EXPECT_EQ(first->scene(), &world.activeScene());
}

TEST_F(Templates, ATemplateNamedByAFieldInstantiates) {
    content.Write("templates/ball.json", Ball(3));
    LoadScene(
        "levels/Level_5.json",
        R"json({"objects": [{"name": "Spawner", "components": [{"type": "AllFields", "spawn": "templates/ball.json"}]}]})json");
    const TemplateRef& spawn = world.Find("Spawner")->GetComponent<AllFields>()->spawn;
    GameObject* ball = Instantiate(world, spawn, world.Find("Spawner"), {0, -2, 0});
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->parent(), world.Find("Spawner"));
    EXPECT_FLOAT_EQ(ball->GetComponent<Box>()->awakePinLenght, 3.0f);
}

TEST_F(Templates, AFailedInstantiateLogsAndLeavesNothing) {
    // The text "long" stands where a number belongs, and in the child rather than the root, so the
    // whole tree has to go, not just the object at fault.
    content.Write("templates/broken.json",
                  R"json({"object": {"name": "Broken", "components": [{"type": "Box"}],
                          "children": [{"name": "Core", "components": [{"type": "Pin", "pinLenght": "long"}]}]}})json");
    GameObject* tray = world.CreateObject("Tray");
    log::Capture capture;

    EXPECT_EQ(Instantiate(world, "templates/broken.json", tray, {0, 0, 0}), nullptr);
    // The reported object path starts at the parent passed in, the tray, and runs down to the
    // child with the bad field.
    EXPECT_TRUE(capture.Contains(
        "templates/broken.json: object 'Tray/Broken/Core', field 'components[0].Pin.pinLenght'"));
    EXPECT_EQ(Instantiate(world, "templates/absent.json", tray, {0, 0, 0}), nullptr);
    EXPECT_TRUE(capture.Contains("templates/absent.json: file not found"));

    // The tray may still list a destroyed child at this point, so the loop accepts either an empty
    // list or children that are marked destroyed and have lost their Box.
    for (auto& child : tray->children()) {
        EXPECT_TRUE(child->destroyed());
        EXPECT_EQ(child->GetComponent<Box>(), nullptr);
    }
}
