#include "tests/game/garden/GardenTestWorld.h"


#include "engine/anim/AnimationAssets.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioDevice.h"
#include "engine/bind/EngineTypes.h"
#include "engine/core/DateTime.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/StorageSystem.h"
#include "engine/data/Templates.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiRenderBridge.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/core/AudioManagers.h"
#include "game/core/InputController.h"
#include "game/flow/MenuUI.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/GardenTypes.h"
#include "tests/game/GameTestSupport.h"
#include "tests/game/RecordedSounds.h"

#include <stdexcept>
#include <unistd.h>

namespace gardentest {

namespace {

template <typename T> T* Form(pb::World& world, const char* name, pb::GameObject* parent) {
    return world.CreateObject(name, parent)->AddComponent<T>();
}

} // namespace

FakeRow& FakeShop::Add(int tab, int earning, float cost, bool open, bool first) {
    if (size_t(tab) >= tabs.size()) tabs.resize(size_t(tab) + 1);
    auto& rows = tabs[size_t(tab)];
    rows.push_back(std::make_unique<FakeRow>(tab, int(rows.size()), earning, cost, open, first));
    return *rows.back();
}

GardenWorld::GardenWorld(std::unique_ptr<pb::RenderBackend> backend) {
    pb::RegisterEngineTypes();
    game::RegisterGardenTypes();
    const std::filesystem::path content = gametest::ContentRoot();
    pb::SceneLoader::For(world).SetPaths(pb::ContentPaths(content));
    pb::AnimationAssets::SetContentRoot(content.string());
    dir_ =
        (std::filesystem::temp_directory_path() / ("pinbloom-garden-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir_);

    world.SetRenderingEnabled(backend != nullptr);
    auto fake = std::make_shared<pb::FakeDateTimeSource>();
    fake->Set(2026, 5, 1, 12, 0, 0);
    clock = fake.get();
    world.SetDateTimeSource(fake);
    world.Reseed(5);
    world.AddSystem<pb::StorageSystem>()->store().Open(dir_ + "/store.db");
    world.AddSystem<pb::PhysicsWorld>();
    input = world.AddSystem<pb::InputSystem>();
    if (backend) render = world.AddSystem<pb::RenderSystem>(std::move(backend));
    world.AddSystem<pb::UiSystem>();
    if (render) world.AddSystem<pb::UiRenderBridge>();
    world.AddSystem<pb::AnimationSystem>();
    pb::GameObject* managers = world.CreateObject("Managers");
    controller = managers->AddComponent<TestController>();
    controller->SaveLoadSystem().ClearAll();
    controller->SoundManager = gametest::AddRecordedSounds(world, *managers);
    controller->InputController = managers->AddComponent<game::InputController>();
    pb::GameObject* home = world.CreateObject("CameraHome");
    home->transform().SetPosition(glm::vec3(0, 0, -20));
    controller->DefaultCameraPosition = home;
    pb::GameObject* cam = world.CreateObject("Main Camera", home);
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<pb::Camera>();
    camera->farClip = 200;
    camera->clearFlags = pb::CameraClear::Gradient;
    camera->backgroundColor = pb::Hex(0xd6f0ff);
    camera->backgroundTop = pb::Hex(0x86c8f0);

    pb::GameObject* ui = world.CreateObject("UI");
    menu = ui->AddComponent<game::MenuUI>();
    controller->menuUI = menu;
    shopForm = Form<game::UIForm>(world, "ShopForm", ui);
    shopForm->gameObject().SetActive(false);
    menu->ShopForm = shopForm;
    screen = Form<FakeGardenScreen>(world, "MetaForm", ui);
    screen->image = world.CreateObject("FastBuy", &screen->gameObject())->AddComponent<pb::UiImage>();
    menu->MetaForm.handle = pb::Handle<game::UIForm>(screen);
    margePanel = Form<FakeMargePanel>(world, "MargePanel", ui);
    margePanel->gameObject().SetActive(false);
    menu->MargePanel.handle = pb::Handle<game::UIForm>(margePanel);
    progress = Form<FakeProgress>(world, "StageDemoForm", ui);
    menu->StageDemoForm.handle = pb::Handle<game::UIForm>(progress);
    shop = world.CreateObject("Shop")->AddComponent<FakeShop>();
    controller->Shop.handle = pb::Handle<game::GameScene>(shop);

    pb::GameObject* g = pb::Instantiate(world, "templates/garden/FlowerStand.json", nullptr, glm::vec3(0));
    stand = g ? g->GetComponent<game::FlowerStand>() : nullptr;
    if (!stand) throw std::runtime_error("the stand template did not load");
    controller->FlowerStand = stand;
}

GardenWorld::~GardenWorld() {
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void GardenWorld::Open() {
    stand->Init();
    stand->StartScene();
}

void GardenWorld::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        world.Frame(kDt);
}

void GardenWorld::StepSeconds(float seconds) {
    Step(int(seconds / kDt + 0.5f));
}

game::SaveLoadData& GardenWorld::Record() {
    return controller->SaveLoadSystem().Data();
}

game::Flower* GardenWorld::Put(int index, int type, int stage, int earning) {
    game::PlaceOnFlowerStand* place = stand->Place(index);
    pb::GameObject* g =
        pb::Instantiate(world, stand->flowerTemplate, &stand->gameObject(), place->transform().position());
    auto* f = g->GetComponent<game::Flower>();
    f->Init(type, stage, earning, false);
    place->SetFlower(f);
    f->SetPlaceOnFlowerStand(place);
    stand->InstantiateBoxFlower(*f);
    f->onPlace = true;
    return f;
}

game::Flower* GardenWorld::At(int index) const {
    game::PlaceOnFlowerStand* place = stand->Place(index);
    return place ? place->Flower() : nullptr;
}

glm::vec3 GardenWorld::PlacePosition(int index) const {
    return stand->Place(index)->transform().localPosition();
}

glm::vec2 GardenWorld::Screen(glm::vec3 p) const {
    const glm::vec3 s = pb::Camera::Main(world)->WorldToScreen(p);
    return {s.x, s.y};
}

void GardenWorld::Drag(glm::vec3 from, glm::vec3 to, int moveFrames) {
    const glm::vec2 a = Screen(from), b = Screen(to);
    input->InjectTouch(0, pb::TouchPhase::Began, a);
    Step(2);
    for (int i = 1; i <= moveFrames; ++i) {
        input->InjectTouch(0, pb::TouchPhase::Moved, a + (b - a) * (float(i) / float(moveFrames)));
        Step();
    }
    input->InjectTouch(0, pb::TouchPhase::Ended, b);
    Step(2);
}

int GardenWorld::Plays(game::SoundCollection clip) const { return gametest::RecordedPlays(clip); }

} // namespace gardentest
