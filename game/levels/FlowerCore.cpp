/*
 * Shows the flower in its pot and the number of balls still to collect. Init sets up the meshes
 * and shows the stage before the level's own; setFlower stores the new values and, after a delay,
 * ChangeFlower plays the effects and shows the full stage. Init has to come first, since it fills
 * the table that StageMesh reads.
 */
#include "game/levels/FlowerCore.h"

#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/LevelServices.h"

#include <string>

namespace game {

void FlowerCore::SetCountToFinish(int count) {
    countToFinish_ = count;
    if (auto* text = countToFinish.Get()) text->SetText(std::to_string(count));
}

// Gives null for a type or stage outside the table, so callers then set an empty mesh.
std::shared_ptr<pb::Mesh> FlowerCore::StageMesh(int stageIndex) const {
    if (type < 0 || static_cast<size_t>(type) >= flowers.size()) return nullptr;
    const MeshList& stages = flowers[static_cast<size_t>(type)];
    if (stageIndex < 0 || static_cast<size_t>(stageIndex) >= stages.size()) return nullptr;
    return stages[static_cast<size_t>(stageIndex)];
}

void FlowerCore::Init(int type_, int stage_, int earing_) {
    type = type_;
    stage = stage_;
    earing = earing_;
    // The order here fixes what `type` means: 0 picks the first list, 3 the last.
    flowers = {stagchamomilees, chrysanthemum, rose, calla};
    // The pot grows the stage below the one the level gives; the win completes it.
    if (auto* f = flowerFilter.Get()) f->SetMesh(stage == 0 ? nullptr : StageMesh(stage - 1));
    if (auto* p = potFilter.Get(); p && type >= 0 && static_cast<size_t>(type) < pots.size())
        p->SetMesh(pots[static_cast<size_t>(type)]);
    Counter(true);
    BallGameScene* scene = levels::CurrentScene();
    SetCountToFinish(scene ? scene->BallsToWin() : 0);
}

void FlowerCore::setFlower(int type_, int stage_, int earing_) {
    type = type_;
    stage = stage_;
    earing = earing_;
    // The flower may be gone when the delay ends, so the callback holds a handle and checks it
    // instead of keeping `this`.
    pb::Handle<FlowerCore> self(this);
    levels::DelayInvoke(*this, 1.75f, [self] {
        if (FlowerCore* f = self.Get()) f->ChangeFlower();
    });
}

void FlowerCore::ChangeFlower() {
    for (auto* fx : {reChangeFlower.Get(), DownShine.Get(), WinFallingLeaves.Get()}) {
        if (!fx) continue;
        fx->gameObject().SetActive(true);
        fx->Play();
    }
    levels::PlayEffect(EffectsCollection::HitLeaves, transform().localPosition(), &gameObject());
    if (auto* f = flowerFilter.Get()) f->SetMesh(StageMesh(stage));
}

void FlowerCore::Counter(bool show) {
    pb::log::Debug("Win");
    if (auto* text = countToFinish.Get()) text->gameObject().SetActive(show);
}

} // namespace game
