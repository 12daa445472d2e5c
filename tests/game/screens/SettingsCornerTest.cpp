#include "engine/audio/AudioSource.h"
#include "engine/data/Templates.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/AudioManagers.h"
#include "game/screens/SettingsUI.h"
#include "game/services/KitServices.h"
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
        manager->Volume = 0.5f;
        manager->source = music;
        w.game->MusicManager = manager;
        w.Step();
    }
    static std::string Label(const pb::UiImage& image) {
        for (const auto& child : image.gameObject().children())
            if (auto* t = child->GetComponent<pb::UiText>()) return t->text;
        return {};
    }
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
    EXPECT_NEAR(sound.color.a, 0.5f, 0.01f);
    corner->OnClickOnSettings();
    EXPECT_NEAR(sound.color.a, 1 - 1.0f / 12, 0.01f) << "the closing fade starts over from full";
    w.StepSeconds(0.3f);
    EXPECT_FALSE(sound.gameObject().activeSelf());
    EXPECT_EQ(sound.color.a, 0.0f);
    EXPECT_FALSE(corner->settingsOpened);
}
