// The garden scene's life: its start-up, opening and closing, and how it reaches its screens.
#include "game/garden/FlowerStand.h"

#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/data/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/World.h"
#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"
#include "game/core/InputController.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"
#include "game/garden/Flower.h"
#include "game/garden/GardenRecord.h"
#include "game/garden/GardenResources.h"
#include "game/garden/GardenStateHooks.h"
#include "game/garden/Watering.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace game {

using garden::Record;
using garden::SaveRecord;

void FlowerStand::Awake() {
    AddGardenResources(world());
    // Phones end a game by sending it to the background: the stand keeps its moment then.
    focusListener_ = world().OnFocusChanged.Subscribe([this](bool focused) {
        // initialised_ turns true only at the end of Init, so losing focus earlier cannot save a
        // stand whose flowers have not been restored yet.
        if (!focused && initialised_) SaveStand();
    });
}

void FlowerStand::OnDestroy() {
    world().OnFocusChanged.Unsubscribe(focusListener_);
    // The merge event is shared beyond this stand, and its listener captures this, so it must not
    // outlive the stand.
    FinishMergeFlower::OnFlowerMergeFinish.UnsubscribeOwner(this);
}

PlaceOnFlowerStand* FlowerStand::Place(int index) const {
    // The negative check comes before the cast to size_t, which would turn -1 into a huge index. A
    // place whose handle is empty also gives null.
    if (index < 0 || size_t(index) >= flowerPlaces.size()) return nullptr;
    return flowerPlaces[size_t(index)].Get();
}

IGardenScreen* FlowerStand::GardenScreen() const {
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    // A missing form and a form that is no garden screen both end as null, so callers need a
    // single check.
    return menu ? dynamic_cast<IGardenScreen*>(menu->MetaForm.base()) : nullptr;
}

IFlowerShop* FlowerStand::FlowerShop() const {
    GameC* game = GameC::Instance();
    return game ? dynamic_cast<IFlowerShop*>(game->Shop.base()) : nullptr;
}

IStageProgress* FlowerStand::StageProgress() const {
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    return menu ? dynamic_cast<IStageProgress*>(menu->StageDemoForm.base()) : nullptr;
}

UIForm* FlowerStand::MetaForm() const {
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    return menu ? menu->MetaForm.base() : nullptr;
}

UIForm* FlowerStand::MargePanel() const {
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    return menu ? menu->MargePanel.base() : nullptr;
}

Flower* FlowerStand::CreateFlower(glm::vec3 worldPosition) {
    pb::GameObject* g = pb::Instantiate(world(), flowerTemplate, &gameObject(), worldPosition);
    Flower* f = g ? g->GetComponent<Flower>() : nullptr;
    // An object without the component is destroyed here, so a failed creation leaves nothing
    // behind in the scene and callers only have to test for null.
    if (g && !f) {
        pb::log::Error("FlowerStand: the flower template {} has no Flower component", flowerTemplate.path());
        world().Destroy(g);
    }
    return f;
}

// Place and flower refer to each other; both sides are set together so that neither points to a
// partner that does not know it.
void FlowerStand::LinkPlace(PlaceOnFlowerStand& place, Flower& f) {
    place.SetFlower(&f);
    f.SetPlaceOnFlowerStand(&place);
}

void FlowerStand::Init() {
    GameScene::Init();
    if (rules_.ownWateringCan)
        if (Watering* can = watering.Get()) can->Init();
    // openShelf counts open places, not shelves: 4 means places 0 to 3. This value stands if there
    // is no record; otherwise StartShelfs replaces it below.
    openShelf = 4;
    SaveLoadData* data = Record();
    if (!data) return;
    toBring_.clear();
    // The rule is tested first, so a stand without a starter flower leaves FirstGame untouched.
    // Once the flag is cleared, a later start gives no second starter, even if place 0 was taken.
    if (rules_.starterFlower && data->FirstGame) {
        data->FirstGame = false;
        if (PlaceOnFlowerStand* place = Place(0); place && !place->Flower())
            if (Flower* f = CreateFlower(place->transform().position())) {
                f->Init(0, 0, 3, false);
                LinkPlace(*place, *f);
                InstantiateBoxFlower(*f);
                f->onPlace = true;
            }
    }
    RestoreFlowers(*data);
    openShelf = StartShelfs();
    BugsShelfs();
    // Measured in 64 bits: a record from long ago or a clock set back must neither wrap nor
    // pay for negative time.
    const pb::DateTime now = pb::DateTime::Now(world().dateTime());
    const pb::DateTime saved = pb::DateTime::FromBinary(data->DateTime, world().dateTime());
    const int64_t away = (now - saved).Ticks() / pb::TimeSpan::TicksPerSecond;
    // A record never saved before has no absence to tell of.
    awaySeconds = data->DateTime == 0 ? 0 : std::max<int64_t>(away, 0);
    // With the cap, 50000 seconds away give a lastTime of 43000 while awaySeconds stays 50000; a
    // clock set back by 20 seconds gives 0 for both.
    lastTime = int(std::clamp<int64_t>(away, 0, rules_.capAwayTime ? kMaxAwaySeconds : std::numeric_limits<int>::max()));
    SaveRecord();
    initialised_ = true;
}

