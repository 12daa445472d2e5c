/*
 * Builds a small level in code, so that tests can place balls, walls, pins and pots by hand. The
 * constructor first writes stub templates into the world's content folder, then Build() sets up
 * the effects manager, camera and scene that refer to them. The Add helpers hang objects on the
 * level root and enter balls and the pot in the scene, but initialise nothing: a test calls Init
 * on the scene or on the single parts once everything is placed.
 */
#include "tests/game/levels/LevelTestWorld.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "game/core/EffectsManager.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/Box.h"
#include "game/levels/FlowerCore.h"
#include "game/levels/MagnetAura.h"
#include "game/levels/controls/Pin.h"

#include <fstream>

namespace leveltest {

namespace {

// Indexed by EffectsCollection, so the order must follow that enum and there must be a name for
// every value below Count.
const char* kEffectNames[] = {"FireExplosion", "SmokePuffs", "SmokePuff1", "SmokePuff2", "SmokePuff3",
                              "SmokePuff4",    "SmokePuff5", "HitLeaves",  "FairyDust",  "LightGlow",
                              "MagicAura",     "WinFallingLeaves", "SmokePuffGround"};

// An ofstream does not create folders, hence the first line. An existing file is replaced, and the
// temporary stream closes at the end of its statement, so the text is on disk before anyone loads
// it.
void WriteFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << text;
}

} // namespace

// The red channel tells the materials apart: five colours give 0, 0.2, 0.4, 0.6 and 0.8. With zero
// colours the loop never runs, so nothing is divided by zero.
std::shared_ptr<game::BallsScheme> TestScheme(int colours) {
    auto scheme = std::make_shared<game::BallsScheme>();
    for (int i = 0; i < colours; ++i) {
        auto m = pb::Material::Lit(glm::vec4(float(i) / float(colours), 0.5f, 0.5f, 1));
        m->name = "colour" + std::to_string(i);
        scheme->Materials.push_back(m);
    }
    for (int i = 0; i < 2; ++i) {
        auto m = pb::Material::Lit(glm::vec4(1));
        m->name = "skin" + std::to_string(i);
        scheme->Skins.push_back(m);
    }
    scheme->BallSizes = {1.0f, 0.85f, 0.7f, 2.0f, 0.55f};
    return scheme;
}

namespace {

gametest::WorldSetup LevelSetup() {
    gametest::WorldSetup setup;
    setup.year = 2026;
    setup.month = 5;
    setup.day = 1;
    setup.seed = 7;
    setup.physics = true;
    setup.recordSounds = true;
    setup.ownContent = true;
    return setup;
}

} // namespace

