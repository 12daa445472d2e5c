/*
 * Draws the week of gifts as seven cells and runs a claim from the tap to the closing of the card.
 * The amounts and the calendar belong to the DailyReward component on the same object; this form
 * asks it again at every Refresh() and keeps only display state. Both claim buttons end in Paid(),
 * which locks the card through closing_, redraws it and starts CloseAfterTick(). That routine
 * lands the tick, closes the card and tells the garden screen, which may have another card to
 * show. ShowInternal() clears the lock for the next showing.
 */
#include "game/screens/DaylyForm.h"

#include "engine/core/Translate.h"
#include "engine/data/Templates.h"
#include "engine/render/Color.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/levels/Ball.h"
#include "game/screens/CompactNumber.h"
#include "game/screens/DailyReward.h"
#include "game/screens/MetaForm.h"
#include "game/services/AdsHelper.h"
#include "game/core/GameServices.h"

#include <cmath>
#include <fmt/format.h>

namespace game {

namespace {

constexpr float kCellWidth = 200;
constexpr float kCellHeight = 260;
constexpr float kGap = 20;
constexpr float kTickSeconds = 0.3f;
// Counted from the start of the tick, so it includes kTickSeconds and must not be shorter.
constexpr float kCloseSeconds = 0.9f;

// Four days on the top row, three below with the seventh as wide as two.
glm::vec4 CellPlace(int day) {
    // Places are cell centres measured from the middle of the grid. The step is 220 and the row
    // offset 140, so day 0 sits at x -330 and day 3 at 330. Day 6 is centred at 220 and 420 wide,
    // spanning 10 to 430, exactly the two right-hand columns above it.
    const float step = kCellWidth + kGap;
    const float row = kCellHeight / 2 + kGap / 2;
    if (day < 4) return {(float(day) - 1.5f) * step, row, kCellWidth, kCellHeight};
    if (day < 6) return {(float(day - 4) - 1.5f) * step, -row, kCellWidth, kCellHeight};
    return {step, -row, 2 * kCellWidth + kGap, kCellHeight};
}

// Gives null when the cell, the named child or its component is missing, so a cell template may
// leave a part out and callers just skip it.
template <typename T> T* Part(pb::GameObject* cell, const char* name) {
    pb::GameObject* o = cell ? cell->Find(name) : nullptr;
    return o ? o->GetComponent<T>() : nullptr;
}

void ShowPart(pb::GameObject* cell, const char* name, bool shown) {
    if (pb::GameObject* o = cell ? cell->Find(name) : nullptr) o->SetActive(shown);
}

void Tint(pb::GameObject* cell, const char* name, uint32_t rgb) {
    // A null name means the image on the cell itself, and in that case the cell must exist.
    if (pb::UiImage* image = name ? Part<pb::UiImage>(cell, name) : cell->GetComponent<pb::UiImage>())
        image->color = pb::Hex(rgb);
}

} // namespace

DailyReward* DaylyForm::Reward() {
    return gameObject().GetComponent<DailyReward>();
}

pb::GameObject* DaylyForm::Cell(int day) {
    BuildCells();
    return day >= 0 && size_t(day) < cells_.size() ? cells_[size_t(day)].Get() : nullptr;
}

void DaylyForm::BuildCells() {
    // The cells are built once and kept for later showings. With no template or parent set nothing
    // is built, and Cell() then returns null.
    if (!cells_.empty() || dayCell.empty()) return;
    pb::GameObject* parent = days.Get();
    if (!parent) return;
    for (int day = 0; day < DailyCalendar::kDays; ++day) {
        pb::GameObject* cell = pb::Instantiate(world(), dayCell, parent, parent->transform().position());
        if (!cell) return;
        cell->SetName(fmt::format("Day{}", day + 1));
        if (auto* rect = cell->GetComponent<pb::UiRect>()) {
            const glm::vec4 at = CellPlace(day);
            rect->anchoredPosition = {at.x, at.y};
            rect->sizeDelta = {at.z, at.w};
        }
        cells_.emplace_back(cell);
    }
}

void DaylyForm::ShowInternal() {
    UIForm::ShowInternal();
    closing_ = false;
    pulse_ = 0;
    BuildCells();
    Refresh(false);
    // Paid() greys both buttons out, so each showing has to make them pressable again.
    for (pb::Button* b : {claimButton.Get(), claimX2Button.Get()})
        if (b) b->interactable = true;
}

void DaylyForm::Refresh(bool claimedNow) {
    DailyReward* reward = Reward();
    if (!reward) return;
    const DailyCalendar calendar = reward->Calendar();
    const bool due = calendar.Due(reward->Today());
    const int rate = reward->EarningRate();
    // Right after a claim the calendar has moved on: the day just paid is the one to tick.
    const int claimed = claimedNow ? (calendar.next == 0 ? DailyCalendar::kDays : calendar.next) : calendar.next;
    // The cell to highlight, or -1 when nothing waits. With next at 3 and a gift due, days 0 to 2
    // are ticked and today_ is 3; just after that claim next is 4, so day 3 is ticked and stays
    // highlighted. After the seventh day next has wrapped to 0, which is read as 7 claimed, making
    // today_ 6.
    today_ = claimedNow ? claimed - 1 : due ? calendar.next : -1;
    for (int day = 0; day < int(cells_.size()); ++day) {
        pb::GameObject* cell = cells_[size_t(day)].Get();
        if (!cell) continue;
        const DailyReward::Offer offer = reward->OfferFor(day, rate);
        const bool done = day < claimed;
        const bool today = day == today_;
        if (auto* label = Part<pb::UiText>(cell, "Label"))
            label->text = today && !claimedNow ? pb::Tr("TODAY") : pb::TrFormat("DAY {}", day + 1);
        const bool coins = offer.kind == DailyGift::Kind::Coins;
        ShowPart(cell, "Coin", coins);
        ShowPart(cell, "Skin", offer.skin >= 0);
        ShowPart(cell, "Gift", offer.GiftBox());
        if (auto* skin = Part<pb::UiImage>(cell, "Skin"); skin && offer.skin >= 0 && Ball::BallsScheme &&
                                                          size_t(offer.skin) < Ball::BallsScheme->SkinIcons.size())
            skin->texture = Ball::BallsScheme->SkinIcons[size_t(offer.skin)];
        if (auto* amount = Part<pb::UiText>(cell, "Amount"))
            amount->text = coins               ? CompactNumber::Chest(offer.coins)
                           : offer.skin >= 0 ? pb::Tr("NEW BALL")
                                             : pb::Tr("GIFT BOX");
        ShowPart(cell, "Done", done);
        // Today's colours win over the claimed ones, so the day just paid keeps its highlight
        // under the tick.
        Tint(cell, nullptr, today ? 0xFFB300 : done ? 0xBFE3B4 : 0xEADBC8);
        Tint(cell, "Face", today ? 0xFFF1BF : done ? 0xEEF8EA : 0xFFFDF8);
        // Update() may have left a cell in mid-breath, and it stops touching the cells once the
        // card is closing.
        cell->transform().SetLocalScale(glm::vec3(1));
    }
    // Right after a claim the buttons stay where they were (greyed) until the card closes.
    if (pb::Button* x2 = claimX2Button.Get(); x2 && !claimedNow) {
        // A skin comes once: there is nothing to double.
        const DailyReward::Offer offer = reward->OfferFor(calendar.next, rate);
        // A skin day that has turned into a gift box can still be doubled, as Claim() drops one
        // box for each time.
        x2->gameObject().SetActive(due && !(offer.kind == DailyGift::Kind::Skin && offer.skin >= 0));
    }
}

void DaylyForm::Update() {
    // Also keeps quiet when no day is highlighted or the cells were not built.
    if (closing_ || today_ < 0 || size_t(today_) >= cells_.size()) return;
    // Today's cell breathes, so the eye finds it first.
    pulse_ += world().clock().unscaledDeltaTime();
    // The size swings between 0.965 and 1.035, one breath taking about 1.6 seconds of unscaled
    // time.
    if (pb::GameObject* cell = cells_[size_t(today_)].Get())
        cell->transform().SetLocalScale(glm::vec3(1.0f + 0.035f * std::sin(pulse_ * 4.0f)));
}

void DaylyForm::Claim() {
    DailyReward* reward = Reward();
    // The reward's Claim() comes last in the test because it pays: it must not run while the card
    // is closing, and a false from it means nothing was due.
    if (closing_ || !reward || !reward->Claim(1)) return;
    Paid();
}

void DaylyForm::ClaimX2() {
    AdsHelper* ads = AdsHelper::Instance();
    if (closing_ || !ads || !ads->IsRewardedReady(DailyReward::kPlacement)) return;
    // The ad may outlast this form, so the callback holds a handle and looks the form up again.
    pb::Handle<DaylyForm> self(this);
    ads->ShowRewarded([self](bool granted) {
        DaylyForm* form = self.Get();
        DailyReward* reward = form ? form->Reward() : nullptr;
        // Checked afresh after the ad, since the plain claim may have been made meanwhile; the
        // gift is paid only if the ad granted it and the day is still due.
        if (!granted || !reward || form->closing_ || !reward->Claim(2)) return;
        form->Paid();
    });
}

void DaylyForm::Paid() {
    closing_ = true;
    for (pb::Button* b : {claimButton.Get(), claimX2Button.Get()})
        if (b) b->interactable = false;
    // Must come before the sound and the routine, as both use the today_ it sets to the day just
    // paid.
    Refresh(true);
    PlaySound(today_ == DailyCalendar::kDays - 1 ? SoundCollection::level_up : SoundCollection::score_add_04);
    StartRoutine(CloseAfterTick());
}

pb::Routine DaylyForm::CloseAfterTick() {
    pb::GameObject* cell = Cell(today_);
    pb::GameObject* tick = cell ? cell->Find("Done") : nullptr;
    // The routine runs over many frames, so it looks the tick up through a handle each time in
    // case the object is gone.
    pb::Handle<pb::GameObject> tickHandle(tick);
    for (float t = 0; t < kTickSeconds; t += world().clock().unscaledDeltaTime()) {
        // The tick lands with a little overshoot.
        const float u = t / kTickSeconds;
        // Grows to 1.2 over the first 70% of the time and settles to 1 over the rest: half-way up,
        // at u 0.35, the scale is 0.6, and at u 0.85 it is 1.1.
        const float s = u < 0.7f ? 1.2f * u / 0.7f : 1.2f - 0.2f * (u - 0.7f) / 0.3f;
        if (pb::GameObject* o = tickHandle.Get()) o->transform().SetLocalScale(glm::vec3(s));
        co_await pb::NextFrame{};
    }
    // The loop ends on a frame boundary, rarely at exactly full time, so the final size is set
    // outright.
    if (pb::GameObject* o = tickHandle.Get()) o->transform().SetLocalScale(glm::vec3(1));
    co_await pb::RealSeconds{kCloseSeconds - kTickSeconds};
    // Closed before the garden is told, because ShowArrivalCards() shows nothing while CardShown()
    // still counts this card.
    Close();
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    if (MetaForm* garden = menu ? menu->MetaForm.Get() : nullptr) garden->CardClosed();
}

} // namespace game
