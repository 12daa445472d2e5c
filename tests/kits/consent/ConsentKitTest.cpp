/*
 * Drives ConsentKit by method calls in place of a player: a test shows a dialog, presses its
 * buttons, then checks the callbacks, the current dialog and the stored values. Answers are kept
 * as ints under "consent." plus the section key, 1 for no and 2 for yes, while 0 means unanswered.
 * Dialogs queue, and with an auto answer set it is Update that answers them. The last two tests
 * leave dialogs aside and check how LoadConsentSettings lays a user file over a content file.
 */
#include "engine/core/Log.h"
#include "kits/consent/ConsentKit.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <unistd.h>

using namespace pb;
using namespace pb::kits;
namespace fs = std::filesystem;

namespace {

// Stands in for the engine's key-value store: missing keys read as 0.
struct FakeStore {
    std::map<std::string, int> values;
    // Both accessors capture this, so the store must outlive the kits that use it and must not be
    // moved or copied in between.
    ConsentStore Access() {
        return {[this](const std::string& key) {
                    // A lookup with operator[] would insert a zero entry, and the check that
                    // nothing is stored before Confirm would then fail after a mere read.
                    auto it = values.find(key);
                    return it == values.end() ? 0 : it->second;
                },
                [this](const std::string& key, int value) { values[key] = value; }};
    }
};

ConsentSettings Settings() {
    ConsentSettings s;
    s.privacyPolicyUrl = "https://example.com/pinbloom/privacy";
    s.termsOfServiceUrl = "https://example.com/pinbloom/terms";
    return s;
}

// One section defaults to on and the other to off, so a test can tell a default from a real
// answer.
std::vector<ConsentSection> AdsAndAnalytics() {
    return {{"Ads", "Ads Personalization", "Ads tailored to you.", true},
            {"Analytics", "Analytics", "Help us improve the game.", false}};
}

} // namespace

TEST(Consent, AnswersPersistThroughTheInjectedStore) {
    FakeStore store;
    {
        ConsentKit kit(Settings(), store.Access(), nullptr);
        EXPECT_EQ(kit.GetSectionAnswer("Ads"), ConsentAnswer::None);
        int done = 0;
        kit.ShowConsentDialog(AdsAndAnalytics(), [&] { ++done; });
        const auto& dialog = kit.Dialog();
        ASSERT_EQ(dialog.kind, ConsentDialogKind::Consent);
        ASSERT_EQ(dialog.sections.size(), 2u);
        EXPECT_TRUE(dialog.sections[0].on); // unanswered sections start from their default
        EXPECT_FALSE(dialog.sections[1].on);
        // Both switches move away from their defaults, so the stored 1 and 2 cannot come from the
        // defaults.
        kit.Toggle("Ads", false);
        kit.Toggle("Analytics", true);
        EXPECT_EQ(done, 0);
        EXPECT_TRUE(store.values.empty()); // nothing stored before the player confirms
        kit.Confirm();
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(kit.IsShowing());
    }
    // Comparing the whole map also proves that no other key was written.
    EXPECT_EQ(store.values, (std::map<std::string, int>{{"consent.Ads", 1}, {"consent.Analytics", 2}}));

    // A second kit on the same store plays the part of the next launch: the first one is
    // destroyed, so these answers can only come from the store.
    ConsentKit next(Settings(), store.Access(), nullptr);
    EXPECT_EQ(next.GetSectionAnswer("Ads"), ConsentAnswer::No);
    EXPECT_EQ(next.GetSectionAnswer("Analytics"), ConsentAnswer::Yes);
    next.ShowConsentDialog(AdsAndAnalytics(), nullptr);
    EXPECT_FALSE(next.Dialog().sections[0].on); // the stored answer wins over the default
    EXPECT_TRUE(next.Dialog().sections[1].on);
}

TEST(Consent, UnknownStoredValuesReadAsNoAnswer) {
    FakeStore store;
    // 7 is outside the known 0, 1 and 2; a bare cast to the enum would yield a value equal to no
    // enumerator.
    store.values["consent.Ads"] = 7;
    ConsentKit kit(Settings(), store.Access(), nullptr);
    EXPECT_EQ(kit.GetSectionAnswer("Ads"), ConsentAnswer::None);
}