// The templates are written before Build() so that the references made in BuildParts have files
// behind them. Each stub is a bare object with a tag made from its name: FairyDust becomes an
// object tagged FX_FairyDust, which is what Effects() looks for.
LevelTestWorld::LevelTestWorld() : TestWorld(LevelSetup()) {
    const std::filesystem::path content = contentRoot();
    for (int i = 0; i < int(game::EffectsCollection::Count); ++i)
        WriteFile(content / "templates/fx" / (std::string(kEffectNames[i]) + ".json"),
                  std::string(R"({"object":{"name":")") + kEffectNames[i] + R"(","tag":"FX_)" + kEffectNames[i] + R"("}})");
    WriteFile(content / "templates/levels/hand.json", R"({"object":{"name":"Hand","tag":"Hand"}})");
    Build();
}

void LevelTestWorld::BuildParts() {
    auto* effects = managers->AddComponent<game::EffectsManager>();
    for (const char* name : kEffectNames) effects->Effects.emplace_back(std::string("templates/fx/") + name + ".json");
    controller->EffectsManager = effects;

    station = world->CreateObject("Station0");
    station->transform().SetPosition(glm::vec3(0, 0, -kCameraDistance));
    pb::GameObject* cam = world->CreateObject("Camera");
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<pb::Camera>();
    // The camera starts at the station, the scene's only camera position.
    cam->transform().SetPosition(station->transform().position());

    root = world->CreateObject("Level");
    root->SetTag("BallGameScene");
    world->CreateObject("Basket", root);
    scene = root->AddComponent<game::BallGameScene>();
    scene->CameraPositions.emplace_back(station);
    scene->SceneCamera = camera;
    controller->BallGameScene = scene;

    // Both are static and shared by all worlds in the process, so they are set anew here rather
    // than inherited from an earlier test.
    game::Ball::BallsScheme = TestScheme();
    game::Ball::BallSkinIndex = 0;
}

// Drops every subscriber of the two static events, including those a test added itself.
LevelTestWorld::~LevelTestWorld() {
    game::Ball::OnBallDestroy.Clear();
    game::Ball::OnBallRelease.Clear();
}

int LevelTestWorld::Effects(game::EffectsCollection effect) const {
    return int(world->FindAllWithTag(std::string("FX_") + kEffectNames[int(effect)]).size());
}

// The size is only recorded on the ball; the collider starts at radius 0.25 whichever is passed.
// Each call appends to the scene's Balls, so balls meant to take part from the start are added
// before the scene's Init.
game::Ball* LevelTestWorld::AddBall(glm::vec3 position, bool resting, game::BallSize size) {
    pb::GameObject* g = world->CreateObject("Ball", root);
    g->transform().SetPosition(position);
    auto* rb = g->AddComponent<pb::Rigidbody>();
    rb->SetConstraints(pb::RigidbodyConstraints::FreezeAll);
    g->AddComponent<pb::SphereCollider>(0.25f);
    auto* ball = g->AddComponent<game::Ball>();
    ball->Static = resting;
    ball->BallSize = size;
    ball->rn = pb::AddMesh(*world->CreateObject("Colour", g), nullptr, nullptr);
    ball->sr = pb::AddMesh(*world->CreateObject("Skin", g), nullptr, nullptr);
    scene->Balls.emplace_back(ball);
    return ball;
}

pb::GameObject* LevelTestWorld::AddWall(glm::vec3 position, glm::vec3 size) {
    pb::GameObject* g = world->CreateObject("Wall", root);
    g->transform().SetPosition(position);
    g->AddComponent<pb::BoxCollider>(size);
    return g;
}

// The pin has two boxes. The outer one is a trigger, larger than the rod, that balls pass through;
// the thin Body is solid and holds them up. For length 3 the rod is 3 by 0.2 by 0.2 and the loops
// sit at x = -1.5 and 1.5.
game::Pin* LevelTestWorld::AddPin(glm::vec3 position, float length) {
    pb::GameObject* g = world->CreateObject("Pin", root);
    g->SetLayer(pb::PhysicsLayers::kPin);
    g->transform().SetPosition(position);
    auto* touch = g->AddComponent<pb::BoxCollider>(glm::vec3(length, 0.8f, 2.0f));
    touch->SetTrigger(true);
    auto* pin = g->AddComponent<game::Pin>();
    pin->pinLenght = length;
    pb::GameObject* body = world->CreateObject("Body", g);
    body->AddComponent<pb::BoxCollider>(glm::vec3(length, 0.2f, 0.2f));
    pin->PinBody = body->AddComponent<game::GameElement>();
    pb::GameObject* l1 = world->CreateObject("Loop1", g);
    l1->transform().SetLocalPosition(glm::vec3(-length / 2, 0, 0));
    pb::GameObject* l2 = world->CreateObject("Loop2", g);
    l2->transform().SetLocalPosition(glm::vec3(length / 2, 0, 0));
    pin->Loop1 = l1;
    pin->Loop2 = l2;
    return pin;
}

// The flower file is written before the template reference is made, and its "#target" resolves to
// the child with that id. A second call replaces the scene's pot.
game::Box* LevelTestWorld::AddPot(glm::vec3 position) {
    WriteFile(contentRoot() / "templates/flower.json",
              R"({"object":{"name":"Flower","components":[{"type":"FlowerCore","PotTarget":"#target"}],)"
              R"("children":[{"name":"Target","id":"target"}]}})");
    pb::GameObject* g = world->CreateObject("Pot", root);
    g->transform().SetPosition(position);
    auto* trigger = g->AddComponent<pb::BoxCollider>(glm::vec3(2, 0.5f, 1));
    trigger->SetTrigger(true);
    auto* box = g->AddComponent<game::Box>();
    box->flowerTemplate = pb::TemplateRef("templates/flower.json");
    pb::GameObject* aura = world->CreateObject("Aura", g);
    // The aura reaches from 0.25 to 2.75 above the pot's centre, so its lower edge meets the top
    // of the pot's own trigger. For a pot at y = -6 that is -5.75 to -3.25.
    aura->transform().SetLocalPosition(glm::vec3(0, 1.5f, 0));
    aura->AddComponent<pb::BoxCollider>(glm::vec3(6, 2.5f, 1))->SetTrigger(true);
    box->magnetAura = aura->AddComponent<game::MagnetAura>();
    scene->Box = box;
    return box;
}

} // namespace leveltest
