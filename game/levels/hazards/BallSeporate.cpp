/*
 * Splits a big ball on contact into one medium ball and a spray of new ones. The contact handler
 * resizes the ball that hit, then creates each copy around its position, starts it as a ball in
 * play and gives it the big ball's look. Init only compares the configured count with the scene's
 * constant.
 */
#include "game/levels/hazards/BallSeporate.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/Templates.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/Ball.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/LevelServices.h"
#include "game/levels/hazards/ElementOf.h"

namespace game {

namespace {
// The pieces of a big ball look like it (its colour or its skin) instead of the template's
// sleeping grey, which would read as balls at rest.
void CopyLook(const Ball& from, Ball& to) {
    const pb::MeshRenderer* colour = from.rn.Get();
    const pb::MeshRenderer* skin = from.sr.Get();
    pb::MeshRenderer* toColour = to.rn.Get();
    pb::MeshRenderer* toSkin = to.sr.Get();
    // All four renderers are checked before the first write, so a copy is never left with half of
    // the look.
    if (!colour || !skin || !toColour || !toSkin) return;
    toColour->gameObject().SetActive(colour->gameObject().activeSelf());
    toSkin->gameObject().SetActive(skin->gameObject().activeSelf());
    toColour->SetSharedMaterial(colour->sharedMaterial());
    toSkin->SetSharedMaterial(skin->sharedMaterial());
}
} // namespace

void BallSeporate::Init() {
    GameElement::Init();
    // A mismatch is only logged; the splitter still makes the number it was given.
    if (seporateCount != BallGameScene::kBigBallExtra)
        pb::log::Error("BallSeporate {}: makes {} balls but a big ball counts as itself and {} more", gameObject().name(),
                       seporateCount, BallGameScene::kBigBallExtra);
}

void BallSeporate::OnContactBegin(const pb::ContactInfo& contact) {
    if (!contact.other) return;
    Ball* big = ElementOf<Ball>(*contact.other);
    // A ball that is no longer Big is ignored, so the one resized below does not split again on
    // its next contact.
    if (!big || big->BallSize != BallSize::Big) return;
    levels::PlaySound(SoundCollection::razbivatel);
    big->SetSize(BallSize::Medium);
    BallGameScene* scene = levels::CurrentScene();
    pb::GameObject* holder = scene ? scene->ControlsHolder.Get() : nullptr;
    // Without a controls holder the copies go under the scene object; without a scene the parent
    // stays null.
    if (!holder) holder = scene ? &scene->gameObject() : nullptr;
    const glm::vec3 at = big->transform().position();
    pb::Random& random = world().random();
    for (int i = 0; i < seporateCount; ++i) {
        const float x = random.Range(-0.3f, 0.3f);
        const float y = random.Range(-0.2f, 0.2f);
        // Copies scatter up to 0.3 sideways and 0.2 up or down around one point, at the same
        // depth.
        pb::GameObject* copy = pb::Instantiate(world(), ballTemplate, holder, at + glm::vec3(x, y, 0));
        Ball* ball = copy ? copy->GetComponent<Ball>() : nullptr;
        // A copy that could not be made, or has no Ball, is skipped and the rest still appear.
        if (!ball) continue;
        ball->InitNewBallClose();
        CopyLook(*big, *ball);
    }
}

} // namespace game
