#pragma once
#include "engine/core/Handle.h"
#include "game/flow/Picture.h"
#include "game/flow/UIForm.h"

#include <functional>
#include <vector>

namespace pb {
class UiImage;
}

namespace game {

/// A four-step strip of a stage demo: done steps get the ready icon while the bar fills
/// towards the next one.
class StageProgress : public UIForm {
  public:
    static constexpr int kIcons = 4;

    pb::Handle<pb::UiImage> Bar;
    std::vector<pb::Handle<pb::UiImage>> Icons;
    std::vector<Picture> NextSceneIcon;
    std::vector<Picture> StartSceneIcon;
    Picture ReadyIcon;

    void Reset();
    void EndStage(int stage, std::function<void()> callback);

  private:
    pb::Routine EndStageRoutine(int stage, std::function<void()> callback);
    void SetIcon(int index, const std::vector<Picture>& sprites);
};

} // namespace game
