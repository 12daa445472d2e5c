/*
 * Pins down how a time becomes a value: curves hold their end values outside the keys, return a
 * key's value exactly at its time, and ease, step or run straight between keys. Clips map play
 * time to local time by wrap mode and take their length from their content. A key's interpolation
 * rules the span that follows it, which is why the last key can often be added without one.
 */
#include "engine/anim/AnimationClip.h"

#include <gtest/gtest.h>

using namespace pb;

namespace {

struct InterpCase {
    const char* name;
    Interp interp;
    float t;
    float expected;
};

// Keys at awkward times and values, so that a formula which is only close at the ends shows.
constexpr float kT0 = 0.1f, kT1 = 0.7f;
constexpr float kV0 = 0.3f, kV1 = 1.7f;

} // namespace

TEST(AnimationCurve, InterpolatesAndHitsEveryKeyExactly) {
    const InterpCase cases[] = {
        {"linear before", Interp::Linear, 0.0f, kV0},
        {"linear at first key", Interp::Linear, kT0, kV0},
        {"linear at last key", Interp::Linear, kT1, kV1},
        {"linear after", Interp::Linear, 2.0f, kV1},
        {"smooth at first key", Interp::Smooth, kT0, kV0},
        {"smooth at last key", Interp::Smooth, kT1, kV1},
        {"constant at first key", Interp::Constant, kT0, kV0},
        {"constant just before the next key", Interp::Constant, kT1 - 1e-4f, kV0},
        {"constant at last key", Interp::Constant, kT1, kV1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AnimationCurve curve("", "Test.value");
        // Only the first key gets the case's mode; it alone decides the span between the two.
        curve.AddKey(kT0, kV0, c.interp).AddKey(kT1, kV1);
        EXPECT_EQ(curve.Evaluate(c.t).x, c.expected);
    }
}

TEST(AnimationCurve, LinearAndSmoothBetweenTwoKeys) {
    AnimationCurve linear("", "Test.value");
    linear.AddKey(0, 0.0f).AddKey(2, 10.0f);
    // A quarter of the way from 0 to 2, so a quarter of 10.
    EXPECT_FLOAT_EQ(linear.Evaluate(0.5f).x, 2.5f);

    AnimationCurve smooth("", "Test.value");
    smooth.AddKey(0, 0.0f, Interp::Smooth).AddKey(2, 10.0f);
    // Flat end tangents: eases in and out, symmetric about the middle.
    EXPECT_FLOAT_EQ(smooth.Evaluate(1.0f).x, 5.0f);
    // With u = 0.5 / 2 = 0.25, the ease 3u² - 2u³ is 0.1875 - 0.03125 = 0.15625, which gives
    // 1.5625.
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f).x, 10.0f * (3 * 0.0625f - 2 * 0.015625f));
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f).x + smooth.Evaluate(1.5f).x, 10.0f);
}

TEST(AnimationCurve, SmoothIsContinuousThroughAMiddleKeyAndNeverOvershootsAPeak) {
    AnimationCurve rising("", "Test.value");
    rising.AddKey(0, 0.0f, Interp::Smooth).AddKey(1, 4.0f, Interp::Smooth).AddKey(3, 10.0f, Interp::Smooth);
    const float h = 1e-3f;
    // One-sided slopes just before and after the middle key. The straight slopes of the two spans
    // differ, 4 / 1 against 6 / 2, so equal results mean the key has one shared tangent.
    const float left = (rising.Evaluate(1).x - rising.Evaluate(1 - h).x) / h;
    const float right = (rising.Evaluate(1 + h).x - rising.Evaluate(1).x) / h;
    EXPECT_NEAR(left, right, 0.05f);
    EXPECT_GT(left, 1.0f); // the middle key is passed through, not stopped at

    AnimationCurve peak("", "Test.value");
    // The middle key is higher than both neighbours. Any slope other than flat there would carry
    // the curve above 10 on one side.
    peak.AddKey(0, 0.0f, Interp::Smooth).AddKey(1, 10.0f, Interp::Smooth).AddKey(1.5f, 8.0f, Interp::Smooth);
    for (float t = 0; t <= 1.5f; t += 0.01f)
        ASSERT_LE(peak.Evaluate(t).x, 10.0f + 1e-5f) << "at " << t;
    EXPECT_EQ(peak.Evaluate(1).x, 10.0f);
}

TEST(AnimationCurve, VectorKeysAndStepsAtOneTime) {
    AnimationCurve c("", "position");
    c.AddKey(1, glm::vec3(0, 10, 0)).AddKey(0, glm::vec3(-2, 0, 4)); // added out of order
    // Halfway between (-2, 0, 4) at time 0 and (0, 10, 0) at time 1, which holds only if the keys
    // were sorted by time.
    EXPECT_EQ(glm::vec3(c.Evaluate(0.5f)), glm::vec3(-1, 5, 2));

    AnimationCurve step("", "Test.value");
    // Two keys at time 1 make a jump: just before it the value is still 1, and at exactly 1 the
    // key added later wins.
    step.AddKey(0, 1.0f).AddKey(1, 1.0f).AddKey(1, 5.0f).AddKey(2, 5.0f);
    EXPECT_EQ(step.Evaluate(0.999f).x, 1.0f);
    EXPECT_EQ(step.Evaluate(1.0f).x, 5.0f);
}

TEST(AnimationCurve, ActiveCurvesStepWhateverTheKeySays) {
    AnimationCurve active("Lid", "active");
    active.AddKey(0, 0.0f, Interp::Linear).AddKey(1, 1.0f);
    // Linear interpolation would give 0.99 here.
    EXPECT_EQ(active.Evaluate(0.99f).x, 0.0f);
    EXPECT_EQ(active.Evaluate(1.0f).x, 1.0f);
}

TEST(AnimationClip, LocalTimePerWrapMode) {
    struct Case {
        WrapMode mode;
        double play;
        // The keys below make the clip 2 s long. Loop takes the remainder, so 4.5 becomes 0.5 and
        // exactly 2 becomes 0. PingPong repeats every 4 s and runs back in the second half, so 2.5
        // becomes 4 - 2.5 = 1.5.
        float local;
    } cases[] = {
        {WrapMode::Once, 0.5, 0.5f},     {WrapMode::Once, 3.0, 2.0f},     {WrapMode::ClampForever, 9.0, 2.0f},
        {WrapMode::Loop, 2.0, 0.0f},     {WrapMode::Loop, 4.5, 0.5f},     {WrapMode::PingPong, 2.5, 1.5f},
        {WrapMode::PingPong, 4.5, 0.5f}, {WrapMode::PingPong, 3.0, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode) << " at " << c.play);
        AnimationClip clip("c");
        clip.wrapMode = c.mode;
        clip.AddCurve("", "position").AddKey(0, glm::vec3(0)).AddKey(2, glm::vec3(1));
        EXPECT_EQ(clip.LocalTime(c.play), c.local);
    }
}

TEST(AnimationClip, LengthComesFromKeysAndEventsUnlessSet) {
    AnimationClip clip("c");
    clip.AddCurve("", "scale").AddKey(0, glm::vec3(1)).AddKey(0.75f, glm::vec3(2));
    clip.AddEvent(1.25f, "AnimProbe", "Hit");
    // The event at 1.25 lies after the last key at 0.75, so it sets the length.
    EXPECT_EQ(clip.length(), 1.25f);
    clip.SetLength(3);
    EXPECT_EQ(clip.length(), 3.0f);
}
