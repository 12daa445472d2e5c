/*
 * Tests the settings corner by calling its click handlers and by injecting touches at real screen
 * positions. The fixture builds the corner from its template beside a music source, and the tests
 * read the outcome from volumes, label glyphs, colours and the saved record. Tests that restart
 * the world call SetUp again, because the corner and the music have to be created anew before
 * saved switches can be seen. The ad test drives an interstitial to its end frame by frame, since
 * its cases differ by single frames.
 */
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/data/Templates.h"
#include "engine/scene/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/core/AudioManagers.h"
#include "game/screens/SettingsUI.h"
#include "game/services/AdOverlay.h"
#include "game/services/AdsHelper.h"
#include "game/services/KitServices.h"
#include "kits/ads/AdKit.h"
#include "kits/haptics/Haptics.h"
#include "tests/game/flow/FlowTestWorld.h"

#include <gtest/gtest.h>

using namespace game;
using flowtest::FlowWorld;

namespace {

class SettingsCorner : public ::testing::Test {
protected:
    FlowWorld w;
    SettingsUI* corner = nullptr;
    pb::AudioSource* music = nullptr;

    void SetUp() override {
        pb::GameObject* root = pb::Instantiate(*w.world, "ui/settings_corner.json", nullptr, glm::vec3(0.0f));
        ASSERT_NE(root, nullptr);
        corner = root->GetComponent<SettingsUI>();
        pb::GameObject* m = w.world->CreateObject("Music");
        music = m->AddComponent<pb::AudioSource>();
        auto* manager = m->AddComponent<MusicManager>();
        // A volume of one half is neither silence nor full, so the tests can tell a restored
        // volume from a default of 1.
        manager->Volume = 0.5f;
        manager->source = music;
        w.controller->MusicManager = manager;
        w.Step();
    }
    // Takes the first direct child that carries text; deeper descendants are not searched, and an
    // image without such a child yields an empty string.
    static std::string Label(const pb::UiImage& image) {
        for (const auto& child : image.gameObject().children())
            if (auto* t = child->GetComponent<pb::UiText>()) return t->text;
        return {};
    }
    // Alpha is dropped because the opening and closing fades change it, while the switch state
    // shows in the other three channels.
    static glm::vec3 Rgb(const pb::UiImage& image) { return glm::vec3(image.color); }
};

} // namespace

TEST_F(SettingsCorner, TheSwitchesActAtOnceAndAreKept) {
    pb::UiImage& sound = *corner->sound;
    pb::UiImage& vibration = *corner->vibration;
    EXPECT_EQ(Label(sound), corner->soundOn.glyph);
    corner->OnSoundClick();
    EXPECT_EQ(music->volume, 0.0f);
    EXPECT_EQ(Label(sound), corner->soundOff.glyph);
    EXPECT_EQ(Rgb(sound), glm::vec3(corner->soundOff.color));
    corner->OnVibrationClick();
    EXPECT_FALSE(w.kits->haptics().IsEnabled());
    EXPECT_EQ(Label(vibration), corner->vibrationOff.glyph);

    w.Restart();
    EXPECT_FALSE(w.Record().Settings.SoundEnabled);
    EXPECT_FALSE(w.Record().Settings.VibrationEnabled);
    SetUp();
    EXPECT_EQ(Label(*corner->sound), corner->soundOff.glyph) << "the corner shows the saved switches";
    // The switch was saved as off, so this same click now turns sound on.
    corner->OnSoundClick();
    EXPECT_EQ(music->volume, 0.5f) << "sound back on restores the music's volume";
    corner->OnVibrationClick();
    EXPECT_TRUE(w.kits->haptics().IsEnabled());
}

TEST_F(SettingsCorner, ASecondTapStopsTheOpeningFadeAndClosesFromItsStart) {
    pb::UiImage& sound = *corner->sound;
    EXPECT_FALSE(sound.gameObject().activeSelf());
    corner->OnClickOnSettings();
    EXPECT_TRUE(sound.gameObject().activeSelf());
    w.Step(5);
    // The fade moves a twelfth per frame and the click itself takes the first step: 1/12 plus five
    // frames makes 6/12, or 0.5.
    EXPECT_NEAR(sound.color.a, 0.5f, 0.01f);
    corner->OnClickOnSettings();
    // Closing from the current 0.5 would give about 0.42; starting from full and taking one step
    // at once gives 11/12, about 0.92.
    EXPECT_NEAR(sound.color.a, 1 - 1.0f / 12, 0.01f) << "the closing fade starts over from full";
    // Twelve frames last 0.2 seconds at sixty a second, so 0.3 covers the whole closing fade.
    w.StepSeconds(0.3f);
    EXPECT_FALSE(sound.gameObject().activeSelf());
    EXPECT_EQ(sound.color.a, 0.0f);
    EXPECT_FALSE(corner->settingsOpened);
}

