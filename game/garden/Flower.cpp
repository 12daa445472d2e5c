/*
 * Runs a potted flower: its payout timer, its drag under the finger, its moves and its growth by
 * merging. A press records where the flower stood, drags follow the finger, and a release is
 * announced through DropFlower for a listener to answer with a move. Apart from the tutor loop,
 * moves are routines that clear onPlace, note their target with BeginMove and finish in Arrive,
 * which sets onPlace again; in between, touches and the payout timer pause. Update also animates
 * the visual node, without changing the flower's own transform.
 */
#include "game/garden/Flower.h"
#include "game/garden/GardenRecord.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Random.h"
#include "engine/data/Templates.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/World.h"
#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/GardenMath.h"
#include "game/garden/ShopPanels.h"

#include <cmath>

namespace game {

namespace {

FlowerStand* Stand() {
    GameC* game = GameC::Instance();
    return game ? game->FlowerStand.Get() : nullptr;
}

bool ShopShown() {
    GameC* game = GameC::Instance();
    game::MenuUI* menu = game ? game->MenuUI() : nullptr;
    UIForm* shop = menu ? menu->ShopForm.Get() : nullptr;
    return shop && shop->IsShown();
}

using garden::PlaySound;

} // namespace

pb::TextMesh* Flower::SpawnText() const {
    return spawnText.Get();
}
void Flower::SetSpawnText(pb::TextMesh* t) {
    spawnText = t;
}

void Flower::Init(int type_, int stage_, int earning_, bool tutor_) {
    pb::log::Debug("INIt");
    type = type_;
    stage = stage_;
    earning = earning_;
    tutor = tutor_;
    // A random start angle between 0 and about 6.28, a full turn in radians, so that neighbouring
    // flowers don't sway in step.
    phase_ = float(world().random().Range(0, 628)) * 0.01f;
    if (type == -1) {
        if (auto* f = meshFilterFlower.Get()) f->SetMesh(nullptr);
        if (auto* p = meshFilterPot.Get()) p->SetMesh(nullptr);
        SetShadow(false);
        // A placeholder only holds the place under its gift box; its volume encloses the
        // box's, so left on it would take the taps meant for the box.
        if (auto* collider = GetComponent<pb::BoxCollider>()) collider->SetEnabled(false);
        return;
    }
    // The order of these pushes defines the type numbers: 0 chamomile, 1 chrysanthemum, 2 rose, 3
    // calla, 4 incognito. ShowMesh indexes this table by type, so it must be filled before the
    // call below.
    flowers.push_back(chamomileStages);
    flowers.push_back(chrysanthemumStages);
    flowers.push_back(roseStages);
    flowers.push_back(callaStages);
    flowers.push_back(incognito);
    ShowMesh(stage);
    if (tutor) {
        if (auto* hand = Hand.Get()) hand->SetActive(true);
        if (auto* collider = GetComponent<pb::BoxCollider>()) collider->SetEnabled(false);
        SetShadow(false);
    }
    // The first wait is random and shorter than the later 10 seconds, which spreads out the
    // payouts of flowers created together.
    earningSpeed = float(world().random().Range(0, 10));
    if (auto* p = meshFilterPot.Get())
        if (type >= 0 && size_t(type) < pots.size()) p->SetMesh(pots[size_t(type)]);
    if (auto* r = MRPot.Get())
        if (potMaterial) r->SetSharedMaterial(potMaterial);
}

// A stage with no mesh is logged and leaves the previous mesh in place; a type outside the table,
// such as the placeholder's -1, returns silently.
void Flower::ShowMesh(int stageIndex) {
    auto* filter = meshFilterFlower.Get();
    if (!filter || type < 0 || size_t(type) >= flowers.size()) return;
    const MeshSet& set = flowers[size_t(type)];
    if (stageIndex < 0 || size_t(stageIndex) >= set.size()) {
        pb::log::Error("Flower: type {} has no mesh for stage {}", type, stageIndex);
        return;
    }
    filter->SetMesh(set[size_t(stageIndex)]);
}

// Hiding works for any flower, but a placeholder or tutor flower refuses to show a shadow, so
// callers such as Arrive can ask without checking.
void Flower::SetShadow(bool shown) {
    if (auto* shadow = FlowerShadow.Get()) shadow->SetActive(shown && type != -1 && !tutor);
}

void Flower::Update() {
    const float dt = world().clock().deltaTime();
    // Runs before the early returns, so the lift and sway keep settling while the flower is moving
    // and earns nothing.
    Feel(dt);
    if (type == -1 || !onPlace) return;
    spawnTime += dt;
    const FlowerStand* stand = Stand();
    const float booster = stand ? stand->BoosterIndex : 1.0f;
    if (tutor) return;
    // The booster scales the wait, so a smaller value pays sooner. With a speed of 10 and a
    // booster of 0.5 the clip starts after 4.75 seconds and the coins follow after 5. The
    // IsPlaying check keeps the clip from restarting on each frame of that gap.
    if (spawnTime > (earningSpeed - 0.5f) * booster)
        if (auto* anim = spawnAnim.Get(); anim && !anim->IsPlaying()) anim->Play();
    if (spawnTime > earningSpeed * booster) {
        spawnTime = 0;
        earningSpeed = 10;
        StartRoutine(SpawnCoins());
    }
}

pb::Routine Flower::SpawnCoins() {
    // Multiplied in 64 bits and then clamped, so a huge earning cannot overflow. The amount is
    // fixed here: a merge while the label rises does not change this payout.
    const int amount = ClampToInt(int64_t(earning) * 10);
    const glm::vec3 from(0, 3, 0), to(0, 6, 0);
    if (auto* label = spawnText.Get()) {
        label->SetText("+" + std::to_string(amount));
        label->gameObject().SetActive(true);
        label->transform().SetLocalPosition(from);
    }
    float t = 0;
    for (;;) {
        co_await pb::NextFrame{};
        t += world().clock().deltaTime();
        if (t >= 0.5f) break;
        // The label is fetched anew after each wait because it may be destroyed meanwhile. Elapsed
        // seconds serve directly as the fraction, so in its half second the label climbs from 3 to
        // at most 4.5, not to 6.
        if (auto* label = spawnText.Get())
            label->transform().SetLocalPosition(from + (to - from) * pb::Clamp01(t));
    }
    if (auto* label = spawnText.Get()) label->gameObject().SetActive(false);
    if (GameC* game = GameC::Instance()) game->AddCoins(amount);
    if (FlowerStand* stand = Stand()) {
        if (IFlowerShop* shop = stand->FlowerShop()) shop->Check();
        stand->CheckFastButton();
    }
}

bool Flower::Touchable() const {
    return !ShopShown() && type != -1 && onPlace;
}

void Flower::OnPointerDown(const pb::PointerEvent& e) {
    if (Touchable()) TakeFigure(e.position);
    PlaySound(SoundCollection::pot_up);
}

void Flower::OnPointerDrag(const pb::PointerEvent& e) {
    if (Touchable()) MoveFigure(e.position);
}

void Flower::OnPointerUp(const pb::PointerEvent&) {
    // Cleared even when the release is ignored, so that Feel lowers the flower again.
    held_ = false;
    if (!ShopShown() && !marge) DropFigure();
}

void Flower::TakeFigure(glm::vec2 finger) {
    pb::Camera* camera = pb::Camera::Main(world());
    if (!camera) return;
    const glm::vec3 position = transform().position();
    screenPoint = camera->WorldToScreen(position);
    // The gap between flower and finger, measured at the flower's own depth. MoveFigure adds it
    // back, so the flower does not jump to centre itself under the finger.
    offset = position - camera->ScreenToWorld(finger.x, finger.y, screenPoint.z);
    // Kept in local space because MoveToStartPosition feeds it to a routine that works on local
    // positions.
    startPosition = transform().localPosition();
    SetShadow(false);
    held_ = true;
    // Seeds the speed measurement in Feel; a position left from an earlier drag would read as a
    // violent swing.
    lastHeld_ = position;
}

void Flower::MoveFigure(glm::vec2 finger) {
    pb::Camera* camera = pb::Camera::Main(world());
    if (!camera) return;
    const glm::vec3 p = camera->ScreenToWorld(finger.x, finger.y, screenPoint.z);
    // The depth is fixed during a drag; only x and y follow the finger.
    transform().SetPosition(glm::vec3(p.x + offset.x, p.y + offset.y, 8.5f));
    MoveFlower.Notify(*this);
}

void Flower::DropFigure() {
    held_ = false;
    DropFlower.Notify(*this);
}

// Remembers where a move ends and how, so that OnEnable can complete it if the flower is disabled
// on the way.
void Flower::BeginMove(glm::vec3 target, Arrival arrival) {
    moveTarget_ = target;
    pendingArrival_ = arrival;
}

void Flower::MoveOnPlace(glm::vec3 vec) {
    StartRoutine(MoveFlowerOnPlace(vec));
}
void Flower::DropOnPlace(glm::vec3 vec, game::PlaceOnFlowerStand*) {
    StartRoutine(MoveFlowerOnPlace(vec));
}
void Flower::RePlace(glm::vec3 finishPos) {
    StartRoutine(MoveFlowerOnPlace(finishPos));
}
void Flower::MoveToStartPosition() {
    StartRoutine(MoveFlowerOnPlace(startPosition));
}

void Flower::MoveOnPlaceMerge(game::PlaceOnFlowerStand* ps) {
    if (ps) StartRoutine(MoveFlowerOnPlaceMerge(ps->transform().localPosition()));
}

pb::Routine Flower::MoveFlowerOnPlace(glm::vec3 vec) {
    onPlace = false;
    BeginMove(vec, Arrival::Place);
    // Exact comparison works because MoveTowards lands on the target itself instead of stepping
    // past it. At the default speed of 25, a distance of 5 takes about 0.2 seconds.
    while (transform().localPosition() != vec) {
        transform().SetLocalPosition(
            MoveTowards(transform().localPosition(), vec, world().clock().deltaTime() * speedPlace));
        // Leaves in the frame of landing, so Arrive is not delayed by another frame.
        if (transform().localPosition() == vec) break;
        co_await pb::NextFrame{};
    }
    Arrive(Arrival::Place);
}

pb::Routine Flower::MoveFlowerOnPlaceMerge(glm::vec3 target) {
    SetShadow(false);
    onPlace = false;
    // Makes OnPointerUp ignore releases during the merge; Arrive clears it.
    marge = true;
    BeginMove(target, Arrival::Place);
    while (transform().localPosition() != target) {
        transform().SetLocalPosition(
            MoveTowards(transform().localPosition(), target, world().clock().deltaTime() * speedPlace * 4));
        if (transform().localPosition() == target) break;
        co_await pb::NextFrame{};
    }
    Arrive(Arrival::Place);
}

void Flower::MoveFlowerWithVesk(glm::vec3 vec, game::PlaceOnFlowerStand* pfs) {
    // Handles rather than raw pointers, since the flower or the place may be destroyed during the
    // spin and the pause after it.
    pb::Handle<Flower> self(this);
    pb::Handle<game::PlaceOnFlowerStand> place(pfs);
    // Recorded before the spin starts, so an interruption during the spin also ends at the target.
    BeginMove(vec, Arrival::Vesk);
    StartRoutine(VeskRotate([self, vec, place](bool) {
        if (Flower* f = self.Get()) f->MoveOnPlaceVesk(vec, place.Get());
    }));
}

void Flower::MoveOnPlaceVesk(glm::vec3 vec, game::PlaceOnFlowerStand*) {
    StartRoutine(MoveFlowerOnPlaceVesk(vec));
}

pb::Routine Flower::VeskRotate(std::function<void(bool)> done) {
    onPlace = false;
    glm::vec3 angles(0.0f);
    float t = 0;
    bool first = true;
    for (;;) {
        const float dt = world().clock().deltaTime();
        angles.y += 0.5f * dt * 690.0f;
        transform().SetLocalEulerAngles(angles);
        // The first step turns the flower but is not counted as time. The spin runs at 345 degrees
        // a second for about a second, just short of a full turn, and the reset below removes the
        // remainder.
        if (!first) t += dt;
        first = false;
        if (t >= 1) break;
        co_await pb::NextFrame{};
    }
    transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    co_await pb::Seconds{1};
    if (done) done(true);
}

pb::Routine Flower::MoveFlowerOnPlaceVesk(glm::vec3 vec) {
    BeginMove(vec, Arrival::Vesk);
    while (transform().localPosition() != vec) {
        transform().SetLocalPosition(
            MoveTowards(transform().localPosition(), vec, world().clock().deltaTime() * speedPlace * 2));
        if (transform().localPosition() == vec) break;
        co_await pb::NextFrame{};
    }
    Arrive(Arrival::Vesk);
}

void Flower::Arrive(Arrival arrival) {
    // Cleared first because HideIfWaiting may deactivate the flower; if it were still set, the
    // next OnEnable would finish the same move again.
    pendingArrival_ = Arrival::None;
    onPlace = true;
    if (arrival == Arrival::Place) {
        HideIfWaiting();
        PlaySound(SoundCollection::pot_down);
        // The snap of a pot set down: a short squash the punch springs back from.
        punch_ = 0;
    } else {
        HideIfWaiting();
        if (FlowerStand* stand = Stand()) stand->veskOnPlace = true;
    }
    SetShadow(true);
    marge = false;
    // The stand is told last, when onPlace, the shadow and marge already have their resting
    // values.
    if (arrival == Arrival::Vesk)
        if (FlowerStand* stand = Stand()) stand->CarriedFlowerArrived();
}

void Flower::HideIfWaiting() {
    const FlowerStand* stand = Stand();
    const pb::GameObject* holder = stand ? stand->WaitingFlowersPlaseHolder.Get() : nullptr;
    if (!holder) return;
    // Both positions are local, so the test assumes a shared parent space. Depth is ignored.
    const glm::vec3 d = transform().localPosition() - holder->transform().localPosition();
    if (std::abs(d.x) < 0.1f && std::abs(d.y) < 0.1f) gameObject().SetActive(false);
}

void Flower::OnEnable() {
    if (pendingArrival_ == Arrival::None) return;
    // Jumps to the target of the interrupted move and undoes a partly finished spin, then runs the
    // usual arrival so that flags, shadow and stand are updated as after a full move.
    transform().SetLocalPosition(moveTarget_);
    transform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    Arrive(pendingArrival_);
}

void Flower::Merge() {
    GameC* game = GameC::Instance();
    if (game && type >= 0) {
        SaveLoadData& data = game->SaveLoadSystem().Data();
        // The record is a bit mask per type, with one bit per stage; the limit of 31 keeps the
        // shift within a positive int.
        if (size_t(type) < data.margeStage.size() && stage >= 0 && stage < 31) {
            // Uses the stage before the increment below: merging at stage 3 sets bit value 8. The
            // save is written only when the bit is new.
            const int bit = 1 << stage;
            if ((data.margeStage[size_t(type)] & bit) == 0) {
                data.margeStage[size_t(type)] |= bit;
                game->SaveLoadSystem().Save();
            }
        }
    }
    stage += 1;
    ShowMesh(stage);
    if (!HasCatalogueRow(stage)) pb::log::Error("Flower: the catalogue of type {} has no row for stage {}", type, stage);
    // Without a catalogue row the flower keeps its present earning. Listeners are notified
    // afterwards and so receive the new stage and earning together.
    earning = EarningAt(stage);
    MergeNewType.Notify(type, stage, earning);
    SetShadow(true);
    Pop();
    if (FlowerStand* stand = Stand()) stand->CheckFastButton();
}

bool Flower::HasCatalogueRow(int at) const {
    return type >= 0 && size_t(type) < shopPanels.size() && shopPanels[size_t(type)] && at >= 0 &&
           size_t(at) < shopPanels[size_t(type)]->Panel.size();
}

int Flower::EarningAt(int at) const {
    return HasCatalogueRow(at) ? shopPanels[size_t(type)]->Panel[size_t(at)].EarningsSpeed : earning;
}

void Flower::Pop() {
    punch_ = 0;
    if (popEffect.empty()) return;
    // Spawned under the flower's parent, so the burst stays where it began when the flower moves
    // on.
    pb::GameObject* parent = gameObject().parent();
    pb::Instantiate(world(), popEffect, parent, transform().position() + glm::vec3(0, 1.6f, -0.6f));
}

void Flower::MoveTutor(glm::vec3 finishPos, glm::vec3 startPos) {
    if (auto* r = MRFlower.Get())
        if (tutorMaterialFlower) r->SetSharedMaterial(tutorMaterialFlower);
    if (auto* r = MRPot.Get())
        if (tutorMaterialPot) r->SetSharedMaterial(tutorMaterialPot);
    StartRoutine(MoveFlowerTutor(finishPos, startPos));
}

pb::Routine Flower::MoveFlowerTutor(glm::vec3 finishPos, glm::vec3 startPos) {
    pb::log::Debug("MergeTutor");
    onPlace = false;
    while (tutor) {
        transform().SetLocalPosition(
            MoveTowards(transform().localPosition(), finishPos, world().clock().deltaTime() * 3.5f));
        if (transform().position() == finishPos) {
            transform().SetPosition(startPos);
            co_await pb::Seconds{0.5f};
        }
        co_await pb::NextFrame{};
    }
}

void Flower::Feel(float dt) {
    pb::GameObject* v = visual.Get();
    // A zero time step would divide by zero in the finger speed below.
    if (!v || dt <= 0) return;
    // Lifted while held, tilting after the finger like a pot swung by its rim.
    const float liftGoal = held_ ? 1.0f : 0.0f;
    // Closes a share of the remaining gap each frame, about 23 percent at 60 frames a second. The
    // cap at 1 stops a long frame from overshooting the goal.
    lift_ += (liftGoal - lift_) * std::min(1.0f, dt * 14.0f);
    float swayGoal = 0;
    if (held_) {
        const glm::vec3 p = transform().position();
        const float vx = (p.x - lastHeld_.x) / dt;
        lastHeld_ = p;
        // Leans against the direction of travel: 5 units a second to the right asks for -8
        // degrees, and the limit of 22 is reached at 13.75.
        swayGoal = std::clamp(-vx * 1.6f, -22.0f, 22.0f);
    }
    // A damped spring, loose enough to swing slightly past its goal before settling. Velocity is
    // updated before the angle that uses it.
    swayVelocity_ += ((swayGoal - sway_) * 160.0f - swayVelocity_ * 16.0f) * dt;
    sway_ += swayVelocity_ * dt;
    const float idle =
        onPlace && !held_ ? 1.6f * std::sin(float(world().clock().time()) * 1.4f + phase_) : 0.0f;

    float punch = 0;
    // A negative value means no punch is running; Arrive and Pop start one by setting 0. The wave
    // has faded to almost nothing by 1.2 seconds, so ending it there shows no jump.
    if (punch_ >= 0) {
        punch_ += dt;
        punch = 0.28f * std::exp(-punch_ * 7.0f) * std::sin(punch_ * 24.0f);
        if (punch_ > 1.2f) punch_ = -1;
    }
    const float s = 1.0f + (liftScale - 1.0f) * lift_;
    v->transform().SetLocalPosition(glm::vec3(0, liftHeight * lift_, -0.6f * lift_));
    v->transform().SetLocalEulerAngles(glm::vec3(0, 0, sway_ + idle));
    // Width and height change in opposite directions: a punch of 0.1 gives 1.1 times the width and
    // 0.92 times the height, on top of the lift scale.
    v->transform().SetLocalScale(glm::vec3(s * (1 + punch), s * (1 - punch * 0.8f), s * (1 + punch)));
}

} // namespace game
