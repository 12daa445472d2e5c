/*
 * Plays the chest room through simulated taps and checks the coins, keys, skins and buttons that
 * result. The fixture owns a screen world, and its helpers reach the room, its chests and its
 * buttons through that world. A test enters with three keys, opens chests by index, and waits for
 * the key strip to fold away before it looks at the offer, exit or continue button. Balances are
 * read from the controller, while keys are read from the record.
 */
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/State.h"
#include "game/flow/ChestRoomState.h"
#include "game/flow/MetaGameState.h"
#include "game/screens/ChestRoomForm.h"
#include "game/core/Saturate.h"
#include "game/screens/Skins.h"
#include "tests/game/screens/ScreenTestWorld.h"

#include <gtest/gtest.h>

namespace {

using game::ChestRoomForm;
using game::Skins;
using game::State;
using screentest::ScreenWorld;

// A null object counts as not shown, so a false result does not prove that the object exists.
bool Shown(pb::GameObject* o) {
    return o && o->activeSelf();
}

class ChestRoomTest : public ::testing::Test {
  protected:
    // Skins and keys are set before the state starts, because the room settles its bonus chest and
    // skin on entry. Pass false to leave skins unwon, so that a bonus can be offered.
    void Enter(bool allSkinsWon = true) {
        if (allSkinsWon)
            for (int i = 0; i < w.setup.skins; ++i)
                Skins::OpenSkin(i);
        w.Record().currentActiveKeys = 3;
        State::Start<game::ChestRoomState>();
        w.Step();
    }
    pb::Button& Chest(int i) { return *room().chests[static_cast<size_t>(i)]; }
    game::Chest& Inside(int i) { return *Chest(i).gameObject().GetComponent<game::Chest>(); }
    void Open(int i) { w.Tap(Chest(i)); }
    // The third key's hide, the key strip folding away, the offer growing and its 2 s pause.
    void WaitForKeysUsedUp() { w.StepSeconds(0.3f * 5 + 2.5f); }
    ChestRoomForm& room() { return *w.room; }
    pb::GameObject* Offer() { return &room().getX3->gameObject(); }
    pb::GameObject* Exit() { return room().noThanks.Get(); }
    pb::GameObject* Continue() { return &room().continueBtn->gameObject(); }

