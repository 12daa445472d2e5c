#pragma once
#include "engine/scene/World.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace pb::test {

/// Starts waits from wherever a test calls it and notes the frame each wait started in and the
/// frame it resumed in, so a test can hold the routine contract from the caller's side.
struct FrameWaiter : Component {
    struct Wait {
        uint64_t started = 0;
        uint64_t resumed = 0; ///< 0 until it resumed
    };
    std::vector<Wait> nextFrame, seconds;

    /// One NextFrame wait and one Seconds{0} wait, both started now.
    void StartBoth() {
        StartRoutine(WaitNextFrame());
        StartRoutine(WaitNoSeconds());
    }

private:
    uint64_t Now() const { return world().clock().frameCount(); }
    Routine WaitNextFrame() {
        const size_t i = nextFrame.size();
        nextFrame.push_back({Now()});
        co_await NextFrame{};
        nextFrame[i].resumed = Now();
    }
    Routine WaitNoSeconds() {
        const size_t i = seconds.size();
        seconds.push_back({Now()});
        co_await Seconds{0};
        seconds[i].resumed = Now();
    }
};

/// Every wait the waiter started resumed exactly one frame after the frame it started in.
inline void ExpectEachResumedTheNextFrame(const FrameWaiter& w) {
    ASSERT_FALSE(w.nextFrame.empty());
    ASSERT_FALSE(w.seconds.empty());
    for (const auto* list : {&w.nextFrame, &w.seconds})
        for (const FrameWaiter::Wait& wait : *list) EXPECT_EQ(wait.resumed, wait.started + 1) << "started in frame " << wait.started;
}

} // namespace pb::test
