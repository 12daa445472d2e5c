#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/levels/WaterLook.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace pb {
class GameObject;
}

namespace game {

class Ball;

/// The colours and props of a family of boards, so a level of one family never looks like a
/// level of another.
struct BoardStyle {
    std::string name;
    glm::vec4 frame{1.0f};
    glm::vec4 plate{1.0f};    ///< the solid plate behind the pane
    glm::vec4 trim{1.0f};     ///< bolts and warning blocks
    glm::vec4 edge{1.0f};     ///< the caps where the frame ends at an opening, and its arrows
    glm::vec4 backing{1.0f};  ///< the frosted pane's tint
    float railWidth = 0.3f;   ///< the frame's width round the pane
    float corner = 0.5f;      ///< the frame's corner radius
    enum class Props { None, Bolts, HazardBand, Lamps } props = Props::None;
};

/// Known styles by name: "glass" (the first pack), "workshop", "hazard", "night"; an unknown
/// name gives "glass".
const BoardStyle& BoardStyleNamed(const std::string& name);

/// An opening of the board's outer glass on one side: the y range no outer wall covers.
struct BoardOpening {
    float side = 0; ///< -1 left, +1 right
    float low = 0, high = 0;
};

/// Where the outer glass of a level (its walls named "OuterLeft" and "OuterRight") leaves the
/// sides open between the funnel's top (`bottom`) and the board's top (`top`), at least a
/// ball wide.
std::vector<BoardOpening> FindBoardOpenings(const pb::GameObject& levelRoot, float bottom, float top);

/// The board behind a level: builds its frame from the level's outer glass (the frame ends,
/// capped, where the glass leaves an opening, so balls never seem to pass through it), in the
/// colours and with the props of `style`; and sends a ball that has left the board through
/// an opening out of the balls' plane towards the viewer, so it falls clear of the board.
class BoardLook : public pb::Component {
public:
    std::string style = "glass";
    pb::Handle<pb::GameObject> backing;
    pb::Handle<pb::GameObject> frame;

    void Awake() override;
    /// The outer glass ends inside the frame: drawn no higher than the middle of the frame's
    /// top rail where it stands (round corners included), its volume unchanged.
    void Start() override;
    void FixedUpdate() override;
    /// Still water reads as water (WaterLook).
    void LateUpdate() override;

    const std::vector<BoardOpening>& openings() const { return openings_; }

    /// The middle line of the frame's rails in the board's own space.
    struct FrameLine {
        float x = 0;       ///< the side rails' middle, either side
        float top = 0;     ///< the top rail's middle
        float bottom = 0;  ///< the bottom rail's middle
        float bend = 0;    ///< the corners' radius (0: square corners)
        /// The top rail's middle at `x` (across the corner's bend near a side).
        float TopAt(float x) const;
    };
    /// The frame line of `style` round `paneY` (the pane's middle in the board's space).
    static FrameLine FrameLineOf(const BoardStyle& style, float paneY);

private:
    void BuildFrame(const BoardStyle& s);
    std::vector<BoardOpening> openings_;
    std::vector<pb::Handle<Ball>> sentAway_;
    WaterLook water_;
};

} // namespace game
