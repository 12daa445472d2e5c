/*
 * Checks the daily reward and the welcome-back greeting, first through plain calls to their rules
 * and then through the forms in a simulated game. The screen tests move a fake clock, hide and
 * show the garden so that its forms decide again what to open, and read the outcome from the coin
 * balance, the stored text or the visible card. A garden visit starts the calendar without paying,
 * so a card needs either an earlier visit and a later day, or a calendar text written straight
 * into storage. After a restart the same stored data must lead to the same decisions.
 */
#include "engine/core/DateTime.h"
#include "engine/data/StorageSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiText.h"
#include "game/flow/MenuUI.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerBox.h"
#include "game/garden/GardenStateHooks.h"
#include "game/garden/FlowerStand.h"
#include "game/screens/DailyCalendar.h"
#include "game/screens/DailyReward.h"
#include "game/screens/DaylyForm.h"
#include "game/screens/MetaForm.h"
#include "game/screens/Skins.h"
#include "game/screens/WelcomeBackForm.h"
#include "game/services/AdsHelper.h"
#include "tests/game/screens/ScreenTestWorld.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using game::DailyCalendar;
using screentest::ScreenSetup;
using screentest::ScreenWorld;

// One step of a calendar's life: on `today`, claim, and expect the gift paid (-1: none).
struct Step {
    int64_t today;
    int paid;
};

// One named run of days. The day of the first step is also the day the calendar is started, which
// is why each run begins with a step that pays nothing.
struct DayRuleCase {
    const char* name;
    std::vector<Step> steps;
};

TEST(DailyCalendarRule, PaysOneGiftADayWhateverTheClockDoes) {
    constexpr int64_t d = 740'000; // a day in 2027
    // The calendar holds the next gift and the last day counted, and pays when today is later than
    // that day. Set back: the claim on d + 2 pays gift 1, so d - 5, d + 1 and d + 2 itself pay
    // nothing, and d + 3 pays gift 2. A gap pays one gift, not one for each day missed: after d +
    // 1 the claim on d + 4 pays gift 1. The week has gifts 0 to 6, so the eighth claim pays gift 0
    // again.
    const DayRuleCase cases[] = {
        {"the first visit pays nothing, the first gift comes the next day", {{d, -1}, {d + 1, 0}}},
        {"a second claim the same day pays nothing", {{d, -1}, {d + 1, 0}, {d + 1, -1}}},
        {"day after day through the week, which then starts again",
         {{d, -1}, {d + 1, 0}, {d + 2, 1}, {d + 3, 2}, {d + 4, 3}, {d + 5, 4}, {d + 6, 5}, {d + 7, 6}, {d + 8, 0}}},
        {"a missed day keeps the streak", {{d, -1}, {d + 1, 0}, {d + 4, 1}, {d + 5, 2}}},
        {"a clock set back pays nothing until it passes the last claim",
         {{d, -1}, {d + 1, 0}, {d + 2, 1}, {d - 5, -1}, {d + 1, -1}, {d + 2, -1}, {d + 3, 2}}},
        {"a clock a year ahead pays one day, and set right again pays nothing",
         {{d, -1}, {d + 1, 0}, {d + 366, 1}, {d + 366, -1}, {d + 2, -1}, {d + 367, 2}}},
    };
    for (const DayRuleCase& c : cases) {
        DailyCalendar calendar;
        calendar.Start(c.steps.front().today);
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            // Every step goes through the stored text, as a restart of the game would.
            calendar = DailyCalendar::FromText(calendar.ToText()).value();
            // Due is asked before Claim because a claim that pays moves the calendar on. Gift 0 is
            // a real payment, so the test is for 0 or more, not for a nonzero number.
            EXPECT_EQ(calendar.Due(s.today), s.paid >= 0) << c.name << ", step " << i;
            EXPECT_EQ(calendar.Claim(s.today), s.paid) << c.name << ", step " << i;
        }
    }
}

