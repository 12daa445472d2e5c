/*
 * Builds, steps and ends the worlds that game tests run in. The constructor prepares what outlasts
 * a run (the settings file, the level table, the balls scheme), and Build then makes the clock,
 * the systems, the store and the controller before handing over to BuildParts. Restart tears the
 * run down and calls Build again on the same folder, so the store's file carries over while the
 * world and its pointers are new. The input helpers inject touches and step frames in between, so
 * that the game sees them as it runs.
 */
#include "tests/game/TestWorld.h"

#include "engine/anim/AnimationAssets.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/StorageSystem.h"
#include "engine/data/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRenderBridge.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/core/AudioManagers.h"
#include "game/core/State.h"
#include "game/levels/Ball.h"
#include "game/levels/LevelNumbersFlowers.h"
#include "game/services/AdsHelper.h"
#include "game/services/KitServices.h"
#include "kits/analytics/EventAnalytics.h"
#include "tests/support/RecordingAudioDevice.h"

#include <fmt/format.h>
#include <fstream>
#include <gtest/gtest.h>
#include <stdexcept>

namespace gametest {

namespace {

// Searches depth first, an object before its children, and returns the first match. A negative
// `arg` accepts any binding of that type and method; otherwise the binding must hold an int equal
// to it, so one with another kind of argument does not match.
pb::Button* FindBound(pb::GameObject& g, const std::string& type, const std::string& method, int arg) {
    if (auto* b = g.GetComponent<pb::Button>())
        for (const pb::MethodBinding& binding : b->bindings) {
            const int* a = std::get_if<int>(&binding.arg);
            if (binding.type == type && binding.method == method && (arg < 0 || (a && *a == arg))) return b;
        }
    for (const auto& child : g.children())
        if (pb::Button* b = FindBound(*child, type, method, arg)) return b;
    return nullptr;
}

} // namespace

// Does not call Build: a virtual call from a base constructor would not reach the derived
// BuildParts, so the derived constructor has to do it.
TestWorld::TestWorld(WorldSetup setup) : setup_(std::move(setup)) {
    if (setup_.ads) {
        const AdSettings& ad = *setup_.ads;
        // Written here because the kits get this folder in Build. The stream is a temporary,
        // closed at the end of the statement, so the file is complete by then. Doubled braces are
        // fmt's way to print one.
        std::ofstream(dir.path() / "settings.json") << fmt::format(
            R"({{"ads": {{"sdkKey": "TEST-{}", "interstitialUnit": "0123456789abcdef", "rewardedUnit": "fedcba9876543210",
            "bannerUnit": "00112233aabbccdd", "initDelay": {}, "loadDelay": {}, "failRate": {}, "showSeconds": {},
            "consentDialogState": {}, "internetCheckUrl": "{}"}},
           "consent": {{"privacyPolicyUrl": "https://example.com/privacy"}}}})",
            std::string(81, 'k'), ad.initDelay, ad.loadDelay, ad.failRate, ad.showSeconds, ad.consentDialogState,
            ad.checkUrl);
    }
    if (setup_.levelTable) {
        table = std::make_shared<game::LevelNumbersFlowers>();
        for (size_t i = 0; i < 120; ++i) {
            game::LevelNumberFlower entry;
            // With packs {5, 2} and pack 3, entry 0 gets 5, entry 1 gets 2 and the other 118 get
            // 3.
            entry.StagesPucks = i < setup_.packs.size() ? setup_.packs[i] : setup_.pack;
            table->Levels.push_back(entry);
        }
    }
    if (setup_.ownContent) std::filesystem::create_directories(contentRoot());
    if (setup_.scheme) {
        // The scheme is static and shared by all balls in the process, so the previous one is kept
        // for the destructor to put back.
        schemeBefore_ = game::Ball::BallsScheme;
        game::Ball::BallsScheme = setup_.scheme;
    }
}

