/*
 * Saves numbered PNGs of the screens a run passes through. AfterFrame boils the screen down to a
 * name, times how long that name stays the same and writes a picture as the time crosses set
 * marks. PictureSettingsCorner and PictureShop instead drive app frames themselves: they wait for
 * ads to go, open their panel, let 30 frames pass and write. The three share the folder and the
 * running number through Write.
 */
#include "game/tools/ScreenShots.h"

#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/core/State.h"
#include "game/flow/MenuUI.h"
#include "game/screens/SettingsUI.h"
#include "game/flow/UIForm.h"
#include "game/services/AdOverlay.h"
#include "game/services/KitServices.h"
#include "kits/ads/AdKit.h"

#include <algorithm>
#include <cctype>
#include <fmt/format.h>
#include <system_error>
#include <vector>

namespace game {

namespace {
/// A screen is pictured once it has stood this long, and again when it is still up later.
constexpr double kEarlySeconds = 0.4;
constexpr double kLateSeconds = 2.6;
/// A screen that stays (the garden while it is played) is pictured again this often, at most
/// kMostRepeats times.
constexpr double kRepeatSeconds = 3.0;
constexpr int kMostRepeats = 12;
} // namespace

// The error_code overload reports a failure instead of throwing, so a folder that cannot be made
// is logged and the run goes on.
ScreenShots::ScreenShots(pb::World& world, std::filesystem::path dir) : world_(world), dir_(std::move(dir)) {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) pb::log::Error("Cannot make the screenshot folder {}: {}", dir_.string(), ec.message());
}

std::string ScreenShots::ScreenName(pb::World& world) {
    std::vector<std::string> forms;
    for (const auto& scene : world.scenes())
        for (const auto& root : scene->roots()) {
            std::vector<UIForm*> found;
            root->GetComponentsInChildren(found);
            for (UIForm* f : found) forms.push_back(f->gameObject().name());
        }
    // Sorting and dropping duplicates makes the name independent of the order of scenes and roots.
    // AfterFrame compares names as text, so a mere change of order would otherwise restart its
    // timer.
    std::sort(forms.begin(), forms.end());
    forms.erase(std::unique(forms.begin(), forms.end()), forms.end());
    std::string name = State::Current() ? State::Current()->ToString() : "NoState";
    for (const std::string& f : forms) name += "+" + f;
    if (auto* kits = world.GetSystem<KitServices>())
        if (kits->ads().Screen().showing) name += "+Ad";
    return name;
}

// Waits at most 1200 frames. True means the app still runs, also when that limit is used up;
// without KitServices there is nothing to wait for.
bool ScreenShots::WaitForNoAd(const std::function<bool()>& runFrame) {
    KitServices* kits = world_.GetSystem<KitServices>();
    for (int i = 0; i < 1200 && kits && (kits->ads().Screen().showing || AdOverlay::BlockingIn(world_)); ++i)
        if (!runFrame()) return false;
    return true;
}

void ScreenShots::Write(pb::RenderSystem& render, const std::string& name) {
    const std::filesystem::path file = dir_ / fmt::format("{:03d}_{}.png", written_, name);
    // The number moves on only after a successful write, so a failed one leaves no gap: the next
    // picture takes the same number.
    if (!render.Screenshot(file.string())) return;
    ++written_;
    pb::log::Info("Screen pictured: {}", file.string());
}

void ScreenShots::PictureSettingsCorner(const std::function<bool()>& runFrame) {
    GameC* game = GameC::Instance();
    MenuUI* menu = game ? game->MenuUI() : nullptr;
    SettingsUI* corner = menu ? menu->settingsUI.Get() : nullptr;
    auto* render = world_.GetSystem<pb::RenderSystem>();
    if (!corner || !render || !WaitForNoAd(runFrame)) return;
    if (!corner->settingsOpened) corner->OnClickOnSettings();
    for (int i = 0; i < 30; ++i)
        if (!runFrame()) return;
    Write(*render, "settings_corner");
}

void ScreenShots::PictureShop(const std::function<bool()>& runFrame) {
    GameC* game = GameC::Instance();
    MenuUI* menu = game ? game->MenuUI() : nullptr;
    UIForm* shop = menu ? menu->ShopForm.Get() : nullptr;
    auto* render = world_.GetSystem<pb::RenderSystem>();
    if (!shop || !render || !WaitForNoAd(runFrame)) return;
    shop->Show();
    for (int i = 0; i < 30; ++i)
        if (!runFrame()) return;
    Write(*render, "shop");
    // Closes the form again so that the run goes on with the screen it had.
    shop->HideInternal();
}

void ScreenShots::AfterFrame() {
    const std::string now = ScreenName(world_);
    const double dt = world_.clock().unscaledDeltaTime();
    // The first frame with a new name only starts the timer at 0; its own length is not counted.
    if (now != current_) {
        current_ = now;
        stoodFor_ = 0;
        return;
    }
    const double was = stoodFor_;
    stoodFor_ += dt;
    // A mark counts in the one frame that steps over it: 0.39 before and 0.41 after gives the
    // early picture, and the next frame no longer does.
    const bool early = was < kEarlySeconds && stoodFor_ >= kEarlySeconds;
    const bool late = was < kLateSeconds && stoodFor_ >= kLateSeconds;
    // Whole repeat periods since the late mark: 5.5 s gives 0, 5.7 s gives 1, so the first repeat
    // falls at 5.6 s and the twelfth, the last, at 38.6 s.
    const auto repeats = [](double t) { return t < kLateSeconds ? 0 : int((t - kLateSeconds) / kRepeatSeconds); };
    const bool again = repeats(stoodFor_) > repeats(was) && repeats(stoodFor_) <= kMostRepeats;
    if (!early && !late && !again) return;
    auto* render = world_.GetSystem<pb::RenderSystem>();
    if (!render) return;
    std::string safe;
    // The cast matters because isalnum is undefined for negative char values.
    for (char c : current_) safe += std::isalnum(static_cast<unsigned char>(c)) || c == '+' ? c : '_';
    if (safe.size() > 120) safe.resize(120);
    Write(*render, early ? safe : safe + "_b");
}

} // namespace game
