/*
 * Shows the rate of the latest frame alone, truncated: 0.016 s gives 62. A zero delta keeps the
 * old text.
 */
#include "game/core/Frame.h"

#include "engine/scene/World.h"
#include "engine/ui/UiText.h"

#include <string>

namespace game {

void Frame::Update() {
    pb::UiText* label = frame.Get();
    const float dt = world().clock().unscaledDeltaTime();
    if (!label || dt <= 0) return;
    label->text = std::to_string(static_cast<int>(1.0f / dt));
}

} // namespace game