TEST(Consent, TermsDialogShowsThePolicyAddressAndDialogsWaitTheirTurn) {
    FakeStore store;
    std::vector<std::string> opened;
    ConsentKit kit(Settings(), store.Access(), [&](const std::string& url) { opened.push_back(url); });
    std::vector<std::string> calls;
    kit.ShowTermsDialog([&] { calls.push_back("terms"); });
    // Asked for while the terms are still up, so this dialog has to queue and not replace them.
    kit.ShowConsentDialog(AdsAndAnalytics(), [&] { calls.push_back("consent"); });

    ASSERT_EQ(kit.Dialog().kind, ConsentDialogKind::Terms);
    EXPECT_EQ(kit.Dialog().privacyPolicyUrl, "https://example.com/pinbloom/privacy");
    EXPECT_EQ(kit.Dialog().termsOfServiceUrl, "https://example.com/pinbloom/terms");
    kit.OpenPrivacyPolicy();
    kit.OpenTermsOfService();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/pinbloom/privacy",
                                                "https://example.com/pinbloom/terms"}));
    kit.Confirm(); // the wrong button for this dialog does nothing
    EXPECT_EQ(kit.Dialog().kind, ConsentDialogKind::Terms);

    // Accept runs the terms callback and brings up the queued dialog within the same call, with no
    // Update in between.
    kit.Accept();
    EXPECT_EQ(calls, (std::vector<std::string>{"terms"}));
    EXPECT_EQ(kit.Dialog().kind, ConsentDialogKind::Consent);
    kit.Confirm();
    EXPECT_EQ(calls, (std::vector<std::string>{"terms", "consent"}));
    EXPECT_EQ(kit.Dialog().kind, ConsentDialogKind::None);
}

TEST(Consent, AutoAnswerAnswersInTheNextUpdate) {
    for (const auto mode : {AutoAnswer::AcceptAll, AutoAnswer::DeclineAll}) {
        FakeStore store;
        ConsentKit kit(Settings(), store.Access(), nullptr);
        kit.SetAutoAnswer(mode);
        std::vector<std::string> calls;
        kit.ShowTermsDialog([&] {
            calls.push_back("terms");
            // A dialog shown from a callback comes up a frame later, as it would for a player.
            kit.ShowConsentDialog(AdsAndAnalytics(), [&] { calls.push_back("consent"); });
        });
        // Setting a mode does not make the show call answer at once; the callback waits for
        // Update.
        EXPECT_TRUE(calls.empty());
        // This update must stop after the terms, even though their callback has just shown another
        // dialog; answering both here would already put "consent" in calls.
        kit.Update(1 / 60.f);
        EXPECT_EQ(calls, (std::vector<std::string>{"terms"}));
        kit.Update(1 / 60.f);
        EXPECT_EQ(calls, (std::vector<std::string>{"terms", "consent"}));
        // The mode overrides the section defaults: DeclineAll gives No for Ads, which starts on,
        // and AcceptAll gives Yes for Analytics, which starts off.
        const ConsentAnswer expected = mode == AutoAnswer::AcceptAll ? ConsentAnswer::Yes : ConsentAnswer::No;
        EXPECT_EQ(kit.GetSectionAnswer("Ads"), expected);
        EXPECT_EQ(kit.GetSectionAnswer("Analytics"), expected);
    }
}

TEST(Consent, SettingsAreOverriddenKeyByKey) {
    // The process id keeps test programs running at the same time out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("pinbloom-consent-" + std::to_string(getpid()));
    fs::create_directories(dir);
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is loaded.
    std::ofstream(dir / "content.json")
        << R"({"consent":{"termsTitle":"Terms","termsText":"Read these.","privacyPolicyUrl":"https://a.example/p"}})";
    std::ofstream(dir / "user.json")
        << R"({"ads":{},"consent":{"privacyPolicyUrl":"https://b.example/p","termsText":3}})";
    // Has to exist before the load, or the message about the skipped key would be missed.
    log::Capture capture;
    const ConsentSettings s = LoadConsentSettings(dir / "content.json", dir / "user.json");
    fs::remove_all(dir);
    EXPECT_EQ(s.termsTitle, "Terms");
    EXPECT_EQ(s.termsText, "Read these."); // the user's wrong-typed value is skipped
    EXPECT_EQ(s.privacyPolicyUrl, "https://b.example/p");
    EXPECT_TRUE(capture.Contains("'termsText'"));
}

TEST(Consent, TheShippedSettingsHaveAPolicyAddress) {
    const char* source = std::getenv("PINBLOOM_SOURCE_DIR");
    const fs::path content = fs::path(source ? source : ".") / "content" / "settings.json";
    if (!fs::exists(content)) GTEST_SKIP() << "no " << content;
    log::Capture capture;
    // The user file does not exist here, and that must load without a single log line.
    const ConsentSettings s = LoadConsentSettings(content, content.parent_path() / "absent.json");
    EXPECT_TRUE(capture.Lines().empty());
    // rfind from position 0 can only match at the start, so 0 means the prefix is there and npos
    // that it is not.
    EXPECT_EQ(s.privacyPolicyUrl.rfind("https://", 0), 0u);
}
