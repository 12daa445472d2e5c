// Quitting at any frame of a merge keeps the flowers as before or after it, never fewer.
#include "engine/data/StorageSystem.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "tests/game/garden/GardenTestWorld.h"

#include <gtest/gtest.h>

namespace gardentest {
namespace {

/// The stand's worth as a quit leaves it in the store: Σ (type + 1) · 100 · 2^stage over the
/// flowers of the record. A merge keeps it: two of stage s are worth one of stage s + 1.
int64_t StoredWorth(GardenWorld& g, int* flowers) {
    game::SaveLoadData stored;
    const std::string text = g.world->GetSystem<pb::StorageSystem>()->store().GetString("Data");
    EXPECT_TRUE(game::SaveLoadData::FromJson(text, stored).ok);
    int64_t worth = 0;
    *flowers = 0;
    for (const game::ShopSaver& f : stored.Flowers)
        if (f.earning != 0) {
            worth += int64_t(f.Type + 1) * 100 << f.Stage;
            ++*flowers;
        }
    return worth;
}

struct QuitCase {
    const char* what;
    bool known; // the pair merged before: the short merge, else the 3 s reveal
    int frames; // a little longer than the merge takes
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.what; }

class QuitDuringMerge : public ::testing::TestWithParam<QuitCase> {};

TEST_P(QuitDuringMerge, EveryFrameKeepsTheFlowersAsBeforeOrAfter) {
    const QuitCase c = GetParam();
    GardenWorld g;
    g.Open();
    if (c.known) g.Record().margeStage[2] = 1 << 3;
    g.Put(0, 2, 3, 40);
    g.Put(1, 2, 3, 40);
    g.Put(2, 1, 0, 3); // a bystander
    g.stand->SaveStand();
    int flowers = 0;
    const int64_t before = StoredWorth(g, &flowers);
    ASSERT_EQ(flowers, 3);

    game::Flower* dragged = g.At(0);
    dragged->transform().SetLocalPosition(g.PlacePosition(1) + glm::vec3(0.2f, 0.1f, -1.5f));
    dragged->DropFigure();
    bool merged = false;
    for (int frame = 0; frame <= c.frames; ++frame) {
        SCOPED_TRACE(frame);
        g.stand->SaveOnQuit();
        EXPECT_EQ(StoredWorth(g, &flowers), before);
        EXPECT_TRUE(flowers == 3 || flowers == 2) << "as before the merge or after it";
        merged = merged || flowers == 2;
        g.Step();
    }
    EXPECT_TRUE(merged);
    ASSERT_NE(g.At(1), nullptr);
    EXPECT_EQ(g.At(1)->Stage(), 4);
    EXPECT_EQ(g.At(0), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Merges, QuitDuringMerge,
                         ::testing::Values(QuitCase{"the reveal of a first merge", false, 240},
                                           QuitCase{"a known merge", true, 60}),
                         [](const auto& info) { return info.param.known ? "Known" : "Reveal"; });

} // namespace
} // namespace gardentest
