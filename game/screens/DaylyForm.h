#pragma once
#include "engine/core/Handle.h"
#include "engine/data/TemplateRef.h"
#include "engine/routine/Routine.h"
#include "game/flow/UIForm.h"

#include <vector>

namespace pb {
class Button;
class GameObject;
class UiText;
} // namespace pb

namespace game {

class DailyReward;

/// The daily reward's card: the week as a grid of seven days (claimed days ticked, today
/// highlighted, the seventh day twice as wide), a claim button and a claim x2 for a rewarded
/// ad. The garden screen shows it on the first arrival of a day with a gift waiting.
class DaylyForm : public UIForm {
  public:
    /// The template of one day's cell.
    pb::TemplateRef dayCell;
    /// Where the seven cells are laid out.
    pb::Handle<pb::GameObject> days;
    pb::Handle<pb::Button> claimButton;
    pb::Handle<pb::Button> claimX2Button;

    void InitInternal() override { UIForm::InitInternal(); }
    void ShowInternal() override;

    void Claim();
    void ClaimX2();

    DailyReward* Reward();
    /// The cell of `day` (0..6), built on the first showing.
    pb::GameObject* Cell(int day);

    void Update() override;

  private:
    void BuildCells();
    void Refresh(bool claimedNow);
    void Paid();
    pb::Routine CloseAfterTick();

    std::vector<pb::Handle<pb::GameObject>> cells_;
    int today_ = -1;
    float pulse_ = 0;
    bool closing_ = false;
};

} // namespace game
