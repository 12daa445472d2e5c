/*
 * Loads a UI scene from JSON on disk and taps its button, checking the chain from file through
 * schema and binding to a method call on a component. The fixture registers the types first,
 * writes the scene to a temporary content folder, points the world's SceneLoader at it and then
 * loads. The test then sends touches through the input system and reads the screen component's
 * list of calls to see what arrived.
 */
#include "engine/data/SceneLoader.h"
#include "engine/data/Schema.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiTypeRegistration.h"
#include "tests/engine/input/InputTestSupport.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace pb;
using namespace inputtest;

namespace {

// Stands in for a game screen: it keeps each argument it was called with, so a test can check both
// the value and the number of calls.
struct LevelScreen : Component {
    std::vector<int> played;
    void Play(int level) { played.push_back(level); }
};

// SetUp runs this for each test, but the registries outlive a single test. The static initialiser
// makes the registration happen once per process.
void RegisterScreen() {
    static const bool once = [] {
        RegisterUiTypes();
        ComponentSchemas::Register<LevelScreen>("DataButtonTestScreen");
        TypeRegistry::Get().RegisterMethod<LevelScreen>("DataButtonTestScreen", "Play",
                                                        [](LevelScreen& s, const MethodArg& a) {
                                                            // The argument must hold an int, as the 3 in the
                                                            // scene does; std::get throws for a different type.
                                                            s.Play(std::get<int>(a));
                                                        });
        return true;
    }();
    (void)once;
}

/// The way content builds a button: an Image, a Button bound to a screen method, a label.
const char* kScene = R"({"objects": [
  {"id": "screen", "name": "Screen", "components": [{"type": "DataButtonTestScreen"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "sortOrder": 1}, {"type": "UiRect"}],
   "children": [
     {"name": "Play", "id": "play",
      "components": [
        {"type": "UiRect", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
         "sizeDelta": [600, 180], "anchoredPosition": [0, 200]},
        {"type": "Image", "sprite": "rounded", "cornerRadius": 40, "color": "#5BC85B"},
        {"type": "Button", "pressedColor": "#DDDDDD",
         "bindings": [{"target": "#screen", "type": "DataButtonTestScreen", "method": "Play", "arg": 3}]}],
      "children": [
        {"name": "Label", "components": [
          {"type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
          {"type": "Text", "text": "Play", "fontSize": 72, "bold": true, "alignment": "MiddleCenter",
           "bestFit": true, "minFontSize": 40}]}]}]}]})";

class DataButton : public InputFixture {
protected:
    void SetUp() override {
        RegisterScreen();
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        dir = std::filesystem::temp_directory_path() / ("pinbloom_ui_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "scenes");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the loader opens the file.
        std::ofstream(dir / "scenes" / "ui.json") << kScene;
        SceneLoader::For(world).SetPaths(ContentPaths(dir));
        LoadSceneFileOrThrow(world, world.activeScene(), "scenes/ui.json");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

} // namespace

TEST_F(DataButton, ATapOnTheLoadedButtonCallsTheBoundMethodWithItsArgument) {
    auto* screen = world.Find("Screen")->GetComponent<LevelScreen>();
    auto* button = world.Find("Canvas/Play")->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->bindings.size(), 1u);
    EXPECT_FLOAT_EQ(button->pressedColor.r, 0xDD / 255.0f);
    EXPECT_EQ(world.Find("Canvas/Play/Label")->GetComponent<UiText>()->alignment, TextAnchor::MiddleCenter);
    // A frame has to run before the rectangle is read, so that the layout has been worked out.
    Step();
    // The pivot is on the bottom edge, 200 above the canvas bottom, and the height is 180, so the
    // centre is at 200 + 90 = 290. Across, the anchor at 0.5 of 1080 gives 540.
    EXPECT_FLOAT_EQ(button->GetComponent<UiRect>()->rect().center().y, 290);
    Tap({540, 290});
    EXPECT_EQ(screen->played, std::vector<int>{3});
    // The button covers heights 200 to 380, so 100 misses it and the list must stay at one entry.
    Tap({540, 100});
    EXPECT_EQ(screen->played, std::vector<int>{3}) << "below the button";
}
