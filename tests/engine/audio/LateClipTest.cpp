// Clips whose samples come after they are first played: reserved on the device, rendered in
// the background by the AudioSystem.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/scene/World.h"
#include "tests/support/RecordingAudioDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace pb {
namespace {

// Checks late clips at two levels. The ReservedClip and WaitingVoice tests drive a NullAudioDevice
// directly through Reserve, Play and Fill, with no world involved. The LateClip fixture goes
// through AudioSystem and holds the render behind a promise, so that each test decides when
// samples may come, then steps frames until the result shows. A device built with true waits for
// samples; the default one never needs them.
AudioClipData SilentClip(float seconds) {
    AudioClipData clip;
    clip.samples.assign(size_t(seconds * kAudioSampleRate), 0.0f);
    return clip;
}

TEST(ReservedClip, AVoiceAskedForEarlyWaitsThenPlaysFromTheStart) {
    NullAudioDevice device(true);
    const ClipId clip = device.Reserve(2.0f);
    ASSERT_NE(clip, 0u);
    EXPECT_NEAR(device.ClipLength(clip), 2.0f, 1e-4);
    const VoiceId voice = device.Play(clip, 0.5f, false);
    ASSERT_NE(voice, 0u);
    EXPECT_TRUE(device.IsPlaying(voice)) << "asked for, so it counts as playing";
    EXPECT_EQ(device.PlayingCount(), 1);
    device.Update(1.0f);
    EXPECT_EQ(device.EffectiveVolume(voice), 0.0f) << "nothing sounds before the samples come";
    EXPECT_EQ(device.PlaybackPosition(voice), 0.0f);

    ASSERT_TRUE(device.Fill(clip, SilentClip(0.5f)));
    EXPECT_NEAR(device.ClipLength(clip), 0.5f, 1e-4) << "the real length replaces the estimate";
    EXPECT_NEAR(device.EffectiveVolume(voice), 0.5f, 1e-6);
    // The first 0.3 s leaves the 0.5 s clip playing, the second takes it to 0.6 s and past its
    // end. Had the one-second wait counted, the voice would already be over here.
    device.Update(0.3f);
    EXPECT_NEAR(device.PlaybackPosition(voice), 0.3f, 1e-4) << "from its beginning, not from the wait";
    device.Update(0.3f);
    EXPECT_FALSE(device.IsPlaying(voice));
    EXPECT_FALSE(device.Fill(clip, SilentClip(1))) << "a clip is filled once";
}

// What happens to a voice between Play and Fill, and whether it should still be playing one second
// after the fill. stopFirst and unloadFirst both act before any samples exist.
struct WaitCase {
    const char* name;
    bool loop;
    bool stopFirst;
    float filledSeconds;
    bool unloadFirst;
    bool playingAfterASecond;
};

class WaitingVoice : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitingVoice, EndsAsItsCaseSays) {
    const WaitCase& c = GetParam();
    NullAudioDevice device(true);
    const ClipId clip = device.Reserve(1.0f);
    const VoiceId voice = device.Play(clip, 1.0f, c.loop);
    if (c.stopFirst) device.Stop(voice);
    if (c.unloadFirst) device.Unload(clip);
    EXPECT_EQ(device.Fill(clip, SilentClip(c.filledSeconds)), !c.unloadFirst)
        << "unloaded clips take no samples";
    // One second is longer than the 0.4 s clips, so a one-shot has run out while a loop has come
    // round and goes on.
    device.Update(1.0f);
    EXPECT_EQ(device.IsPlaying(voice), c.playingAfterASecond);
    // Once filled with nothing, the clip no longer counts as waiting: a new Play returns 0 instead
    // of a voice that would wait for samples.
    if (c.filledSeconds == 0 && !c.unloadFirst) {
        EXPECT_EQ(device.Play(clip, 1, false), 0u) << "an empty clip plays nothing";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, WaitingVoice,
                         ::testing::Values(WaitCase{"loop_plays_on", true, false, 0.4f, false, true},
                                           WaitCase{"one_shot_ends", false, false, 0.4f, false, false},
                                           WaitCase{"stopped_while_waiting", true, true, 0.4f, false, false},
                                           WaitCase{"empty_samples", true, false, 0.0f, false, false},
                                           WaitCase{"unloaded_while_waiting", true, false, 0.4f, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without samples, time runs against the reserved 0.4 s: still playing at 0.3 s, over at 0.5 s.
TEST(ReservedClip, ADeviceThatNeverSoundsPlaysItForItsLengthAtOnce) {
    NullAudioDevice device;
    const ClipId clip = device.Reserve(0.4f);
    const VoiceId voice = device.Play(clip, 1, false);
    EXPECT_NEAR(device.EffectiveVolume(voice), 1.0f, 1e-6) << "no samples to wait for";
    device.Update(0.3f);
    EXPECT_TRUE(device.IsPlaying(voice));
    device.Update(0.2f);
    EXPECT_FALSE(device.IsPlaying(voice));
}

/// A render that waits for the test to let it finish, counting its runs.
struct GatedRender {
    // A shared_future can be copied along with the functor, and all copies wait on the same
    // promise.
    std::shared_future<void> gate;
    std::atomic<int>* runs;
    AudioClipData operator()() const {
        gate.wait();
        // Counted after the wait, so the counter stays 0 while the gate is closed. It is atomic
        // because the render may run on another thread than the test's check.
        ++*runs;
        return SilentClip(0.5f);
    }
};

class LateClip : public ::testing::Test {
  protected:
    void Make(std::unique_ptr<AudioDevice> d) {
        // Taken before the device is moved into the system, since `d` can't be relied on
        // afterwards.
        device = d.get();
        audio = world.AddSystem<AudioSystem>(std::move(d));
        source = world.CreateObject("speaker")->AddComponent<AudioSource>();
        source->clipName = "chime";
    }
    // Announces 3 s but renders 0.5 s, so a length check tells the estimate from the real samples.
    // A promise gives out its future once, so each test can call this only once.
    ClipSource Gated() { return {3.0f, GatedRender{release.get_future().share(), &runs}}; }
    /// Frames until `done` holds; false after a generous while (a broken worker never gets there).
    template <typename F> bool FramesUntil(F done) {
        // Each frame also sleeps 1 ms, which gives a background render at least five real seconds
        // in total.
        for (int i = 0; i < 5000 && !done(); ++i) {
            world.Frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }

    World world;
    AudioDevice* device = nullptr;
    AudioSystem* audio = nullptr;
    AudioSource* source = nullptr;
    // Declared after `world`, so it is destroyed first. Breaking the promise makes the future
    // ready, which lets a waiting render go on when a test bails out before set_value.
    std::promise<void> release;
    std::atomic<int> runs{0};
};

TEST_F(LateClip, ASoundPlayedBeforeItsClipIsReadyPlaysOnceItIs) {
    Make(std::make_unique<NullAudioDevice>(true));
    auto* null = static_cast<NullAudioDevice*>(device);
    ASSERT_NE(audio->AddClip("chime", Gated()), 0u);
    source->Play();
    const VoiceId voice = source->voice();
    ASSERT_NE(voice, 0u);
    world.Frame(1.0f / 60);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(null->EffectiveVolume(voice), 0.0f) << "the render is held back: nothing sounds yet";
    EXPECT_EQ(audio->clipsWaiting(), 1u);

    release.set_value();
    // Waits for volume rather than for `runs`, which turns 1 inside the render, before the device
    // can have the samples.
    ASSERT_TRUE(FramesUntil([&] { return null->EffectiveVolume(voice) > 0; }));
    EXPECT_EQ(source->voice(), voice) << "the same voice, started when the samples came";
    EXPECT_NEAR(device->ClipLength(audio->FindClip("chime")), 0.5f, 1e-4);
    EXPECT_EQ(audio->clipsWaiting(), 0u);
    source->Play();
    EXPECT_NEAR(null->EffectiveVolume(source->voice()), 1.0f, 1e-6) << "later plays start at once";
    EXPECT_EQ(runs.load(), 1) << "rendered once";
}

TEST_F(LateClip, AClipReplacedWhileRenderingKeepsTheNewSamples) {
    Make(std::make_unique<NullAudioDevice>(true));
    audio->AddClip("chime", Gated());
    // Replaced while the first render is still held back. The 2 s length differs from both the 3 s
    // estimate and the 0.5 s render, so the final check shows whose samples the clip holds.
    const ClipId replaced = audio->AddClip("chime", SilentClip(2));
    release.set_value();
    ASSERT_TRUE(FramesUntil([&] { return runs.load() == 1; }));
    // The count rises before the render returns, so one more frame gives the late result a chance
    // to be picked up and do harm.
    world.Frame(1.0f / 60);
    EXPECT_EQ(audio->FindClip("chime"), replaced);
    EXPECT_NEAR(device->ClipLength(replaced), 2.0f, 1e-4) << "the late result is dropped";
}

TEST_F(LateClip, ASilentDeviceRendersNothing) {
    Make(std::make_unique<NullAudioDevice>());
    audio->AddClip("chime", Gated());
    source->Play();
    EXPECT_NEAR(static_cast<NullAudioDevice*>(device)->EffectiveVolume(source->voice()), 1.0f, 1e-6);
    EXPECT_NEAR(device->ClipLength(audio->FindClip("chime")), 3.0f, 1e-4) << "the nominal length";
    EXPECT_EQ(audio->clipsWaiting(), 0u);
    world.Frame(1.0f / 60);
    EXPECT_EQ(runs.load(), 0);
    release.set_value();
}

TEST_F(LateClip, ADeviceThatCannotWaitGetsTheClipRenderedAtOnce) {
    Make(std::make_unique<pbtest::RecordingAudioDevice>());
    // Must come before AddClip: here the render runs inside that call, and a closed gate would
    // block the test for good.
    release.set_value();
    const ClipId clip = audio->AddClip("chime", Gated());
    EXPECT_EQ(runs.load(), 1);
    EXPECT_NEAR(device->ClipLength(clip), 0.5f, 1e-4);
}

} // namespace
} // namespace pb