TestWorld::~TestWorld() {
    // The run ends while the setup's scheme is still in place; the old one returns after that.
    Teardown();
    if (setup_.scheme) game::Ball::BallsScheme = schemeBefore_;
}

std::filesystem::path TestWorld::contentRoot() const {
    return setup_.ownContent ? dir.path() / "content" : ContentRoot();
}

void TestWorld::Build() {
    game::RegisterGameTypes();
    game::State::Reset();

    world = std::make_unique<pb::World>();
    clock = std::make_shared<pb::FakeDateTimeSource>();
    clock->Set(setup_.year, setup_.month, setup_.day, 12, 0, 0);
    // A restart with a given time overrides the setup's date, which was set just before.
    if (restartAt_) clock->SetUtcTicks(*restartAt_);
    world->SetDateTimeSource(clock);
    if (setup_.seed) world->Reseed(*setup_.seed);
    pb::SceneLoader::For(*world).SetPaths(pb::ContentPaths(contentRoot()));
    // Animations come from the repository's content even when the test writes its own scenes and
    // templates.
    pb::AnimationAssets::SetContentRoot(ContentRoot().string());

    // The systems the test asks for, in the order the app adds them.
    input = world->AddSystem<pb::InputSystem>();
    physics = setup_.physics ? world->AddSystem<pb::PhysicsWorld>() : nullptr;
    if (setup_.ui) world->AddSystem<pb::UiSystem>();
    if (setup_.animation) world->AddSystem<pb::AnimationSystem>();
    if (setup_.recordSounds) {
        auto device = std::make_unique<pbtest::RecordingAudioDevice>();
        // Counts belong to one run. The map is a member, so it outlives the device that writes to
        // it.
        starts_.clear();
        device->starts = &starts_;
        world->AddSystem<pb::AudioSystem>(std::move(device));
    }
    // The backend is moved into the system, so a second Build would find none; Restart refuses a
    // drawing world for that reason.
    render = setup_.backend ? world->AddSystem<pb::RenderSystem>(std::move(setup_.backend)) : nullptr;
    if (render && setup_.ui) world->AddSystem<pb::UiRenderBridge>();
    world->SetRenderingEnabled(render != nullptr);
    auto* storage = world->AddSystem<pb::StorageSystem>();
    if (!storage->store().Open((dir.path() / "prefs.db").string()))
        throw std::runtime_error("the test store did not open");
    // Asked before the controller exists, so nothing from this run can have been saved yet.
    freshStore = !storage->store().Has("Data");
    kits = nullptr;
    if (setup_.ads) {
        kits = world->AddSystem<game::KitServices>(
            game::KitServicesDef{dir.path() / "data", dir.path(), setup_.ads->consentAnswersItself, 1});
        kits->openUrl = [this](const std::string& url) { openedUrls.push_back(url); };
    }
    // Set before the controller and the parts are made, so they can find the table from the start.
    if (table) world->resources().Set(game::kLevelNumbersFlowersResource, table);

    managers = world->CreateObject("Game");
    controller = managers->AddComponent<TestController>();
    ads = setup_.ads ? managers->AddComponent<game::AdsHelper>() : nullptr;
    if (setup_.recordSounds) AddRecordedSounds();
    // Comes last, so a derived world finds the systems, the managers and the controller ready.
    BuildParts();
}

void TestWorld::AddRecordedSounds() {
    auto* audio = world->GetSystem<pb::AudioSystem>();
    auto* sound = managers->AddComponent<game::SoundManager>();
    pb::AudioClipData blip;
    blip.samples.assign(441, 0.1f);
    clipOf_.clear();
    for (int i = 0; i < int(game::SoundCollection::Count); ++i) {
        // The index i links three things: the enum value, the place in Clips and the key in
        // clipOf_, through which Plays finds the count.
        auto* src = world->CreateObject("Sound" + std::to_string(i), managers)->AddComponent<pb::AudioSource>();
        src->clip = audio->AddClip("s" + std::to_string(i), blip);
        clipOf_[i] = src->clip;
        sound->Clips.emplace_back(src);
    }
    controller->SoundManager = sound;
}

