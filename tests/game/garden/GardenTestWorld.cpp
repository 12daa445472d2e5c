/*
 * Builds a small garden for tests: the real flower stand from its template, surrounded by fake
 * screens and a fake shop that the controller and menu point to. The constructor passes fixed
 * settings to the base world and starts the build, and BuildParts creates and connects the
 * objects. Tests then call Open to start the stand, and Put to lay flowers straight onto places
 * without a purchase or a flight.
 */
#include "tests/game/garden/GardenTestWorld.h"

#include "engine/data/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/Color.h"
#include "engine/ui/UiImage.h"
#include "game/core/InputController.h"
#include "game/flow/MenuUI.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"

#include <stdexcept>

namespace gardentest {

namespace {

template <typename T> T* Form(pb::World& world, const char* name, pb::GameObject* parent) {
    return world.CreateObject(name, parent)->AddComponent<T>();
}

} // namespace

// Tabs grow to fit the one asked for, so adding to tab 2 of an empty shop also makes empty tabs 0
// and 1.
FakeRow& FakeShop::Add(int tab, int earning, float cost, bool open, bool first) {
    if (size_t(tab) >= tabs.size()) tabs.resize(size_t(tab) + 1);
    auto& rows = tabs[size_t(tab)];
    // The row's number is the count before it is added, so the first is 0. Each row has its own
    // allocation, so references returned earlier stay valid as the list grows.
    rows.push_back(std::make_unique<FakeRow>(tab, int(rows.size()), earning, cost, open, first));
    return *rows.back();
}

namespace {

gametest::WorldSetup GardenSetup(std::unique_ptr<pb::RenderBackend> backend) {
    gametest::WorldSetup setup;
    // The fixed date and seed keep runs repeatable.
    setup.year = 2026;
    setup.month = 5;
    setup.day = 1;
    // The boost and earnings tests book at exact moments and read the time left after frames.
    setup.clockFollowsFrames = false;
    setup.seed = 5;
    setup.physics = true;
    setup.ui = true;
    setup.animation = true;
    setup.backend = std::move(backend);
    setup.recordSounds = true;
    return setup;
}

} // namespace

GardenWorld::GardenWorld(std::unique_ptr<pb::RenderBackend> backend) : TestWorld(GardenSetup(std::move(backend))) {
    // Called from this body because a virtual call made while the base is being constructed would
    // not reach an override in this class.
    Build();
}

void GardenWorld::BuildParts() {
    controller->InputController = managers->AddComponent<game::InputController>();
    pb::GameObject* home = world->CreateObject("CameraHome");
    // The camera is a child of this object with no offset of its own, so it also starts 20 units
    // back along z.
    home->transform().SetPosition(glm::vec3(0, 0, -20));
    controller->DefaultCameraPosition = home;
    pb::GameObject* cam = world->CreateObject("Main Camera", home);
    cam->SetTag("MainCamera");
    camera = cam->AddComponent<pb::Camera>();
    camera->farClip = 200;
    camera->clearFlags = pb::CameraClear::Gradient;
    camera->backgroundColor = pb::Hex(0xd6f0ff);
    camera->backgroundTop = pb::Hex(0x86c8f0);

    pb::GameObject* ui = world->CreateObject("UI");
    menu = ui->AddComponent<game::MenuUI>();
    controller->menuUI = menu;
    shopForm = Form<game::UIForm>(*world, "ShopForm", ui);
    shopForm->gameObject().SetActive(false);
    menu->ShopForm = shopForm;
    screen = Form<FakeGardenScreen>(*world, "MetaForm", ui);
    screen->image = world->CreateObject("FastBuy", &screen->gameObject())->AddComponent<pb::UiImage>();
    // The fake is handed over through the base form's handle, so the menu holds it as a plain
    // UIForm.
    menu->MetaForm.handle = pb::Handle<game::UIForm>(screen);
    margePanel = Form<FakeMargePanel>(*world, "MargePanel", ui);
    margePanel->gameObject().SetActive(false);
    menu->MargePanel.handle = pb::Handle<game::UIForm>(margePanel);
    progress = Form<FakeProgress>(*world, "StageDemoForm", ui);
    menu->StageDemoForm.handle = pb::Handle<game::UIForm>(progress);
    shop = world->CreateObject("Shop")->AddComponent<FakeShop>();
    controller->Shop.handle = pb::Handle<game::GameScene>(shop);

    pb::GameObject* g = pb::Instantiate(*world, "templates/garden/FlowerStand.json", nullptr, glm::vec3(0));
    stand = g ? g->GetComponent<game::FlowerStand>() : nullptr;
    // A missing template and one without the stand component both end here, so the test fails at
    // construction and not later on a null stand.
    if (!stand) throw std::runtime_error("the stand template did not load");
    controller->FlowerStand = stand;
}

// Separate from construction so that a test can set the record first, as the showcase does with
// ShopStage.
void GardenWorld::Open() {
    stand->Init();
    stand->StartScene();
}

// The index must name an existing place. The place and the flower are each told of the other, and
// onPlace marks the flower as landed, so it counts without any frames passing.
game::Flower* GardenWorld::Put(int index, int type, int stage, int earning) {
    game::PlaceOnFlowerStand* place = stand->Place(index);
    pb::GameObject* g =
        pb::Instantiate(*world, stand->flowerTemplate, &stand->gameObject(), place->transform().position());
    auto* f = g->GetComponent<game::Flower>();
    f->Init(type, stage, earning, false);
    place->SetFlower(f);
    f->SetPlaceOnFlowerStand(place);
    stand->InstantiateBoxFlower(*f);
    f->onPlace = true;
    return f;
}

// Null means either no such place or an empty one.
game::Flower* GardenWorld::At(int index) const {
    game::PlaceOnFlowerStand* place = stand->Place(index);
    return place ? place->Flower() : nullptr;
}

glm::vec3 GardenWorld::PlacePosition(int index) const {
    return stand->Place(index)->transform().localPosition();
}

} // namespace gardentest