    ScreenWorld w;
};

TEST_F(ChestRoomTest, WithNothingEarnedEveryChestHoldsOneHundredFifty) {
    Enter();
    EXPECT_EQ(room().bonusChest, -1) << "every skin is won: no bonus chest";
    EXPECT_FALSE(Shown(&room().skin->gameObject())) << "and no prize to preview";
    // Chests are taken out of order, so the reward cannot hang on position: 3 x 150 = 450.
    for (int i : {4, 0, 8})
        Open(i);
    EXPECT_EQ(w.controller->Coins(), 450);
    for (int i : {4, 0, 8}) {
        EXPECT_EQ(Inside(i).CoinText->text, "150");
        EXPECT_FALSE(Chest(i).interactable);
    }
    EXPECT_EQ(w.Record().currentActiveKeys, 0);
}

TEST_F(ChestRoomTest, AChestHoldsOneHundredFiftySecondsOfTheGardensEarnings) {
    // The two flowers earn 5 + 7 = 12 a second, and 12 x 150 = 1800, which the chest's label
    // shortens to 1.8K.
    w.PutFlower(0, 5);
    w.PutFlower(3, 7);
    Enter();
    Open(2);
    EXPECT_EQ(w.controller->Coins(), 1800);
    EXPECT_EQ(Inside(2).CoinText->text, "1.8K");
}

TEST_F(ChestRoomTest, TheBonusChestGivesANewSkinAndNoCoins) {
    Skins::OpenSkin(1);
    Enter(false);
    const int skin = room().bonusSkin;
    const int chest = room().bonusChest;
    ASSERT_NE(skin, -1);
    EXPECT_TRUE(Shown(&room().skin->gameObject()));
    EXPECT_NE(skin, 1) << "a skin not won yet";
    // These bounds stop the test before -1 could be used as an index. They also keep the bonus out
    // of the ninth chest, index 8.
    ASSERT_GE(chest, 0);
    ASSERT_LT(chest, 8);
    Open(chest);
    EXPECT_EQ(w.controller->Coins(), 0);
    EXPECT_TRUE(Skins::IsSkinOpen(skin));
    w.StepSeconds(0.5f);
    EXPECT_EQ(Inside(chest).skin->transform().localScale(), glm::vec3(1.0f)) << "the skin shows";
    EXPECT_EQ(Inside(chest).ChestObj->transform().localScale(), glm::vec3(0.0f, 0.0f, 0.0f));

    // The room is left by a direct call, with two of the three keys still unspent.
    room().NoThanksButton(0);
    w.Restart();
    EXPECT_TRUE(Skins::IsSkinOpen(skin)) << "saved at once";
    Enter(false);
    EXPECT_FALSE(Skins::IsSkinOpen(room().bonusSkin)) << "the next visit offers another skin";
}

TEST_F(ChestRoomTest, AChestTappedWithoutAKeyStaysClosed) {
    Enter();
    for (int i : {0, 1, 2})
        Open(i);
    // The fourth tap comes with no key left, so the balance stays at 3 x 150 and the chest can
    // still be tapped later.
    Open(3);
    EXPECT_EQ(w.controller->Coins(), 450);
    EXPECT_TRUE(Chest(3).interactable);
    EXPECT_EQ(Inside(3).ChestObj->transform().localScale(), glm::vec3(1.0f));
}

TEST_F(ChestRoomTest, ThreeKeySetsOpenEveryChestAndThenOnlyContinueRemains) {
    Enter();
    w.LoadRewarded();
    // Set 0 opens chests 0 to 2, set 1 opens 3 to 5 and set 2 opens 6 to 8.
    for (int set = 0; set < 3; ++set) {
        for (int i = 0; i < 3; ++i)
            Open(set * 3 + i);
        WaitForKeysUsedUp();
        // After the last set no closed chest is left to spend keys on, so the offer is not
        // expected.
        if (set == 2) break;
        EXPECT_TRUE(Shown(Offer())) << "set " << set;
        EXPECT_TRUE(Shown(Exit())) << "set " << set;
        w.Tap(*room().getX3);
        w.WatchAd();
        EXPECT_EQ(w.Record().currentActiveKeys, 3);
        EXPECT_FALSE(Shown(Offer()));
        EXPECT_FALSE(Shown(Exit()));
        for (auto& key : room().keys)
            EXPECT_TRUE(Shown(&key->gameObject()));
    }
    EXPECT_EQ(room().chestsOpened, 9);
    EXPECT_EQ(w.controller->Coins(), 9 * 150);
    EXPECT_TRUE(Shown(Continue()));
    EXPECT_FALSE(Shown(Offer()));
    EXPECT_FALSE(Shown(Exit()));

    w.Tap(*room().continueBtn);
    EXPECT_TRUE(State::CurrentIs<game::MetaGameState>());
    EXPECT_FALSE(room().IsShown());
}

TEST_F(ChestRoomTest, LeavingResetsTheRoomForTheNextVisit) {
    Enter();
    for (int i : {0, 1, 2})
        Open(i);
    // The exit button has to be up before it can be tapped.
    WaitForKeysUsedUp();
    w.Tap(*static_cast<pb::GameObject*>(Exit())->GetComponent<pb::Button>());
    EXPECT_FALSE(room().IsShown());
    EXPECT_EQ(room().CloseAction, game::CloseAction::No);
    EXPECT_EQ(room().hideKeys, 0);
    for (int i : {0, 1, 2}) {
        EXPECT_TRUE(Chest(i).interactable);
        EXPECT_EQ(Inside(i).ChestObj->transform().localScale(), glm::vec3(1.0f));
        EXPECT_EQ(Inside(i).Coins->transform().localScale(), glm::vec3(0.0f));
    }
    for (auto& bg : room().keysBg)
        EXPECT_TRUE(Shown(&bg->gameObject()));
}

} // namespace

TEST_F(ChestRoomTest, ARichGardensChestFillsTheBalanceToTheCapAndNoFurther) {
    // 150 seconds of this stand's rate is far past the int range.
    w.PutFlower(0, 900'000'000);
    // The summed rate, 1,800,000,000, still fits a 32-bit int; multiplied by 150 it becomes
    // 270,000,000,000, which does not.
    w.PutFlower(1, 900'000'000);
    Enter();
    // Starting five below the cap, the first chest has to be cut short, and the next two meet a
    // balance that is already full.
    w.controller->SetCoins(game::kMaxCoins - 5);
    for (int i : {0, 1, 2}) {
        Open(i);
        EXPECT_EQ(w.controller->Coins(), game::kMaxCoins) << "chest " << i;
    }
    EXPECT_EQ(w.Record().Coins, game::kMaxCoins);
}
