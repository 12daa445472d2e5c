#pragma once
#include "engine/core/Handle.h"
#include "game/levels/paths/SmartLine.h"

namespace pb {
class GameObject;
}

namespace game {

/// A path through scene objects: corner i is object i's world position (`worldCoord`) or its
/// local one. Moving an object changes the path after the next Init.
class TransformArray : public SegmentedLine {
public:
    std::vector<pb::Handle<pb::GameObject>> transforms;
    bool worldCoord = false;
    bool closed = false;

    bool WorldCoord() const override { return worldCoord; }
    bool Closed() const override { return closed; }
    glm::vec3 GetSegmentPoint(int index) const override;
    int GetCount() const override { return int(transforms.size()); }
};

} // namespace game