void TestWorld::Teardown() { EndRun(world); }

void TestWorld::Restart() {
    if (render) throw std::logic_error("a drawing test world is not restarted");
    Teardown();
    Build();
}

void TestWorld::Restart(pb::TimeSpan later) {
    // Worked out before the restart, because Build replaces the clock.
    restartAt_ = clock->UtcTicksNow() + later.Ticks();
    Restart();
}

void TestWorld::Step(int frames) {
    if (setup_.clockFollowsFrames) {
        StepFrames(*world, *clock, kDt, frames);
        return;
    }
    // Here the world advances but the local clock stands still until the test moves it.
    for (int i = 0; i < frames; ++i) world->Frame(kDt);
}

// Adding 0.5 rounds to the nearest frame: half a second is 30 frames, even if the division lands
// just below 30 and would be cut to 29.
void TestWorld::StepSeconds(float seconds) { Step(static_cast<int>(seconds / kDt + 0.5f)); }

game::SaveLoadData& TestWorld::Record() { return controller->SaveLoadSystem().Data(); }

std::vector<nlohmann::ordered_json> TestWorld::Events(const std::string& name) {
    if (!kits) throw std::logic_error("a test world without kits sends no events");
    // Events still waiting are sent first, so the file read below includes them.
    kits->events().SendNow();
    std::vector<nlohmann::ordered_json> out;
    for (auto& e : ReadJsonLines(kits->events().FilePath()))
        if (e["event"] == name) out.push_back(e["params"]);
    return out;
}

int TestWorld::Plays(game::SoundCollection clip) const {
    const auto id = clipOf_.find(int(clip));
    if (id == clipOf_.end()) return 0;
    const auto it = starts_.find(id->second);
    return it == starts_.end() ? 0 : it->second;
}

glm::vec2 TestWorld::Screen(glm::vec3 p) const {
    const glm::vec3 s = pb::Camera::Main(*world)->WorldToScreen(p);
    return {s.x, s.y};
}

void TestWorld::Drag(glm::vec3 from, glm::vec3 to, int moveFrames) {
    // Both ends are projected before the press, so a camera that moves during the drag does not
    // bend the path.
    const glm::vec2 a = Screen(from), b = Screen(to);
    input->InjectTouch(0, pb::TouchPhase::Began, a);
    Step(2);
    for (int i = 1; i <= moveFrames; ++i) {
        // With 6 move frames the finger stands at 1/6, 2/6 and so on up to 6/6 of the way, so it
        // reaches the end point before the release.
        input->InjectTouch(0, pb::TouchPhase::Moved, a + (b - a) * (float(i) / float(moveFrames)));
        Step();
    }
    input->InjectTouch(0, pb::TouchPhase::Ended, b);
    Step(2);
}

void TestWorld::Tap(pb::Button& button) {
    // Brings the rectangles up to date, so the centre is right even if no frame has run since the
    // button was made or moved. The setup must have `ui` on.
    world->GetSystem<pb::UiSystem>()->Layout();
    const glm::vec2 at = button.gameObject().GetComponent<pb::UiRect>()->hitScreenRect().center();
    input->InjectTouch(0, pb::TouchPhase::Began, at);
    // Press and release fall into separate frames, so the button sees the one before the other.
    Step();
    input->InjectTouch(0, pb::TouchPhase::Ended, at);
    Step();
}

pb::Button* TestWorld::BoundButton(pb::GameObject& root, const std::string& type, const std::string& method,
                                   int arg) {
    return FindBound(root, type, method, arg);
}

pb::GameObject* TestWorld::InstantiatedRoot(const char* file) {
    return pb::Instantiate(*world, file, nullptr, glm::vec3(0.0f));
}

// Records a failure without ending the test: Instantiated goes on to return null, which its caller
// must expect.
void TestWorld::FailedTemplate(const char* file) { ADD_FAILURE() << file << " did not give its form"; }

} // namespace gametest
