/*
 * Checks the voice and clip rules that audio devices share, then the parts that belong to one
 * device or to CreateAudioDevice. The AnyDevice tests run once on NullAudioDevice and once on
 * SdlMixerAudioDevice with SDL's dummy driver, so no sound hardware is needed. A test uploads or
 * reserves a clip, plays it to get a voice id, and then queries or changes the voice by that id; 0
 * means no clip or no voice. Time moves by Update on the null device, while the mixer consumes
 * audio on a thread of its own.
 */
#include "engine/audio/AudioDevice.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlMixerAudioDevice.h"
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

namespace pb {
namespace {

AudioClipData Tone(float seconds) {
    AudioClipData clip;
    clip.samples.resize(size_t(seconds * kAudioSampleRate));
    for (size_t i = 0; i < clip.samples.size(); ++i)
        clip.samples[i] = 0.5f * std::sin(float(i) * 0.06f);
    return clip;
}

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied at once, because setenv may change the memory getenv points to.
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

  private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

// The voice rules must hold for the real device and the headless one alike.
class AnyDevice : public ::testing::TestWithParam<const char*> {
  protected:
    // ASSERT_TRUE returns from the function it is in, which works here but not in a constructor.
    void SetUp() override {
        if (std::string(GetParam()) == "null") {
            device_ = std::make_unique<NullAudioDevice>();
        } else {
            std::string error;
            device_ = SdlMixerAudioDevice::Open(&error);
            ASSERT_TRUE(device_) << error;
        }
        // Thirty seconds, so that no voice runs out by itself while a test is looking at it.
        longClip_ = device_->Upload(Tone(30));
        ASSERT_NE(longClip_, 0u);
    }

