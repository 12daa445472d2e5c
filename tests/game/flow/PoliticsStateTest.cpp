/*
 * Checks how PoliticsState gates play behind the terms and the ad consent question, and what of
 * the answers lands in the stored record. Tests start the state by hand, answer through the
 * consent kit, then look at the current state, the open dialog and the record. Whether the ad kit
 * has finished starting before the terms are accepted decides if the consent question holds play
 * back or appears over the running level. Restart stands for a new run on the same stored record,
 * which is how persistence is proved.
 */
#include "engine/core/Language.h"
#include "game/core/State.h"
#include "game/flow/PlaingState.h"
#include "game/flow/PlanelForm.h"
#include "game/flow/PoliticsState.h"
#include "game/services/AdsHelper.h"
#include "game/services/KitServices.h"
#include "kits/ads/AdKit.h"
#include "kits/consent/ConsentKit.h"
#include "tests/game/flow/FlowTestWorld.h"

#include <gtest/gtest.h>

using namespace game;
using flowtest::FlowWorld;
using pb::kits::ConsentDialogKind;

namespace {

class Politics : public ::testing::Test {
protected:
    // The system language changes the flow, since Russian skips the terms, and section titles are
    // compared in English, so the language is pinned before a test builds its world.
    void SetUp() override { pb::SetLanguageOverride("en"); }
    void TearDown() override { pb::SetLanguageOverride(""); }

    static ConsentDialogKind Dialog(FlowWorld& w) { return w.kits->consent().Dialog().kind; }
};

} // namespace

TEST_F(Politics, TheTermsComeUpAtEveryLevelStartUntilAccepted) {
    FlowWorld w;
    State::Start<PoliticsState>();
    EXPECT_EQ(Dialog(w), ConsentDialogKind::Terms);
    EXPECT_EQ(w.kits->consent().Dialog().privacyPolicyUrl, "https://example.com/privacy");
    // Time alone must not let the level through: after two seconds the state is unchanged and the
    // panel is still hidden.
    w.StepSeconds(2);
    EXPECT_TRUE(State::CurrentIs<PoliticsState>()) << "the level waits behind the dialog";
    EXPECT_FALSE(w.panel->IsShown());

    // Nothing was accepted, so the new run has to ask again.
    w.Restart();
    State::Start<PoliticsState>();
    ASSERT_EQ(Dialog(w), ConsentDialogKind::Terms);
    w.kits->consent().Accept();
    // No step is needed between the answer and this check: Accept moves the state on within the
    // call.
    EXPECT_TRUE(State::CurrentIs<PlaingState>());
    EXPECT_TRUE(w.panel->IsShown());
    EXPECT_TRUE(w.ads->Initialized);

    w.Restart();
    EXPECT_TRUE(w.Record().PrivacyAccepted);
    State::Start<PoliticsState>();
    EXPECT_EQ(Dialog(w), ConsentDialogKind::None);
    EXPECT_TRUE(State::CurrentIs<PlaingState>());
}

TEST_F(Politics, ARussianSystemLanguagePlaysAtOnce) {
    // Replaces the fixture's English, and comes before the world is built so that the whole run
    // sees it.
    pb::SetLanguageOverride("ru");
    FlowWorld w;
    State::Start<PoliticsState>();
    EXPECT_EQ(Dialog(w), ConsentDialogKind::None);
    EXPECT_TRUE(State::CurrentIs<PlaingState>());
    EXPECT_TRUE(w.ads->Initialized);
    // Skipping the terms is not recorded as accepting them.
    EXPECT_FALSE(w.Record().PrivacyAccepted);
}

TEST_F(Politics, TheAdConsentComesUpWhenTheAdKitIsReadyAndItsAnswerReachesTheKit) {
    for (bool keepOn : {true, false}) {
        SCOPED_TRACE(keepOn ? "personalised ads kept on" : "personalised ads turned off");
        // With the value 1 the consent question is asked; the test further down that passes 2 gets
        // none.
        FlowWorld w({.consentDialogState = 1});
        State::Start<PoliticsState>();
        w.kits->consent().Accept();
        // The ad kit is still starting: play begins and the question comes later, over the level.
        EXPECT_TRUE(State::CurrentIs<PlaingState>());
        EXPECT_EQ(Dialog(w), ConsentDialogKind::None);
        w.StepSeconds(1);
        ASSERT_EQ(Dialog(w), ConsentDialogKind::Consent);
        const auto& d = w.kits->consent().Dialog();
        ASSERT_EQ(d.sections.size(), 1u);
        EXPECT_EQ(d.sections[0].id, "Ads");
        EXPECT_EQ(d.sections[0].title, "Ads Personalization");
        EXPECT_TRUE(d.sections[0].on);
        // The section starts switched on, so confirming without a toggle means consent.
        if (!keepOn) w.kits->consent().Toggle("Ads", false);
        w.kits->consent().Confirm();
        EXPECT_TRUE(State::CurrentIs<PlaingState>());
        EXPECT_EQ(w.Record().AdsPersonalization, keepOn);
        // Compared as an optional, so a kit that was never told differs from one told false.
        EXPECT_EQ(w.kits->ads().HasUserConsent(), std::optional<bool>(keepOn));
        // Stopped right after the answer, with no save of its own on the way out (a kill): the
        // dialog does not come again, so the answer must be in the stored record already.
        w.Restart();
        EXPECT_EQ(w.Record().AdsPersonalization, keepOn) << "the answer is saved when it is given";
    }
}

TEST_F(Politics, WithTheAdKitReadyPlayWaitsForTheConsentAnswer) {
    FlowWorld w({.consentDialogState = 1});
    // Starting the ad kit ahead of the state reverses the order of the previous test: the question
    // now follows the terms directly and PoliticsState stays current until Confirm.
    w.ads->Init();
    w.StepSeconds(1);
    ASSERT_TRUE(w.ads->Inited);
    State::Start<PoliticsState>();
    w.kits->consent().Accept();
    EXPECT_EQ(Dialog(w), ConsentDialogKind::Consent);
    EXPECT_TRUE(State::CurrentIs<PoliticsState>());
    w.kits->consent().Confirm();
    EXPECT_TRUE(State::CurrentIs<PlaingState>());
    EXPECT_TRUE(w.Record().AdsPersonalization);
    w.Restart();
    EXPECT_TRUE(w.Record().AdsPersonalization) << "the answer is saved when it is given";
}

TEST_F(Politics, WhereConsentRulesDoNotApplyNoQuestionIsAsked) {
    FlowWorld w({.consentDialogState = 2});
    w.ads->Init();
    w.StepSeconds(1);
    State::Start<PoliticsState>();
    w.kits->consent().Accept();
    EXPECT_EQ(Dialog(w), ConsentDialogKind::None);
    EXPECT_TRUE(State::CurrentIs<PlaingState>());
    // With no question asked there is no answer to store, so the flag stays false even though play
    // has begun.
    EXPECT_FALSE(w.Record().AdsPersonalization);
}