// The test ad ends by itself, its Close button over the settings gear. A player who aimed at
// Close as it went away must not open the settings; once the ad is well gone the gear works.
TEST_F(SettingsCorner, ATapAsTheAdClosesItselfDoesNotReachTheGear) {
    struct Case {
        const char* when;
        int pressBeforeEnd; ///< frames before the ad ends that the finger comes down (0: after)
        int framesAfterEnd; ///< frames after the end that the press (or the release) comes
        bool reachesGear;
    };
    // The touch is injected after framesAfterEnd steps and handled in the next one, so 0 means the
    // first frame after the end and 7 the eighth.
    const Case cases[] = {
        {"pressed on Close in its last frame, let go after", 1, 2, false},
        {"pressed in the frame after the end", 0, 0, false},
        {"pressed two frames after the end", 0, 1, false},
        {"pressed eight frames after the end", 0, 7, false},
        {"pressed a second after the end", 0, 60, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        // Each case gets a new corner, so settings opened by one case cannot count for the next.
        w.Restart();
        SetUp();
        w.world->CreateObject("AdOverlay")->AddComponent<AdOverlay>();
        auto* input = w.world->GetSystem<pb::InputSystem>();
        auto* ui = w.world->GetSystem<pb::UiSystem>();
        w.ads->Init();
        w.StepSeconds(2); // initialised and an interstitial loaded
        pb::kits::AdKit& kit = w.kits->ads();
        w.ads->ShowInterstitial();
        w.Step();
        ASSERT_TRUE(kit.Screen().showing);
        ui->Layout();
        const glm::vec2 close = w.world->Find("AdOverlay/Screen/Close")->GetComponent<pb::UiRect>()->hitScreenRect().center();
        const glm::vec2 gear = corner->settings->GetComponent<pb::UiRect>()->hitScreenRect().center();
        ASSERT_LT(glm::distance(close, gear), 120.0f) << "the case only matters while Close lies over the gear";
        // Up to the frame before the one that ends the ad (secondsLeft counts down each frame).
        int guard = 0;
        while (kit.Screen().secondsLeft > 1.5f * FlowWorld::kDt && guard++ < 1000) w.Step();
        ASSERT_TRUE(kit.Screen().showing);
        if (c.pressBeforeEnd > 0) input->InjectTouch(0, pb::TouchPhase::Began, close);
        while (kit.Screen().showing && guard++ < 1000) w.Step();
        ASSERT_FALSE(kit.Screen().showing) << "the ad ends by itself";
        w.Step(c.framesAfterEnd);
        // A finger already down only needs its release now; otherwise this is the press, and its
        // release follows a frame later so that the tap is complete.
        input->InjectTouch(0, c.pressBeforeEnd > 0 ? pb::TouchPhase::Ended : pb::TouchPhase::Began, close);
        w.Step();
        if (c.pressBeforeEnd == 0) {
            input->InjectTouch(0, pb::TouchPhase::Ended, close);
            w.Step();
        }
        EXPECT_EQ(corner->settingsOpened, c.reachesGear);
    }
}

// Music and effects have switches of their own, kept in the store; the sound switch stays the
// master one, saved in the record as before.
TEST_F(SettingsCorner, MusicAndEffectsSwitchOffApartUnderTheSoundSwitch) {
    auto* audio = w.world->GetSystem<pb::AudioSystem>() ? w.world->GetSystem<pb::AudioSystem>()
                                                        : w.world->AddSystem<pb::AudioSystem>(pb::CreateAudioDevice(true));
    pb::AudioClipData blip;
    blip.samples.assign(44100, 0.1f);
    pb::GameObject* s = w.world->CreateObject("Sounds");
    auto* sounds = s->AddComponent<SoundManager>();
    // One source per enum value, added in enum order, because Clips is indexed by SoundCollection.
    for (int i = 0; i < static_cast<int>(SoundCollection::Count); ++i) {
        auto* source = w.world->CreateObject("Clip", s)->AddComponent<pb::AudioSource>();
        source->clip = audio->AddClip("s" + std::to_string(i), blip);
        sounds->Clips.emplace_back(source);
    }
    w.controller->SoundManager = sounds;
    pb::AudioSource& tap = *sounds->Clips[size_t(SoundCollection::tap)];

    corner->OnMusicClick();
    EXPECT_EQ(music->volume, 0.0f) << "music off";
    EXPECT_EQ(Label(*corner->music), corner->soundOff.glyph);
    sounds->Play(SoundCollection::tap);
    EXPECT_TRUE(tap.IsPlaying()) << "effects still on";
    // Stopped by hand, so that silence after the next Play means the effects switch refused it and
    // not that an earlier sound ended.
    tap.Stop();

    corner->OnEffectsClick();
    sounds->Play(SoundCollection::tap);
    EXPECT_FALSE(tap.IsPlaying()) << "effects off";
    EXPECT_TRUE(w.Record().Settings.SoundEnabled) << "the master switch is untouched";

    corner->OnMusicClick();
    EXPECT_EQ(music->volume, 0.5f) << "music back on";
    corner->OnSoundClick();
    EXPECT_EQ(music->volume, 0.0f) << "the master switch silences the music whatever its own switch";
    // The second click turns the master switch back on, leaving effects as the only switch off
    // when the world restarts.
    corner->OnSoundClick();

    w.Restart();
    SetUp();
    s = w.world->CreateObject("Sounds");
    sounds = s->AddComponent<SoundManager>();
    // This manager has no clips, which is enough here: only the switch it reads back on
    // initialisation is checked.
    sounds->Init();
    w.controller->MusicManager->Init();
    EXPECT_TRUE(w.controller->MusicManager->musicOn);
    EXPECT_FALSE(sounds->effectsOn) << "kept across a restart";
    EXPECT_EQ(Label(*corner->effects), corner->soundOff.glyph);
    EXPECT_EQ(Label(*corner->music), corner->soundOn.glyph);
}
