/*
 * Keeps the week of gifts: it reads what each day pays, remembers in the key-value store which day
 * comes next, and pays a claimed day as coins, a skin or boxes on the flower stand. Calendar()
 * reads the stored text afresh each time, so a change to the copy it returns counts only once
 * Store() has written it back. Arrive() starts the calendar, OfferFor() works out a day without
 * changing anything, and Claim() pays from that same offer.
 */
#include "game/screens/DailyReward.h"

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/DataValue.h"
#include "engine/data/StorageSystem.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/core/Saturate.h"
#include "game/garden/FlowerStand.h"
#include "game/screens/Skins.h"

#include <algorithm>
#include <fmt/format.h>
#include <limits>

namespace game {

std::vector<DailyGift> LoadDailyGifts(const std::string& file, const std::string& name) {
    const pb::DataDocument doc = pb::DataDocument::Load(file, name);
    std::vector<DailyGift> out;
    // An error raised while reading a day gets the table's name and "days" as its place if it has
    // none yet, then travels on to the caller, so a half-read week is never returned.
    try {
        const pb::DataValue days = doc.root().Get("days");
        if (!days.IsArray()) days.Expected("an array of seven days");
        if (days.Size() != size_t(DailyCalendar::kDays))
            days.Fail(fmt::format("names {} days; the week has {}", days.Size(), DailyCalendar::kDays));
        for (size_t i = 0; i < days.Size(); ++i) {
            const pb::DataValue d = days.At(i);
            DailyGift g;
            // A day with no gift entry is a coin day. A skin day must still carry valid seconds
            // and least, although OfferFor uses neither for it.
            const std::string kind = d.Has("gift") ? d.Get("gift").AsString() : "coins";
            if (kind == "skin")
                g.kind = DailyGift::Kind::Skin;
            else if (kind != "coins")
                d.Get("gift").Fail("is neither \"coins\" nor \"skin\"");
            g.seconds = d.Get("seconds").AsInt();
            g.least = d.Get("least").AsInt();
            if (g.seconds < 0 || g.least < 1)
                d.Fail("needs seconds of 0 or more and least of 1 or more, so the day pays something");
            out.push_back(g);
        }
    } catch (pb::DataError& e) {
        e.SetPlaceIfUnknown(name, "days");
        throw;
    }
    return out;
}

namespace {

pb::KeyValueStore* StoreOf(pb::World& world) {
    auto* storage = world.GetSystem<pb::StorageSystem>();
    return storage ? &storage->store() : nullptr;
}

/// The skin a skin day shows and gives: the first not won yet, so the card and the claim agree.
int FirstSkinNotWon() {
    for (int i = 0; i < Skins::Count(); ++i)
        if (!Skins::IsSkinOpen(i)) return i;
    // With every skin won, -1 makes Offer::GiftBox() true and the day gives a box instead.
    return -1;
}

} // namespace

int64_t DailyReward::Today() const {
    return DailyCalendar::DayOf(pb::DateTime::Now(world().dateTime()));
}

DailyCalendar DailyReward::Calendar() const {
    pb::KeyValueStore* store = StoreOf(world());
    if (!store) return {};
    // A damaged value starts the calendar afresh: that pays nothing until tomorrow.
    return DailyCalendar::FromText(store->GetString(kKey)).value_or(DailyCalendar{});
}

void DailyReward::Store(const DailyCalendar& calendar) const {
    if (pb::KeyValueStore* store = StoreOf(world()))
        store->SetString(kKey, calendar.ToText());
}

bool DailyReward::Arrive() {
    DailyCalendar calendar = Calendar();
    const int64_t today = Today();
    // Only an unstarted calendar is written, so arriving again the same day neither restarts it
    // nor uses up the gift.
    if (!calendar.Started()) {
        calendar.Start(today);
        Store(calendar);
    }
    return calendar.Due(today);
}

int DailyReward::EarningRate() const {
    GameC* game = GameC::Instance();
    FlowerStand* stand = game ? game->FlowerStand.Get() : nullptr;
    return stand ? std::max(stand->CalculateCoinPerSeconds(), 0) : 0;
}

DailyReward::Offer DailyReward::OfferFor(int day, int rate) const {
    Offer o;
    o.day = day;
    // A day outside the loaded table gives an offer of 0 coins instead of reading past the end.
    if (day < 0 || size_t(day) >= gifts.size()) return o;
    const DailyGift& g = gifts[size_t(day)];
    o.kind = g.kind;
    if (g.kind == DailyGift::Kind::Skin) {
        o.skin = FirstSkinNotWon();
        return o;
    }
    // The product is taken in 64 bits before clamping, so a high rate cannot overflow. At a rate
    // of 5 with seconds 600 and least 1000 the day pays 3000; at a rate of 0 it pays the 1000.
    o.coins = ClampToInt(std::max<int64_t>(g.least, int64_t(std::max(rate, 0)) * g.seconds));
    return o;
}

bool DailyReward::Claim(int times) {
    DailyCalendar calendar = Calendar();
    const int64_t today = Today();
    // Read before calendar.Claim() moves next on, so the offer and the log line name the day being
    // paid.
    const int day = calendar.next;
    if (!calendar.Due(today)) return false;
    const Offer offer = OfferFor(day, EarningRate());
    calendar.Claim(today);
    // The calendar moves first: a second tap, or a crash half-way, never pays the day twice.
    Store(calendar);
    GameC* game = GameC::Instance();
    if (!game) return true;
    times = std::max(times, 1);
    if (offer.kind == DailyGift::Kind::Skin && offer.skin >= 0) {
        Skins::OpenSkin(offer.skin);
    } else if (offer.GiftBox()) {
        if (FlowerStand* stand = game->FlowerStand.Get()) {
            // The box of the last flower bought drops on a free place, as a purchase does; with
            // the stand full the carrier brings it when a place frees up.
            const LastFlower f = stand->lastFlower;
            for (int i = 0; i < times; ++i)
                stand->Spawn(f.Type, f.Stage, std::max(f.Earing, 1), !stand->CheckFreePlace());
        }
    } else {
        // Widened first, because doubling a clamped amount may not fit an int.
        game->AddCoins(int64_t(offer.coins) * times);
    }
    game->SaveLoadSystem().Save();
    pb::log::Info("Daily reward: day {} claimed{}", day + 1, times > 1 ? " twice over" : "");
    return true;
}

} // namespace game
