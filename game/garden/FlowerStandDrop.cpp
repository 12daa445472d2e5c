// A flower let go on the stand: placed, merged, swapped, sent back or thrown away.
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/GardenMath.h"
#include "game/garden/GardenRecord.h"

namespace game {

using garden::Record;

namespace {

// Settles a released flower in stages. Its old place is emptied, then the open places are walked
// for one within conectDistance that is free or holds an equal flower. A pair merged before goes
// to the Merge routine, a new pair to the reveal in MoveMergeFlower. If neither placing nor
// merging happened, the flower swaps with a near one or goes back, and last comes the basket test.
// Running merges stay in pendingMerges_ so that saving and closing can account for them.
constexpr int kGardenTutorialMergeStage = 3;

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

void FlowerStand::DropFlower(Flower& f) {
    if (rules_.infoLogs) pb::log::Debug("Drop");
    pb::Handle<Flower> dropped(&f);
    PlaceOnFlowerStand* old = f.PlaceOnFlowerStand();
    // Emptied before the walk, so the flower's own place counts as free and letting go near it
    // simply puts the flower back.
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
        // Type -1 is a gift box and does not merge. A flower already merging is ruled out too,
        // since Merge clears its onPlace.
        if (dropped && f.Type() != -1 && q && q->onPlace && d < conectDistance && q->Type() == f.Type() &&
            q->Stage() == f.Stage() && f.Stage() < limit) {
            const SaveLoadData* data = Record();
            // One bit per stage: a value of 5 has bits 0 and 2 set, so pairs of stage 0 and 2 are
            // known and a stage 1 pair gets the reveal. The bound of 31 keeps the shift inside
            // int.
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
                // Runs when the animation ends or when the garden closes first, so it holds
                // handles and looks the objects up again.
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
                // The completion repeats what Merge does from its own done call on. Until then the
                // place still holds the old partner, so a save takes the result given here: two
                // flowers of stage 3 are written as one of stage 4.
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
                // The callback needs the token before the routine's id exists, so the entry is
                // added first and given its id afterwards.
                for (auto& m : pendingMerges_)
                    if (m.token == token) m.routine = id;
                merging = true;
                TutorialMergeDone(rules_.firstMergeAdvancesTutorial);
                break;
            }
            // Called before the pair is destroyed, because type and stage are still read from f.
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
            // A gift box or a flower caught in a merge cannot be swapped away.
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
        // The basket catches from one unit further out than a place does.
        if (DistanceXY(TrashPoint(local), local) < conectDistance + 1) {
            f.SetPlaceOnFlowerStand(nullptr);
            world().Destroy(&f.gameObject());
            Trashed();
        }
    }
    ShowPlaceMarks(false, false);
}

} // namespace game
