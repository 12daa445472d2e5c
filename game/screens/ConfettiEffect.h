#pragma once
#include "engine/ui/Graphic.h"

#include <vector>

namespace game {

/// A burst of paper confetti over its rect, drawn by the UI: pieces shoot up from the bottom
/// edge, tumble and fall out of sight. Plays once per Play.
class ConfettiEffect : public pb::Graphic {
public:
    ConfettiEffect() { raycastTarget = false; }

    int count = 90;
    /// Seconds the burst lasts.
    float duration = 4.0f;
    /// Piece size, canvas units.
    glm::vec2 pieceSize{26.0f, 14.0f};
    std::vector<glm::vec4> colors{{1.0f, 0.42f, 0.52f, 1.0f}, {1.0f, 0.78f, 0.2f, 1.0f}, {0.36f, 0.8f, 0.5f, 1.0f},
                                  {0.35f, 0.62f, 1.0f, 1.0f}, {0.78f, 0.5f, 1.0f, 1.0f}};

    void Play();
    bool playing() const { return time_ < duration; }

    void Update() override;
    void Draw(const pb::UiDrawContext& ctx) override;

private:
    float time_ = 1e9f;
};

} // namespace game