void FlowerStand::StartScene() {
    GameScene::StartScene();
    GameC* game = GameC::Instance();
    SaveLoadData* data = Record();
    if (!game || !data) return;

    OpenBoost();

    if (IStageProgress* progress = StageProgress())
        if (!progress->NewStageShop().IsSubscribed(this))
            progress->NewStageShop().Subscribe([this] { NewStageShop(); }, this);

    if (!CameraPositions.empty()) SetCamera(0, 0);
    if (pb::Camera* camera = pb::Camera::Main(world())) camera->fieldOfView = 10;

    // StopScene took the stand's listeners off these flowers, so every opening has to put them
    // back. Handles of flowers that are gone give null and are passed over.
    for (auto& h : flowers)
        if (Flower* f = h.Get()) InstantiateBoxFlower(*f);

    lastFlower = data->lastFlower;
    // An Earing of 0 means no flower elsewhere in this class, so the remembered one gets 4
    // instead.
    if (lastFlower.Earing == 0) lastFlower.Earing = 4;
    SaveStand();

    if (game::InputController* input = game->InputController.Get()) {
        input->SetInteractable(true);
        if (!input->OnTouch.IsSubscribed(this)) input->OnTouch.Subscribe([this] { FinishTutor(); }, this);
        if (!input->OnTutorial.IsSubscribed(this))
            input->OnTutorial.Subscribe([this] { StartTutor(); }, this);
    }

    // Flowers that were on their way or waiting when the game last ended come first, oldest
    // first, with one save once all are on their way: the store keeps the record they were read
    // from until then, so a game killed among them keeps every one.
    if (!toBring_.empty()) {
        // While this is set, Spawn skips its own save.
        bringing_ = true;
        // The list is emptied before the first spawn, since KeepFlowers also writes what is still
        // in toBring_: the save after the loop must find each flower on the stand or in the queue,
        // not there and in the list as well.
        for (const game::LastFlower& f : std::exchange(toBring_, {}))
            Spawn(f.Type, f.Stage, f.Earing, true);
        bringing_ = false;
        SaveStand();
    }
    if (Earing != 0) {
        if (rules_.infoLogs) pb::log::Debug("SPAWNNNN");
        const int earing = Earing;
        // Cleared before Spawn, which may save at its end: left set, the flower would be kept
        // twice, once as spawned and once as won but not yet brought.
        Earing = 0;
        Spawn(Type, Stage, earing, true);
    }

    for (auto& p : flowerPlaces)
        if (PlaceOnFlowerStand* place = p.Get())
            if (Flower* f = place->Flower())
                if (pb::TextMesh* label = f->SpawnText()) label->gameObject().SetActive(false);

    if (!FinishMergeFlower::OnFlowerMergeFinish.IsSubscribed(this))
        FinishMergeFlower::OnFlowerMergeFinish.Subscribe([this] { FinishAnim(); }, this);
    if (!rules_.fastBuy) return;
    if (!game->OnCoinsChange.IsSubscribed(this))
        game->OnCoinsChange.Subscribe([this](int c) { RecheckFastButton(c); }, this);
    // Sets the button for the coins held now; the listener above only reports later changes.
    CheckFastButton();
}

void FlowerStand::StopScene() {
    // Merges cut short are completed first, while the flowers' listeners are still attached, so
    // the save at the end records their results.
    FinishPendingMerges();
    GameC* game = GameC::Instance();
    if (pb::Camera* camera = SceneCamera.Get()) {
        if (pb::GameObject* home = game ? game->DefaultCameraPosition.Get() : nullptr) {
            // With the home node as parent, a zero local position and the identity rotation (glm
            // takes w first) put the camera exactly on that node's pose.
            camera->transform().SetParent(&home->transform(), false);
            camera->transform().SetLocalPosition(glm::vec3(0));
            camera->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        }
    }
    GameScene::StopScene();
    for (auto& h : flowers)
        if (Flower* f = h.Get()) {
            // Removes exactly the three listeners InstantiateBoxFlower adds.
            f->DropFlower.UnsubscribeOwner(this);
            f->MoveFlower.UnsubscribeOwner(this);
            f->MergeNewType.UnsubscribeOwner(this);
        }
    if (game) {
        if (game::InputController* input = game->InputController.Get()) {
            input->SetInteractable(false);
            input->OnTouch.UnsubscribeOwner(this);
            input->OnTutorial.UnsubscribeOwner(this);
        }
        game->OnCoinsChange.UnsubscribeOwner(this);
    }
    if (IStageProgress* progress = StageProgress()) progress->NewStageShop().UnsubscribeOwner(this);
    FinishMergeFlower::OnFlowerMergeFinish.UnsubscribeOwner(this);
    if (rules_.ownWateringCan)
        if (Watering* can = watering.Get()) can->StopAnim();
    // Saved last, after the merges have been completed.
    SaveStand();
}

// Creates nothing: it only attaches the stand's listeners to a flower. Starter flowers, spawned
// flowers, flowers out of boxes and every StartScene come through here, so the same flower can
// arrive repeatedly and each event is checked first; a double listener would handle one drop
// twice. Subscribing with this as owner lets StopScene remove them.
void FlowerStand::InstantiateBoxFlower(Flower& f) {
    if (!f.DropFlower.IsSubscribed(this)) f.DropFlower.Subscribe([this](Flower& x) { DropFlower(x); }, this);
    if (!f.MoveFlower.IsSubscribed(this)) f.MoveFlower.Subscribe([this](Flower& x) { MoveFlower(x); }, this);
    if (!f.MergeNewType.IsSubscribed(this))
        f.MergeNewType.Subscribe([this](int t, int s, int e) { MergeNewType(t, s, e); }, this);
}

} // namespace game
