// The two merges: the short one of a pair merged before and the reveal of a first merge; a merge cut short by the garden closing.
#include "engine/data/Templates.h"
#include "engine/scene/World.h"
#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/GardenMath.h"
#include "game/garden/GardenRecord.h"
#include "game/garden/MergeNewType.h"
#include "game/garden/ShopPanels.h"

namespace game {

using garden::Record;
using garden::SaveRecord;
using garden::PlaySound;

// Plays the two kinds of merge and keeps each one recoverable while it runs. Merge slides a known
// pair apart and together again; MoveMergeFlower hides the screen beneath, shows a reveal and lets
// CheckFinishAnimMerge wait it out. Both end in a done callback that puts the grown flower in its
// place. Each merge has an entry in pendingMerges_, dropped just before done runs;
// FinishPendingMerges stops the routines and runs the completions at once.
pb::Routine FlowerStand::Merge(pb::Handle<Flower> newFlower, pb::Handle<Flower> destroyFlower,
                               glm::vec3 finishPos, std::function<void(bool)> done) {
    Flower* nf = newFlower.Get();
    Flower* df = destroyFlower.Get();
    if (!nf || !df) co_return;
    // These flags keep DropFlower from merging or swapping either flower with a third one.
    nf->marge = df->marge = true;
    nf->onPlace = df->onPlace = false;
    if (rules_.knownMergeSoundAndSave) PlaySound(SoundCollection::pot_up);
    // High flowers play the merge 2 units higher. Only the animation is raised: done moves the
    // flower to the place's own position.
    if (nf->transform().localPosition().y > 8) {
        const glm::vec3 up(0, 2, 0);
        nf->transform().SetLocalPosition(nf->transform().localPosition() + up);
        df->transform().SetLocalPosition(df->transform().localPosition() + up);
        finishPos += up;
    }
    float finish = finishPos.x + 2;
    nf->transform().SetPosition(df->transform().position());
    for (;;) {
        // Looked up each frame, as either flower may be destroyed during the wait; without the
        // partner the other one carries on.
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
        // With the place at x = 1 the first target is 3. Past 2.8 the pair turns back and finish
        // becomes 1, so this branch keeps running until x equals 1 and the merge is done.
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

    // The unnamed earning argument is not used: the earning comes from the shop panels, and stays
    // 0 for a type or stage outside them. A negative stage turns into a huge size_t and fails the
    // bound.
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
    // Linked while still hidden: WriteFlowers skips an empty place before it asks for a merge
    // result, so the merge would be missing from a save made during the reveal.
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
    // The result to save must match when Merge() is called: a flower grown already is taken as it
    // is, otherwise the next stage is worked out, so stage 3 is entered as 4.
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

// A plain timer: the end of the animation itself is not checked.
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
    // Taken out of the member first, so that a completion that touches pendingMerges_ cannot upset
    // the walk.
    pending.swap(pendingMerges_);
    for (PendingMerge& m : pending) {
        // Stopped first, or the routine could run the same completion again.
        StopRoutine(m.routine);
        if (m.complete) m.complete();
    }
    // The done callback leaves the reveal object standing, so it is removed here.
    FinishAnim();
}

void FlowerStand::MergeNewType(int type, int stage, int) {
    if (SaveLoadData* data = Record(); data && type >= 0 && size_t(type) < data->PanelsStage.size()) {
        // With 1 stored, stage 3 changes nothing, as 1 + 2 is not below 3, while stage 4 raises it
        // to 2. It rises by one per call, however far ahead the stage is.
        if (data->PanelsStage[size_t(type)] + 2 < stage) {
            data->PanelsStage[size_t(type)] += 1;
            SaveRecord();
            OpenNewFlower.Notify(type);
        }
    }
    SaveStand();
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
        // Lies below every stage from 0 up, so no flower of another type can count as under its
        // limit.
        return -1;
    }
}

} // namespace game
