// The stand's game logic: drops, merges, shop unlocks, earnings and the watering boost.
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/data/Templates.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/UiRect.h"
#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/GardenMath.h"
#include "game/garden/MergeNewType.h"
#include "game/garden/ShopPanels.h"
#include "game/garden/Watering.h"

#include <algorithm>

namespace game {

namespace {

constexpr int kGardenTutorialMergeStage = 3;

SaveLoadData* Record() {
    GameC* game = GameC::Instance();
    return game ? &game->SaveLoadSystem().Data() : nullptr;
}

void SaveRecord() {
    if (GameC* game = GameC::Instance()) game->SaveLoadSystem().Save();
}

void PlaySound(SoundCollection clip) {
    if (GameC* game = GameC::Instance())
        if (game::SoundManager* sound = game->SoundManager.Get()) sound->Play(clip);
}

IGardenTutorial* GardenTutorial() {
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    return menu ? dynamic_cast<IGardenTutorial*>(menu->Tutorial.base()) : nullptr;
}

/// The garden tutorial's merge step is done by any merge, a known one too: a player who merged
/// these flowers before the tutorial came up would otherwise find buy, shop and play locked.
/// `standTeaches` is false on a stand that plays no part in the tutorial.
void TutorialMergeDone(bool standTeaches) {
    if (IGardenTutorial* tutorial = GardenTutorial(); standTeaches && tutorial && tutorial->TutorialRunning())
        tutorial->AdvanceTo(kGardenTutorialMergeStage);
}

} // namespace

void FlowerStand::ShowPlaceMarks(bool circles, bool circlesDown) {
    for (int i = 0; i < openShelf; ++i)
        if (PlaceOnFlowerStand* p = Place(i)) {
            if (!circles)
                if (pb::GameObject* c = p->Circle()) c->SetActive(false);
            if (pb::GameObject* d = p->CircleDown()) d->SetActive(circlesDown);
        }
}

void FlowerStand::MoveFlower(Flower& f) {
    const glm::vec3 at = f.transform().localPosition();
    for (int i = 0; i < openShelf; ++i)
        if (PlaceOnFlowerStand* p = Place(i))
            if (pb::GameObject* c = p->Circle())
                c->SetActive(DistanceXY(at, p->transform().localPosition()) < conectDistance);
    ShowPlaceMarks(true, true);
}

void FlowerStand::DropFlower(Flower& f) {
    if (rules_.infoLogs) pb::log::Info("Drop");
    pb::Handle<Flower> dropped(&f);
    PlaceOnFlowerStand* old = f.PlaceOnFlowerStand();
    if (old) old->SetFlower(nullptr);
    const int limit = MergeLimitOf(f.Type());
    bool placed = false;
    bool merging = false;
    for (int i = 0; i < openShelf && !merging; ++i) {
        PlaceOnFlowerStand* p = Place(i);
        if (!p) continue;
        const glm::vec3 at = p->transform().localPosition();
        const float d = DistanceXY(f.transform().localPosition(), at);
        Flower* q = p->Flower();
        pb::GameObject* circle = p->Circle();
        if (d < conectDistance && !q && dropped) {
            f.MoveOnPlace(at);
            f.SetPlaceOnFlowerStand(p);
            if (circle) circle->SetActive(false);
            p->SetFlower(&f);
            placed = true;
            continue;
        }
        if (dropped && f.Type() != -1 && q && q->onPlace && d < conectDistance && q->Type() == f.Type() &&
            q->Stage() == f.Stage() && f.Stage() < limit) {
            const SaveLoadData* data = Record();
            const bool known = data && size_t(f.Type()) < data->margeStage.size() && f.Stage() < 31 &&
                               (data->margeStage[size_t(f.Type())] & (1 << f.Stage())) != 0;
            if (known) {
                f.SetPlaceOnFlowerStand(p);
                if (circle) circle->SetActive(false);
                if (IStageProgress* progress = StageProgress()) progress->AddValue(float(f.Stage() + 1));
                f.SetShadow(false);
                q->SetShadow(false);
                pb::Handle<Flower> other(q);
                pb::Handle<PlaceOnFlowerStand> target(p);
                auto done = [this, dropped, other, target](bool) {
                    Flower* nf = dropped.Get();
                    PlaceOnFlowerStand* place = target.Get();
                    if (!nf || !place) return;
                    nf->MoveOnPlace(place->transform().localPosition());
                    if (Flower* gone = other.Get()) world().Destroy(&gone->gameObject());
                    place->SetFlower(nf);
                    nf->Merge();
                    DropWaitingFlower();
                };
                const int token = AddPendingMerge(
                    [this, done] {
                        done(true);
                        SetWaitingText();
                        if (rules_.knownMergeSoundAndSave) SaveStand();
                    },
                    p, {f.Type(), f.Stage() + 1, f.EarningAt(f.Stage() + 1)});
                const pb::RoutineId id = StartRoutine(Merge(dropped, other, at, [this, token, done](bool ok) {
                    DropPendingMerge(token);
                    done(ok);
                }));
                for (auto& m : pendingMerges_)
                    if (m.token == token) m.routine = id;
                merging = true;
                TutorialMergeDone(rules_.firstMergeAdvancesTutorial);
                break;
            }
            MoveMergeFlower(f.Type(), f.Stage(), f.Earning(), p);
            world().Destroy(&f.gameObject());
            world().Destroy(&q->gameObject());
            if (old) old->SetFlower(nullptr);
            TutorialMergeDone(rules_.firstMergeAdvancesTutorial);
            for (int k = 0; k < openShelf; ++k)
                if (PlaceOnFlowerStand* any = Place(k))
                    if (pb::GameObject* c = any->Circle()) c->SetActive(false);
            placed = true;
            continue;
        }
        if (circle) circle->SetActive(false);
    }

    if (!placed && !merging && dropped) {
        bool swapped = false;
        for (int i = 0; i < openShelf && old; ++i) {
            PlaceOnFlowerStand* r = Place(i);
            Flower* s = r ? r->Flower() : nullptr;
            if (!s ||
                DistanceXY(f.transform().localPosition(), r->transform().localPosition()) >= conectDistance)
                continue;
            if (s->Type() == -1 || !s->onPlace || s->marge) continue;
            f.MoveOnPlace(r->transform().localPosition());
            r->SetFlower(&f);
            f.SetPlaceOnFlowerStand(r);
            s->MoveOnPlace(old->transform().localPosition());
            old->SetFlower(s);
            s->SetPlaceOnFlowerStand(old);
            swapped = true;
        }
        if (!swapped) {
            if (old) old->SetFlower(&f);
            f.MoveToStartPosition();
        }
    }

    if (dropped) {
        const glm::vec3 local = f.transform().localPosition();
        if (DistanceXY(TrashPoint(local), local) < conectDistance + 1) {
            f.SetPlaceOnFlowerStand(nullptr);
            world().Destroy(&f.gameObject());
            Trashed();
        }
    }
    ShowPlaceMarks(false, false);
}

pb::Routine FlowerStand::Merge(pb::Handle<Flower> newFlower, pb::Handle<Flower> destroyFlower,
                               glm::vec3 finishPos, std::function<void(bool)> done) {
    Flower* nf = newFlower.Get();
    Flower* df = destroyFlower.Get();
    if (!nf || !df) co_return;
    nf->marge = df->marge = true;
    nf->onPlace = df->onPlace = false;
    if (rules_.knownMergeSoundAndSave) PlaySound(SoundCollection::pot_up);
    if (nf->transform().localPosition().y > 8) {
        const glm::vec3 up(0, 2, 0);
        nf->transform().SetLocalPosition(nf->transform().localPosition() + up);
        df->transform().SetLocalPosition(df->transform().localPosition() + up);
        finishPos += up;
    }
    float finish = finishPos.x + 2;
    nf->transform().SetPosition(df->transform().position());
    for (;;) {
        nf = newFlower.Get();
        df = destroyFlower.Get();
        if (!nf) co_return;
        const float step = world().clock().deltaTime() * mergeSpeed;
        const float x = nf->transform().localPosition().x;
        if (x == finish) {
            if (done) done(true);
            SetWaitingText();
            if (rules_.knownMergeSoundAndSave) SaveStand();
            co_return;
        }
        if (x > finish - 0.2f) {
            nf->transform().SetLocalPosition(MoveTowards(nf->transform().localPosition(), finishPos, step));
            if (df)
                df->transform().SetLocalPosition(
                    MoveTowards(df->transform().localPosition(), finishPos, step));
            finish = finishPos.x;
        } else {
            const glm::vec3 apart(2, 0, 0);
            nf->transform().SetLocalPosition(
                MoveTowards(nf->transform().localPosition(), finishPos + apart, step));
            if (df)
                df->transform().SetLocalPosition(
                    MoveTowards(df->transform().localPosition(), finishPos - apart, step));
        }
        co_await pb::NextFrame{};
    }
}

void FlowerStand::MoveMergeFlower(int type, int stage, int, PlaceOnFlowerStand* pf) {
    if (UIForm* panel = MargePanel()) {
        panel->Show();
        if (auto* named = dynamic_cast<IMargePanel*>(panel))
            named->SetFlowerName(type >= 0 && size_t(type) < FlowerName.size() ? FlowerName[size_t(type)]
                                                                               : "");
    }
    if (pb::GameObject* backdrop = bg.Get()) backdrop->SetActive(true);
    if (UIForm* screen = MetaForm()) screen->gameObject().SetActive(false);

    int e = 0;
    if (type >= 0 && size_t(type) < shopPanels.size() && shopPanels[size_t(type)] &&
        size_t(stage) < shopPanels[size_t(type)]->Panel.size())
        e = shopPanels[size_t(type)]->Panel[size_t(stage)].EarningsSpeed;

    const glm::vec3 spot = MoveFlowerMerge ? MoveFlowerMerge->transform().position() : glm::vec3(0);
    pb::GameObject* reveal = pb::Instantiate(world(), mergeNewType, &gameObject(), spot);
    currentMerge = reveal;
    if (game::MergeNewType* display = reveal ? reveal->GetComponent<game::MergeNewType>() : nullptr)
        display->Init(type, stage);

    Flower* f = CreateFlower(spot);
    if (!f) return;
    f->gameObject().SetActive(false);
    f->Init(type, stage, e, false);
    InstantiateBoxFlower(*f);
    if (pf) LinkPlace(*pf, *f);
    f->onPlace = false;
    f->marge = true;
    if (IStageProgress* progress = StageProgress()) progress->AddValue(float(stage + 1));
    f->gameObject().SetName("BULIA");
    const bool grownAlready = rules_.growAtRevealStart;
    if (grownAlready) f->Merge();

    pb::Handle<Flower> grown(f);
    pb::Handle<PlaceOnFlowerStand> place(pf);
    auto done = [this, grown, place, grownAlready](bool) {
        Flower* nf = grown.Get();
        if (nf) {
            nf->gameObject().SetActive(true);
            nf->MoveOnPlaceMerge(place.Get());
        }
        if (pb::GameObject* backdrop = bg.Get()) backdrop->SetActive(false);
        if (UIForm* panel = MargePanel()) panel->Hide();
        if (UIForm* screen = MetaForm()) screen->gameObject().SetActive(true);
        DropWaitingFlower();
        if (nf && !grownAlready) nf->Merge();
    };
    const game::LastFlower result =
        grownAlready ? game::LastFlower{f->Type(), f->Stage(), f->Earning()}
                     : game::LastFlower{f->Type(), f->Stage() + 1, f->EarningAt(f->Stage() + 1)};
    const int token = AddPendingMerge([done] { done(true); }, pf, result);
    const pb::RoutineId id = StartRoutine(CheckFinishAnimMerge([this, token, done](bool ok) {
        DropPendingMerge(token);
        done(ok);
    }));
    for (auto& m : pendingMerges_)
        if (m.token == token) m.routine = id;
}

pb::Routine FlowerStand::CheckFinishAnimMerge(std::function<void(bool)> done) {
    co_await pb::Seconds{rules_.revealSeconds};
    if (done) done(true);
}

void FlowerStand::FinishAnim() {
    if (pb::GameObject* reveal = currentMerge.Get()) world().Destroy(reveal);
    currentMerge = nullptr;
}

int FlowerStand::AddPendingMerge(std::function<void()> complete, PlaceOnFlowerStand* place,
                                 game::LastFlower result) {
    const int token = ++nextMergeToken_;
    pendingMerges_.push_back({token, 0, std::move(complete), pb::Handle<PlaceOnFlowerStand>(place), result});
    return token;
}

void FlowerStand::DropPendingMerge(int token) {
    std::erase_if(pendingMerges_, [token](const PendingMerge& m) { return m.token == token; });
}

void FlowerStand::FinishPendingMerges() {
    std::vector<PendingMerge> pending;
    pending.swap(pendingMerges_);
    for (PendingMerge& m : pending) {
        StopRoutine(m.routine);
        if (m.complete) m.complete();
    }
    FinishAnim();
}

void FlowerStand::MergeNewType(int type, int stage, int) {
    if (SaveLoadData* data = Record(); data && type >= 0 && size_t(type) < data->PanelsStage.size()) {
        if (data->PanelsStage[size_t(type)] + 2 < stage) {
            data->PanelsStage[size_t(type)] += 1;
            SaveRecord();
            OpenNewFlower.Notify(type);
        }
    }
    SaveStand();
}

void FlowerStand::NewStageShop() {
    const SaveLoadData* data = Record();
    if (IGardenScreen* screen = GardenScreen())
        screen->ShowNewLevel(std::to_string((data ? data->ShopStage : 0) + 1));
    PlaySound(SoundCollection::level_up);
    if (openShelf <= 15) {
        openShelf += 2;
        BugsShelfs();
    }
    OpenShopStage();
}

void FlowerStand::OpenShopStage() {
    SaveLoadData* data = Record();
    if (!data) return;
    int tab = 0;
    switch (data->ShopStage) {
    case 1:
        tab = 1;
        break;
    case 5:
        tab = 2;
        break;
    case 8:
        tab = 3;
        break;
    default:
        return;
    }
    if (IFlowerShop* shop = FlowerShop()) shop->OpenNewStage(tab);
    data->shopStagesOpen = tab + 1;
}

int FlowerStand::CalculateCoinPerSeconds() {
    int64_t sum = 0;
    for (auto& p : flowerPlaces)
        if (const PlaceOnFlowerStand* place = p.Get())
            if (const Flower* f = place->Flower()) sum += f->Earning();
    totalEarningForseconds = ClampToInt(sum);
    if (SaveLoadData* data = Record()) {
        data->TotalEarningPerSecond = totalEarningForseconds;
        SaveRecord();
    }
    return totalEarningForseconds;
}

int FlowerStand::CollectCoins() {
    // 64-bit: a rich stand's rate times half a day passes the 32-bit range long before the cap.
    const int64_t earned =
        int64_t(CalculateCoinPerSeconds()) * int64_t(lastTime) / std::max(rules_.collectDivisor, 1);
    return int(std::clamp<int64_t>(earned, 0, std::numeric_limits<int>::max()));
}

int FlowerStand::MinutesSinceBoostStart() const {
    const SaveLoadData* data = Record();
    if (!data) return 0;
    const pb::DateTime now = pb::DateTime::Now(world().dateTime());
    const pb::DateTime start = pb::DateTime::FromBinary(data->WateringStartTime, world().dateTime());
    const int64_t minutes = (now - start).Ticks() / pb::TimeSpan::TicksPerMinute;
    return int(std::clamp<int64_t>(minutes, 0, std::numeric_limits<int>::max()));
}

bool FlowerStand::CheckBoost() const {
    const GameC* game = GameC::Instance();
    const SaveLoadData* data = Record();
    return game && data && data->LeykaTime <= 0 && game->Level() > 4;
}

void FlowerStand::StartBoostWatch() {
    if (boostWatch_ && world().routines().IsRunning(boostWatch_)) return;
    boostWatch_ = StartRoutine(CheckEndOfBoost());
}

pb::Routine FlowerStand::CheckEndOfBoost() {
    for (;;) {
        co_await pb::Seconds{2};
        const SaveLoadData* data = Record();
        if (!data) co_return;
        if (int64_t(data->LeykaTime) - MinutesSinceBoostStart() > 0) continue;
        if (SaveLoadData* record = Record()) record->LeykaTime = 0;
        EndBoost();
        co_return;
    }
}

void FlowerStand::EndBoost() {
    if (Watering* can = watering.Get()) {
        can->SetVisible(false);
        can->StopAnim();
    }
    BoosterIndex = 1;
}

void FlowerStand::StartBoost() {
    SaveLoadData* data = Record();
    if (!data) return;
    BoosterIndex = 0.5f;
    if (Watering* can = watering.Get()) can->StartAnim();
    if (data->LeykaTime <= 0) data->WateringStartTime = pb::DateTime::Now(world().dateTime()).ToBinary();
    data->LeykaTime = SaturatingAdd(data->LeykaTime, 30);
    SaveRecord();
    RefreshLastOpen();
    // A boost bought in the open garden ends by the same watch as one found on opening.
    StartBoostWatch();
}

int FlowerStand::MergeLimit(int type) {
    switch (type) {
    case 0:
        return 9;
    case 1:
        return 11;
    case 2:
        return 13;
    case 3:
        return 15;
    default:
        return -1;
    }
}

} // namespace game
