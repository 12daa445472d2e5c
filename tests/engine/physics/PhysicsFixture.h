/*
 * Shared ground for the physics tests: a world with a PhysicsWorld system, helpers that place
 * simple bodies in it, and a component that records what the hooks deliver. A test builds its
 * scene, attaches a Probe where it wants to listen, advances time with Step and reads the
 * counters. Reactions stored in a Probe run in the middle of event dispatch, which lets tests
 * change the scene from there.
 */
#pragma once
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace pb::test {

/// Counts the physics hooks an object receives; optional reactions run inside the hooks.
struct Probe : Component {
    int begins = 0, ends = 0, enters = 0, stays = 0, exits = 0;
    std::vector<ContactInfo> beginInfo;
    // Raw pointers, kept for identity checks; after a collider is destroyed they may be compared
    // but not dereferenced.
    std::vector<Collider*> entered;
    std::vector<Collider*> exited;
    std::vector<uint64_t> stayStep;
    uint64_t enterStep = 0, exitStep = 0;
    std::function<void(Probe&, Collider&)> onEnter;
    std::function<void(Probe&, const ContactInfo&)> onBegin;

    // Reads the step counter, unlike PhysicsTest::Step, which advances the world.
    uint64_t Step() const { return world().GetSystem<PhysicsWorld>()->stepCount(); }
    void OnContactBegin(const ContactInfo& info) override {
        ++begins;
        beginInfo.push_back(info);
        // Runs after the recording, so a reaction that looks at the probe already finds this event
        // counted.
        if (onBegin) onBegin(*this, info);
    }
    void OnContactEnd(const ContactInfo&) override { ++ends; }
    void OnTriggerEnter(Collider& other) override {
        ++enters;
        entered.push_back(&other);
        enterStep = Step();
        if (onEnter) onEnter(*this, other);
    }
    void OnTriggerStay(Collider&) override {
        ++stays;
        stayStep.push_back(Step());
    }
    void OnTriggerExit(Collider& other) override {
        ++exits;
        exited.push_back(&other);
        exitStep = Step();
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // Step(60) covers one second of frame time.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Frame(1.0f / 60.0f);
    }

    // No Rigidbody is added, so the box is a static collider; size is the full extent, not the
    // half extent.
    GameObject* Box(const char* name, const glm::vec3& pos, const glm::vec3& size, bool trigger = false) {
        GameObject* g = world.CreateObject(name);
        g->transform().SetPosition(pos);
        auto* box = g->AddComponent<BoxCollider>(size);
        box->SetTrigger(trigger);
        return g;
    }
    /// A wide static floor whose top face is at height `top`.
    GameObject* Floor(float top = 0.0f) { return Box("floor", {0, top - 0.5f, 0}, {40, 1, 40}); }

    GameObject* Ball(const glm::vec3& pos, float radius = 0.25f) {
        GameObject* g = world.CreateObject("ball");
        g->transform().SetPosition(pos);
        g->AddComponent<Rigidbody>();
        g->AddComponent<SphereCollider>(radius);
        return g;
    }

    // Must stay above physics: members initialise in declaration order, and physics is obtained
    // from world.
    World world;
    PhysicsWorld* physics = world.AddSystem<PhysicsWorld>();
};

} // namespace pb::test
