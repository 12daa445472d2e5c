#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

#include <glm/glm.hpp>

namespace pb {
class GameObject;
}

namespace game {

/// A glass wall of a level: sizes its volume and its rounded glass mesh from `size` (length
/// along its x, thickness along its y), so level files only place and size walls. The volume
/// is round at both ends, like the glass, so no ball comes to rest balanced on a wall's end.
class GlassWall : public pb::Component {
public:
    glm::vec2 size{1.0f, 0.3f};
    /// Spheres that round the ends off.
    pb::Handle<pb::GameObject> endA;
    pb::Handle<pb::GameObject> endB;
    /// Depth of the volume along z; the balls roll in the plane z = 0.
    float depth = 1.2f;

    void Awake() override;
    /// Draws the glass `cut` shorter at its +x end (`atPositiveEnd`) or its -x end, its volume
    /// unchanged: where the board's frame already closes the board, the glass ends inside it.
    void DrawShortened(float cut, bool atPositiveEnd);
};

/// Lays a pin out from its length: the rings at ±pinLenght/2 along x (so it opens towards +x),
/// the rod a little longer than the span with its handle at the +x end, and the touch area
/// around it all. Once the pin has opened its touch area lets touches through to what lies
/// behind (a cart passing under it, another pin).
class PinShape : public pb::Component {
public:
    pb::Handle<pb::GameObject> rod;
    pb::Handle<pb::GameObject> handle;

    void Awake() override;
    void OnDestroy() override;
};

} // namespace game
