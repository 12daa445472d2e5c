/*
 * Runs a gift box from its fall to the flower that takes its place. Init stores what the flower
 * will be and starts the fall, which ends by setting onPlace, squashing the box and, on level 4,
 * showing the tap hint. A press only fires the animator's "Open" trigger; the swap waits for the
 * shared OnBoxOpen event. Init has to come before the opening, because the swap reads the type,
 * stage, earning and place stored there.
 */
#include "game/garden/FlowerBox.h"

#include "engine/anim/Animator.h"
#include "engine/data/Templates.h"
#include "engine/scene/World.h"
#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"
#include "game/garden/Flower.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/GardenMath.h"
#include "game/garden/GardenStateHooks.h"

#include <cmath>

namespace game {

void FlowerBox::Init(int type_, int stage_, int earning_, PlaceOnFlowerStand* pfs, Flower* placeholder) {
    AnimatedGameElement::Init();
    type = type_;
    stage = stage_;
    earning = earning_;
    flower = placeholder;
    placeOnFlowerStand = pfs;
    if (pfs) MoveOnPlace(pfs->transform().position());
}

void FlowerBox::Awake() {
    // The opening list is shared by every world, and OnDestroy runs only for a box that woke:
    // a box made on a shut stand and gone before the garden opened must never have joined it.
    if (!OpenFlowerBox::OnBoxOpen.IsSubscribed(this))
        OpenFlowerBox::OnBoxOpen.Subscribe([this](pb::Animator& a) { ReplacementFlowerBox(a); }, this);
}

void FlowerBox::MoveOnPlace(glm::vec3 vec) {
    StartRoutine(MoveBoxOnPlace(vec, {}));
}

pb::Routine FlowerBox::MoveBoxOnPlace(glm::vec3 vec, std::function<void(bool)> done) {
    // The exact comparison is the only way out of the loop, so the last step has to land on vec
    // itself. A drop of 15 units at the default speedPlace of 25 takes about 0.6 s.
    while (transform().localPosition() != vec) {
        transform().SetLocalPosition(
            MoveTowards(transform().localPosition(), vec, world().clock().deltaTime() * speedPlace));
        co_await pb::NextFrame{};
    }
    // From here on OnEnable no longer restarts the fall.
    onPlace = true;
    if (GameC* game = GameC::Instance(); game && game->Level() == 4)
        if (pb::GameObject* hint = _tt.Get()) hint->SetActive(true);
    StartRoutine(Land());
    if (done) done(true);
}

pb::Routine FlowerBox::Land() {
    // A soft thump: squash on impact, spring back.
    float t = 0;
    while (t < 0.45f) {
        if (pb::GameObject* v = visual.Get()) {
            // A damped cosine: at t = 0, k is 0.32, so the height is 0.68 and the width 1.19; past
            // t = 0.07 the cosine turns negative and the box stretches instead.
            const float k = 0.32f * std::exp(-t * 9.0f) * std::cos(t * 22.0f);
            v->transform().SetLocalScale(glm::vec3(1 + k * 0.6f, 1 - k, 1 + k * 0.6f));
        }
        co_await pb::NextFrame{};
        t += world().clock().deltaTime();
    }
    // The wave is small but not zero at 0.45 s, so the scale is set to exactly 1.
    if (pb::GameObject* v = visual.Get()) v->transform().SetLocalScale(glm::vec3(1));
}

void FlowerBox::OnPointerDown(const pb::PointerEvent&) {
    if (pb::Animator* a = animator.Get()) a->SetTrigger("Open");
}

void FlowerBox::OpenSound() {
    if (GameC* game = GameC::Instance())
        if (game::SoundManager* sound = game->SoundManager.Get()) sound->Play(SoundCollection::box_transform);
}

void FlowerBox::ReplacementFlowerBox(pb::Animator& opened) {
    // The event reaches every subscribed box, whichever one opened.
    if (&opened != animator.Get()) return;
    // Leaving the list first keeps a repeated event from building a second flower.
    OpenFlowerBox::OnBoxOpen.UnsubscribeOwner(this);
    GameC* game = GameC::Instance();
    FlowerStand* stand = game ? game->FlowerStand.Get() : nullptr;
    PlaceOnFlowerStand* place = placeOnFlowerStand.Get();
    if (!stand || !place) return;
    pb::GameObject* g =
        pb::Instantiate(world(), flowerTemplate, &stand->gameObject(), place->transform().position());
    Flower* f = g ? g->GetComponent<Flower>() : nullptr;
    if (!f) return;
    f->Init(type, stage, earning, false);
    place->SetFlower(f);
    f->SetPlaceOnFlowerStand(place);
    if (Flower* holder = flower.Get()) world().Destroy(&holder->gameObject());
    // Past this point only locals are used, none of the box's own members.
    world().Destroy(&gameObject());
    stand->InstantiateBoxFlower(*f);
    f->onPlace = true;
    f->SetShadow(true);
    f->Pop();
}

void FlowerBox::OnEnable() {
    // Closing the garden ends the fall's routine; left as it was, the box would hang in the air
    // over its place for good.
    if (onPlace) return;
    // The fall resumes from the box's current position, not from the top.
    if (PlaceOnFlowerStand* pfs = placeOnFlowerStand.Get()) MoveOnPlace(pfs->transform().position());
}

void FlowerBox::OnDestroy() {
    OpenFlowerBox::OnBoxOpen.UnsubscribeOwner(this);
}

void AnimBox::OpenSound() {
    if (FlowerBox* box = fB.Get()) box->OpenSound();
}

} // namespace game
