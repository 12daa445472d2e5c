/*
 * Each frame this derives what the hint controls show from the played scene, the running guide,
 * the level's recorded steps and two cached allowance flags. A press on the button goes through
 * Ask, which spends the free hint if there is one and otherwise starts the guide from a rewarded
 * ad's callback. Steps are cached per level, and the flags are refreshed when the level changes,
 * after a free hint is spent, or after the component is enabled.
 */
#include "game/levels/hints/HintButton.h"

#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/StorageSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/UiText.h"
#include "game/core/GameC.h"
#include "game/core/LevelManager.h"
#include "game/core/State.h"
#include "game/flow/PlaingState.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/hints/HintAllowance.h"
#include "game/levels/hints/HintGuide.h"
#include "game/services/AdsHelper.h"

#include <cmath>

namespace game {

namespace {

void Shown(const pb::Handle<pb::GameObject>& g, bool on) {
    if (pb::GameObject* o = g.Get(); o && o->activeSelf() != on) o->SetActive(on);
}

// Null unless the game is in PlaingState, so outside play the button is hidden and Ask does
// nothing.
BallGameScene* PlayedScene() {
    GameC* game = GameC::Instance();
    BallGameScene* scene = game ? game->BallGameScene.Get() : nullptr;
    return scene && State::CurrentIs<PlaingState>() ? scene : nullptr;
}

} // namespace

std::vector<SolutionStep> HintButton::SolutionOf(pb::World& world, int level) {
    GameC* game = GameC::Instance();
    const LevelManager* levels = game ? game->LevelManager.Get() : nullptr;
    const std::string relative =
        pb::SceneLoader::ScenePath("Level_" + std::to_string(LevelManager::SceneNumber(level, levels ? levels->MaxLevels : 1)));
    try {
        return ReadSolution(pb::SceneLoader::For(world).paths().Resolve(relative).string(), relative);
    } catch (const pb::DataError& e) {
        // A missing solution is an ordinary case: the empty list keeps the button hidden and makes
        // Ask return early.
        pb::log::Debug("hint: no recorded solution ({})", e.what());
        return {};
    }
}

std::optional<HintAllowance> HintButton::Allowance(pb::World& world) {
    auto* storage = world.GetSystem<pb::StorageSystem>();
    if (!storage) return std::nullopt;
    return HintAllowance(storage->store(), world.dateTime());
}

const std::vector<SolutionStep>& HintButton::Steps() {
    GameC* game = GameC::Instance();
    const int level = game ? game->Level() : 0;
    if (level != stepsLevel_) {
        // The level is noted even when the result is empty, so a level without a solution is not
        // looked up again every frame.
        stepsLevel_ = level;
        steps_ = SolutionOf(world(), level);
    }
    return steps_;
}

// No longer matching the level makes the next Update call Reconsider, which picks up losses
// counted since on the same level.
void HintButton::OnEnable() { consideredLevel_ = -1; }

void HintButton::Reconsider() {
    GameC* game = GameC::Instance();
    std::optional<HintAllowance> allowance = Allowance(world());
    const int level = game ? game->Level() : 0;
    consideredLevel_ = level;
    // Without a store both flags are false: the hint then costs an ad and is never offered by
    // itself.
    free_ = allowance && allowance->FreeFor(level);
    offer_ = allowance && allowance->LossesInARow(level) >= HintAllowance::kOfferAfterLosses;
}

void HintButton::Ask() {
    BallGameScene* scene = PlayedScene();
    GameC* game = GameC::Instance();
    if (!scene || !game || HintGuide::Of(*scene)) return;
    // A copy, because the steps are moved into the guide or kept by the ad callback, while the
    // cache must stay intact.
    std::vector<SolutionStep> steps = Steps();
    if (steps.empty()) return;
    const int level = game->Level();
    std::optional<HintAllowance> allowance = Allowance(world());
    // The store is asked again here instead of trusting `free_`, which may date from an earlier
    // frame.
    if (allowance && allowance->FreeFor(level)) {
        allowance->UseFree(level);
        pb::log::Info("hint: level {}, today's free hint", level);
        HintGuide::Begin(*scene, std::move(steps));
        Reconsider();
        return;
    }
    AdsHelper* ads = AdsHelper::Instance();
    if (!ads || !ads->IsRewardedReady(kPlacement)) return;
    // The callback can run after the scene is gone, so it holds a handle and looks the scene up
    // again.
    pb::Handle<BallGameScene> target(scene);
    ads->ShowRewarded([target, steps, level](bool granted) {
        // The reward comes as the ad ends, over the same level; a level gone since takes nothing.
        if (!granted) return;
        if (BallGameScene* s = target.Get()) {
            pb::log::Info("hint: level {}, for an ad", level);
            HintGuide::Begin(*s, steps);
        }
    });
}

void HintButton::Update() {
    BallGameScene* scene = PlayedScene();
    GameC* game = GameC::Instance();
    if (game && game->Level() != consideredLevel_) Reconsider();
    const HintGuide* guide = scene ? HintGuide::Of(*scene) : nullptr;
    const std::string note = guide ? guide->Note() : std::string();
    const bool guiding = !note.empty();
    // A guide with an empty note still counts as running, so button and strip are then both
    // hidden.
    const bool offered = scene && !guide && !Steps().empty();
    Shown(button, offered);
    Shown(badgeFree, offered && free_);
    Shown(badgeAd, offered && !free_);
    Shown(bubble, offered && offer_);
    Shown(strip, guiding);
    if (guiding)
        if (pb::UiText* text = stripText.Get()) text->text = note;
    // The strip and the bubble stand where the start hint does.
    if (guiding || (offered && offer_)) Shown(tapToPin, false);
    // Offered by itself: the button breathes until it is pressed.
    pulse_ = offered && offer_ ? pulse_ + world().clock().deltaTime() : 0.0f;
    // The scale swings between 0.92 and 1.08 about once a second; a pulse of 0 gives sin 0, so the
    // button rests at exactly 1.
    const float s = 1.0f + 0.08f * std::sin(pulse_ * 6.0f);
    if (pb::GameObject* b = button.Get()) b->transform().SetLocalScale(glm::vec3(s, s, 1.0f));
}

} // namespace game
