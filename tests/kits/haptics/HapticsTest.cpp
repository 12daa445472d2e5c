/*
 * Checks which impulses reach the rumble callback, which ones Delivered counts and when a log line
 * takes the place of a rumble. The callback receives a strength and a duration in milliseconds and
 * returns whether a device really rumbled. A missing callback and one that returns false lead to
 * the same fallback.
 */
#include "engine/core/Log.h"
#include "kits/haptics/Haptics.h"

#include <gtest/gtest.h>

using namespace pb;
using namespace pb::kits;

TEST(Haptics, ImpulsesWhileOffAreDroppedAndCountedOnlyWhenDelivered) {
    Haptics haptics;
    int rumbles = 0;
    haptics.rumble = [&](float, int) {
        ++rumbles;
        return true;
    };
    haptics.SetEnabled(false);
    haptics.Light();
    haptics.Warning();
    haptics.Heavy();
    EXPECT_EQ(rumbles, 0);
    for (auto kind : {HapticKind::Light, HapticKind::Warning, HapticKind::Heavy})
        EXPECT_EQ(haptics.Delivered(kind), 0);

    haptics.SetEnabled(true);
    haptics.Warning();
    haptics.Warning();
    haptics.Heavy();
    // Exactly the three calls made since enabling; the impulses dropped earlier are not replayed.
    EXPECT_EQ(rumbles, 3);
    EXPECT_EQ(haptics.Delivered(HapticKind::Light), 0);
    EXPECT_EQ(haptics.Delivered(HapticKind::Warning), 2);
    EXPECT_EQ(haptics.Delivered(HapticKind::Heavy), 1);
}

TEST(Haptics, TheLogStandsInOnlyWhenNoDeviceRumbles) {
    struct Case {
        const char* name;
        bool hasBackend;
        bool backendRumbles;
        // Expected number of log lines for each impulse, 1 when the log has to stand in and 0 when
        // the device rumbled.
        size_t logLines;
    };
    for (const Case c : {Case{"no backend", false, false, 1}, Case{"device missing", true, false, 1},
                         Case{"device rumbles", true, true, 0}}) {
        SCOPED_TRACE(c.name);
        Haptics haptics;
        std::vector<std::pair<float, int>> calls;
        if (c.hasBackend)
            haptics.rumble = [&](float strength, int ms) {
                calls.emplace_back(strength, ms);
                return c.backendRumbles;
            };
        log::Capture capture;
        haptics.Light();
        haptics.Heavy();
        EXPECT_EQ(capture.Count("Haptic light"), c.logLines);
        EXPECT_EQ(capture.Count("Haptic heavy"), c.logLines);
        // Holds in all three cases: an impulse that only reached the log still counts as
        // delivered.
        EXPECT_EQ(haptics.Delivered(HapticKind::Light), 1);
        if (c.hasBackend) {
            ASSERT_EQ(calls.size(), 2u);
            EXPECT_LT(calls[0].first, calls[1].first); // a heavy impulse is felt as stronger
            EXPECT_GT(calls[0].first, 0.f);
            EXPECT_LE(calls[1].first, 1.f);
        }
    }
}
