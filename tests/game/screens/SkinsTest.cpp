/*
 * Checks the random draws among won and unwon skins, and that the won set, a bit mask in the
 * record, survives a restart.
 */
#include "game/screens/Skins.h"
#include "tests/game/screens/ScreenTestWorld.h"

#include <gtest/gtest.h>
#include <set>

namespace {

using game::Skins;
using screentest::ScreenWorld;

TEST(Skins, ChooseSkinDrawsOnlyWonSkins) {
    ScreenWorld w;
    EXPECT_EQ(Skins::ChooseSkin(), -1) << "no skin won";
    Skins::OpenSkin(2);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Skins::ChooseSkin(), 2);
    Skins::OpenSkin(0);
    std::set<int> seen;
    // Were both skins equally likely, sixty draws would miss one with a chance of only 2^-59.
    for (int i = 0; i < 60; ++i)
        seen.insert(Skins::ChooseSkin());
    EXPECT_EQ(seen, (std::set<int>{0, 2}));
}

TEST(Skins, GetNewSkinDrawsOnlyClosedSkinsUntilNoneIsLeft) {
    ScreenWorld w;
    Skins::OpenSkin(1);
    Skins::OpenSkin(3);
    std::set<int> seen;
    for (int i = 0; i < 60; ++i)
        seen.insert(Skins::GetNewSkin());
    EXPECT_EQ(seen, (std::set<int>{0, 2}));
    Skins::OpenSkin(0);
    Skins::OpenSkin(2);
    EXPECT_EQ(Skins::GetNewSkin(), -1);
}

TEST(Skins, AWonSkinIsSavedAtOnce) {
    ScreenWorld w;
    Skins::OpenSkin(3);
    w.Restart();
    EXPECT_TRUE(Skins::IsSkinOpen(3));
    EXPECT_FALSE(Skins::IsSkinOpen(2));
    EXPECT_EQ(w.Record().Skins, 0b1000);
    // 35 wraps to 35 - 32 = 3, the skin opened above.
    EXPECT_TRUE(Skins::IsSkinOpen(35)) << "indices wrap at the 32 bits of the set";
}

} // namespace
