/*
 * Feeds faulty scenes and templates to the loader and checks that the error names the file,
 * object, field and problem, and that a failed load leaves no live root behind. Each table row
 * supplies a level and its templates; the test writes them to its content folder, loads the level
 * into the active scene and searches the message for the expected fragments. A separate test
 * covers the variant that logs the error and returns false instead of throwing.
 */
#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/SceneLoader.h"
#include "engine/scene/World.h"
#include "tests/engine/data/DataTestSupport.h"

#include <gtest/gtest.h>

using namespace pb;
using namespace datatest;

namespace {

// Every level below has its faulty object at Level_1/Board/pin2.
std::string Level(const std::string& pin2, const std::string& more = "") {
    // The faulty object becomes Board's third child, after pin1, which has a Pin, and plain, which
    // has no components, so cases can refer to either. The second argument lands after Board among
    // Level_1's children and would need a leading comma.
    return R"json({"objects": [{"name": "Level_1", "children": [{"name": "Board", "children": [
      {"name": "pin1", "id": "pin1", "components": [{"type": "Pin"}]},
      {"name": "plain", "id": "plain"},
      )json" +
           pin2 + "]}" + more + "]}]}";
}

// The id "stop" is known only inside this template, so a level that overrides Pin.stopper with
// "#stop" gets an unknown id. There is a Ring but no Rung, which the missing-child override
// depends on.
const char* kPinTemplate = R"json({"object": {"name": "Pin",
  "components": [{"type": "Pin", "stopper": "#stop"}],
  "children": [{"name": "Ring", "components": [{"type": "Pin"}]}, {"name": "Stop", "id": "stop"}]}})json";

struct ErrorCase {
    const char* name;
    // Text of levels/Level_1.json; when empty, the file is not written at all.
    std::string level;
    // Pairs of a path in the content folder and the text to store there.
    std::vector<std::pair<std::string, std::string>> templates;
    // Fragments that must all occur in the message; their order is not checked.
    std::vector<std::string> expected;
};

// gtest prints parameters through this operator; without it a failing case would show up as a dump
// of bytes.
std::ostream& operator<<(std::ostream& os, const ErrorCase& c) {
    return os << c.name;
}

