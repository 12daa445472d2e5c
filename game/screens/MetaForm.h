#pragma once
#include "engine/core/Handle.h"
#include "game/flow/UIForm.h"
#include "game/garden/GardenPorts.h"

namespace pb {
class Button;
class GameObject;
class UiImage;
class UiText;
} // namespace pb

namespace game {

class FlowerStand;

/// The garden screen over the flower stand: play the next level, collect what the flowers
/// earned while the game was closed (twice as much for an ad), the watering boost for an ad,
/// fast-buy, the shop, the new-shop-level panel and a pointing hand when a purchase is possible.
class MetaForm : public UIForm, public IGardenScreen {
  public:
    static constexpr const char* kTutorialKey = "tt";
    static constexpr int kTutorialLevel = 4;
    static constexpr float kHintSeconds = 2;

    pb::Handle<pb::UiText> nextButtonText;
    pb::Handle<pb::UiText> coinsText;
    pb::Handle<pb::GameObject> _handAnim;
    pb::Handle<pb::UiText> fastButtonText;
    /// The welcome-back panel with Collect and Collect x2.
    pb::Handle<pb::GameObject> DalyForm;
    pb::Handle<pb::GameObject> WateringForm;
    pb::Handle<pb::UiImage> fastButton;
    pb::Handle<pb::GameObject> NewLevelPanel;
    pb::Handle<pb::UiText> NumberLevel;
    pb::Handle<pb::Button> FastBuy;
    /// Says what to do when the stand is full and no two flowers match: the trash basket.
    pb::Handle<pb::GameObject> jamHint;
    int tt = 0;

    void InitInternal() override;
    void ShowInternal() override;
    void HideInternal() override;

    /// 1 opens the first shop, 2 the second; others nothing.
    void ShowShopButton(int i);
    void NextStand();
    /// Back from the second stand's screen to the first stand (its garden state).
    void FirstStand();
    void Booster();
    void Collect();
    void CollectX2();
    void CloseNewLevel();
    void Play();
    void OpenWateringPanel() override;
    void CloseWateringPanel();
    /// The welcome back or the daily reward closed: the next card, if one waits.
    void CardClosed();
    /// The welcome back or the daily reward is on screen.
    bool CardShown() const;

    pb::UiImage* FastBuyImage() override;
    void SetFastBuyVisible(bool visible) override;
    void FastButton(const std::string& sprite, const std::string& cost) override;
    void ShowNewLevel(const std::string& numberLevel) override;
    bool PointingHandShown() const override;

    static FlowerStand* Stand();

  private:
    pb::Routine Hint();
    /// The buy hint may show now: a place is free, a flower affordable, the button can be
    /// pressed and no other hand points elsewhere.
    bool BuyHintWanted();
    /// The stand is jammed: full, no pair, nothing on its way.
    bool JamHintWanted();
    /// Another hand points somewhere else (a box to open, the tutorial's hand, the merge hint).
    bool OtherHandShown();
    void CloseDaly();
    /// One card at a time on arrival: the welcome back, then the offline-earnings panel, then
    /// the daily reward.
    void ShowArrivalCards();
    int BoostMinutesLeft() const;

    pb::RoutineId hint_ = 0;
    /// This start may greet a returning player (decided when the earnings panel was set up).
    bool welcomePending_ = false;
    /// The welcome back is holding the earnings panel back until it is closed.
    bool panelHeld_ = false;
};

} // namespace game