    // Declared before device_, so the variable is set before the mixer opens and is put back only
    // after the device is destroyed.
    ScopedEnv driver_{"SDL_AUDIODRIVER", "dummy"};
    std::unique_ptr<AudioDevice> device_;
    ClipId longClip_ = 0;
};

TEST_P(AnyDevice, PlayAndStopAndStaleIdsLeaveNewVoicesAlone) {
    EXPECT_NEAR(device_->ClipLength(longClip_), 30, 1e-3);
    const VoiceId a = device_->Play(longClip_, 1, false);
    ASSERT_NE(a, 0u);
    EXPECT_TRUE(device_->IsPlaying(a));
    device_->Stop(a);
    EXPECT_FALSE(device_->IsPlaying(a));

    const VoiceId b = device_->Play(longClip_, 1, false);
    ASSERT_NE(b, 0u);
    EXPECT_NE(a, b);
    device_->Stop(a); // may share b's channel: must not touch it
    device_->SetVolume(a, 0);
    EXPECT_TRUE(device_->IsPlaying(b));
    EXPECT_EQ(device_->PlayingCount(), 1);

    device_->StopAll();
    EXPECT_FALSE(device_->IsPlaying(b));
    EXPECT_EQ(device_->PlayingCount(), 0);
}

TEST_P(AnyDevice, RejectsWhatCannotPlay) {
    EXPECT_EQ(device_->Play(0, 1, false), 0u);
    EXPECT_EQ(device_->Play(longClip_ + 100, 1, false), 0u);
    const ClipId empty = device_->Upload(AudioClipData{});
    ASSERT_NE(empty, 0u);
    EXPECT_EQ(device_->Play(empty, 1, false), 0u);
    EXPECT_FALSE(device_->IsPlaying(0));
    // Id 0 is accepted and ignored by the calls that act on a voice.
    device_->Stop(0);
    device_->SetVolume(0, 1);
    EXPECT_EQ(device_->ClipLength(0), 0);
}

TEST_P(AnyDevice, WhenEveryChannelSoundsTheOldestOneShotGivesWay) {
    const VoiceId music = device_->Play(longClip_, 1, true);
    std::vector<VoiceId> shots;
    // Together with the music loop these fill every channel.
    for (int i = 0; i < ChannelAudioDevice::kChannels - 1; ++i)
        shots.push_back(device_->Play(longClip_, 1, false));
    EXPECT_EQ(device_->PlayingCount(), ChannelAudioDevice::kChannels);

    // The loop is older than the shots, yet the first shot is the one replaced: only one-shots can
    // be taken.
    const VoiceId extra = device_->Play(longClip_, 1, false);
    ASSERT_NE(extra, 0u);
    EXPECT_TRUE(device_->IsPlaying(extra));
    EXPECT_FALSE(device_->IsPlaying(shots.front()));
    EXPECT_TRUE(device_->IsPlaying(shots[1]));
    EXPECT_TRUE(device_->IsPlaying(music)) << "a loop is never stolen";
}

TEST_P(AnyDevice, LoopsAreNeverStolen) {
    std::vector<VoiceId> loops;
    for (int i = 0; i < ChannelAudioDevice::kChannels; ++i)
        loops.push_back(device_->Play(longClip_, 1, true));
    // Every channel holds a loop, so there is nothing to take and Play returns 0.
    EXPECT_EQ(device_->Play(longClip_, 1, false), 0u);
    for (VoiceId v : loops)
        EXPECT_TRUE(device_->IsPlaying(v));
}

TEST_P(AnyDevice, UnloadStopsTheClipsVoicesOnly) {
    const ClipId other = device_->Upload(Tone(30));
    const VoiceId a = device_->Play(longClip_, 1, true);
    const VoiceId b = device_->Play(other, 1, true);
    device_->Unload(longClip_);
    EXPECT_FALSE(device_->IsPlaying(a));
    EXPECT_TRUE(device_->IsPlaying(b));
    EXPECT_EQ(device_->Play(longClip_, 1, false), 0u);
    EXPECT_EQ(device_->ClipLength(longClip_), 0);
}

TEST_P(AnyDevice, AReservedClipPlaysBeforeAndAfterItsSamplesCome) {
    const ClipId clip = device_->Reserve(1);
    ASSERT_NE(clip, 0u);
    const VoiceId v = device_->Play(clip, 1, true);
    ASSERT_NE(v, 0u);
    device_->Update(0.1f);
    EXPECT_TRUE(device_->IsPlaying(v));
    // Fill reports whether the device took the samples, so the expected result follows what each
    // backend says it needs.
    EXPECT_EQ(device_->Fill(clip, Tone(1)), device_->needsSamples()) << "a silent device has nothing to fill";
    device_->Update(0.1f);
    EXPECT_TRUE(device_->IsPlaying(v));
    EXPECT_NEAR(device_->ClipLength(clip), 1, 1e-3);
    device_->Stop(v);
    EXPECT_FALSE(device_->IsPlaying(v));
}

// The parameter doubles as the test name, so a new backend name may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Backends, AnyDevice, ::testing::Values("null", "sdl_mixer"),
                         [](const auto& info) { return std::string(info.param); });

TEST(NullAudioDevice, OneShotEndsAfterItsLengthOfFrameTime) {
    NullAudioDevice device;
    const ClipId clip = device.Upload(Tone(0.5f));
    const VoiceId v = device.Play(clip, 1, false);
    float played = 0;
    // Half a second is 30 frames. The loop runs 29 of them, and the 1e-4 margin keeps rounding in
    // played from letting the 30th in; that one comes after the loop and must end the voice.
    while (played + 1.0f / 60 < 0.5f - 1e-4f) {
        device.Update(1.0f / 60);
        played += 1.0f / 60;
        ASSERT_TRUE(device.IsPlaying(v)) << "after " << played << " s";
        EXPECT_NEAR(device.PlaybackPosition(v), played, 1e-4);
    }
    device.Update(1.0f / 60);
    EXPECT_FALSE(device.IsPlaying(v));
    EXPECT_EQ(device.PlayingCount(), 0);
}

TEST(NullAudioDevice, LoopsWrapTheirPosition) {
    NullAudioDevice device;
    const VoiceId v = device.Play(device.Upload(Tone(0.5f)), 1, true);
    device.Update(0.4f);
    device.Update(0.4f);
    EXPECT_TRUE(device.IsPlaying(v));
    // 0.8 s played on a 0.5 s clip leaves the position at 0.3.
    EXPECT_NEAR(device.PlaybackPosition(v), 0.3f, 1e-4);
}

TEST(NullAudioDevice, VolumeIsScaledByTheMasterVolume) {
    NullAudioDevice device;
    const VoiceId v = device.Play(device.Upload(Tone(1)), 0.8f, false);
    EXPECT_FLOAT_EQ(device.EffectiveVolume(v), 0.8f);
    device.SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(device.EffectiveVolume(v), 0.4f);
    device.SetVolume(v, 2); // clamped
    EXPECT_FLOAT_EQ(device.EffectiveVolume(v), 0.5f);
    const VoiceId w = device.Play(device.Upload(Tone(1)), 1, false);
    EXPECT_FLOAT_EQ(device.EffectiveVolume(w), 0.5f);
    device.SetMasterVolume(-1);
    EXPECT_EQ(device.masterVolume(), 0);
    EXPECT_EQ(device.EffectiveVolume(w), 0);
}

TEST(CreateAudioDevice, HeadlessIsSilentWithoutComplaint) {
    // Made before the device so that it also catches what opening logs.
    log::Capture capture;
    auto device = CreateAudioDevice(true);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->backendName(), "null");
    EXPECT_FALSE(capture.Contains("Audio"));
}

