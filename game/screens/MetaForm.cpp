/*
 * Runs the garden screen: it shows the level and the coins earned while away, pays those coins
 * out, offers the boost, and decides which card or pointing hand may appear. ShowInternal() fills
 * the labels, starts the Hint() routine and calls ShowArrivalCards(). That method puts up at most
 * one card per call and is called again whenever a card or the earnings panel closes, so the cards
 * follow one another. The welcomePending_ and panelHeld_ flags carry the sequence between calls.
 * The stand is looked up anew for each action, and nearly everything copes with it being absent.
 */
#include "game/screens/MetaForm.h"

#include "engine/data/StorageSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/flow/MetaGameState.h"
#include "game/flow/MetaGameStateTwo.h"
#include "game/garden/FlowerStand.h"
#include "game/screens/DailyReward.h"
#include "game/screens/DaylyForm.h"
#include "game/screens/Tutor3.h"
#include "game/screens/WelcomeBackForm.h"
#include "game/services/AdsHelper.h"

#include <fmt/format.h>

namespace game {

namespace {

void SetLabel(const pb::Handle<pb::UiText>& label, const std::string& text) {
    if (pb::UiText* t = label.Get()) t->text = text;
}

void SetShown(const pb::Handle<pb::GameObject>& object, bool shown) {
    if (pb::GameObject* o = object.Get()) o->SetActive(shown);
}

bool Shown(const pb::Handle<pb::GameObject>& object) {
    const pb::GameObject* o = object.Get();
    // Reads the object's own switch, not whether its parents are active; the hand checks further
    // down use activeInHierarchy where real visibility matters.
    return o && o->activeSelf();
}

} // namespace

FlowerStand* MetaForm::Stand() {
    GameC* game = GameC::Instance();
    return game ? game->FlowerStand.Get() : nullptr;
}

void MetaForm::InitInternal() {
    UIForm::InitInternal();
    GameC* game = GameC::Instance();
    if (!game) return;
    // The earnings panel is offered only from level 4 on and not on a first start. FirstStart is
    // cleared just below, so it has to be read here first.
    if (!game->FirstStart && game->Level() > 3) SetShown(DalyForm, true);
    // The welcome back stands in front of the earnings panel, so it is considered only if that
    // panel is up.
    welcomePending_ = Shown(DalyForm);
    game->FirstStart = false;
    game->SaveLoadSystem().Data().FirstGame = false;
}

void MetaForm::ShowInternal() {
    gameObject().SetActive(true);
    GameC* game = GameC::Instance();
    if (!game) return;
    SetLabel(nextButtonText, fmt::format("{}", game->Level()));
    FlowerStand* stand = Stand();
    const int earned = stand ? stand->CollectCoins() : 0;
    SetLabel(coinsText, fmt::format("{}", earned));
    // Nothing earned away: a welcome-back panel would offer to collect, or double, nothing.
    // It goes unseen, as if collected, and leaves the garden (and its watering offer) free.
    if (earned <= 0 && Shown(DalyForm)) CloseDaly();
    auto* storage = world().GetSystem<pb::StorageSystem>();
    tt = storage ? storage->store().GetInt(kTutorialKey, 0) : 0;
    // The stored mark is written as soon as the tutorial is due, so it is not started again on
    // later showings. This happens before ShowArrivalCards(), which checks for a running tutorial.
    if (game->Level() == kTutorialLevel && tt == 0) {
        if (Tutor3* tutor = Tutor3::Instance()) tutor->StartTutor();
        tt = 1;
        if (storage) storage->store().SetInt(kTutorialKey, 1);
    }
    // Showing again while shown (a shop closing) keeps a single hint routine.
    StopRoutine(hint_);
    hint_ = StartRoutine(Hint());
    ShowArrivalCards();
}

namespace {

game::MenuUI* Menu() {
    GameC* game = GameC::Instance();
    return game ? game->MenuUI() : nullptr;
}

} // namespace

bool MetaForm::CardShown() const {
    const game::MenuUI* menu = Menu();
    if (!menu) return false;
    const WelcomeBackForm* welcome = menu->WelcomeBack.Get();
    const UIForm* daily = menu->DaylyForm.base();
    return (welcome && welcome->IsShown()) || (daily && daily->IsShown());
}

int MetaForm::BoostMinutesLeft() const {
    GameC* game = GameC::Instance();
    const FlowerStand* stand = Stand();
    if (!game || !stand) return 0;
    const int booked = game->SaveLoadSystem().Data().LeykaTime;
    // Booked minutes less those already gone, never below 0: 30 booked and 12 gone leaves 18,
    // while 45 gone leaves 0.
    return booked > 0 ? std::max(booked - stand->MinutesSinceBoostStart(), 0) : 0;
}

void MetaForm::ShowArrivalCards() {
    game::MenuUI* menu = Menu();
    // The second stand's screen is a MetaForm too; the cards belong to the first.
    if (!menu || menu->MetaForm.Get() != this || !IsShown() || CardShown()) return;
    FlowerStand* stand = Stand();
    // The welcome back gets one chance per start: the flag is cleared whether or not the card
    // turns out to be due.
    if (welcomePending_) {
        welcomePending_ = false;
        WelcomeBackForm* welcome = menu->WelcomeBack.Get();
        if (welcome && stand && Shown(DalyForm) && WelcomeBackForm::Due(false, stand->awaySeconds)) {
            // Hidden directly and not through CloseDaly(), which would treat the panel as finished
            // and look for the next card. The coins are still uncollected, so panelHeld_ remembers
            // to bring the panel back.
            SetShown(DalyForm, false);
            panelHeld_ = true;
            welcome->Open(stand->awaySeconds, stand->CollectCoins(), BoostMinutesLeft());
            return;
        }
    }
    // Reached when the welcome back has closed. The earnings panel returns, and its own closing
    // calls this method again, which then gets as far as the daily reward.
    if (panelHeld_) {
        panelHeld_ = false;
        SetShown(DalyForm, true);
        return;
    }
    DaylyForm* daily = menu->DaylyForm.Get();
    DailyReward* reward = daily ? daily->Reward() : nullptr;
    // Every arrival counts, the first one included: it starts the calendar for tomorrow.
    if (!reward || !reward->Arrive() || Shown(DalyForm)) return;
    // Holding the card back loses nothing, since Arrive() does not use up the gift; a later call
    // can still show it.
    if (const Tutor3* tutor = Tutor3::Instance(); tutor && tutor->TutorOn()) return;
    daily->Show();
}

void MetaForm::CardClosed() {
    ShowArrivalCards();
}

void MetaForm::HideInternal() {
    UIForm::HideInternal();
    // The routine is what hides the hand and the jam card when they no longer apply, so once it
    // stops both are hidden here.
    StopRoutine(hint_);
    hint_ = 0;
    SetShown(_handAnim, false);
    SetShown(jamHint, false);
}

pb::Routine MetaForm::Hint() {
    // Runs until StopRoutine(). Within each interval hints can only disappear, checked every
    // frame; they appear only at its end, so the first one comes about two seconds after the
    // screen opens.
    for (;;) {
        // The hand is reconsidered every kHintSeconds; it goes at once when it would point at
        // a button that cannot be pressed or join a second hand on screen.
        for (float t = 0; t < kHintSeconds; t += world().clock().deltaTime()) {
            co_await pb::NextFrame{};
            if (Shown(_handAnim) && !BuyHintWanted()) SetShown(_handAnim, false);
            // The card goes the moment the stand has room or a pair again.
            if (Shown(jamHint) && !JamHintWanted()) SetShown(jamHint, false);
        }
        SetShown(_handAnim, BuyHintWanted());
        SetShown(jamHint, JamHintWanted());
    }
}

bool MetaForm::BuyHintWanted() {
    FlowerStand* stand = Stand();
    // Needs both a free place and the money, otherwise the hand would point at a purchase that
    // cannot be made.
    if (!stand || !stand->CheckFreePlace() || !stand->CanBuy()) return false;
    const pb::Button* buy = FastBuy.Get();
    // A FastBuy button that is not set does not block the hint; one that is greyed or hidden does.
    if (buy && (!buy->interactable || !buy->gameObject().activeInHierarchy())) return false;
    return !OtherHandShown();
}

bool MetaForm::JamHintWanted() {
    const FlowerStand* stand = Stand();
    // The garden tutorial's own card has the say while it runs (it lets go of a jammed stand).
    const Tutor3* tutor = Tutor3::Instance();
    return stand && stand->Jammed() && !(tutor && tutor->TutorOn());
}

bool MetaForm::OtherHandShown() {
    // This screen's own hand is left out on purpose of the count: BuyHintWanted() relies on this,
    // and Hint() would otherwise hide the hand one frame after showing it.
    if (const Tutor3* tutor = Tutor3::Instance())
        if (const pb::GameObject* hand = tutor->_anim.Get(); hand && hand->activeInHierarchy()) return true;
    const FlowerStand* stand = Stand();
    return stand && (stand->BoxTapHintShown() || stand->MergeHintShown());
}

bool MetaForm::PointingHandShown() const {
    // Unlike OtherHandShown(), this counts the screen's own hand and leaves out the stand's box
    // and merge hints.
    if (Shown(_handAnim)) return true;
    const Tutor3* tutor = Tutor3::Instance();
    const pb::GameObject* hand = tutor ? tutor->_anim.Get() : nullptr;
    return hand && hand->activeInHierarchy();
}

void MetaForm::ShowShopButton(int i) {
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    if (!menu) return;
    UIForm* shop = i == 1 ? menu->ShopForm.Get() : i == 2 ? menu->ShopFormTwo.Get() : nullptr;
    if (shop) shop->Show();
}

void MetaForm::NextStand() {
    State::Start<MetaGameStateTwo>();
}

void MetaForm::FirstStand() {
    State::Start<MetaGameState>();
}

void MetaForm::Booster() {
    AdsHelper* ads = AdsHelper::Instance();
    if (!ads || !ads->IsRewardedReady("Booster")) return;
    // The callback captures nothing and finds the stand again when the ad ends, so it does not
    // depend on this screen still existing.
    ads->ShowRewarded([](bool granted) {
        if (!granted) return;
        if (FlowerStand* stand = Stand()) stand->StartBoost();
    });
}

void MetaForm::Collect() {
    GameC* game = GameC::Instance();
    if (!game) return;
    FlowerStand* stand = Stand();
    const int earned = stand ? stand->CollectCoins() : 0;
    // The coins are added before the save so that the record includes them. With nothing earned
    // the save is skipped, but the panel still closes.
    if (earned > 0) {
        game->AddCoins(earned);
        game->SaveLoadSystem().Save();
    }
    CloseDaly();
}

void MetaForm::CollectX2() {
    // Twice nothing is no offer: no ad is asked for it.
    FlowerStand* earning = Stand();
    if (!earning || earning->CollectCoins() <= 0) return;
    AdsHelper* ads = AdsHelper::Instance();
    if (!ads || !ads->IsRewardedReady("CollectX2")) return;
    pb::Handle<MetaForm> self(this);
    // The amount is read again when the ad ends instead of being carried over from before it. The
    // coins are paid even if the form has gone; only closing the panel needs it.
    ads->ShowRewarded([self](bool granted) {
        GameC* game = GameC::Instance();
        if (!granted || !game) return;
        FlowerStand* stand = Stand();
        // Doubled in 64 bits, because 1,500,000,000 coins would become 3,000,000,000, more than an
        // int holds.
        game->AddCoins(2 * int64_t(stand ? stand->CollectCoins() : 0));
        game->SaveLoadSystem().Save();
        if (MetaForm* form = self.Get()) form->CloseDaly();
    });
}

void MetaForm::CloseDaly() {
    if (GameC* game = GameC::Instance()) game->SaveLoadSystem().Data().FirstGame = false;
    SetShown(DalyForm, false);
    // The panel may have been keeping the daily reward waiting, so the cards are considered again
    // once it is hidden.
    ShowArrivalCards();
}

void MetaForm::CloseNewLevel() {
    SetShown(NewLevelPanel, false);
}

void MetaForm::Play() {
    FlowerStand* stand = Stand();
    GameC* game = GameC::Instance();
    // The button does nothing until the stand's veskOnPlace is set.
    if (stand && stand->veskOnPlace && game) game->StartNewGame();
}

void MetaForm::OpenWateringPanel() {
    GameC* game = GameC::Instance();
    // The boost doubles what the flowers earn: with none earning it would be an ad for nothing.
    if (FlowerStand* stand = Stand(); stand && stand->CalculateCoinPerSeconds() <= 0) return;
    // The offer waits for level 4 and stays away while any arrival card is up. panelHeld_ is
    // tested too, because an earnings panel held back is hidden but still due to return.
    if (game && game->Level() > 3 && !Shown(DalyForm) && !panelHeld_ && !CardShown()) SetShown(WateringForm, true);
}

void MetaForm::CloseWateringPanel() {
    SetShown(WateringForm, false);
}

pb::UiImage* MetaForm::FastBuyImage() {
    pb::Button* button = FastBuy.Get();
    return button ? button->gameObject().GetComponent<pb::UiImage>() : nullptr;
}

void MetaForm::SetFastBuyVisible(bool visible) {
    if (pb::Button* button = FastBuy.Get()) button->gameObject().SetActive(visible);
}

void MetaForm::FastButton(const std::string& sprite, const std::string& cost) {
    // Despite the similar names, fastButton is only the picture, while FastBuy is the button that
    // is pressed, shown and hidden.
    if (pb::UiImage* picture = fastButton.Get()) picture->sprite = sprite;
    SetLabel(fastButtonText, cost);
}

void MetaForm::ShowNewLevel(const std::string& numberLevel) {
    SetShown(NewLevelPanel, true);
    SetLabel(NumberLevel, numberLevel);
}

} // namespace game
