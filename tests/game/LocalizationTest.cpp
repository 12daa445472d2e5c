// The game in the player's language: which catalog a start shows, the settings corner's
// choice and where it is kept, the consent rule that keeps reading the device, and the shipped
// catalogs' own soundness (placeholders, glyphs).
#include "engine/core/Language.h"
#include "engine/core/Translate.h"
#include "engine/data/KeyValueStore.h"
#include "engine/data/StorageSystem.h"
#include "engine/render/Font.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/core/GameC.h"
#include "game/core/Localization.h"
#include "game/core/SaveLoadSystem.h"
#include "game/flow/MenuUI.h"
#include "game/screens/SettingsUI.h"
#include "game/services/KitServices.h"
#include "kits/consent/ConsentKit.h"
#include "game/screens/ConsentDialogUI.h"
#include "engine/ui/UiText.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/FullGameWorld.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The language override, the system locales and the catalog are set through free functions and
// outlive a single test, so each test puts them back for the next one.
class Localization : public ::testing::Test {
protected:
    void TearDown() override {
        pb::SetLanguageOverride("");
        pb::SetSystemLocales({});
        pb::SetCatalog(nullptr);
    }
};

// Counts the "{}" placeholders in a text. The search resumes two characters past each hit, so "{}
// of {}" gives 2; a numbered form such as "{0}" is not counted.
size_t Fields(std::string_view s) {
    size_t n = 0;
    for (size_t at = s.find("{}"); at != std::string_view::npos; at = s.find("{}", at + 2)) ++n;
    return n;
}

} // namespace

TEST_F(Localization, AStartShowsTheStoredChoiceElseTheNearestCatalogToTheDevice) {
    // The rows without a stored choice go from near to far: de-AT finds de, pt-PT settles for its
    // sibling pt_BR, ja-JP has no catalog and yields to the next locale in the list, and a list
    // with no match at all ends in English.
    const struct {
        const char* stored;
        std::vector<std::string> device;
        const char* shown;
    } cases[] = {
        {"", {"de-AT"}, "de"},
        {"", {"pt-PT"}, "pt_BR"},
        {"", {"ja-JP", "pl-PL"}, "pl"},
        {"", {"ja-JP"}, "en"},
        {"fr", {"ru-RU"}, "fr"},         // the player's own choice beats the device
        {"en", {"ru-RU"}, "en"},
        {"klingon", {"it-IT"}, "it"},    // a stored code the game does not ship is ignored
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string("stored '") + k.stored + "', device " + k.device.front());
        gametest::TempDir dir;
        pb::KeyValueStore store;
        ASSERT_TRUE(store.Open((dir.path() / "prefs.db").string()));
        // Without a stored code the key is left unset, as on a first start.
        if (*k.stored) store.SetString(game::kLanguageKey, k.stored);
        pb::SetSystemLocales(k.device);
        EXPECT_EQ(game::StartLanguage(store), k.shown);
    }
}

TEST_F(Localization, TheSettingsCornerChoiceShowsAtOnceIsStoredApartFromTheRecordAndOutlivesARestart) {
    // The device is pinned to English so that the clicks below start from a known place in the
    // cycle.
    pb::SetSystemLocales({"en-US"});
    fullgame::FullGameWorld w;
    ASSERT_TRUE(w.Launch());
    w.Step(3);
    game::GameC* game = game::GameC::Instance();
    ASSERT_NE(game, nullptr);
    game::SettingsUI* corner = game->MenuUI()->settingsUI.Get();
    ASSERT_NE(corner, nullptr);
    ASSERT_NE(corner->language.Get(), nullptr);
    EXPECT_EQ(pb::CurrentCatalogCode(), "en");
    pb::KeyValueStore& store = w.world->GetSystem<pb::StorageSystem>()->store();
    game->SaveLoadSystem().Save();
    // The record saved before any click is the baseline; the save after the click must reproduce
    // it exactly.
    const std::string record = store.GetString(game::SaveLoadSystem::DataKey, "");

    // No frame is stepped between the click and the checks, so the catalog, the stored code and
    // the button's label must all change within the call.
    corner->OnLanguageClick();
    EXPECT_EQ(pb::CurrentCatalogCode(), "de");
    EXPECT_EQ(pb::Tr("PLAY"), "SPIELEN");
    EXPECT_EQ(store.GetString(game::kLanguageKey, ""), "de");
    game->SaveLoadSystem().Save();
    EXPECT_EQ(store.GetString(game::SaveLoadSystem::DataKey, ""), record) << "the language is no part of the record";
    const pb::GameObject* label = corner->language->gameObject().Find("State");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponent<pb::UiText>()->text, "Deutsch") << "the button names the language in itself";

    // One click has already been made, so size - 1 more complete the round and come back to
    // English.
    for (size_t i = 1; i < game::ShippedLanguages().size(); ++i) corner->OnLanguageClick();
    EXPECT_EQ(pb::CurrentCatalogCode(), "en") << "the languages cycle round";
    corner->OnLanguageClick();
    corner->OnLanguageClick(); // fr
    const std::filesystem::path data = w.dir.path();

    // A second store opens the same file while the game is still running, so it finds "fr" only if
    // the choice has already reached the file without waiting for a shutdown.
    pb::KeyValueStore reopened;
    ASSERT_TRUE(reopened.Open((data / "prefs.db").string()));
    EXPECT_EQ(game::StartLanguage(reopened), "fr");
}

