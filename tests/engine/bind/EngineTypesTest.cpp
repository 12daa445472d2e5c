#include "engine/bind/EngineTypes.h"
#include "engine/data/DataError.h"
#include "engine/data/SceneLoader.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/World.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace pb;

namespace {

class EngineTypes : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterEngineTypes();
        world.AddSystem<PhysicsWorld>();
        dir = std::filesystem::temp_directory_path() / ("pb_bind_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    void Load(const std::string& json) {
        const auto path = dir / "scene.json";
        std::ofstream(path) << json;
        LoadSceneFileOrThrow(world, world.activeScene(), path.string());
    }
    World world;
    std::filesystem::path dir;
};

} // namespace

TEST_F(EngineTypes, ReadsPhysicsRenderAndParticleFields) {
    Load(R"({"objects":[
      {"id":"ball","transform":{"position":[0,2,0]},"components":[
        {"type":"Rigidbody","mass":2,"constraints":["FreezePositionZ","FreezeRotationX"],"material":{"bounciness":0.3}},
        {"type":"SphereCollider","radius":0.25},
        {"type":"MeshRenderer","mesh":{"shape":"sphere","radius":0.25},"material":{"color":"#ff8800","specular":0.5}}]},
      {"id":"ball2","components":[{"type":"MeshRenderer","mesh":{"shape":"sphere","radius":0.25},"material":{"color":"#ff8800","specular":0.5}}]},
      {"id":"cam","tag":"MainCamera","components":[{"type":"Camera","fieldOfView":54,"clearFlags":"Gradient"}]},
      {"id":"fx","components":[{"type":"ParticleSystem","def":{"burstCount":30,"lifetime":[0.2,0.4],"colorOverLife":["#ffffff","#ffffff00"],"destroyWhenDone":true}}]}
    ]})");
    GameObject* ball = world.Find("ball");
    ASSERT_NE(ball, nullptr);
    auto* rb = ball->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass(), 2.0f);
    EXPECT_EQ(uint32_t(rb->constraints()),
              uint32_t(RigidbodyConstraints::FreezePositionZ) | uint32_t(RigidbodyConstraints::FreezeRotationX));
    EXPECT_FLOAT_EQ(rb->material().bounciness, 0.3f);
    EXPECT_FLOAT_EQ(ball->GetComponent<SphereCollider>()->radius(), 0.25f);
    auto* r1 = ball->GetComponent<MeshRenderer>();
    auto* r2 = world.Find("ball2")->GetComponent<MeshRenderer>();
    ASSERT_NE(ball->GetComponent<MeshFilter>(), nullptr);
    EXPECT_EQ(r1->sharedMaterial(), r2->sharedMaterial()); // equal descriptions share, so they batch
    EXPECT_EQ(ball->GetComponent<MeshFilter>()->mesh, world.Find("ball2")->GetComponent<MeshFilter>()->mesh);
    EXPECT_NEAR(r1->sharedMaterial()->color.g, 0x88 / 255.0f, 1e-3);
    auto* cam = world.Find("cam")->GetComponent<Camera>();
    EXPECT_FLOAT_EQ(cam->fieldOfView, 54.0f);
    EXPECT_EQ(cam->clearFlags, CameraClear::Gradient);
    auto* fx = world.Find("fx")->GetComponent<ParticleSystem>();
    EXPECT_EQ(fx->def.burstCount, 30);
    EXPECT_FLOAT_EQ(fx->def.lifetimeMax, 0.4f);
    EXPECT_TRUE(fx->def.destroyWhenDone);
    ASSERT_EQ(fx->def.colorOverLife.size(), 2u);
    EXPECT_FLOAT_EQ(fx->def.colorOverLife[1].a, 0.0f);
}

TEST_F(EngineTypes, BadDescriptionsNameTheField) {
    struct Case {
        const char* component;
        const char* expect;
    } cases[] = {
        {R"({"type":"MeshRenderer","mesh":"teapot"})", "unknown mesh shape 'teapot'"},
        {R"({"type":"MeshRenderer","material":{"colour":"#fff"}})", "unknown key 'colour'"},
        {R"({"type":"Rigidbody","constraints":["FreezeEverything"]})", "unknown freeze 'FreezeEverything'"},
        {R"({"type":"ParticleSystem","def":{"bursts":3}})", "unknown particle setting 'bursts'"},
        {R"({"type":"MeshRenderer","material":{"texture":{"kind":"plaid"}}})", "unknown texture kind 'plaid'"},
    };
    for (const auto& c : cases) {
        try {
            Load(std::string(R"({"objects":[{"id":"thing","components":[)") + c.component + "]}]}");
            ADD_FAILURE() << "no error for " << c.component;
        } catch (const DataError& e) {
            const std::string msg = e.what();
            EXPECT_NE(msg.find(c.expect), std::string::npos) << msg;
            EXPECT_NE(msg.find("scene.json"), std::string::npos) << msg;
            EXPECT_NE(msg.find("thing"), std::string::npos) << msg;
        }
    }
}
