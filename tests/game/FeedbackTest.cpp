/*
 * Checks that the sound and vibration settings reach the music, the effects and the haptics.
 * Launch builds a whole world with a controller, its two audio managers and a silent audio device,
 * and can be called again to act as a restart on the same saved data. Tests change the live
 * settings, call the managers and then ask the device what would be heard.
 */
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/data/StorageSystem.h"
#include "engine/scene/World.h"
#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"
#include "game/core/State.h"
#include "game/services/KitServices.h"
#include "kits/haptics/Haptics.h"
#include "tests/game/GameTestSupport.h"

#include <gtest/gtest.h>
#include <memory>

using namespace game;

namespace {

/// A controller with a music manager and a two-sound sound manager on a silent device.
class Feedback : public ::testing::Test {
  protected:
    void Launch() {
        // The old world goes first, so its store is closed before the same database is opened
        // again, and the static state is cleared so that only saved data carries over.
        world.reset();
        State::Reset();
        world = std::make_unique<pb::World>();
        auto* storage = world->AddSystem<pb::StorageSystem>();
        ASSERT_TRUE(storage->store().Open((dir.path() / "prefs.db").string()));
        auto device = std::make_unique<pb::NullAudioDevice>();
        // The audio system takes the device over on the next line; this borrowed pointer stays
        // useful only while the world lives.
        this->device = device.get();
        auto* audio = world->AddSystem<pb::AudioSystem>(std::move(device));
        pb::AudioClipData clip;
        // Long enough to be still playing after the 20 frames of the restart test.
        clip.samples.assign(44100, 0.1f);
        audio->AddClip("tap", clip);
        audio->AddClip("garden", clip);
        world->AddSystem<KitServices>(KitServicesDef{dir.path(), gametest::ContentRoot(), true});

        pb::GameObject* root = world->CreateObject("GameC");
        game = root->AddComponent<GameC>();
        music = world->CreateObject("music", root)->AddComponent<MusicManager>();
        music->Volume = 0.6f;
        music->source = AddSource(music->gameObject(), "garden", true);
        sounds = world->CreateObject("sounds", root)->AddComponent<SoundManager>();
        // One source for each sound, in enum order, because Clip uses the enum value as the index.
        for (int i = 0; i < static_cast<int>(SoundCollection::Count); ++i)
            sounds->Clips.push_back(
                AddSource(*world->CreateObject("clip", &sounds->gameObject()), "tap", false));
        game->MusicManager = music;
        game->SoundManager = sounds;
        // Runs last, so that whatever the components do in their first frame finds the managers
        // and sources in place.
        world->Frame(1.0f / 60);
    }
    pb::AudioSource* AddSource(pb::GameObject& g, const char* clip, bool loop) {
        auto* s = g.AddComponent<pb::AudioSource>();
        s->clipName = clip;
        s->loop = loop;
        return s;
    }
    void TearDown() override {
        world.reset();
        State::Reset();
    }
    // Returns the live record, so a change takes effect without saving but is lost in a restart
    // unless Save is called.
    SettingsData& Settings() { return game->SaveLoadSystem().Data().Settings; }
    pb::AudioSource* Clip(SoundCollection c) { return sounds->Clips[static_cast<size_t>(c)].Get(); }

    gametest::TempDir dir;
    std::unique_ptr<pb::World> world;
    pb::NullAudioDevice* device = nullptr;
    GameC* game = nullptr;
    MusicManager* music = nullptr;
    SoundManager* sounds = nullptr;
};

} // namespace

TEST_F(Feedback, SoundOffSilencesEffectsAtOnceWhileMusicPlaysOnMuted) {
    Launch();
    music->Play();
    sounds->Play(SoundCollection::win);
    EXPECT_TRUE(Clip(SoundCollection::win)->IsPlaying());
    EXPECT_FLOAT_EQ(device->EffectiveVolume(music->source->voice()), 0.6f);

    Settings().SoundEnabled = false;
    // Changing the setting does not touch music that is already playing; this call applies it.
    // Effects need no such call, since the setting is looked at when one is played.
    music->SetActive();
    sounds->Play(SoundCollection::fail);
    EXPECT_FALSE(Clip(SoundCollection::fail)->IsPlaying());
    EXPECT_TRUE(Clip(SoundCollection::win)->IsPlaying()) << "a sound already playing finishes";
    // The music is muted, not stopped, so it can come back at its 0.6 without starting over.
    EXPECT_TRUE(music->source->IsPlaying());
    EXPECT_FLOAT_EQ(device->EffectiveVolume(music->source->voice()), 0.0f);

    Settings().SoundEnabled = true;
    music->SetActive();
    EXPECT_FLOAT_EQ(device->EffectiveVolume(music->source->voice()), 0.6f);
}

TEST_F(Feedback, MusicStartedWhileSoundIsOffStaysSilent) {
    Launch();
    Settings().SoundEnabled = false;
    // Starting the music applies the setting by itself, with no SetActive call.
    music->Play();
    EXPECT_TRUE(music->source->IsPlaying());
    EXPECT_FLOAT_EQ(device->EffectiveVolume(music->source->voice()), 0.0f);
}

TEST_F(Feedback, ASoundStillPlayingRestartsFromItsBeginning) {
    Launch();
    sounds->Play(SoundCollection::tap);
    // Twenty frames are about 0.33 seconds, comfortably past the 0.2 checked below.
    for (int i = 0; i < 20; ++i)
        world->Frame(1.0f / 60);
    const pb::VoiceId first = Clip(SoundCollection::tap)->voice();
    EXPECT_GT(device->PlaybackPosition(first), 0.2f);
    sounds->Play(SoundCollection::tap);
    // The restart ends the old voice and begins a new one, which is still at zero because no frame
    // has run since.
    EXPECT_FALSE(device->IsPlaying(first));
    EXPECT_FLOAT_EQ(device->PlaybackPosition(Clip(SoundCollection::tap)->voice()), 0.0f);
}

TEST_F(Feedback, VibrationSwitchedOffStaysOffAfterARestart) {
    Launch();
    Settings().VibrationEnabled = false;
    // Writes to the database in the test's directory, which outlives the world that the next
    // Launch replaces.
    game->SaveLoadSystem().Save();
    Launch();
    pb::kits::Haptics* haptics = GameHaptics();
    ASSERT_NE(haptics, nullptr);
    EXPECT_FALSE(haptics->IsEnabled());
    haptics->Light();
    // The request is accepted without an error, yet nothing is delivered.
    EXPECT_EQ(haptics->Delivered(pb::kits::HapticKind::Light), 0);
}
