#pragma once
#include "engine/core/Handle.h"
#include "game/core/GameElement.h"

namespace pb {
class GameObject;
}

namespace game {

/// A shutter: a plate the player slides between two stops. It follows the finger in steps of
/// 0.1 a frame with a dead zone of 0.25, and works whenever it is touched.
class Zaslon : public GameElement {
public:
    static constexpr float kDeadZone = 0.25f;
    static constexpr float kStep = 0.1f;

    pb::Handle<pb::GameObject> pin;
    pb::Handle<pb::GameObject> capUp;
    pb::Handle<pb::GameObject> capDown;
    glm::vec3 startPoint{0.0f};
    glm::vec3 finishPoint{0.0f};
    float currentD = 0;
    float startD = 0;
    glm::vec3 openDirection{0.0f};

    void OnPointerDown(const pb::PointerEvent& e) override;
    void OnPointerDrag(const pb::PointerEvent& e) override;

    /// The press at screen position `screen`.
    void Press(glm::vec2 screen);
    /// One frame of the drag, the pointer now at `screen`.
    void DragStep(glm::vec2 screen);
};

} // namespace game
