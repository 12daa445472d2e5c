#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/core/SceneRef.h"

namespace pb {
class GameObject;
}

namespace game {

class UIForm;
class SettingsUI;
class Tutorial;
class StageProgress;
class StageDemoForm;
class MetaForm;
class PlanelForm;
class MargePanel;
class DevPanel;
class RateUsForm;
class Notice;
class DaylyForm;
class WelcomeBackForm;

/// Holds every form of the permanent scene and initialises them at start-up.
class MenuUI : public pb::Component {
  public:
    /// A panel, not a form: initialised through its bound "Init" method.
    SceneRef<game::SettingsUI, pb::Component> settingsUI;
    pb::Handle<UIForm> StartForm;
    pb::Handle<UIForm> WinForm;
    pb::Handle<UIForm> LoseForm;
    pb::Handle<UIForm> CoinsForm;
    SceneRef<game::Tutorial, UIForm> Tutorial;
    SceneRef<game::StageProgress, UIForm> StageProgress;
    SceneRef<game::StageDemoForm, UIForm> StageDemoForm;
    pb::Handle<UIForm> ChestRoom;
    pb::Handle<UIForm> ShopForm;
    pb::Handle<UIForm> ShopFormTwo;
    SceneRef<game::MetaForm, UIForm> MetaForm;
    SceneRef<game::MetaForm, UIForm> MetaFormTwo;
    SceneRef<game::PlanelForm, UIForm> PlaneForm;
    pb::Handle<pb::GameObject> tapToPin;
    SceneRef<game::MargePanel, UIForm> MargePanel;
    SceneRef<game::DevPanel, UIForm> DevPanel;
    SceneRef<game::RateUsForm, UIForm> RateUs;
    /// The daily reward's card and the welcome back, shown by the garden screen on arrival.
    SceneRef<game::DaylyForm, UIForm> DaylyForm;
    SceneRef<game::WelcomeBackForm, pb::Component> WelcomeBack;
    /// Short messages over every screen (a level that could not be loaded).
    pb::Handle<game::Notice> Notice;

    /// The settings panel, then the start-up forms, then shows the coins counter for good.
    /// Forms the scene does not hold yet are skipped.
    void Init();
};

} // namespace game
