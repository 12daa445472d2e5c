#pragma once
#include <cstdint>

namespace pb {

/// Frame time of one World: scaled and unscaled, fixed step, frame count.
class Clock {
public:
    /// Starts a new frame that took `realSeconds` of wall time.
    void BeginFrame(float realSeconds) {
        if (realSeconds < 0) realSeconds = 0;
        if (realSeconds > maxDeltaTime) realSeconds = maxDeltaTime;
        unscaledDeltaTime_ = realSeconds;
        deltaTime_ = realSeconds * timeScale_;
        unscaledTime_ += unscaledDeltaTime_;
        time_ += deltaTime_;
        ++frameCount_;
    }

    float deltaTime() const { return deltaTime_; }
    float unscaledDeltaTime() const { return unscaledDeltaTime_; }
    /// Scaled seconds since the world started (double: long sessions keep their precision).
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    uint64_t frameCount() const { return frameCount_; }

    float timeScale() const { return timeScale_; }
    void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }

    float fixedDeltaTime = 1.0f / 60.0f;
    int maxFixedStepsPerFrame = 8;
    /// Longer frames (a debugger break, a hitch) are clamped so physics does not explode.
    float maxDeltaTime = 0.25f;
    int targetFrameRate = 60;

private:
    float deltaTime_ = 0;
    float unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    uint64_t frameCount_ = 0;
    float timeScale_ = 1;
};

} // namespace pb