TEST(CreateAudioDevice, DummyDriverOpensSdlMixerAndPlaysThrough) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    log::Capture capture;
    auto device = CreateAudioDevice(false);
    ASSERT_TRUE(device);
    ASSERT_EQ(device->backendName(), "sdl_mixer") << (capture.Lines().empty() ? "" : capture.Lines().back());
    EXPECT_EQ(capture.Count("no output device"), 0u);

    const VoiceId v = device->Play(device->Upload(Tone(0.05f)), 1, false);
    ASSERT_TRUE(device->IsPlaying(v));
    // The dummy driver consumes audio in real time on its own thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls until the 0.05 s tone has been consumed. The deadline turns a voice that never ends
    // into a failure instead of a hang.
    while (device->IsPlaying(v) && std::chrono::steady_clock::now() < deadline) {
        device->Update(0.01f);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(device->IsPlaying(v));
}

TEST(CreateAudioDevice, NoDriverFallsBackToSilenceWithOneWarning) {
    // SDL has no driver of this name, so opening fails and the null device takes over.
    ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
    log::Capture capture;
    auto device = CreateAudioDevice(false);
    ASSERT_TRUE(device);
    EXPECT_EQ(device->backendName(), "null");
    EXPECT_EQ(capture.Count("no output device"), 1u);
    EXPECT_EQ(capture.Lines().size(), 1u);
    // The fallback behaves like any headless device.
    const VoiceId v = device->Play(device->Upload(Tone(0.1f)), 1, false);
    EXPECT_TRUE(device->IsPlaying(v));
    device->Update(0.2f);
    EXPECT_FALSE(device->IsPlaying(v));
}

TEST(SdlMixerAudioDevice, OnlyOneOutputAtATime) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    std::string error;
    auto first = SdlMixerAudioDevice::Open(&error);
    ASSERT_TRUE(first) << error;
    EXPECT_FALSE(SdlMixerAudioDevice::Open(&error));
    EXPECT_NE(error.find("already open"), std::string::npos);
    // Closing the first device frees the output, so the next Open succeeds.
    first.reset();
    EXPECT_TRUE(SdlMixerAudioDevice::Open(&error)) << error;
}

} // namespace
} // namespace pb
