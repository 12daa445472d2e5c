/*
 * Checks how a path through corner points is sampled by a fraction of its length, for corners
 * given as plain points and as scene objects. Each test fills in the corners and flags, calls Init
 * and then compares points, headings and segment numbers with values worked out by hand. Open and
 * closed paths, doubled corners, empty paths and both coordinate spaces are covered.
 */
#include "engine/scene/World.h"
#include "game/levels/paths/PointsArray.h"
#include "game/levels/paths/TransformArray.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace game;

namespace {

void ExpectNear(glm::vec3 got, glm::vec3 want, const char* what) {
    EXPECT_NEAR(got.x, want.x, 1e-5f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-5f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-5f) << what;
}

// Dividing by a zero length would show up as NaN or infinity, which this catches in any component.
bool Finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

class PathSampling : public ::testing::Test {
protected:
    pb::World world;
    PointsArray* Path(std::vector<glm::vec3> points, bool closed) {
        auto* p = world.CreateObject("Path")->AddComponent<PointsArray>();
        p->points = std::move(points);
        p->closed = closed;
        // Init comes last because the lengths are worked out from the corners and the closed flag.
        // The world owns the object, so the returned pointer is valid only while the fixture
        // lives.
        p->Init();
        return p;
    }
};

} // namespace

TEST_F(PathSampling, AnOpenPathIsSampledAlongItsLengthFromItsStartToItsEnd) {
    // The segments are 3 and 4 long. At t = 0.5 the distance is 3.5, so the point is 0.5 up the
    // second one; t outside 0 to 1 is held at the ends.
    PointsArray* p = Path({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}, false);
    EXPECT_FLOAT_EQ(p->TotalLenght(), 7.0f);
    EXPECT_EQ(p->SegmentCount(), 2);
    struct Case {
        float t;
        glm::vec3 point, heading;
        int segment;
    };
    const Case cases[] = {
        {-1.0f, {0, 0, 0}, {1, 0, 0}, 0},  {0.0f, {0, 0, 0}, {1, 0, 0}, 0},
        {0.2f, {1.4f, 0, 0}, {1, 0, 0}, 0}, {3.0f / 7.0f, {3, 0, 0}, {0, 1, 0}, 1}, // a corner starts the next segment
        {0.5f, {3, 0.5f, 0}, {0, 1, 0}, 1}, {1.0f, {3, 4, 0}, {0, 1, 0}, 1},
        {1.5f, {3, 4, 0}, {0, 1, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        ExpectNear(p->GetPoint(c.t), c.point, "point");
        ExpectNear(p->GetDirection(c.t), c.heading, "heading");
        EXPECT_EQ(p->GetSegment(c.t), c.segment);
    }
}

TEST_F(PathSampling, AClosedPathRunsBackToItsFirstCorner) {
    PointsArray* p = Path({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, true);
    EXPECT_EQ(p->SegmentCount(), 4);
    EXPECT_FLOAT_EQ(p->TotalLenght(), 4.0f);
    // 0.9 of 4 is 3.6, so the sample lies 0.6 down the closing segment from (0, 1), at y = 0.4.
    EXPECT_EQ(p->GetSegment(0.9f), 3);
    ExpectNear(p->GetPoint(0.9f), {0, 0.4f, 0}, "on the way back to corner 0");
    ExpectNear(p->GetDirection(0.9f), {0, -1, 0}, "heading home");
    ExpectNear(p->GetPoint(1.0f), {0, 0, 0}, "the end is the start");
    // The end stays in the last segment instead of wrapping to 0, although its point is the first
    // corner.
    EXPECT_EQ(p->GetSegment(1.0f), 3);
}

TEST_F(PathSampling, ZeroLengthSegmentsAndPathsNeverDivideByZero) {
    // A doubled corner at the start and in the middle.
    PointsArray* p = Path({{0, 0, 0}, {0, 0, 0}, {2, 0, 0}, {2, 0, 0}, {2, 2, 0}}, false);
    EXPECT_FLOAT_EQ(p->TotalLenght(), 4.0f);
    for (float t : {-0.5f, 0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        SCOPED_TRACE(t);
        EXPECT_TRUE(Finite(p->GetPoint(t)));
        EXPECT_TRUE(Finite(p->GetDirection(t)));
        // Even on a doubled corner the heading must be a unit vector, borrowed from a segment that
        // has a length.
        EXPECT_FLOAT_EQ(glm::length(p->GetDirection(t)), 1.0f);
    }
    ExpectNear(p->GetPoint(0.5f), {2, 0, 0}, "the doubled corner");
    ExpectNear(p->GetDirection(0.0f), {1, 0, 0}, "the first heading that has a length");

    PointsArray* dot = Path({{1, 1, 0}, {1, 1, 0}}, false);
    EXPECT_FLOAT_EQ(dot->TotalLenght(), 0.0f);
    ExpectNear(dot->GetPoint(0.5f), {1, 1, 0}, "a path of no length stays at its corner");
    ExpectNear(dot->GetDirection(0.5f), {0, 0, 0}, "and has no heading");
    // With no corners there is no plane, so the normal is the zero vector.
    EXPECT_EQ(Path({}, false)->GetPlane().second, glm::vec3(0));
}

TEST_F(PathSampling, SceneObjectCornersAreTakenInWorldOrLocalSpaceAndThePlaneIsTheirs) {
    pb::GameObject* holder = world.CreateObject("Holder");
    holder->transform().SetPosition({10, 0, 0});
    auto* path = holder->AddComponent<TransformArray>();
    const glm::vec3 local[] = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}};
    for (const glm::vec3& l : local) {
        pb::GameObject* c = world.CreateObject("Corner", holder);
        c->transform().SetLocalPosition(l);
        path->transforms.emplace_back(c);
    }
    path->worldCoord = true;
    path->Init();
    ExpectNear(path->GetPoint(0.5f), {12, 0, 0}, "world corners");
    ExpectNear(path->GetPoints(false)[2], {2, 2, 0}, "converted back into the path's space");
    const auto [centre, normal] = path->GetPlane();
    // The centre is the mean of the world corners: (10 + 12 + 12) / 3 and (0 + 0 + 2) / 3.
    ExpectNear(centre, {34.0f / 3.0f, 2.0f / 3.0f, 0}, "centre");
    // Either side of the plane is accepted, so only the size of z counts.
    EXPECT_NEAR(std::abs(normal.z), 1.0f, 1e-5f);

    path->worldCoord = false;
    // Switching the space takes effect through another Init, which takes the corners anew.
    path->Init();
    ExpectNear(path->GetPoint(0.5f), {2, 0, 0}, "local corners");
    ExpectNear(path->GetPoints(true)[1], {12, 0, 0}, "converted into world space");
}
