/*
 * Presents the win: the background dims, the card pops in with its rewards, the stars are
 * revealed, and then calls that waited for them run. ShowInternal resets the state and starts two
 * routines side by side, ShowCard for the dimming and the card and ShowStars for the stars and the
 * next-star line. AfterStars queues work until Landed releases it, with starsLanded_ telling the
 * two cases apart. The card's exits all go through StartEndOfGame.
 */
#include "game/screens/WinForm.h"

#include "engine/core/Translate.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/core/GameC.h"
#include "game/flow/EndOfGame.h"
#include "game/flow/MenuUI.h"
#include "game/flow/PlanelForm.h"
#include "game/garden/GardenResources.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/Box.h"
#include "game/levels/FlowerCore.h"
#include "game/screens/AnimatedStarsUIControl.h"
#include "game/screens/ConfettiEffect.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace game {

namespace {

void SetScale(pb::GameObject* g, float s) {
    if (g) g->transform().SetLocalScale(glm::vec3(s, s, 1));
}

/// Overshoots a little and settles: 0 at 0, 1 at 1.
float BackOut(float t) {
    // Sets how far the curve overshoots: with 1.7 it peaks at about 1.10 near t = 0.58. At t = 0,
    // u is -1 and the sum is 1 - 2.7 + 1.7 = 0.
    constexpr float c = 1.7f;
    const float u = std::clamp(t, 0.0f, 1.0f) - 1;
    return 1 + (c + 1) * u * u * u + c * u * u;
}

} // namespace

// Returns an empty string when there is no next star to aim for: none won, all three won, or a
// goal that needs more balls than the level has.
std::string NextStarLine(int inPot, int total, const std::array<float, 3>& winScores) {
    const int stars = BallGameScene::StarsFor(inPot, total, winScores);
    if (stars < 1 || stars >= 3) return {};
    const int needed = BallGameScene::BallsForStars(stars + 1, total, winScores);
    if (needed > total) return {};
    // The goal is scored again because, in a level with few balls, the count that earns the second
    // star may already earn the third; the text then names three stars.
    const int reached = BallGameScene::StarsFor(needed, total, winScores);
    // TRANSLATORS: on the win card under the stars: balls in the pot, the level's balls, and how many the next star needs.
    if (reached >= 3) return pb::TrFormat("{} of {} in the pot — {} for three stars", inPot, total, needed);
    // TRANSLATORS: as above, when one star was won.
    return pb::TrFormat("{} of {} in the pot — {} for two stars", inPot, total, needed);
}

void WinForm::ShowInternal() {
    ButtonUIForm::ShowInternal();
    starsLanded_ = false;
    afterStars_.clear();
    SetScale(Card.Get(), 0);
    if (pb::UiImage* dim = Dim.Get()) {
        // Negative means not read yet. Reading again on a later show could pick up a half-faded
        // value, since ShowCard writes to this same alpha.
        if (dimAlpha_ < 0) dimAlpha_ = dim->color.a; // as authored, read once
        dim->color.a = 0;
    }
    StartRoutine(ShowCard());
    AnimatedStarsUIControl* stars = Stars.Get();
    if (stars) {
        // Clears the stars of an earlier win before the row is hidden, so they cannot reappear
        // when ShowStars activates it.
        stars->SetStars(0);
        stars->gameObject().SetActive(false);
    }
    if (pb::GameObject* back = StarsBack.Get()) back->SetActive(false);
    if (pb::UiText* line = NextStar.Get()) line->gameObject().SetActive(false);
    for (auto& effect : Effects)
        if (ConfettiEffect* e = effect.Get()) e->Play();
    StartRoutine(ShowStars());
}

void WinForm::HideInternal() {
    // Calls still waiting are dropped, not run: hiding the form before the stars land cancels
    // them.
    afterStars_.clear();
    ButtonUIForm::HideInternal();
}

// Runs the call at once if the stars have landed, otherwise keeps it for Landed. An empty function
// is ignored.
void WinForm::AfterStars(std::function<void()> then) {
    if (!then) return;
    if (starsLanded_) {
        then();
        return;
    }
    afterStars_.push_back(std::move(then));
}

void WinForm::Landed() {
    // Set before the calls run, so one that uses AfterStars again is served at once instead of
    // joining a queue that has already been emptied.
    starsLanded_ = true;
    // Moved out first: a waiting call may show another form, which may ask again.
    std::vector<std::function<void()>> waiting = std::move(afterStars_);
    afterStars_.clear();
    for (auto& then : waiting) then();
}