// Component indices count from 0, and the type name joins the path once it is known:
// components[1].type for 'Pinn', but components[1].Pin.pinLength for a bad field. The registered
// spelling is pinLenght, so the usual spelling is the faulty one. In BadJson, three spaces, "tag",
// a colon and a space fill ten columns, putting the stray word at column 11. An instance's objects
// are named by their place in the level (pin2/Ring), while a template that is only referred to
// keeps its own root name, Ball.
const ErrorCase kCases[] = {
    {"MissingFile", "", {}, {"levels/Level_1.json: ", "file not found", "Level_1.json)"}},
    {"BadJson",
     "{\"objects\": [\n  {\"name\": \"Level_1\",\n   \"tag\": Level}\n]}",
     {},
     {"levels/Level_1.json: ", "invalid JSON at line 3, column 11"}},
    // A number past the double range: the parser gives up with a range error, not a syntax one
    // (found by the scene fuzzer).
    {"NumberOutOfRange", "777777777775e2278", {}, {"levels/Level_1.json: ", "invalid JSON", "out of range"}},
    {"UnknownComponentType",
     Level(R"({"name": "pin2", "components": [{"type": "Pin"}, {"type": "Pinn"}]})"),
     {},
     {"levels/Level_1.json: ", "object 'Level_1/Board/pin2'", "field 'components[1].type'",
      "unknown component type 'Pinn'"}},
    {"UnknownField",
     Level(R"({"name": "pin2", "components": [{"type": "Screen"}, {"type": "Pin", "pinLength": 5}]})"),
     {},
     {"levels/Level_1.json: ", "object 'Level_1/Board/pin2'", "field 'components[1].Pin.pinLength'",
      "Pin has no field 'pinLength'"}},
    {"WrongType",
     Level(R"({"name": "pin2", "components": [{"type": "Pin", "pinLenght": "5"}]})"),
     {},
     {"levels/Level_1.json: ", "object 'Level_1/Board/pin2'", "field 'components[0].Pin.pinLenght'",
      "expected a number, got a string (\"5\")"}},
    {"WrongTypeInAVector",
     Level(R"({"name": "pin2", "components": [{"type": "Box", "targets": ["#pin1", 4]}]})"),
     {},
     {"object 'Level_1/Board/pin2'", "field 'components[0].Box.targets[1]'", "expected a reference"}},
    {"UnknownId",
     Level(R"({"name": "pin2", "components": [{"type": "Box", "magnetAura": "#aura"}]})"),
     {},
     {"levels/Level_1.json: ", "object 'Level_1/Board/pin2'", "field 'components[0].Box.magnetAura'",
      "unknown id '#aura'"}},
    {"UnknownChild",
     Level(R"({"name": "pin2", "components": [{"type": "Box", "magnetAura": "#pin1/Rung"}]})"),
     {},
     {"object 'Level_1/Board/pin2'", "field 'components[0].Box.magnetAura'", "'#pin1' has no child 'Rung'"}},
    {"ReferenceWithoutTheComponent",
     Level(R"({"name": "pin2", "components": [{"type": "Box", "pin": "#plain"}]})"),
     {},
     {"object 'Level_1/Board/pin2'", "field 'components[0].Box.pin'", "'#plain' has no Pin component"}},
    {"BindingToAnUnregisteredMethod",
     Level(R"({"name": "pin2", "components": [{"type": "AllFields",
               "onTap": {"target": "#plain", "type": "Screen", "method": "Stop"}}]})"),
     {},
     {"object 'Level_1/Board/pin2'", "field 'components[0].AllFields.onTap.method'",
      "Screen has no method 'Stop' registered"}},
    {"UnknownObjectKey",
     Level(R"({"name": "pin2", "compnents": []})"),
     {},
     {"object 'Level_1/Board/pin2'", "field 'compnents'", "unknown key 'compnents'"}},
    {"UnknownLayer",
     Level(R"({"name": "pin2", "layer": "Pinz"})"),
     {},
     {"object 'Level_1/Board/pin2'", "field 'layer'", "unknown layer 'Pinz'"}},
    {"DuplicateId",
     Level(R"({"name": "pin2", "id": "pin1"})"),
     {},
     {"object 'Level_1/Board/pin2'", "field 'id'", "the id 'pin1' is used twice"}},
    {"ErrorInsideATemplate",
     Level(R"({"template": "templates/bad.json", "name": "pin2"})"),
     {{"templates/bad.json",
       R"json({"object": {"name": "Bad", "children": [{"name": "Ring", "components": [{"type": "Pin", "colour": "red"}]}]}})json"}},
     {"templates/bad.json: ", "object 'Level_1/Board/pin2/Ring'", "field 'components[0].Pin.colour'",
      "expected a colour", "made by levels/Level_1.json"}},
    {"MissingTemplate",
     Level(R"({"template": "templates/nope.json", "name": "pin2"})"),
     {},
     {"templates/nope.json: ", "file not found",
      "used by levels/Level_1.json, object 'Level_1/Board/pin2', field 'template'"}},
    {"TemplateUsesItself",
     Level(R"({"template": "templates/loop.json", "name": "pin2"})"),
     {{"templates/loop.json",
       R"json({"object": {"name": "Loop", "children": [{"template": "templates/loop.json"}]}})json"}},
     {"templates/loop.json: ", "the template uses itself: templates/loop.json → templates/loop.json"}},
    {"OverrideOfAMissingChild",
     Level(R"({"template": "templates/pin.json", "name": "pin2", "fields": {"Rung:Pin.colour": "#FF0000"}})"),
     {{"templates/pin.json", kPinTemplate}},
     {"levels/Level_1.json: ", "object 'Level_1/Board/pin2'", "field 'fields.Rung:Pin.colour'",
      "no object 'Rung'"}},
    {"OverrideReferencesResolveInTheOuterFile",
     Level(R"({"template": "templates/pin.json", "name": "pin2", "fields": {"Pin.stopper": "#stop"}})"),
     {{"templates/pin.json", kPinTemplate}},
     {"levels/Level_1.json: ", "object 'Level_1/Board/pin2'", "field 'fields.Pin.stopper'",
      "unknown id '#stop'"}},
    {"TemplateFieldIsCheckedAtLoad",
     Level(R"({"name": "pin2", "components": [{"type": "AllFields", "spawn": "templates/typo.json"}]})"),
     {{"templates/typo.json",
       R"json({"object": {"name": "Ball", "components": [{"type": "Pin", "pinLenth": 1}]}})json"}},
     {"templates/typo.json: ", "object 'Ball'", "field 'components[0].Pin.pinLenth'",
      "Pin has no field 'pinLenth'",
      "used by levels/Level_1.json, object 'Level_1/Board/pin2', field 'components[0].AllFields.spawn'"}},
};

// Joins the data fixture to the case table, so each case runs with a fresh world and content
// folder.
class SceneErrors : public DataTest, public ::testing::WithParamInterface<ErrorCase> {};

} // namespace

TEST_P(SceneErrors, NameFileObjectFieldAndProblemAndLeaveNothingBehind) {
    const ErrorCase& c = GetParam();
    for (const auto& [path, text] : c.templates)
        content.Write(path, text);
    // Skipping the write is what makes the MissingFile case.
    if (!c.level.empty()) content.Write("levels/Level_1.json", c.level);

    std::string message;
    try {
        LoadSceneFileOrThrow(world, world.activeScene(), "levels/Level_1.json");
        // FAIL returns from the test, so a load that wrongly succeeds does not go on to search an
        // empty message. An exception of another type is not caught here, and gtest reports it as
        // a failure.
        FAIL() << "the load succeeded";
    } catch (const DataError& e) {
        message = e.what();
    }
    // Non-fatal checks, so one run lists every missing fragment together with the whole message.
    for (const std::string& part : c.expected)
        EXPECT_NE(message.find(part), std::string::npos) << part << "\n in: " << message;
    // The scene may still list roots that are marked destroyed, so each is asked for its state; an
    // empty list is not required.
    for (auto& root : world.activeScene().roots())
        EXPECT_TRUE(root->destroyed()) << root->name();
}

// Uses the case name as the test's suffix, as in .../BadJson. gtest requires these to be unique
// and without spaces or punctuation, so new rows need names of that form.
INSTANTIATE_TEST_SUITE_P(Cases, SceneErrors, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DataTest, LoadSceneFileLogsTheErrorAndReturnsFalse) {
    content.Write("levels/Level_1.json",
                  Level(R"({"name": "pin2", "components": [{"type": "Pin", "pinLenght": true}]})"));
    log::Capture capture;
    EXPECT_FALSE(LoadSceneFile(world, world.activeScene(), "levels/Level_1.json"));
    // Compares one unbroken string, which also fixes the order of file, object, field and problem
    // and the separators between them. The table above checks loose fragments only.
    EXPECT_TRUE(capture.Contains(
        "levels/Level_1.json: object 'Level_1/Board/pin2', field 'components[0].Pin.pinLenght': "
        "expected a number, got a boolean (true)"));
}
