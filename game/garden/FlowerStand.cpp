#include "game/garden/FlowerStand.h"

#include "engine/anim/Animator.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/data/Templates.h"
#include "engine/render/Camera.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/World.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"
#include "game/core/InputController.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerBox.h"
#include "game/garden/GardenMath.h"
#include "game/garden/GardenRecord.h"
#include "game/garden/GardenResources.h"
#include "game/garden/GardenStateHooks.h"
#include "game/garden/Watering.h"

#include <algorithm>
#include <fmt/format.h>
#include <limits>

namespace game {

namespace {

const glm::vec4 kGray(0.55f, 0.55f, 0.55f, 1.0f);
const glm::vec4 kWhite(1.0f);

/// Hint limits: the idle hint offers a merge only below these stages.
int HintLimit(int type) {
    switch (type) {
    case 0:
        return 9;
    case 1:
        return 11;
    case 2:
        return 15;
    case 3:
        return 11;
    default:
        return -1;
    }
}

void SetLabel(pb::GameObject* label, const std::string& text) {
    if (!label) return;
    if (auto* mesh = label->GetComponentInChildren<pb::TextMesh>(true)) mesh->SetText(text);
    if (auto* ui = label->GetComponentInChildren<pb::UiText>(true)) ui->text = text;
}

using garden::Record;
using garden::SaveRecord;

void PlaySound(SoundCollection clip) {
    if (GameC* game = GameC::Instance())
        if (game::SoundManager* sound = game->SoundManager.Get()) sound->Play(clip);
}

} // namespace

void FlowerStand::Awake() {
    AddGardenResources(world());
    // Phones end a game by sending it to the background: the stand keeps its moment then.
    focusListener_ = world().OnFocusChanged.Subscribe([this](bool focused) {
        if (!focused && initialised_) SaveStand();
    });
}

void FlowerStand::OnDestroy() {
    world().OnFocusChanged.Unsubscribe(focusListener_);
    FinishMergeFlower::OnFlowerMergeFinish.UnsubscribeOwner(this);
}

PlaceOnFlowerStand* FlowerStand::Place(int index) const {
    if (index < 0 || size_t(index) >= flowerPlaces.size()) return nullptr;
    return flowerPlaces[size_t(index)].Get();
}

IGardenScreen* FlowerStand::GardenScreen() const {
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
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
    if (g && !f) {
        pb::log::Error("FlowerStand: the flower template {} has no Flower component", flowerTemplate.path());
        world().Destroy(g);
    }
    return f;
}

void FlowerStand::LinkPlace(PlaceOnFlowerStand& place, Flower& f) {
    place.SetFlower(&f);
    f.SetPlaceOnFlowerStand(&place);
}

void FlowerStand::Init() {
    GameScene::Init();
    if (rules_.ownWateringCan)
        if (Watering* can = watering.Get()) can->Init();
    openShelf = 4;
    SaveLoadData* data = Record();
    if (!data) return;
    toBring_.clear();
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
    lastTime = int(std::clamp<int64_t>(away, 0, rules_.capAwayTime ? kMaxAwaySeconds : std::numeric_limits<int>::max()));
    SaveRecord();
    initialised_ = true;
}

int FlowerStand::StartShelfs() {
    const SaveLoadData* data = Record();
    const int stage = data ? std::max(data->ShopStage, 0) : 0;
    openShelf = 4;
    for (int i = 0; i < stage && openShelf < kPlaces; ++i)
        openShelf += 2;
    return openShelf;
}

void FlowerStand::BugsShelfs() {
    auto hide = [this](size_t i) {
        if (i < shelfs.size())
            if (pb::GameObject* cover = shelfs[i].Get()) cover->SetActive(false);
    };
    auto locksOn = [this](int a, int b) {
        const int at[2] = {a, b};
        for (size_t i = 0; i < 2 && i < locks.size(); ++i) {
            pb::GameObject* lock = locks[i].Get();
            PlaceOnFlowerStand* place = Place(at[i]);
            if (!lock) continue;
            if (place) lock->transform().SetLocalPosition(place->transform().localPosition());
            lock->SetActive(true);
        }
    };
    auto locksOff = [this] {
        for (auto& l : locks)
            if (pb::GameObject* lock = l.Get()) lock->SetActive(false);
    };
    if (openShelf < 5) return;
    hide(0);
    locksOn(6, 7);
    if (openShelf < 7) return;
    locksOff();
    if (openShelf < 9) return;
    hide(1);
    locksOn(10, 11);
    if (openShelf < 11) return;
    locksOff();
    if (openShelf < 13) return;
    hide(2);
    locksOn(14, 15);
    if (openShelf < 15) return;
    locksOff();
}

void FlowerStand::StartScene() {
    GameScene::StartScene();
    GameC* game = GameC::Instance();
    SaveLoadData* data = Record();
    if (!game || !data) return;

    if (rules_.ownWateringCan) {
        if (data->LeykaTime <= 0 && !game->FirstStart && game->Level() > 4)
            if (IGardenScreen* screen = GardenScreen()) screen->OpenWateringPanel();
        WateringLastTime = MinutesSinceBoostStart();
        StartBoostWatch();
        if (int64_t(data->LeykaTime) - WateringLastTime <= 0) {
            data->LeykaTime = 0;
            EndBoost();
        } else {
            if (Watering* can = watering.Get()) {
                can->SetVisible(false);
                can->StartAnim();
            }
            BoosterIndex = 0.5f;
        }
    } else {
        StartBoostByElapsedTime();
    }

    if (IStageProgress* progress = StageProgress())
        if (!progress->NewStageShop().IsSubscribed(this))
            progress->NewStageShop().Subscribe([this] { NewStageShop(); }, this);

    if (!CameraPositions.empty()) SetCamera(0, 0);
    if (pb::Camera* camera = pb::Camera::Main(world())) camera->fieldOfView = 10;

    for (auto& h : flowers)
        if (Flower* f = h.Get()) InstantiateBoxFlower(*f);

    lastFlower = data->lastFlower;
    if (lastFlower.Earing == 0) lastFlower.Earing = 4;
    SaveStand();

    if (game::InputController* input = game->InputController.Get()) {
        input->SetInteractable(true);
        if (!input->OnTouch.IsSubscribed(this)) input->OnTouch.Subscribe([this] { FinishTutor(); }, this);
        if (!input->OnTutorial.IsSubscribed(this))
            input->OnTutorial.Subscribe([this] { StartTutor(); }, this);
    }

    // Flowers that were on their way or waiting when the game last ended come first, one at a
    // time: each is in the queue or on a place before the save its arrival makes, so a game
    // killed among them keeps every one.
    while (!toBring_.empty()) {
        const game::LastFlower f = toBring_.front();
        toBring_.erase(toBring_.begin());
        Spawn(f.Type, f.Stage, f.Earing, true);
    }
    if (Earing != 0) {
        if (rules_.infoLogs) pb::log::Info("SPAWNNNN");
        const int earing = Earing;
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
    CheckFastButton();
}

void FlowerStand::StartBoostByElapsedTime() {
    SaveLoadData* data = Record();
    GameC* game = GameC::Instance();
    FlowerStand* first = game ? game->FlowerStand.Get() : nullptr;
    if (!data || !first) return;
    WateringLastTime = MinutesSinceBoostStart();
    Watering* can = first->watering.Get();
    if (WateringLastTime < 30) {
        if (can) {
            can->SetVisible(false);
            can->StartAnim();
        }
        first->BoosterIndex = 0.5f;
    } else {
        data->LeykaTime = 0;
        if (can) can->SetVisible(false);
        first->BoosterIndex = 1;
        if (can) can->StopAnim();
    }
}

void FlowerStand::StopScene() {
    FinishPendingMerges();
    GameC* game = GameC::Instance();
    if (pb::Camera* camera = SceneCamera.Get()) {
        if (pb::GameObject* home = game ? game->DefaultCameraPosition.Get() : nullptr) {
            camera->transform().SetParent(&home->transform(), false);
            camera->transform().SetLocalPosition(glm::vec3(0));
            camera->transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
        }
    }
    GameScene::StopScene();
    for (auto& h : flowers)
        if (Flower* f = h.Get()) {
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
    SaveStand();
}

void FlowerStand::InstantiateBoxFlower(Flower& f) {
    if (!f.DropFlower.IsSubscribed(this)) f.DropFlower.Subscribe([this](Flower& x) { DropFlower(x); }, this);
    if (!f.MoveFlower.IsSubscribed(this)) f.MoveFlower.Subscribe([this](Flower& x) { MoveFlower(x); }, this);
    if (!f.MergeNewType.IsSubscribed(this))
        f.MergeNewType.Subscribe([this](int t, int s, int e) { MergeNewType(t, s, e); }, this);
}

void FlowerStand::Spawn(int type, int stage, int earning, bool spawnWithVesk) {
    if (rules_.logSpawns) pb::log::Error("{}", gameObject().name());
    const glm::vec3 carrier = takeFlowerWithVesk ? takeFlowerWithVesk->transform().position() : glm::vec3(0);
    // The won flower is queued whenever no place is free now; trusting the last check's
    // answer would lose a flower won after a purchase took the last place.
    if (spawnWithVesk) {
        veskOnPlace = false;
        if (!CheckFreePlace()) {
            if (Flower* f = CreateFlower(carrier)) {
                flowers.emplace_back(f);
                waitingFlowers.emplace_back(f);
                f->Init(type, stage, earning, false);
                InstantiateBoxFlower(*f);
                const glm::vec3 holder = WaitingFlowersPlaseHolder
                                             ? WaitingFlowersPlaseHolder->transform().localPosition()
                                             : carrier;
                f->MoveFlowerWithVesk(holder, nullptr);
                f->marge = true;
                f->SetShadow(false);
            }
            if (rules_.fastBuy) CheckFastButton();
        }
    }
    for (int i = 0; i < openShelf; ++i) {
        PlaceOnFlowerStand* place = Place(i);
        if (!place) continue;
        if (place->Flower()) {
            StandIsFull = false;
            continue;
        }
        const glm::vec3 at = place->transform().localPosition();
        Flower* f = nullptr;
        if (spawnWithVesk) {
            veskOnPlace = false;
            f = CreateFlower(carrier);
            if (!f) break;
            f->SetShadow(false);
            f->marge = true;
            f->Init(type, stage, earning, false);
            InstantiateBoxFlower(*f);
        } else {
            f = CreateFlower(at);
            if (!f) break;
            pb::GameObject* boxObject =
                pb::Instantiate(world(), flowerBox, &gameObject(), at + glm::vec3(0, 15, 0));
            if (FlowerBox* box = boxObject ? boxObject->GetComponent<FlowerBox>() : nullptr)
                box->Init(type, stage, earning, place, f);
            f->Init(-1, stage, earning, false);
            PlaySound(SoundCollection::box_down);
        }
        flowers.emplace_back(f);
        LinkPlace(*place, *f);
        if (spawnWithVesk) {
            f->MoveFlowerWithVesk(at, place);
        } else {
            f->MoveOnPlace(at);
            lastFlower = {type, stage, earning};
            if (SaveLoadData* data = Record()) data->lastFlower = lastFlower;
        }
        break;
    }
    SetWaitingText();
    if (!rules_.fastBuy) return;
    CheckFastButton();
    SaveStand();
}

bool FlowerStand::CheckFreePlace() {
    for (int i = 0; i < openShelf; ++i) {
        PlaceOnFlowerStand* place = Place(i);
        if (!place) continue;
        if (!place->Flower()) {
            StandIsFull = true;
            return true;
        }
        StandIsFull = false;
    }
    return openShelf <= 0 ? StandIsFull : false;
}

void FlowerStand::DropWaitingFlower() {
    auto it = std::find_if(waitingFlowers.begin(), waitingFlowers.end(),
                           [](const pb::Handle<Flower>& h) { return bool(h); });
    if (it == waitingFlowers.end()) return;
    PlaceOnFlowerStand* free = nullptr;
    for (int i = 0; i < openShelf && !free; ++i)
        if (PlaceOnFlowerStand* place = Place(i); place && !place->Flower()) free = place;
    if (!free) return;
    Flower* f = it->Get();
    const glm::vec3 at = free->transform().localPosition();
    f->transform().SetLocalPosition(at + glm::vec3(0, 10, 0));
    f->gameObject().SetActive(true);
    f->MoveOnPlace(at);
    LinkPlace(*free, *f);
    waitingFlowers.erase(it);
    if (rules_.queueTextOnDrop) SetWaitingText();
}

void FlowerStand::SetWaitingText() {
    SetLabel(WaitingFlowerText.Get(), std::to_string(waitingFlowers.size()));
    if (pb::GameObject* badge = waitingBadge.Get()) badge->SetActive(!waitingFlowers.empty());
}

void FlowerStand::CheckFastButton() {
    if (!rules_.fastBuy) return;
    IGardenScreen* screen = GardenScreen();
    pb::UiImage* image = screen ? screen->FastBuyImage() : nullptr;
    if (screen) screen->SetFastBuyVisible(true);
    if (image) image->color = kGray;
    _canBuy = false;
    IFlowerShop* shop = FlowerShop();
    GameC* game = GameC::Instance();
    const SaveLoadData* data = Record();
    if (!shop || !game || !data) return;
    const float coins = float(game->Coins());
    const int tabs = std::min(data->shopStagesOpen, shop->TabCount());
    int best = 0;
    for (int tab = 0; tab < tabs; ++tab) {
        for (int row = 0; row < shop->RowCount(tab); ++row) {
            IShopRow* r = shop->Row(tab, row);
            if (!r || !(r->Opened() || r->FirstPanel())) continue;
            const bool affordable = r->CurrentCost() <= coins;
            if (!_canBuy) {
                if (screen) screen->FastButton(r->Sprite(), r->CostText());
                if (affordable) {
                    best = r->Earning();
                    _canBuy = true;
                }
            } else if (affordable && r->Earning() > best) {
                if (screen) screen->FastButton(r->Sprite(), r->CostText());
                best = r->Earning();
            }
        }
    }
    if (!_canBuy) return;
    if (CheckFreePlace()) {
        if (image) image->color = kWhite;
    } else {
        _canBuy = false;
    }
}

void FlowerStand::SpawnButton() {
    if (!rules_.fastBuy) {
        // The second stand's button is a free gift box of the last flower bought.
        Spawn(lastFlower.Type, lastFlower.Stage, lastFlower.Earing, false);
        return;
    }
    int stage = 0;
    if (IShopRow* chosen = FastBuyChoice(&stage)) chosen->BuyButton(chosen->Type());
    CheckFastButton();
}

IShopRow* FlowerStand::FastBuyChoice(int* stage) {
    IFlowerShop* shop = FlowerShop();
    GameC* game = GameC::Instance();
    const SaveLoadData* data = Record();
    if (!shop || !game || !data) return nullptr;
    const float coins = float(game->Coins());
    IShopRow* chosen = nullptr;
    const int tabs = std::min(data->shopStagesOpen, shop->TabCount());
    for (int tab = 0; tab < tabs; ++tab)
        for (int row = 0; row < shop->RowCount(tab); ++row) {
            IShopRow* r = shop->Row(tab, row);
            if (!r || !(r->Opened() || r->FirstPanel()) || r->CurrentCost() > coins) continue;
            if (!chosen || r->Earning() > chosen->Earning()) {
                chosen = r;
                *stage = row;
            }
        }
    return chosen;
}

std::optional<game::LastFlower> FlowerStand::FastBuyOffer() {
    if (!rules_.fastBuy) return std::nullopt;
    int stage = 0;
    IShopRow* chosen = FastBuyChoice(&stage);
    if (!chosen) return std::nullopt;
    return game::LastFlower{chosen->Type(), stage, chosen->Earning()};
}

void FlowerStand::RecheckFastButton(int) {
    CheckFastButton();
}

void FlowerStand::StartTutor() {
    if (!tutor) return;
    Tutor();
    tutor = false;
}

void FlowerStand::FinishTutor() {
    if (Flower* hint = tutorFlower.Get()) world().Destroy(&hint->gameObject());
    tutorFlower = nullptr;
    tutor = true;
}

int FlowerStand::ClosedBoxes() const {
    std::vector<FlowerBox*> boxes;
    gameObject().GetComponentsInChildren(boxes);
    int closed = 0;
    for (const FlowerBox* box : boxes)
        if (const pb::Animator* a = box->animator.Get(); !a || a->IsInState("Idle")) ++closed;
    return closed;
}

bool FlowerStand::MergeHintShown() const { return tutorFlower.Get() != nullptr; }

bool FlowerStand::BoxTapHintShown() const {
    std::vector<FlowerBox*> boxes;
    gameObject().GetComponentsInChildren(boxes);
    for (const FlowerBox* box : boxes)
        if (const pb::GameObject* hint = box->_tt.Get(); hint && hint->activeInHierarchy()) return true;
    return false;
}

void FlowerStand::Tutor() {
    tutorFlower = nullptr;
    // One hand at a time: a box to open or a button pointed at comes first.
    if (BoxTapHintShown()) return;
    if (const IGardenScreen* screen = GardenScreen(); screen && screen->PointingHandShown()) return;
    for (size_t i = 0; i < flowerPlaces.size(); ++i) {
        PlaceOnFlowerStand* a = flowerPlaces[i].Get();
        const Flower* fa = a ? a->Flower() : nullptr;
        if (!fa) continue;
        for (size_t j = 0; j < flowerPlaces.size(); ++j) {
            PlaceOnFlowerStand* b = flowerPlaces[j].Get();
            const Flower* fb = b ? b->Flower() : nullptr;
            if (!fb || fb == fa || fb->Stage() >= HintLimit(fb->Type())) continue;
            if (fb->Type() != fa->Type() || fb->Stage() != fa->Stage()) continue;
            Flower* hint = CreateFlower(a->transform().position());
            if (!hint) return;
            tutorFlower = hint;
            hint->Init(fb->Type(), fb->Stage(), 0, true);
            hint->MoveTutor(b->transform().position(), a->transform().position());
            return;
        }
    }
    // No pair and no room: the first time, the hand shows the way to the basket.
    if (!Jammed() || TrashTaught()) return;
    const int cheapest = CheapestPlace();
    PlaceOnFlowerStand* from = Place(cheapest);
    const Flower* f = from ? from->Flower() : nullptr;
    if (!f) return;
    const glm::vec3 start = from->transform().position();
    if (Flower* hint = CreateFlower(start)) {
        tutorFlower = hint;
        hint->Init(f->Type(), f->Stage(), 0, true);
        hint->MoveTutor(TrashPoint(start), start);
    }
}

} // namespace game
