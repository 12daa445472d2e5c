#pragma once
#include "engine/core/Handle.h"
#include "game/flow/UIForm.h"

#include <functional>
#include <string>
#include <vector>

namespace pb {
class Animator;
class Button;
class GameObject;
class Transform;
class UiImage;
class UiText;
} // namespace pb

namespace game {

/// One chest of the chest room: its closed body, the reward shown when opened, and an idle
/// wobble fired at random moments.
class Chest : public pb::Component {
  public:
    static constexpr float kMaxIdleSeconds = 3;

    pb::Handle<pb::Animator> chestAnimator;
    pb::Handle<pb::UiText> CoinText;
    pb::Handle<pb::GameObject> ChestObj;
    pb::Handle<pb::GameObject> Coins;
    pb::Handle<pb::UiImage> skin;

    void StartAnim();

  private:
    pb::Routine Play();

    pb::RoutineId play_ = 0;
};

/// The bonus room after a win with three keys: each key opens a chest of coins (150 seconds
/// of the garden's earnings) or, in one chest, a ball skin not won yet. Used-up keys are
/// followed by an offer of three more for an ad and a no-thanks exit; when every chest is
/// open only continue remains.
class ChestRoomForm : public UIForm {
  public:
    static constexpr int kRewardSeconds = 150;
    static constexpr int kKeysPerSet = 3;

    std::vector<pb::Handle<pb::UiImage>> keys;
    std::vector<pb::Handle<pb::UiImage>> keysBg;
    /// Nine chests with distinct names; the bonus one is drawn among the first eight.
    std::vector<pb::Handle<pb::Button>> chests;
    pb::Handle<pb::UiImage> skin;
    pb::Handle<pb::UiText> choseAGift;
    pb::Handle<pb::GameObject> noThanks;
    pb::Handle<pb::Button> getX3;
    pb::Handle<pb::Button> continueBtn;
    /// Seconds of every scale animation.
    float time = 0.3f;
    int hideKeys = 0;
    int bonusSkin = -1;
    int bonusChest = -1;
    int activeKeys = 0;
    int chestsOpened = 0;

    void InitInternal() override { UIForm::InitInternal(); }
    void ShowInternal() override;
    void HideInternal() override { UIForm::HideInternal(); }

    void OpenChest(pb::Button& b);
    void GetX3Button();
    /// 0: the no-thanks exit (closes with No); otherwise continue (closes with Yes).
    void NoThanksButton(int j);
    static std::string CostConvert(int chestResult);

  private:
    using Done = std::function<void(bool)>;
    /// Scales `target` from `from` to `to` over `time` seconds, then calls `done`.
    pb::Routine Scale(pb::Handle<pb::GameObject> target, glm::vec3 from, glm::vec3 to, Done done);
    pb::Routine HideAllKey(Done done);
    void HideKey(pb::GameObject& key);
    void HideChest(pb::GameObject& object, glm::vec3 from, glm::vec3 to);
    void ScaleCor(pb::GameObject& object);
    void HideAllKeys();
    void ShowGetX();
    void ShowKeys();
    void HideOffer();
};

} // namespace game
