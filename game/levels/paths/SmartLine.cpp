/*
 * Measures a path of straight segments and answers queries about the place at a fraction `t` of
 * its length. Init walks the corners and stores running totals in `lenghts`; GetPoint,
 * GetDirection and GetSegment search those totals through SegmentAt, so Init must run before them
 * and again whenever the corners change. GetPoints and GetPlane read the corners directly and need
 * no Init.
 */
#include "game/levels/paths/SmartLine.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/Transform.h"

namespace game {

namespace {
// Zero for a zero-length vector: a segment of no length has no heading.
glm::vec3 Heading(glm::vec3 v) {
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : glm::vec3(0.0f);
}
} // namespace

void SmartLine::Awake() {
    if (InitOnAwake) Init();
}

// A closed path has one more segment, from the last corner back to the first: four corners give
// four segments closed, three open.
int SegmentedLine::SegmentCount() const {
    const int n = GetCount();
    if (n < 2) return 0;
    return Closed() ? n : n - 1;
}

glm::vec3 SegmentedLine::Corner(int index) const {
    const int n = GetCount();
    // Wrapping lets the closing segment ask for corner n and get corner 0.
    return GetSegmentPoint(n > 0 ? index % n : 0);
}

void SegmentedLine::Init() {
    GameElement::Init();
    const int m = SegmentCount();
    totalLenght = 0;
    lenghts.assign(size_t(m), 0.0f);
    if (m == 0) return;
    glm::vec3 prev = Corner(0);
    for (int i = 0; i < m; ++i) {
        const glm::vec3 next = Corner(i + 1);
        totalLenght += glm::distance(prev, next);
        // Each entry is the distance to its segment's end: lengths 3 and 4 store 3 and 7.
        lenghts[size_t(i)] = totalLenght;
        prev = next;
    }
}

// The strict comparison skips segments of no length and gives a joint to the segment that starts
// there: with totals 3 and 7, L = 3 yields 1 and L = 7 yields -1.
int SegmentedLine::SegmentAt(float L) const {
    for (size_t i = 0; i < lenghts.size(); ++i)
        if (lenghts[i] > L) return int(i);
    return -1;
}

glm::vec3 SegmentedLine::GetPoint(float t) const {
    const int m = int(lenghts.size());
    if (t <= 0 || m == 0) return GetCount() > 0 ? Corner(0) : glm::vec3(0.0f);
    const int i = SegmentAt(totalLenght * t);
    // Past the end: where the last segment ends, not where it starts.
    if (i < 0) return Corner(m);
    // With lengths 3 and 4, t = 0.5 is 3.5 along: segment 1, an eighth of the way from `a` to `b`.
    const glm::vec3 a = Corner(i), b = Corner(i + 1);
    // A segment chosen here is longer than zero: its end lies beyond its start.
    const float along = (totalLenght * t - StartOf(i)) / glm::distance(a, b);
    return a + (b - a) * pb::Clamp01(along);
}

glm::vec3 SegmentedLine::GetDirection(float t) const {
    const int m = int(lenghts.size());
    if (m == 0) return glm::vec3(0.0f);
    int i = t <= 0 ? 0 : SegmentAt(totalLenght * t);
    // At or past the end, the last segment counts.
    if (i < 0) i = m - 1;
    // On a segment of no length, the heading of the nearest one that has a length.
    for (int k = i; k < m; ++k)
        if (glm::vec3 h = Heading(Corner(k + 1) - Corner(k)); h != glm::vec3(0.0f)) return h;
    for (int k = i - 1; k >= 0; --k)
        if (glm::vec3 h = Heading(Corner(k + 1) - Corner(k)); h != glm::vec3(0.0f)) return h;
    return glm::vec3(0.0f);
}

int SegmentedLine::GetSegment(float t) const {
    const int m = int(lenghts.size());
    if (t <= 0 || m == 0) return 0;
    const int i = SegmentAt(totalLenght * t);
    return i < 0 ? m - 1 : i;
}

std::vector<glm::vec3> SegmentedLine::GetPoints(bool worldCoord) const {
    std::vector<glm::vec3> out;
    const int n = GetCount();
    out.reserve(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i) {
        const glm::vec3 p = GetSegmentPoint(i);
        if (worldCoord == WorldCoord())
            out.push_back(p);
        else if (WorldCoord())
            out.push_back(transform().InverseTransformPoint(p));
        else
            out.push_back(transform().TransformPoint(p));
    }
    return out;
}

std::pair<glm::vec3, glm::vec3> SegmentedLine::GetPlane() const {
    const std::vector<glm::vec3> corners = GetPoints(true);
    if (corners.size() < 2) return {glm::vec3(0.0f), glm::vec3(0.0f)};
    glm::vec3 centre(0.0f);
    for (const glm::vec3& c : corners) centre += c;
    centre /= float(corners.size());
    // The normal is zero when the centre lies in line with the first two corners, as in any
    // two-corner path.
    return {centre, Heading(glm::cross(corners[0] - centre, corners[1] - centre))};
}

} // namespace game
