/*
 * Describes the flow's screens to the engine's registries, so that their fields can be filled from
 * data and their methods found by name. RegisterFlowTypes runs three groups: the level panel, the
 * result screens and the smaller screens. Types passed through Form share a base set of one field
 * and three methods, to which each group chains its own fields; the other components register
 * directly with ComponentSchemas. Methods go to TypeRegistry separately, under the same type name
 * as the fields.
 */
#include "game/flow/FlowTypes.h"

#include "engine/anim/Animator.h"
#include "engine/data/Schema.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/flow/PlanelForm.h"
#include "game/levels/LevelNumbersFlowers.h"
#include "game/screens/AnimatedStarsUIControl.h"
#include "game/screens/ConfettiEffect.h"
#include "game/screens/ConsentDialogUI.h"
#include "game/core/Notice.h"
#include "game/screens/LoseForm.h"
#include "game/screens/PoliticsForm.h"
#include "game/screens/RateUsForm.h"
#include "game/screens/SettingsUI.h"
#include "game/screens/StarsUIControl.h"
#include "game/screens/WinForm.h"
#include "game/flow/PictureData.h"

namespace game {

namespace {

using pb::ComponentSchemas;
using pb::DataValue;
using pb::LoadContext;
using pb::MethodArg;
using pb::TypeRegistry;

// Registers what the forms have in common and returns the schema, so the caller can go on chaining
// the fields of its own type. T must offer AutoHideOnInit, Show, Close and Hide, whether declared
// in it or inherited. A component registered without this helper gets none of these four entries.
template <typename T>
pb::Schema<T>& Form(const std::string& name) {
    auto& s = ComponentSchemas::Register<T>(name).Field("AutoHideOnInit", &T::AutoHideOnInit);
    auto& r = TypeRegistry::Get();
    // The lambda calls through T, which keeps the registered receiver type T even when the method
    // comes from a base class; a plain member pointer would then have the base's type. The
    // argument is ignored.
    r.RegisterMethod<T>(name, "Show", [](T& f, const MethodArg&) { f.Show(); });
    r.RegisterMethod<T>(name, "Close", [](T& f, const MethodArg&) { f.Close(); });
    r.RegisterMethod<T>(name, "Hide", [](T& f, const MethodArg&) { f.Hide(); });
    return s;
}

void RegisterPanel() {
    Form<PlanelForm>("PlanelForm")
        .Field("keys", &PlanelForm::keys)
        .Field("keysPanel", &PlanelForm::keysPanel)
        .Field("level", &PlanelForm::level)
        .Field("StageBg", &PlanelForm::StageBg)
        .Field("StageActive", &PlanelForm::StageActive)
        .Field("bgElement", &PlanelForm::bgElement)
        .Field("activeElement", &PlanelForm::activeElement)
        .Custom("levelNumbersFlowers",
                [](PlanelForm& p, const DataValue& v, LoadContext& ctx) {
                    // Data holds only the table's name; the table itself is looked up in the
                    // resources of the world being loaded, so it has to be there before this panel
                    // is read.
                    p.levelNumbersFlowers = ctx.world().resources().Get<LevelNumbersFlowers>(v.AsString());
                    // A name that finds nothing is reported against the data value itself, instead
                    // of leaving the panel with a silent null.
                    if (!p.levelNumbersFlowers) v.Fail("is not a level flower table resource of this world");
                })
        .Custom("activeSprite", PictureField(&PlanelForm::activeSprite))
        .Custom("nextLevelSprite", PictureField(&PlanelForm::nextLevelSprite))
        .Custom("bgSprite", PictureField(&PlanelForm::bgSprite))
        .Field("HomeBtn", &PlanelForm::HomeBtn)
        .Field("RestartBtn", &PlanelForm::RestartBtn);
    // These add to the Show, Close and Hide that Form has already registered under "PlanelForm";
    // the type name has to match exactly to land on the same type.
    auto& r = TypeRegistry::Get();
    r.RegisterMethod<PlanelForm>("PlanelForm", "RestartLevel", &PlanelForm::RestartLevel);
    r.RegisterMethod<PlanelForm>("PlanelForm", "ReturnHome", &PlanelForm::ReturnHome);
    r.RegisterMethod<PlanelForm>("PlanelForm", "OnStartLevel", &PlanelForm::OnStartLevel);
}

// WinForm and LoseForm are forms and go through Form. The star controls and the confetti are plain
// components, so they have no Show, Close or Hide to call by name.
void RegisterResultScreens() {
    Form<WinForm>("WinForm")
        .Field("CloseButton", &WinForm::CloseButton)
        .Field("Stars", &WinForm::Stars)
        .Field("StarsBack", &WinForm::StarsBack)
        .Field("Effects", &WinForm::Effects)
        .Field("Card", &WinForm::Card)
        .Field("Dim", &WinForm::Dim)
        .Field("Rewards", &WinForm::Rewards)
        .Field("RewardFlower", &WinForm::RewardFlower)
        .Field("RewardCoins", &WinForm::RewardCoins)
        .Field("RewardCoinsText", &WinForm::RewardCoinsText)
        .Field("RewardKey", &WinForm::RewardKey)
        .Field("NextStar", &WinForm::NextStar);
    Form<LoseForm>("LoseForm").Field("noVideo", &LoseForm::noVideo);
    ComponentSchemas::Register<AnimatedStarsUIControl>("AnimatedStarsUIControl")
        .Field("animator", &AnimatedStarsUIControl::animator)
        .Field("stars", &AnimatedStarsUIControl::stars)
        .Field("interval", &AnimatedStarsUIControl::interval)
        .Field("popTime", &AnimatedStarsUIControl::popTime);
    // Pictures are read by the reader PictureField builds from the member pointer, while "Stars"
    // is an ordinary field.
    ComponentSchemas::Register<StarsUIControl>("StarsUIControl")
        .Field("Stars", &StarsUIControl::Stars)
        .Custom("StarIcon", PictureField(&StarsUIControl::StarIcon))
        .Custom("StarBackgroundIcon", PictureField(&StarsUIControl::StarBackgroundIcon));
    ComponentSchemas::Register<ConfettiEffect>("ConfettiEffect")
        .Colour("color", &ConfettiEffect::color)
        .Field("count", &ConfettiEffect::count)
        .Field("duration", &ConfettiEffect::duration)
        .Field("pieceSize", &ConfettiEffect::pieceSize)
        .Colour("colors", &ConfettiEffect::colors);

    // The string is the lookup name and the member pointer is the target, so renaming a C++ method
    // need not change the name that callers use. If the string changes, whatever refers to the old
    // one must change with it.
    auto& r = TypeRegistry::Get();
    r.RegisterMethod<WinForm>("WinForm", "Continue", &WinForm::Continue);
    r.RegisterMethod<WinForm>("WinForm", "Home", &WinForm::Home);
    r.RegisterMethod<WinForm>("WinForm", "Restart", &WinForm::Restart);
    r.RegisterMethod<WinForm>("WinForm", "OnButtonClick", &WinForm::OnButtonClick);
    r.RegisterMethod<LoseForm>("LoseForm", "Home", &LoseForm::Home);
    r.RegisterMethod<LoseForm>("LoseForm", "Restart", &LoseForm::Restart);
    r.RegisterMethod<LoseForm>("LoseForm", "Skip", &LoseForm::Skip);
    r.RegisterMethod<ConfettiEffect>("ConfettiEffect", "Play", &ConfettiEffect::Play);
}

void RegisterSmallScreens() {
    // The rating settings arrive as one object and are unpacked by hand. Keys are checked first
    // and values copied afterwards, so an unknown key is reported before any setting is assigned.
    Form<RateUsForm>("RateUsForm").Custom("settings", [](RateUsForm& f, const DataValue& v, LoadContext&) {
        if (!v.IsObject()) v.Expected("the rating settings {\"GooglePlayURL\", \"MinLevelToShow\", \"TimeDelay\"}");
        // A misspelt key would otherwise be ignored and its setting quietly keep the old value.
        // For example, {"MinLevel": 5} is reported at that key. A new setting has to be added to
        // this test and its message as well as to the reads below, or data using it is rejected.
        for (const std::string& key : v.Keys())
            if (key != "GooglePlayURL" && key != "MinLevelToShow" && key != "TimeDelay")
                v.Get(key).Fail("is not a rating setting (GooglePlayURL, MinLevelToShow, TimeDelay)");
        // Each key is optional: {"MinLevelToShow": 5} changes that one setting and leaves the
        // other two as they were.
        if (v.Has("GooglePlayURL")) f.settings.GooglePlayURL = v.Get("GooglePlayURL").AsString();
        if (v.Has("MinLevelToShow")) f.settings.MinLevelToShow = v.Get("MinLevelToShow").AsInt();
        if (v.Has("TimeDelay")) f.settings.TimeDelay = v.Get("TimeDelay").AsInt();
    });
    // Nothing to chain: the shared form entries are all this screen registers.
    Form<PoliticsForm>("PoliticsForm");
    // Registered directly, not through Form, so "AutoHideOnInit" is not among its fields. The four
    // on and off pictures need the picture reader; the rest are plain fields.
    ComponentSchemas::Register<SettingsUI>("SettingsUI")
        .Custom("soundOn", PictureField(&SettingsUI::soundOn))
        .Custom("soundOff", PictureField(&SettingsUI::soundOff))
        .Custom("vibrationOn", PictureField(&SettingsUI::vibrationOn))
        .Custom("vibrationOff", PictureField(&SettingsUI::vibrationOff))
        .Field("settings", &SettingsUI::settings)
        .Field("sound", &SettingsUI::sound)
        .Field("vibration", &SettingsUI::vibration)
        .Field("music", &SettingsUI::music)
        .Field("effects", &SettingsUI::effects)
        .Field("language", &SettingsUI::language);
    // The row is a component type of its own, with its own colours and knob travel, registered
    // separately from the dialog below.
    ComponentSchemas::Register<ConsentToggleRow>("ConsentToggleRow")
        .Field("title", &ConsentToggleRow::title)
        .Field("description", &ConsentToggleRow::description)
        .Field("track", &ConsentToggleRow::track)
        .Field("knob", &ConsentToggleRow::knob)
        .Colour("onColor", &ConsentToggleRow::onColor)
        .Colour("offColor", &ConsentToggleRow::offColor)
        .Field("knobTravel", &ConsentToggleRow::knobTravel);
    ComponentSchemas::Register<ConsentDialogUI>("ConsentDialogUI")
        .Field("panel", &ConsentDialogUI::panel)
        .Field("title", &ConsentDialogUI::title)
        .Field("text", &ConsentDialogUI::text)
        .Field("privacyLink", &ConsentDialogUI::privacyLink)
        .Field("termsLink", &ConsentDialogUI::termsLink)
        .Field("rows", &ConsentDialogUI::rows)
        .Field("buttonLabel", &ConsentDialogUI::buttonLabel)
        .Field("card", &ConsentDialogUI::card)
        .Field("cardHeight", &ConsentDialogUI::cardHeight)
        .Field("rowsHeight", &ConsentDialogUI::rowsHeight);

    // SettingsUI lacks the shared form methods, so showing and hiding its button are registered
    // here under their own names.
    auto& r = TypeRegistry::Get();
    r.RegisterMethod<RateUsForm>("RateUsForm", "Rate", &RateUsForm::Rate);
    r.RegisterMethod<SettingsUI>("SettingsUI", "Init", &SettingsUI::Init);
    r.RegisterMethod<SettingsUI>("SettingsUI", "OnClickOnSettings", &SettingsUI::OnClickOnSettings);
    r.RegisterMethod<SettingsUI>("SettingsUI", "OnSoundClick", &SettingsUI::OnSoundClick);
    r.RegisterMethod<SettingsUI>("SettingsUI", "OnVibrationClick", &SettingsUI::OnVibrationClick);
    r.RegisterMethod<SettingsUI>("SettingsUI", "OnMusicClick", &SettingsUI::OnMusicClick);
    r.RegisterMethod<SettingsUI>("SettingsUI", "OnEffectsClick", &SettingsUI::OnEffectsClick);
    r.RegisterMethod<SettingsUI>("SettingsUI", "OnLanguageClick", &SettingsUI::OnLanguageClick);
    r.RegisterMethod<SettingsUI>("SettingsUI", "ShowSettingsButton", &SettingsUI::ShowSettingsButton);
    r.RegisterMethod<SettingsUI>("SettingsUI", "HideSettingsButton", &SettingsUI::HideSettingsButton);
    r.RegisterMethod<ConsentToggleRow>("ConsentToggleRow", "Flip", &ConsentToggleRow::Flip);
    r.RegisterMethod<ConsentDialogUI>("ConsentDialogUI", "Press", &ConsentDialogUI::Press);
    r.RegisterMethod<ConsentDialogUI>("ConsentDialogUI", "OpenPrivacyPolicy", &ConsentDialogUI::OpenPrivacyPolicy);
    r.RegisterMethod<ConsentDialogUI>("ConsentDialogUI", "OpenTermsOfService", &ConsentDialogUI::OpenTermsOfService);
}

} // namespace

// May be called repeatedly; only the first completed call registers anything.
void RegisterFlowTypes() {
    // A function-local static is initialised once, and a second thread arriving meanwhile waits
    // for it to finish. If a registration throws, the static stays uninitialised and the next call
    // runs all three groups again from the start.
    static const bool once = [] {
        RegisterPanel();
        RegisterResultScreens();
        RegisterSmallScreens();
        // The value carries no result; it only gives the static something to be initialised with.
        return true;
    }();
    (void)once;
}

} // namespace game