TEST(DailyCalendarRule, ADamagedStoredTextReadsAsNoCalendar) {
    // The text is the next gift, one space, then the last day.
    EXPECT_EQ(DailyCalendar::FromText("3 740000")->next, 3);
    EXPECT_EQ(DailyCalendar::FromText("3 740000")->lastDay, 740'000);
    // Each text breaks the form in its own way: a part is missing, the gift lies outside 0 to 6,
    // the day is negative, or there is an extra space or letter. Reading must give no calendar
    // rather than a half-read one.
    for (const char* text : {"", "x", "3", "3 ", "7 740000", "-1 740000", "3 -2", "3 740000 ", "3  740000", "3 74x"})
        EXPECT_FALSE(DailyCalendar::FromText(text).has_value()) << '"' << text << '"';
}

TEST(DailyCalendarRule, DaysAreLocalCalendarDays) {
    pb::FakeDateTimeSource clock(pb::TimeSpan::FromHours(3));
    clock.Set(2027, 1, 4, 23, 59, 0);
    const int64_t before = DailyCalendar::DayOf(pb::DateTime::Now(clock));
    // Two minutes carry 23:59 on 4 January to 00:01 on 5 January. Days counted on a clock three
    // hours behind would see 20:59 and 21:01, both on the same day, and the number would not rise.
    clock.Advance(pb::TimeSpan::FromMinutes(2));
    EXPECT_EQ(DailyCalendar::DayOf(pb::DateTime::Now(clock)), before + 1) << "local midnight starts the next day";
}

// Starts from a game whose player is not a returning one, so no calendar is stored until a test
// shows the garden.
class DailyRewardTest : public ::testing::Test {
  protected:
    DailyRewardTest() : w(ScreenSetup{.returning = false}) {}

    bool CardShown() { return w.daily->IsShown(); }
    /// The player leaves the garden and comes back (a level in between).
    void ComeBack(pb::TimeSpan later = {}) {
        // The clock moves while the garden is hidden, so the Show that follows already sees the
        // new time. With no argument the player returns at the same moment, which tests a second
        // visit on one day.
        w.garden->Hide();
        w.clock->Advance(later);
        w.garden->Show();
        w.Step();
    }
    void TapClaim() {
        // The tap goes to the button even if the card is closed, so a test can call this twice to
        // prove that the second claim pays nothing. The wait gives the claim time to finish before
        // coins and card are read.
        w.Tap(*w.daily->claimButton);
        w.StepSeconds(1.5f);
    }
    // Days count from 0 here, so Gift(0) is day one. A day past the end of the table throws
    // instead of reading beyond it.
    const game::DailyGift& Gift(int day) { return w.daily->Reward()->gifts.at(size_t(day)); }
    std::string Stored() {
        return w.world->GetSystem<pb::StorageSystem>()->store().GetString(game::DailyReward::kKey);
    }
    ScreenWorld w;
};

TEST_F(DailyRewardTest, NoCardOnTheFirstDayOneOnTheNextAndItPaysOnce) {
    w.garden->Show();
    w.Step();
    EXPECT_FALSE(CardShown()) << "a fresh game's first garden visit";
    EXPECT_FALSE(Stored().empty()) << "the first visit starts the calendar";
    ComeBack(pb::TimeSpan::FromHours(3));
    EXPECT_FALSE(CardShown()) << "the same day";

    // With the three hours before, the clock is now 27 hours past the first visit, so the calendar
    // day has changed.
    ComeBack(pb::TimeSpan::FromDays(1));
    ASSERT_TRUE(CardShown());
    pb::GameObject* today = w.daily->Cell(0);
    ASSERT_NE(today, nullptr);
    EXPECT_EQ(today->Find("Label")->GetComponent<pb::UiText>()->text, "TODAY");
    EXPECT_FALSE(today->Find("Done")->activeSelf());
    const int dayOne = Gift(0).least;
    ASSERT_GT(dayOne, 0);
    TapClaim();
    EXPECT_EQ(w.controller->Coins(), dayOne) << "day one: the least of the table while the stand earns nothing";
    EXPECT_FALSE(CardShown());
    // The card is already closed, so this tap must leave the balance as it was.
    TapClaim();
    EXPECT_EQ(w.controller->Coins(), dayOne);

    ComeBack();
    EXPECT_FALSE(CardShown()) << "claimed today";
    // Ten minutes keep the same day, so after the restart the stored calendar alone has to hold
    // the card back.
    w.Restart(pb::TimeSpan::FromMinutes(10));
    w.garden->Show();
    w.Step();
    EXPECT_FALSE(CardShown()) << "a restart the same day";
    EXPECT_EQ(w.controller->Coins(), dayOne);
}

TEST_F(DailyRewardTest, TheCardTicksClaimedDaysAndPaysOnTheEarningRate) {
    w.garden->Show();
    ComeBack(pb::TimeSpan::FromDays(1));
    TapClaim();
    // The flower is placed after the first claim, so day one is paid while nothing earns and day
    // two at a rate of 50.
    w.PutFlower(0, 50);
    ComeBack(pb::TimeSpan::FromDays(1));
    ASSERT_TRUE(CardShown());
    EXPECT_TRUE(w.daily->Cell(0)->Find("Done")->activeSelf()) << "day one is ticked";
    EXPECT_EQ(w.daily->Cell(1)->Find("Label")->GetComponent<pb::UiText>()->text, "TODAY");
    EXPECT_FALSE(w.daily->Cell(2)->Find("Done")->activeSelf());
    TapClaim();
    // The balance is both gifts together. Day two pays the larger of its least amount and its
    // seconds at the stand's rate: with a least of 100 and 10 seconds, for example, it would be
    // max(100, 50 * 10) = 500.
    EXPECT_EQ(w.controller->Coins(), Gift(0).least + std::max(Gift(1).least, 50 * Gift(1).seconds))
        << "day two: its seconds of the stand's rate";
}

TEST_F(DailyRewardTest, ClaimX2NeedsAWatchedAdOnItsOwnPlacement) {
    w.garden->Show();
    ComeBack(pb::TimeSpan::FromDays(1));
    ASSERT_TRUE(CardShown());
    // Called directly, with no ad loaded, to show that the claim is not used up: the card stays
    // open and can still be doubled below.
    w.daily->ClaimX2();
    EXPECT_EQ(w.controller->Coins(), 0) << "no ad loaded: nothing happens";
    EXPECT_TRUE(CardShown());

    w.LoadRewarded();
    w.Tap(*w.daily->claimX2Button);
    EXPECT_EQ(w.ads->RewardedPlacement, game::DailyReward::kPlacement) << "reported as the other placements are";
    EXPECT_EQ(w.controller->Coins(), 0) << "nothing before the reward";
    w.WatchAd();
    w.StepSeconds(1.5f);
    EXPECT_EQ(w.controller->Coins(), 2 * Gift(0).least);
    EXPECT_FALSE(CardShown());
}

TEST_F(DailyRewardTest, TheSeventhDayGivesASkinNotWonYetThenAGiftBox) {
    auto& store = w.world->GetSystem<pb::StorageSystem>()->store();
    // The stand needs both templates to put a gift box on a place in the second half of the test.
    w.stand->flowerTemplate = pb::TemplateRef("templates/garden/Flower.json");
    w.stand->flowerBox = pb::TemplateRef("templates/garden/FlowerBox.json");
    w.garden->Show();
    const int64_t today = game::DailyCalendar::DayOf(pb::DateTime::Now(*w.clock));
    // Gift 6 is next and the last claim was yesterday, so the seventh day is due now without
    // playing through the six before it.
    store.SetString(game::DailyReward::kKey, fmt::format("6 {}", today - 1));
    // With skin 0 already won, the first one still to win is skin 1.
    game::Skins::OpenSkin(0);
    ComeBack();
    ASSERT_TRUE(CardShown());
    EXPECT_FALSE(w.daily->claimX2Button->gameObject().activeSelf()) << "a skin comes once";
    TapClaim();
    EXPECT_TRUE(game::Skins::IsSkinOpen(1)) << "the first skin not won yet";
    EXPECT_EQ(w.controller->Coins(), 0);

    // With every skin open there is none left to give, which leads to the gift box instead.
    for (int i = 0; i < game::Skins::Count(); ++i)
        game::Skins::OpenSkin(i);
    // The claim above moved the calendar on to today, so the text is written again to make the
    // seventh day due once more.
    store.SetString(game::DailyReward::kKey, fmt::format("6 {}", today - 1));
    ComeBack();
    ASSERT_TRUE(CardShown());
    EXPECT_TRUE(w.daily->Cell(6)->Find("Gift")->activeSelf());
    TapClaim();
    ASSERT_NE(w.places[0]->Flower(), nullptr);
    EXPECT_EQ(w.places[0]->Flower()->Type(), -1) << "a gift box drops on the first free place";
    // The box waits on the shut stand and has not woken: it is not yet on the list of box
    // openings shared by every world, so it cannot be left there when this world goes.
    std::vector<game::FlowerBox*> boxes;
    // The search includes inactive objects, since the stand is shut and its box would otherwise be
    // missed.
    w.stand->gameObject().GetComponentsInChildren(boxes, true);
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(game::OpenFlowerBox::OnBoxOpen.Count(), 0u);
}

// The key structure of a JSON text: the saved record's form, without its values.
std::string FormOf(const nlohmann::json& j) {
    // Arrays give the same mark whatever they hold, so a list may grow without counting as a
    // change of form. {"a": 1, "b": [2, 3]} becomes "{a:v,b:[],}".
    if (!j.is_object()) return j.is_array() ? "[]" : "v";
    std::string out = "{";
    for (const auto& [key, value] : j.items())
        out += key + ":" + FormOf(value) + ",";
    return out + "}";
}

TEST_F(DailyRewardTest, ClaimsNeverChangeTheSavedRecordsForm) {
    auto& store = w.world->GetSystem<pb::StorageSystem>()->store();
    w.garden->Show();
    // The record is saved before any claim, so there is a form to compare with.
    w.controller->SaveLoadSystem().Save();
    const std::string before = FormOf(nlohmann::json::parse(store.GetString("Data")));
    // Eight days take the claims through the seven gifts and into the next week, so the coin days
    // and the seventh day are both covered.
    for (int day = 0; day < 8; ++day) {
        ComeBack(pb::TimeSpan::FromDays(1));
        TapClaim();
    }
    const std::string text = store.GetString("Data");
    EXPECT_EQ(FormOf(nlohmann::json::parse(text)), before);
    // The calendar has a storage key of its own, and that key must not turn up inside the record.
    EXPECT_EQ(text.find(game::DailyReward::kKey), std::string::npos);
}

TEST(WelcomeBack, ThresholdsOfTheGreeting) {
    constexpr int64_t h = 3600;
    const struct {
        // The limit is 8 hours, or 28800 seconds, and is included: 28799 is too short. A negative
        // time comes from a clock set back and greets nobody, and a first start is refused even
        // after 9 hours.
        bool firstStart;
        int64_t away;
        bool due;
    } cases[] = {{false, 8 * h - 1, false}, {false, 8 * h, true}, {false, 30 * 24 * h, true},
                 {true, 9 * h, false},      {false, 0, false},    {false, -20 * h, false}};
    for (const auto& c : cases)
        EXPECT_EQ(game::WelcomeBackForm::Due(c.firstStart, c.away), c.due) << c.firstStart << " " << c.away;
    // Hours and minutes are given below a day. From there on whole days are counted and the rest
    // is dropped: 80 hours are 3 days and 8 hours, shown as 3 days.
    EXPECT_EQ(game::WelcomeBackForm::AwayText(9 * h + 12 * 60), "You were away 9 h 12 min");
    EXPECT_EQ(game::WelcomeBackForm::AwayText(26 * h), "You were away a whole day");
    EXPECT_EQ(game::WelcomeBackForm::AwayText(80 * h), "You were away 3 days");
}

class WelcomeBackTest : public ::testing::Test {
  protected:
    /// The game ends now and starts again `away` later; the garden is then shown.
    void AwayFor(pb::TimeSpan away) {
        // The first Show starts the calendar, and the stand is saved before the restart so that
        // the time away has a beginning. The flower is placed after the restart, in the new world,
        // and before the garden is shown, so the panel finds a rate to pay on.
        w.garden->Show();
        w.stand->SaveStand();
        w.Restart(away);
        w.PutFlower(0, 16);
        w.garden->Show();
        w.Step();
    }
    bool PanelShown() { return w.garden->DalyForm->activeSelf(); }
    ScreenWorld w;
};

TEST_F(WelcomeBackTest, AfterEightHoursItGreetsThenHandsOverToTheEarningsPanel) {
    AwayFor(pb::TimeSpan::FromHours(20));
    ASSERT_TRUE(w.welcome->IsShown());
    EXPECT_FALSE(PanelShown()) << "one card at a time";
    // 20 hours are 72000 seconds, cut to 43000. At a rate of 16 that pays 43000 * 16 / 16 = 43000,
    // written short here and in full on the panel.
    EXPECT_EQ(w.welcome->coinsText->text, "43K") << "16 a second for the 43 000 s cap, a sixteenth: as the panel pays";
    EXPECT_EQ(w.welcome->awayText->text, "You were away 20 h 0 min");
    EXPECT_FALSE(w.daily->IsShown());

    w.Tap(*w.BoundButton(w.welcome->gameObject(), "WelcomeBackForm", "Continue"));
    EXPECT_FALSE(w.welcome->IsShown());
    ASSERT_TRUE(PanelShown());
    EXPECT_EQ(w.garden->coinsText->text, "43000");
    // Collecting closes the panel and lets the next card come up, so the order is greeting,
    // earnings, daily reward.
    w.garden->Collect();
    EXPECT_TRUE(w.daily->IsShown()) << "then the daily reward, the calendar having started the day before";
    EXPECT_FALSE(w.welcome->IsShown());

    w.garden->Hide();
    w.garden->Show();
    EXPECT_FALSE(w.welcome->IsShown()) << "once per start";
}

TEST_F(WelcomeBackTest, AShortAbsenceGoesStraightToThePanel) {
    // This is 28770 seconds, 30 short of the greeting's limit, yet enough to earn coins, so the
    // panel still has something to offer.
    AwayFor(pb::TimeSpan::FromHours(8) - pb::TimeSpan::FromSeconds(30));
    EXPECT_FALSE(w.welcome->IsShown());
    EXPECT_TRUE(PanelShown());
}

TEST(WelcomeBackFirstStart, NeverOnAFirstStart) {
    // Builds its own world because the fixture above uses the default setup, while this test needs
    // a player who is not returning.
    ScreenWorld w(ScreenSetup{.returning = false});
    w.garden->Show();
    w.Step();
    EXPECT_FALSE(w.welcome->IsShown());
}

} // namespace
