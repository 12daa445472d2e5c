#pragma once
#include "game/core/GameElement.h"

#include <glm/glm.hpp>
#include <utility>
#include <vector>

namespace game {

/// A path a level describes: a polyline, open or closed, sampled by t in [0, 1] along its
/// length. Init measures it; sample only after Init, and again after the corners change.
class SmartLine : public GameElement {
public:
    /// Measure when the object wakes in the scene, for paths nobody else initialises.
    bool InitOnAwake = false;

    virtual float TotalLenght() const = 0;
    /// Whether the corners are world points (else points in the path's own space).
    virtual bool WorldCoord() const = 0;
    /// Whether the last corner joins back to the first.
    virtual bool Closed() const = 0;
    virtual glm::vec3 GetPoint(float t) const = 0;
    /// The unit heading at t (zero where the path has no length at all).
    virtual glm::vec3 GetDirection(float t) const = 0;

    void Awake() override;
};

/// A path whose corners come one by one from the concrete kind; it keeps the length at the
/// end of every segment so sampling finds its segment by length.
class SegmentedLine : public SmartLine {
public:
    /// The length from the start to the end of each segment.
    std::vector<float> lenghts;
    float totalLenght = 0;

    virtual glm::vec3 GetSegmentPoint(int index) const = 0;
    virtual int GetCount() const = 0;

    void Init() override;
    float TotalLenght() const override { return totalLenght; }
    /// t ≤ 0 gives the first corner, t ≥ 1 the end of the last segment (the first corner again
    /// on a closed path).
    glm::vec3 GetPoint(float t) const override;
    glm::vec3 GetDirection(float t) const override;
    /// The segment holding t: 0 for t ≤ 0, the last one for t ≥ 1.
    int GetSegment(float t) const;
    /// Segments: one less than the corners, or as many on a closed path.
    int SegmentCount() const;
    /// The corners in order, as world points (`worldCoord`) or in the path's own space.
    std::vector<glm::vec3> GetPoints(bool worldCoord) const;
    /// (centre, normal) of the corners' plane: their mean, and the unit normal through the
    /// first two corners; two zero vectors with fewer than two corners.
    std::pair<glm::vec3, glm::vec3> GetPlane() const;

private:
    /// Corner `index` of segment ends, wrapping to the first corner on a closed path.
    glm::vec3 Corner(int index) const;
    float StartOf(int segment) const { return segment == 0 ? 0.0f : lenghts[size_t(segment - 1)]; }
    /// The first segment whose end lies beyond length L; -1 when none does.
    int SegmentAt(float L) const;
};

} // namespace game
