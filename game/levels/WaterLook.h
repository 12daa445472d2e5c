#pragma once
#include "engine/core/Handle.h"

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace pb {
class GameObject;
class Mesh;
class World;
} // namespace pb

namespace game {

class BallGameScene;

/// How a level's water is drawn so that it reads as water, not as a blue block: the pieces
/// that lie together in a pool are drawn as one clear body (light under a bright, swaying
/// surface line, deeper blue below, slow ripples of light, what lies behind and in it showing
/// through), bubbles rise where it is deepest, and the drops that fly or fall alone keep their
/// own soft discs. Everything it makes is on the water camera's layer, under `parent`.
class WaterLook {
public:
    /// One frame: the water of `scene` as it lies now, at `time` seconds.
    void Update(pb::World& world, pb::GameObject& parent, const BallGameScene& scene, float time);

    /// A run of water pieces one above the other in one column of the board.
    struct Run {
        float top = 0, bottom = 0;  ///< the highest and lowest piece's middle
        float minX = 0, maxX = 0;   ///< its pieces' middles, across
        int count = 0;
        float speed = 0;            ///< its pieces' mean speed
        bool settled = false;       ///< it lies still: a pool, not a stream
    };
    /// Column `c` of the board (kColumn wide from the pane's left edge) holds these runs.
    static int ColumnOf(float x);
    static float ColumnMiddle(int c);
    /// The runs of the pieces at `points` (their middles) with the speed of each, column by
    /// column: pieces closer than a drop's gap above each other lie in one run.
    static std::vector<std::vector<Run>> RunsOf(const std::vector<glm::vec2>& points, const std::vector<float>& speeds);
    /// Whether a run is drawn as a body of water (two pieces or more lying still) rather than as
    /// drops: water that flows or falls keeps its soft, round drops.
    static bool IsBody(const Run& r) { return r.count >= 2 && r.settled; }

private:
    pb::Handle<pb::GameObject> pool_;
    std::shared_ptr<pb::Mesh> mesh_;
    pb::Handle<pb::GameObject> bubbles_;
};

} // namespace game
