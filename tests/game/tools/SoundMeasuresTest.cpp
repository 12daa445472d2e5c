// Every sound and the music rendered to WAV files as --render-sounds writes them, read back and
// measured: the bounds of docs/sound.md hold for every clip the game plays.
#include "game/core/SoundIds.h"
#include "game/tools/RenderSounds.h"
#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundMeasures, EveryClipMeetsItsBounds) {
    gametest::TempDir dir;
    ASSERT_TRUE(game::RenderSoundFiles(dir.path()));
    const std::vector<game::SoundMeasure> measures = game::MeasureSoundFiles(dir.path());
    ASSERT_EQ(measures.size(), size_t(game::SoundCollection::Count) + 1) << "every sound and the music";
    int loops = 0;
    for (const game::SoundMeasure& m : measures) {
        EXPECT_EQ(game::BoundsMissed(m), "") << m.name;
        EXPECT_GT(m.seconds, 0.02) << m.name;
        loops += m.loop;
    }
    EXPECT_EQ(loops, 1) << "the garden music is measured as a loop";
}

} // namespace