pb::Routine WinForm::ShowStars() {
    co_await pb::Seconds{kStarsBackDelay};
    if (pb::GameObject* back = StarsBack.Get()) back->SetActive(true);
    co_await pb::Seconds{kStarsDelay};
    AnimatedStarsUIControl* stars = Stars.Get();
    if (!stars) {
        // Without a star row there is nothing to wait for, but the queued calls must still be
        // released.
        Landed();
        co_return;
    }
    stars->gameObject().SetActive(true);
    GameC* game = GameC::Instance();
    const BallGameScene* scene = game ? game->BallGameScene.Get() : nullptr;
    stars->SetStars(scene ? scene->Stars() : 0);
    if (pb::UiText* line = NextStar.Get()) {
        const game::Box* pot = scene ? scene->Box.Get() : nullptr;
        line->text = scene && pot ? NextStarLine(pot->Count, scene->maxBalls, scene->WinScores) : std::string();
        line->gameObject().SetActive(!line->text.empty());
    }
    // The wait spans many frames, so the condition holds a handle and looks the row up each time
    // instead of keeping a raw pointer. It also ends when the row is gone or inactive, so the
    // queued calls do not hang on a reveal that cannot be seen.
    pb::Handle<AnimatedStarsUIControl> row(stars);
    pb::Until popped{[row] {
        const AnimatedStarsUIControl* r = row.Get();
        return !r || !r->Revealing() || !r->gameObject().activeInHierarchy();
    }};
    co_await popped;
    Landed();
}

pb::Routine WinForm::ShowCard() {
    for (float t = 0; t < kCardDelay; t += world().clock().deltaTime()) {
        if (pb::UiImage* dim = Dim.Get()) dim->color.a = dimAlpha_ * t / kCardDelay;
        co_await pb::NextFrame{};
    }
    if (pb::UiImage* dim = Dim.Get()) dim->color.a = dimAlpha_;
    // Done while the card is still at scale 0, so the player does not see the chips being switched
    // and moved.
    FillRewards();
    for (float t = 0; t < kCardPop; t += world().clock().deltaTime()) {
        SetScale(Card.Get(), BackOut(t / kCardPop));
        // The flower follows the card a moment later, so the eye lands on it.
        if (pb::UiImage* flower = RewardFlower.Get()) SetScale(&flower->gameObject(), BackOut(t / kCardPop * 0.8f));
        co_await pb::NextFrame{};
    }
    // The loop stops without drawing its exact end. The flower, on its slower curve, is then only
    // near BackOut(0.8), about 1.05, so both are set to full size here.
    SetScale(Card.Get(), 1);
    if (pb::UiImage* flower = RewardFlower.Get()) SetScale(&flower->gameObject(), 1);
}

void WinForm::FillRewards() {
    GameC* game = GameC::Instance();
    const BallGameScene* scene = game ? game->BallGameScene.Get() : nullptr;
    const Box* pot = scene ? scene->Box.Get() : nullptr;
    const FlowerCore* flower = pot ? pot->currentFlower.Get() : nullptr;
    if (pb::UiImage* picture = RewardFlower.Get()) {
        // The picture stands on a disc of its own: the disc is what the row lays out.
        pb::GameObject* slot = picture->gameObject().parent() ? picture->gameObject().parent() : &picture->gameObject();
        slot->SetActive(flower != nullptr);
        if (flower) picture->sprite = FlowerIconName(flower->Type(), flower->Stage());
    }
    // The win has advanced Level already: the coins are those the level just won pays.
    const int coins = game ? WinCoins(game->Level()) : 0;
    if (pb::GameObject* chip = RewardCoins.Get()) chip->SetActive(coins > 0);
    if (pb::UiText* label = RewardCoinsText.Get()) label->text = "+" + std::to_string(coins);
    const game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    const PlanelForm* panel = menu ? menu->PlaneForm.Get() : nullptr;
    if (pb::GameObject* chip = RewardKey.Get()) chip->SetActive(panel && panel->keysThisLevel > 0);

    // Centre the shown chips side by side.
    pb::GameObject* row = Rewards.Get();
    if (!row) return;
    // Only active direct children with a UiRect take part, so this has to follow the SetActive
    // calls above.
    std::vector<pb::UiRect*> shown;
    float width = 0;
    for (const auto& child : row->children())
        if (child->activeSelf())
            if (auto* r = child->GetComponent<pb::UiRect>()) {
                shown.push_back(r);
                width += r->sizeDelta.x;
            }
    // One gap fewer than chips; the empty case is separate because size() - 1 would wrap around on
    // an unsigned zero.
    width += kRewardGap * float(shown.empty() ? 0 : shown.size() - 1);
    // Starts at the left edge of the centred group. If the gap were 20, chips 100 and 60 wide
    // would make 180: x starts at -90 and the centres fall at -40 and 60.
    float x = -width / 2;
    for (pb::UiRect* r : shown) {
        // Anchors and pivot at the middle make the position below run from the row's centre to the
        // chip's centre, whatever layout the chip had before.
        r->anchorMin = r->anchorMax = r->pivot = glm::vec2(0.5f);
        r->anchoredPosition.x = x + r->sizeDelta.x / 2;
        x += r->sizeDelta.x + kRewardGap;
    }
}

void WinForm::Continue() { StartEndOfGame(EndParam::Win); }

void WinForm::Home() { StartEndOfGame(EndParam::Home); }

// Takes back the level and the completed count that the win had added, so the same level is played
// again, and saves that before the end of the game starts.
void WinForm::Restart() {
    if (GameC* game = GameC::Instance()) {
        game->SetLevel(game->Level() - 1);
        game->SaveLoadSystem().Data().PuckLevelsComplite -= 1;
        game->SaveLoadSystem().Save();
    }
    StartEndOfGame(EndParam::Restart);
}

} // namespace game
