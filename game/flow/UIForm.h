#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/core/State.h"

namespace game {

enum class CloseAction : int { Default = 0, Ok = 1, Cancel = 2, Yes = 3, No = 4 };

/// A screen or overlay: visible exactly while its object is active. Game states show and
/// hide forms; forms report closing through OnClose with the reason.
class UIForm : public pb::Component {
  public:
    bool AutoHideOnInit = false;
    pb::Event<UIForm&> OnShow;
    pb::Event<UIForm&> OnClose;
    game::CloseAction CloseAction = game::CloseAction::Default;

    void Init();
    virtual void Show();
    virtual void SetParametrs(const StateParams&) {}
    void Close();
    void CloseExt(game::CloseAction action);
    void Hide();
    /// Deactivates the object directly, bypassing HideInternal overrides.
    void HideSilent();
    virtual void Release() {}
    bool IsShown() const;

    virtual void InitInternal() {}
    virtual void ShowInternal();
    virtual void HideInternal();
};

} // namespace game
