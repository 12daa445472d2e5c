/*
 * Runs the chest room: ShowInternal picks a skin to win and places it in one chest, then OpenChest
 * spends one saved key per chest and pays the skin or coins. hideKeys counts the keys used in the
 * current set, while chestsOpened keeps counting across sets. The shrink animation of a set's last
 * key leads through HideAllKeys to either the continue button or the ad offer. NoThanksButton puts
 * keys and chests back to their closed look before the form closes.
 */
#include "game/screens/ChestRoomForm.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/GameC.h"
#include "game/core/Saturate.h"
#include "game/garden/FlowerStand.h"
#include "game/levels/Ball.h"
#include "game/screens/CompactNumber.h"
#include "game/screens/Skins.h"
#include "game/services/AdsHelper.h"

namespace game {

namespace {

constexpr int kBonusChests = 8;
constexpr int kChestsForContinue = 8;
const glm::vec3 kOne(1.0f);
const glm::vec3 kZero(0.0f);
// Collapsed in x and y only; z stays 1.
const glm::vec3 kFlat(0.0f, 0.0f, 1.0f);

template <typename T> pb::GameObject* ObjectOf(const pb::Handle<T>& h) {
    T* c = h.Get();
    return c ? &c->gameObject() : nullptr;
}

void SetShown(pb::GameObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

void SetScale(pb::GameObject* object, glm::vec3 scale) {
    if (object) object->transform().SetLocalScale(scale);
}

// Leaves the image as it was when there is no scheme or the index is outside its icons, which
// includes -1 for no skin.
void ShowIcon(pb::UiImage* image, int skinIndex) {
    const auto& scheme = Ball::BallsScheme;
    if (!image || !scheme || skinIndex < 0 || static_cast<size_t>(skinIndex) >= scheme->SkinIcons.size())
        return;
    image->texture = scheme->SkinIcons[static_cast<size_t>(skinIndex)];
}

} // namespace

void Chest::StartAnim() {
    // Stopping the previous loop first keeps a chest at one wobble loop however often the room is
    // shown.
    StopRoutine(play_);
    play_ = StartRoutine(Play());
}

pb::Routine Chest::Play() {
    for (;;) {
        // The random wait comes before the trigger and is drawn anew each round, so the chests do
        // not wobble in step.
        co_await pb::Seconds{world().random().Range(0.0f, kMaxIdleSeconds)};
        if (pb::Animator* anim = chestAnimator.Get()) anim->SetTrigger("Play");
    }
}

std::string ChestRoomForm::CostConvert(int chestResult) {
    return CompactNumber::Chest(chestResult);
}

void ChestRoomForm::ShowInternal() {
    UIForm::ShowInternal();
    for (auto& c : chests)
        if (pb::Button* b = c.Get())
            if (Chest* chest = b->gameObject().GetComponent<Chest>()) chest->StartAnim();
    gameObject().SetActive(true);
    bonusSkin = Skins::GetNewSkin();
    // With every skin won the room has no prize to preview.
    SetShown(ObjectOf(skin), bonusSkin != -1);
    if (bonusSkin == -1) {
        bonusChest = -1;
    } else {
        ShowIcon(skin.Get(), bonusSkin);
        bonusChest = world().random().Range(0, kBonusChests);
        pb::Button* bonus = bonusChest < static_cast<int>(chests.size())
                                ? chests[static_cast<size_t>(bonusChest)].Get()
                                : nullptr;
        // The prize icon is set in advance, while the chest is still closed; OpenChest later only
        // has to scale it into view.
        if (Chest* chest = bonus ? bonus->gameObject().GetComponent<Chest>() : nullptr)
            ShowIcon(chest->skin.Get(), bonusSkin);
    }
    activeKeys = kKeysPerSet;
    chestsOpened = 0;
    SetShown(ObjectOf(continueBtn), false);
}

void ChestRoomForm::OpenChest(pb::Button& b) {
    GameC* game = GameC::Instance();
    if (!game) return;
    SaveLoadData& record = game->SaveLoadSystem().Data();
    // The saved key count decides whether a chest may open, not hideKeys, which only tracks the
    // icons on screen.
    if (record.currentActiveKeys <= 0) return;
    b.interactable = false;
    // hideKeys still holds the number of keys used before this one, so it is the index of the icon
    // to remove: the first chest takes icon 0, the third icon 2.
    if (hideKeys <= 2 && static_cast<size_t>(hideKeys) < keys.size())
        if (pb::GameObject* key = ObjectOf(keys[static_cast<size_t>(hideKeys)])) HideKey(*key);

    Chest* chest = b.gameObject().GetComponent<Chest>();
    pb::Button* bonus = bonusChest >= 0 && bonusChest < static_cast<int>(chests.size())
                            ? chests[static_cast<size_t>(bonusChest)].Get()
                            : nullptr;
    // The bonus chest is recognised by object name, so two chests sharing a name would both count
    // as the bonus.
    if (bonus && bonus->gameObject().name() == b.gameObject().name()) {
        Skins::OpenSkin(bonusSkin);
        if (chest) {
            if (pb::GameObject* body = chest->ChestObj.Get()) HideChest(*body, kOne, kZero);
            if (pb::GameObject* prize = ObjectOf(chest->skin)) HideChest(*prize, kZero, kOne);
        }
    } else {
        FlowerStand* stand = game->FlowerStand.Get();
        const int earning = stand ? stand->CalculateCoinPerSeconds() : 0;
        // Earnings of 20 per second pay 20 * 150 = 3000 coins, labelled "3K"; with no earnings the
        // reward is a flat 150. The product is formed in 64 bits so that large earnings cannot
        // overflow an int before ClampCoins.
        const int reward = ClampCoins(earning != 0 ? int64_t(earning) * kRewardSeconds : kRewardSeconds);
        game->AddCoins(reward);
        if (chest) {
            if (pb::UiText* text = chest->CoinText.Get())
                text->text = earning != 0 ? CostConvert(reward) : "150";
            if (pb::GameObject* body = chest->ChestObj.Get()) HideChest(*body, kOne, kZero);
            if (pb::GameObject* coins = chest->Coins.Get()) HideChest(*coins, kZero, kOne);
        }
    }
    // Raised after HideKey has started but before its callback can run, since Scale waits at least
    // one frame. The third key's callback therefore sees hideKeys equal to 3.
    ++hideKeys;
    ++chestsOpened;
    --record.currentActiveKeys;
    game->SaveLoadSystem().Save();
}

pb::Routine ChestRoomForm::Scale(pb::Handle<pb::GameObject> target, glm::vec3 from, glm::vec3 to, Done done) {
    float t = 0;
    while (t < 1) {
        // The target can be destroyed between frames, so it is checked on each pass; if it is gone
        // here, the routine ends without calling done.
        if (!target) co_return;
        target->transform().SetLocalScale(from + (to - from) * t);
        co_await pb::NextFrame{};
        t += world().clock().deltaTime() / time;
    }
    // The loop leaves as soon as t reaches or passes 1 without drawing that step, so the exact end
    // scale is set here.
    if (target) target->transform().SetLocalScale(to);
    if (done) done(true);
}

void ChestRoomForm::HideKey(pb::GameObject& key) {
    pb::Handle<pb::GameObject> handle(&key);
    StartRoutine(Scale(handle, kOne, kZero, [this, handle](bool) {
        // Once hidden, the icon goes back to full scale, so ShowKeys only needs to activate it.
        SetShown(handle.Get(), false);
        SetScale(handle.Get(), kOne);
        // Every key animation that ends once the set is used up starts the sequence.
        if (hideKeys == kKeysPerSet) HideAllKeys();
    }));
}

void ChestRoomForm::HideChest(pb::GameObject& object, glm::vec3 from, glm::vec3 to) {
    StartRoutine(Scale(pb::Handle<pb::GameObject>(&object), from, to, {}));
}

void ChestRoomForm::ScaleCor(pb::GameObject& object) {
    StartRoutine(Scale(pb::Handle<pb::GameObject>(&object), kZero, kOne, {}));
}

pb::Routine ChestRoomForm::HideAllKey(Done done) {
    for (auto& bg : keysBg) {
        pb::Handle<pb::GameObject> key(ObjectOf(bg));
        if (!key) continue;
        // Awaiting each shrink makes the backgrounds vanish one after another: three of them at
        // 0.3 seconds take about 0.9 seconds before done runs.
        co_await Scale(key, kOne, kZero, {});
        SetShown(key.Get(), false);
        SetScale(key.Get(), kOne);
        SetShown(ObjectOf(choseAGift), false);
    }
    if (done) done(true);
}

void ChestRoomForm::HideAllKeys() {
    StartRoutine(HideAllKey([this](bool) {
        // With three keys a set, the count here is 3 and then 6, which bring the offer, and
        // finally 9, which passes the limit of 8 and brings continue.
        if (chestsOpened > kChestsForContinue) {
            SetShown(ObjectOf(continueBtn), true);
            if (pb::GameObject* b = ObjectOf(continueBtn)) ScaleCor(*b);
            return;
        }
        SetShown(ObjectOf(getX3), true);
        ShowGetX();
    }));
}

void ChestRoomForm::ShowGetX() {
    pb::GameObject* offer = ObjectOf(getX3);
    if (!offer) return;
    StartRoutine(Scale(pb::Handle<pb::GameObject>(offer), kZero, kOne, [this](bool) {
        // The exit appears two seconds after the offer has finished growing, not after it started.
        Invoke(
            [this] {
                SetShown(noThanks.Get(), true);
                if (pb::GameObject* exit = noThanks.Get()) ScaleCor(*exit);
            },
            2.0f);
    }));
}

void ChestRoomForm::GetX3Button() {
    AdsHelper* ads = AdsHelper::Instance();
    if (!ads || !ads->IsRewardedReady("ChestRoom")) return;
    // The ad's callback may come after the form is destroyed, so it holds a handle and looks the
    // room up again instead of capturing this.
    pb::Handle<ChestRoomForm> self(this);
    ads->ShowRewarded([self](bool granted) {
        ChestRoomForm* room = self.Get();
        GameC* game = GameC::Instance();
        if (!granted || !room || !game) return;
        // Restarting at 0 makes the next chests use up the icons from the first again;
        // chestsOpened is left alone because it counts the whole visit.
        room->hideKeys = 0;
        room->ShowKeys();
        room->HideOffer();
        int& keys = game->SaveLoadSystem().Data().currentActiveKeys;
        keys = SaturatingAdd(keys, kKeysPerSet);
        game->SaveLoadSystem().Save();
    });
}

void ChestRoomForm::ShowKeys() {
    for (auto& bg : keysBg)
        SetShown(ObjectOf(bg), true);
    for (auto& key : keys)
        SetShown(ObjectOf(key), true);
}

void ChestRoomForm::HideOffer() {
    for (pb::GameObject* o : {noThanks.Get(), ObjectOf(getX3)}) {
        SetShown(o, false);
        SetScale(o, kFlat);
    }
}

void ChestRoomForm::NoThanksButton(int j) {
    HideOffer();
    ShowKeys();
    hideKeys = 0;
    // Chests become tappable again with their bodies at full size and both kinds of reward scaled
    // to nothing, undoing what OpenChest did.
    for (auto& c : chests) {
        pb::Button* b = c.Get();
        if (!b) continue;
        b->interactable = true;
        if (Chest* chest = b->gameObject().GetComponent<Chest>()) {
            SetScale(ObjectOf(chest->skin), kZero);
            SetScale(chest->Coins.Get(), kZero);
            SetScale(chest->ChestObj.Get(), kOne);
        }
    }
    CloseExt(j == 0 ? CloseAction::No : CloseAction::Yes);
}

} // namespace game
