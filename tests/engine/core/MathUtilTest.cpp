#include "engine/core/MathUtil.h"

#include <gtest/gtest.h>

using namespace pb;

TEST(MathUtil, EulerAppliesZThenXThenY) {
    // z 90 turns +x to +y; then x 90 turns +y to +z; then y 90 turns +z to +x.
    const glm::vec3 v = EulerToQuat({90, 90, 90}) * glm::vec3(1, 0, 0);
    EXPECT_NEAR(v.x, 1, 1e-5);
    EXPECT_NEAR(v.y, 0, 1e-5);
    EXPECT_NEAR(v.z, 0, 1e-5);
}

TEST(MathUtil, QuatToEulerRoundTrips) {
    const glm::vec3 cases[] = {{10, 20, 30}, {0, 0, 0}, {45, 270, 5}, {300, 120, 200}, {0, 0, 180}};
    for (const auto& e : cases) {
        const glm::quat q = EulerToQuat(e);
        const glm::quat back = EulerToQuat(QuatToEuler(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5) << e.x << " " << e.y << " " << e.z;
    }
}
