#pragma once
#include "engine/core/Handle.h"
#include "game/flow/ButtonUIForm.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace pb {
class GameObject;
class UiImage;
class UiText;
} // namespace pb

namespace game {

class AnimatedStarsUIControl;
class ConfettiEffect;

/// The win screen: celebrates, reveals the level's stars after a short pause, and ends the
/// level onward, home or into a replay. The card comes in a beat after the screen (the win is
/// felt first) and shows what the level earned: the flower it grew, and coins or a key where
/// the level gives them.
/// What the next star needs, in the player's language ("17 of 20 in the pot — 18 for three
/// stars"), for `inPot` of `total` under the level's `winScores`; empty when the stars are all
/// won (or none, which is no win). When the count for the next star also wins the one after,
/// the line names the higher.
std::string NextStarLine(int inPot, int total, const std::array<float, 3>& winScores);

class WinForm : public ButtonUIForm {
public:
    pb::Handle<AnimatedStarsUIControl> Stars;
    pb::Handle<pb::GameObject> StarsBack;
    std::vector<pb::Handle<ConfettiEffect>> Effects;
    /// The card that pops in; the dim behind it fades in over the beat before.
    pb::Handle<pb::GameObject> Card;
    pb::Handle<pb::UiImage> Dim;
    /// The row of what was earned: the flower (a picture on a disc), then a coin chip and a
    /// key chip when earned.
    pb::Handle<pb::GameObject> Rewards;
    pb::Handle<pb::UiImage> RewardFlower;
    pb::Handle<pb::GameObject> RewardCoins;
    pb::Handle<pb::UiText> RewardCoinsText;
    pb::Handle<pb::GameObject> RewardKey;
    /// The line under the stars that says what the next star needs; hidden at three stars.
    pb::Handle<pb::UiText> NextStar;

    static constexpr float kStarsBackDelay = 1.2f;
    static constexpr float kStarsDelay = 0.5f;
    /// The beat before the card, and the card's pop.
    static constexpr float kCardDelay = 0.35f;
    static constexpr float kCardPop = 0.3f;
    /// Gap between the chips of the reward row, canvas units.
    static constexpr float kRewardGap = 36.0f;


    void ShowInternal() override;
    void HideInternal() override;

    /// The level's stars have popped in and settled: the card has shown what the level earned.
    bool StarsLanded() const { return starsLanded_; }
    /// Runs `then` once the stars have landed (at once when they have); dropped if the screen
    /// goes first. A request that follows a win waits for this, so it never hides the result.
    void AfterStars(std::function<void()> then);

    void Continue();
    void Home();
    /// Undoes the win's level advance and pack count, then plays the same level again.
    void Restart();

private:
    pb::Routine ShowStars();
    pb::Routine ShowCard();
    /// Fills the reward row for the level just won and centres what it shows.
    void FillRewards();
    void Landed();
    float dimAlpha_ = -1;
    bool starsLanded_ = false;
    std::vector<std::function<void()>> afterStars_;
};

} // namespace game