TEST_F(Localization, TheTermsRuleReadsTheDevicesLanguageNotThePlayersChoice) {
    // The first two rows set device and choice against each other: de with ru chosen shows the
    // terms, ru with de chosen does not, so the result follows the device column. The last two
    // confirm it with no choice stored.
    const struct {
        const char* device;
        const char* chosen;
        bool termsShown;
    } cases[] = {{"de", "ru", true}, {"ru", "de", false}, {"ru", "", false}, {"en", "", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string("device ") + k.device + ", chosen '" + k.chosen + "'");
        // The override plays the device's language here, while the player's choice goes through
        // the preferences file.
        pb::SetLanguageOverride(k.device);
        fullgame::FullGameWorld w;
        {
            // The inner block ends this store before Launch, so the choice is already in place
            // when the game starts.
            pb::KeyValueStore store;
            ASSERT_TRUE(store.Open((w.dir.path() / "prefs.db").string()));
            if (*k.chosen) store.SetString(game::kLanguageKey, k.chosen);
        }
        ASSERT_TRUE(w.Launch());
        w.Step(10);
        // With a choice stored, the game must show that language even though the consent rule goes
        // by the other one; this proves the choice was really taken up.
        if (*k.chosen) {
            EXPECT_EQ(pb::CurrentCatalogCode(), k.chosen);
        }
        auto* kits = w.world->GetSystem<game::KitServices>();
        ASSERT_NE(kits, nullptr);
        EXPECT_EQ(kits->consent().Dialog().kind == pb::kits::ConsentDialogKind::Terms, k.termsShown);
    }
}

TEST_F(Localization, TheTermsDialogsTwoLinksAreDrawnAtOneSizeInEveryLanguage) {
    for (const char* device : {"en", "de", "fr", "pl", "tr", "es", "it", "pt_BR"}) {
        SCOPED_TRACE(device);
        pb::SetLanguageOverride(device);
        fullgame::FullGameWorld w;
        ASSERT_TRUE(w.Launch());
        w.Step(10);
        const auto* dialog = w.world->FindComponent<game::ConsentDialogUI>(true);
        ASSERT_NE(dialog, nullptr);
        if (!dialog->termsLink.Get() || !dialog->termsLink.Get()->activeInHierarchy()) continue; // no terms here
        auto* terms = dialog->termsLink.Get()->GetComponentInChildren<pb::UiText>();
        auto* privacy = dialog->privacyLink.Get()->GetComponentInChildren<pb::UiText>();
        ASSERT_TRUE(terms && privacy);
        auto* ui = w.world->GetSystem<pb::UiSystem>();
        // The boxes measured below come from this layout pass, so it has to run before any rect is
        // read.
        ui->Layout();
        // The size each is drawn at: its best fit in its box.
        const auto drawn = [&](pb::UiText* t) {
            const pb::RectF& r = t->GetComponent<pb::UiRect>()->rect();
            return t->Layout({r.width, r.height}, ui->textMeasurer()).fontSize;
        };
        // The two labels must differ, or equal sizes would prove little: the same text in equal
        // boxes fits alike anyway.
        EXPECT_NE(terms->shown(), privacy->shown());
        EXPECT_FLOAT_EQ(drawn(terms), drawn(privacy)) << terms->shown() << " / " << privacy->shown();
    }
}

TEST_F(Localization, EveryShippedCatalogKeepsItsPlaceholdersAndNeedsOnlyTheFontsGlyphs) {
    // Both weights are loaded because every text is checked against each of them below.
    const auto regular = pb::Font::Default(false);
    const auto bold = pb::Font::Default(true);
    ASSERT_TRUE(regular && bold) << "the DejaVu fonts travel with the build";
    for (const game::ShippedLanguage& l : game::ShippedLanguages()) {
        // The message ids are themselves the English texts, so English has no translation to
        // compare with them.
        if (std::string(l.code) == "en") continue;
        SCOPED_TRACE(l.code);
        std::string error;
        const auto c = pb::Catalog::Load(std::filesystem::path(PINBLOOM_CATALOG_DIR) / (std::string(l.code) + ".mo"), &error);
        ASSERT_TRUE(c) << error;
        // A nearly empty catalog would pass the loop below for want of entries, so a minimum size
        // is required first.
        EXPECT_GT(c->size(), 50u);
        // The settings button shows each language under its own name, so that name needs its
        // glyphs as well as the catalog's texts.
        EXPECT_TRUE(regular->Missing(l.name).empty() && bold->Missing(l.name).empty()) << l.name;
        // The id is the source text, so a translation must carry as many placeholders as its id.
        // Only the number is compared, not the position, which leaves a translator free to reorder
        // the words.
        for (const auto& [context, id] : c->Entries()) {
            const std::string text(c->Get(context, id));
            EXPECT_EQ(Fields(text), Fields(id)) << "'" << id << "' -> '" << text << "'";
            // Missing yields the code points a font has no glyph for. ADD_FAILURE does not stop
            // the test, so one run reports every gap in every language.
            for (const auto& font : {regular, bold})
                for (uint32_t cp : font->Missing(text)) ADD_FAILURE() << "'" << text << "' needs U+" << std::hex << cp;
        }
    }
}
