/*
 * Checks AudioSource together with AudioSystem and the World that runs them, on a silent
 * NullAudioDevice. Play on a source goes through the system to the device, and the tests then
 * inspect the resulting voice on the device directly. Each World::Frame moves the sounds on by one
 * frame. The fixture adds the system before it creates its source, and gives that source a
 * half-second clip named "pop".
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/scene/World.h"

#include <gtest/gtest.h>

namespace pb {
namespace {

constexpr float kFrame = 1.0f / 60;

// Only the length matters: the tests look at time and volume, never at samples.
AudioClipData Silence(float seconds) {
    AudioClipData clip;
    clip.samples.assign(size_t(seconds * kAudioSampleRate), 0.0f);
    return clip;
}

class AudioSourceTest : public ::testing::Test {
  protected:
    AudioSourceTest() {
        audio = world.AddSystem<AudioSystem>();
        // Null if the system picked another kind of device; the first test asserts that it didn't.
        device = dynamic_cast<NullAudioDevice*>(&audio->device());
        clip = audio->AddClip("pop", Silence(0.5f));
        object = world.CreateObject("speaker");
        source = object->AddComponent<AudioSource>();
        source->clip = clip;
    }

    void RunFrames(int n) {
        for (int i = 0; i < n; ++i)
            world.Frame(kFrame);
    }

    World world;
    AudioSystem* audio = nullptr;
    NullAudioDevice* device = nullptr;
    ClipId clip = 0;
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, OneShotStopsAfterItsLengthOfFrames) {
    ASSERT_TRUE(device);
    source->Play();
    // 29 frames are 0.483 s of the 0.5 s clip; the 30th finishes it.
    RunFrames(29);
    EXPECT_TRUE(source->IsPlaying());
    RunFrames(1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PlayRestartsFromTheBeginningWithOneVoice) {
    source->Play();
    RunFrames(20);
    const VoiceId first = source->voice();
    source->Play();
    EXPECT_FALSE(device->IsPlaying(first));
    EXPECT_EQ(device->PlayingCount(), 1);
    EXPECT_EQ(device->PlaybackPosition(source->voice()), 0);
    // Without a restart, 20 + 29 frames would be well past the clip's 30.
    RunFrames(29);
    EXPECT_TRUE(source->IsPlaying()) << "a restart plays the whole clip again";
}

TEST_F(AudioSourceTest, StopAndVolumeReachThePlayingSound) {
    source->volume = 0.5f;
    source->Play();
    EXPECT_FLOAT_EQ(device->EffectiveVolume(source->voice()), 0.5f);
    source->SetVolume(0.2f);
    EXPECT_FLOAT_EQ(device->EffectiveVolume(source->voice()), 0.2f);
    audio->SetMasterVolume(0.5f);
    EXPECT_FLOAT_EQ(device->EffectiveVolume(source->voice()), 0.1f);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(device->PlayingCount(), 0);
}

TEST_F(AudioSourceTest, DeactivatingOrDestroyingTheObjectSilencesIt) {
    source->loop = true;
    source->Play();
    object->SetActive(false);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_FALSE(source->IsPlaying()) << "an inactive source stays silent";

    object->SetActive(true);
    source->Play();
    auto* child = world.CreateObject("child", object);
    auto* childSource = child->AddComponent<AudioSource>();
    childSource->clip = clip;
    childSource->Play();
    EXPECT_EQ(device->PlayingCount(), 2);
    // Takes the child along, and both voices end at once, before another frame runs.
    world.Destroy(object);
    EXPECT_EQ(device->PlayingCount(), 0);
    RunFrames(1);
}

TEST_F(AudioSourceTest, PlayOnAwakeLoopsFromTheMomentItIsEnabled) {
    auto* music = world.CreateObject("music");
    // Inactive while the fields are filled in, so that SetActive(true) below is what starts the
    // sound, with clipName and loop already set.
    music->SetActive(false);
    auto* loopSource = music->AddComponent<AudioSource>();
    loopSource->clipName = "pop";
    loopSource->loop = true;
    loopSource->playOnAwake = true;
    EXPECT_FALSE(loopSource->IsPlaying());
    music->SetActive(true);
    EXPECT_TRUE(loopSource->IsPlaying());
    RunFrames(100);
    EXPECT_TRUE(loopSource->IsPlaying());
    loopSource->SetEnabled(false);
    EXPECT_FALSE(loopSource->IsPlaying());
}

TEST_F(AudioSourceTest, SoundsPlayOutWhileTheGameIsPaused) {
    world.clock().SetTimeScale(0);
    source->Play();
    // With time scale 0 the 31 frames still count as 0.517 s of sound, so audio runs on unscaled
    // time.
    RunFrames(31);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, UnknownClipsAndMissingSystemAreHarmless) {
    source->clip = 0;
    source->clipName = "no such clip";
    source->Play();
    EXPECT_FALSE(source->IsPlaying());

    World bare;
    auto* lone = bare.CreateObject("lone")->AddComponent<AudioSource>();
    lone->clipName = "pop";
    lone->Play();
    lone->SetVolume(0.3f);
    EXPECT_FALSE(lone->IsPlaying());
    lone->Stop();
}

TEST_F(AudioSourceTest, ReplacingANamedClipStopsTheOldOne) {
    source->clip = 0;
    source->clipName = "pop";
    source->Play();
    // The same name gets a new id, and the voice still playing the old clip is stopped.
    const ClipId replaced = audio->AddClip("pop", Silence(2));
    EXPECT_NE(replaced, clip);
    EXPECT_EQ(audio->FindClip("pop"), replaced);
    EXPECT_FALSE(source->IsPlaying());
    source->Play();
    EXPECT_NEAR(device->ClipLength(audio->FindClip("pop")), 2, 1e-3);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, WorldTeardownWithSoundsPlayingIsClean) {
    source->loop = true;
    source->Play();
    // Adds a second voice, apart from the source's own. Both still play when the test body ends,
    // so the fixture's destruction is the step under test.
    audio->PlayOneShot(clip);
    EXPECT_EQ(device->PlayingCount(), 2);
}

} // namespace
} // namespace pb
