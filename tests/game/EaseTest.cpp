/*
 * Checks the easing curves at known points and the bounce curve at the joints between its pieces.
 */
#include "game/core/EaseHelper.h"

#include <gtest/gtest.h>

using game::EaseHelper;
using game::EaseType;

// The bounce at 0.2 is 7.5625 × 0.2² = 0.3025. The elastic curve ends slightly above 1, and an
// unknown ease type returns its input unchanged.
TEST(Ease, KnownValues) {
    struct Case {
        EaseType ease;
        float x, expected;
    } cases[] = {
        {EaseType::easeNone, 0.5f, 0.5f},
        {EaseType::easeInOutSine, 0.5f, 0.5f},
        {EaseType::easeOutBounce, 1.0f, 1.0f},
        {EaseType::easeOutBounce, 0.2f, 0.3025f},
        {EaseType::easeInOutSine, 0.0f, 0.0f},
        {EaseType::easeOutElastic, 0.0f, 0.0f},
        {EaseType::easeOutElastic, 1.0f, 1.000488f},
        {static_cast<EaseType>(42), 0.7f, 0.7f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(EaseHelper::EaseValue(c.x, c.ease), c.expected, 1e-5f) << int(c.ease) << " at " << c.x;
}

TEST(Ease, BounceIsContinuousAcrossItsSegments) {
    // The pieces meet at 4/11, 8/11 and 10/11; a wrong offset in one would show as a jump there.
    for (float edge : {0.36363637f, 0.72727275f, 0.9090909f}) {
        const float before = EaseHelper::easeOutBounce(edge - 1e-4f);
        const float after = EaseHelper::easeOutBounce(edge + 1e-4f);
        EXPECT_NEAR(before, after, 2e-3f) << edge;
    }
}
