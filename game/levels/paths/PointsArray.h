#pragma once
#include "game/levels/paths/SmartLine.h"

namespace game {

/// A path through a fixed list of corners.
class PointsArray : public SegmentedLine {
public:
    std::vector<glm::vec3> points;
    bool worldCoord = false;
    bool closed = false;

    bool WorldCoord() const override { return worldCoord; }
    bool Closed() const override { return closed; }
    glm::vec3 GetSegmentPoint(int index) const override { return points[size_t(index)]; }
    int GetCount() const override { return int(points.size()); }
};

} // namespace game
