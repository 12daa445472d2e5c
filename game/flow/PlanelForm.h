#pragma once
#include "engine/core/Handle.h"
#include "engine/data/TemplateRef.h"
#include "game/flow/Picture.h"
#include "game/flow/UIForm.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pb {
class Button;
class GameObject;
class UiImage;
class UiText;
} // namespace pb

namespace game {

class Key;
struct LevelNumbersFlowers;

/// The overlay of a ball level: "LEVEL n", the pack bar (won, current, to come), the keys held,
/// home before the first move and restart after it. Flies collected keys into the key strip
/// and keeps them; answers where the player goes after a level.
class PlanelForm : public UIForm {
public:
    /// The key icons of the strip, in order.
    std::vector<pb::Handle<pb::GameObject>> keys;
    /// Shown only while a key is being collected.
    pb::Handle<pb::GameObject> keysPanel;
    pb::Handle<pb::UiText> level;
    pb::Handle<pb::GameObject> StageBg;
    pb::Handle<pb::GameObject> StageActive;
    pb::TemplateRef bgElement;
    pb::TemplateRef activeElement;
    std::shared_ptr<game::LevelNumbersFlowers> levelNumbersFlowers;
    Picture activeSprite;
    Picture nextLevelSprite;
    Picture bgSprite;
    pb::Handle<pb::Button> HomeBtn;
    pb::Handle<pb::Button> RestartBtn;
    std::vector<pb::Handle<pb::UiImage>> activeElements;
    std::vector<pb::Handle<pb::UiImage>> bgElements;
    int activeKeys = 0;
    /// Keys collected in the level on show (the win card shows them).
    int keysThisLevel = 0;
    /// True from the panel's show for a level until that level is won.
    bool EndOffGame = true;

    /// Entries of the level table the panel reads (0 to 118); later levels use entries 1 and 2.
    static constexpr int kLastTableLevel = 118;

    void InitInternal() override;
    void ShowInternal() override;
    void HideInternal() override;
    void OnDestroy() override;

    /// The player's first move started the balls: only restart is offered from now on.
    void OnStartLevel();
    void DoColect(Key& key);
    bool OnShowChestRoom() const;
    bool CheckFinishLevelsStack() const;
    void RestartLevel();
    void ReturnHome();

private:
    int PackSize(int entry) const;
    void RebuildBar();
    void ShowHeldKeys();
    pb::Routine MoveKeyToDown(pb::Handle<Key> key, glm::vec3 start, glm::vec3 end);
    pb::Routine MoveKeyToPlace(pb::Handle<Key> key);
    pb::Routine ShowKey(pb::Handle<pb::GameObject> target, float from, float to, std::function<void()> done);
    void OnKeyArrived();
    void OnKeyShown();
    void CountKey();
    void HidePanel();
    int keysInFlight_ = 0;
};

} // namespace game
