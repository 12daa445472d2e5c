/*
 * Tells the scene loader which fields of the permanent scene's components it may fill and which
 * methods scene data may call by name. RegisterCoreTypes runs three groups once: the controller,
 * the managers, then the forms. Each Register call returns a schema that the Field calls extend,
 * while bindable methods go separately to the TypeRegistry under the same type name. Small
 * templates add the fields and methods that several types share. The quoted strings are the names
 * looked up, independent of the C++ identifiers, so changing one also means changing the data that
 * uses it.
 */
#include "game/core/CoreTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/bind/AssetSpecs.h"
#include "engine/data/Schema.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiText.h"
#include "game/core/AudioManagers.h"
#include "game/core/EffectsManager.h"
#include "game/core/Frame.h"
#include "game/core/GameBackManager.h"
#include "game/core/GameC.h"
#include "game/core/GameScene.h"
#include "game/core/InputController.h"
#include "game/core/LevelManager.h"
#include "game/core/Notice.h"
#include "game/core/SceneRefField.h"
#include "game/flow/ButtonUIForm.h"
#include "game/flow/MenuUI.h"
#include "game/flow/StartForm.h"

#include <variant>

namespace game {

namespace {

using pb::ComponentSchemas;
using pb::MethodArg;
using pb::TypeRegistry;

// Returns the schema it was given, so a form with more to load can go on chaining, as ButtonUIForm
// does with CloseButton.
template <typename T> pb::Schema<T>& FormFields(pb::Schema<T>& s) {
    return s.Field("AutoHideOnInit", &T::AutoHideOnInit);
}

// The type name is passed in because methods are registered per type: each form type gets its own
// Show, Close and Hide entries. The lambdas call through T&, so a method T inherits works as well
// as one it declares, and the bound argument is ignored.
template <typename T> void FormMethods(const std::string& type) {
    auto& r = TypeRegistry::Get();
    r.RegisterMethod<T>(type, "Show", [](T& f, const MethodArg&) { f.Show(); });
    r.RegisterMethod<T>(type, "Close", [](T& f, const MethodArg&) { f.Close(); });
    r.RegisterMethod<T>(type, "Hide", [](T& f, const MethodArg&) { f.Hide(); });
}

template <typename T> pb::Schema<T>& SceneFields(pb::Schema<T>& s) {
    return s.Field("CameraPositions", &T::CameraPositions)
        .Field("SceneCamera", &T::SceneCamera)
        .Field("PrivateCamera", &T::PrivateCamera)
        .Field("Background", &T::Background);
}

// Yields -1 when the argument holds anything but an int; no conversion is tried. Callers must
// therefore treat -1 as "no usable value".
int IntArg(const MethodArg& a) {
    if (const int* i = std::get_if<int>(&a)) return *i;
    return -1;
}

void RegisterController() {
    auto& s = ComponentSchemas::Register<GameC>("GameC")
                  .Field("menuUI", &GameC::menuUI)
                  .Field("GameBackManager", &GameC::GameBackManager)
                  .Field("LevelManager", &GameC::LevelManager)
                  .Field("DefaultCameraPosition", &GameC::DefaultCameraPosition)
                  .Field("MusicManager", &GameC::MusicManager)
                  .Field("SoundManager", &GameC::SoundManager)
                  .Field("EffectsManager", &GameC::EffectsManager)
                  .Field("waterBg", &GameC::waterBg)
                  .Field("InputController", &GameC::InputController);
    // The last argument names the type the reference points at, which need not equal the field
    // name: the ChestRoom field refers to a ChestRoomForm.
    RefField(s, "FlowerStand", &GameC::FlowerStand, "FlowerStand");
    RefField(s, "ChestRoom", &GameC::ChestRoom, "ChestRoomForm");
    RefField(s, "BallGameScene", &GameC::BallGameScene, "BallGameScene");
    RefField(s, "Shop", &GameC::Shop, "Shop");
    TypeRegistry::Get().RegisterMethod<GameC>("GameC", "StartNewGame", &GameC::StartNewGame);
}

void RegisterManagers() {
    ComponentSchemas::Register<LevelManager>("LevelManager")
        .Field("MaxLevels", &LevelManager::MaxLevels)
        .Field("SceneToLoad", &LevelManager::SceneToLoad);
    ComponentSchemas::Register<InputController>("InputController")
        .Field("UserDelay", &InputController::UserDelay)
        .Field("swipeMinDistance", &InputController::swipeMinDistance);
    ComponentSchemas::Register<MusicManager>("MusicManager")
        .Field("Volume", &MusicManager::Volume)
        .Field("source", &MusicManager::source);
    ComponentSchemas::Register<SoundManager>("SoundManager")
        .Field("Volume", &SoundManager::Volume)
        .Field("Clips", &SoundManager::Clips);
    ComponentSchemas::Register<EffectsManager>("EffectsManager").Field("Effects", &EffectsManager::Effects);
    // The shared scene fields come first, then the backdrop's own. sampleMaterial is a shared
    // material rather than a handle to a scene object, so a custom reader builds it from its
    // description in the data. The material and GameBackground members are not registered, so
    // scene data cannot set them.
    SceneFields(ComponentSchemas::Register<GameBackManager>("GameBackManager"))
        .Custom("sampleMaterial", [](GameBackManager& b, const pb::DataValue& v,
                                     pb::LoadContext&) { b.sampleMaterial = pb::ReadMaterialSpec(v); })
        .Field("WaterCamera", &GameBackManager::WaterCamera)
        .Field("LavaCamera", &GameBackManager::LavaCamera)
        .Field("waterBg", &GameBackManager::waterBg)
        .Field("lavaBg", &GameBackManager::lavaBg);
    ComponentSchemas::Register<AutoDestroy>("AutoDestroy").Field("sec", &AutoDestroy::sec);
    ComponentSchemas::Register<Frame>("Frame").Field("frame", &Frame::frame);

    auto& r = TypeRegistry::Get();
    r.RegisterMethod<MusicManager>("MusicManager", "Play", &MusicManager::Play);
    r.RegisterMethod<MusicManager>("MusicManager", "Stop", &MusicManager::Stop);
    r.RegisterMethod<MusicManager>("MusicManager", "SetActive", &MusicManager::SetActive);
    // Needs a wrapper because the method takes an enum while the binding delivers a general
    // argument. The range is checked before the cast: a non-int argument becomes -1 and fails the
    // first test, and Count itself fails the second. SoundManager::Play still checks the value
    // against its own clip list.
    r.RegisterMethod<SoundManager>("SoundManager", "Play", [](SoundManager& m, const MethodArg& a) {
        const int clip = IntArg(a);
        if (clip >= 0 && clip < static_cast<int>(SoundCollection::Count))
            m.Play(static_cast<SoundCollection>(clip));
    });
}

void RegisterForms() {
    FormFields(ComponentSchemas::Register<UIForm>("UIForm"));
    FormMethods<UIForm>("UIForm");
    FormFields(ComponentSchemas::Register<StartForm>("StartForm"));
    FormMethods<StartForm>("StartForm");
    FormFields(ComponentSchemas::Register<ButtonUIForm>("ButtonUIForm"))
        .Field("CloseButton", &ButtonUIForm::CloseButton);
    FormMethods<ButtonUIForm>("ButtonUIForm");
    TypeRegistry::Get().RegisterMethod<ButtonUIForm>("ButtonUIForm", "OnButtonClick",
                                                     &ButtonUIForm::OnButtonClick);

    // The schema reference is kept because the RefField calls below extend it after Notice has
    // been registered, so it has to stay valid across another Register call.
    auto& m = ComponentSchemas::Register<MenuUI>("MenuUI")
                  .Field("StartForm", &MenuUI::StartForm)
                  .Field("WinForm", &MenuUI::WinForm)
                  .Field("LoseForm", &MenuUI::LoseForm)
                  .Field("CoinsForm", &MenuUI::CoinsForm)
                  .Field("ChestRoom", &MenuUI::ChestRoom)
                  .Field("ShopForm", &MenuUI::ShopForm)
                  .Field("ShopFormTwo", &MenuUI::ShopFormTwo)
                  .Field("tapToPin", &MenuUI::tapToPin)
                  .Field("Notice", &MenuUI::Notice);
    ComponentSchemas::Register<Notice>("Notice")
        .Field("panel", &Notice::panel)
        .Field("text", &Notice::text)
        .Field("seconds", &Notice::seconds);
    RefField(m, "settingsUI", &MenuUI::settingsUI, "SettingsUI");
    RefField(m, "Tutorial", &MenuUI::Tutorial, "Tutorial");
    RefField(m, "StageProgress", &MenuUI::StageProgress, "StageProgress");
    RefField(m, "StageDemoForm", &MenuUI::StageDemoForm, "StageDemoForm");
    RefField(m, "MetaForm", &MenuUI::MetaForm, "MetaForm");
    // Both meta form fields refer to the same type, MetaForm; only the field name tells them
    // apart.
    RefField(m, "MetaFormTwo", &MenuUI::MetaFormTwo, "MetaForm");
    RefField(m, "PlaneForm", &MenuUI::PlaneForm, "PlanelForm");
    RefField(m, "MargePanel", &MenuUI::MargePanel, "MargePanel");
    RefField(m, "DevPanel", &MenuUI::DevPanel, "DevPanel");
    RefField(m, "RateUs", &MenuUI::RateUs, "RateUsForm");
    RefField(m, "DaylyForm", &MenuUI::DaylyForm, "DaylyForm");
    RefField(m, "WelcomeBack", &MenuUI::WelcomeBack, "WelcomeBackForm");
}

} // namespace

void RegisterCoreTypes() {
    // The initialiser of a function-local static runs on the first call only, which is what makes
    // repeated calls harmless. If a registration throws, the static stays uninitialised and the
    // next call starts again from RegisterController.
    static const bool once = [] {
        RegisterController();
        RegisterManagers();
        RegisterForms();
        return true;
    }();
    (void)once;
}

} // namespace game
