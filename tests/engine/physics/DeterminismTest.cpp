/*
 * Plays one fixed ball-and-pin scene twice in the same process and compares the two outcomes bit
 * for bit. RunPinBox builds its own World on every call, steps it, then folds the final state of
 * the balls through Fnv in the order they were created. Raw float bytes go into the hash, so a
 * difference in the last bit of one coordinate is enough to change the result.
 */
#include "PhysicsFixture.h"

#include <cstring>

using namespace pb;
using namespace pb::test;

namespace {

// Takes the running hash as h, so calls chain and their order matters. The product wraps modulo
// 2^64, which unsigned arithmetic defines; n == 0 returns h unchanged.
uint64_t Fnv(uint64_t h, const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// 200 balls poured into an open box over 18 pins; the hash covers every pose and contact count.
uint64_t RunPinBox() {
    World world;
    world.AddSystem<PhysicsWorld>();
    auto box = [&](glm::vec3 pos, glm::vec3 size) {
        GameObject* g = world.CreateObject("wall");
        g->transform().SetPosition(pos);
        g->AddComponent<BoxCollider>(size);
    };
    // The floor's top face is at y = 0, and the walls leave an inside of x -3..3 and z -1..1.
    box({0, -0.25f, 0}, {7, 0.5f, 3});
    box({-3.25f, 10, 0}, {0.5f, 20, 3});
    box({3.25f, 10, 0}, {0.5f, 20, 3});
    box({0, 10, -1.25f}, {7, 20, 0.5f});
    box({0, 10, 1.25f}, {7, 20, 0.5f});
    for (int i = 0; i < 18; ++i) {
        const int row = i / 6, col = i % 6;
        GameObject* pin = world.CreateObject("pin");
        pin->SetLayer(PhysicsLayers::kPin);
        // Odd rows shift by half a column. For i = 8, row 1 and col 2 give x = -2.5 + 2 + 0.5 = 0
        // and y = 3.2.
        pin->transform().SetPosition({-2.5f + col + (row % 2) * 0.5f, 2.0f + row * 1.2f, 0});
        pin->transform().SetEulerAngles({0, 0, 30.0f * (col % 3 - 1)});
        pin->AddComponent<BoxCollider>(glm::vec3(0.8f, 0.1f, 2));
    }
    std::vector<GameObject*> balls;
    for (int i = 0; i < 200; ++i) {
        const int row = i / 10, col = i % 10;
        GameObject* b = world.CreateObject("ball");
        // The 0.55 spacing exceeds the 0.5 diameter, so neighbours start apart. The outermost
        // centre is at x = -2.5 + 4.95 + 0.1 = 2.55, clear of the wall face at 3.
        b->transform().SetPosition({-2.5f + col * 0.55f + (row % 2) * 0.1f, 6.0f + row * 0.55f, (col % 2) ? 0.45f : -0.45f});
        auto* rb = b->AddComponent<Rigidbody>();
        rb->SetMaterial({0.3f, 0.6f, 0.01f});
        b->AddComponent<SphereCollider>(0.25f);
        b->AddComponent<Probe>();
        balls.push_back(b);
    }
    for (int i = 0; i < 300; ++i) world.Frame(1.0f / 60.0f);

    uint64_t h = 1469598103934665603ull;
    for (GameObject* b : balls) {
        const glm::vec3 p = b->transform().position();
        const glm::quat q = b->transform().rotation();
        const int begins = b->GetComponent<Probe>()->begins;
        h = Fnv(h, &p, sizeof p);
        h = Fnv(h, &q, sizeof q);
        h = Fnv(h, &begins, sizeof begins);
    }
    return h;
}

TEST(PhysicsDeterminism, SameSceneTwiceGivesBitIdenticalPoses) {
    const uint64_t first = RunPinBox();
    const uint64_t second = RunPinBox();
    EXPECT_EQ(first, second);
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
    // Golden value of this build: g++ 12 on x86-64 with Debian's Bullet 3.24. Other compilers,
    // fp-contract settings and the wasm build differ; replays are valid per build only.
    EXPECT_EQ(first, 9874689778767555272ull) << "physics behaviour differs from the recorded run";
#endif
}

} // namespace
