/*
 * Puts the current level's picture on the backdrop and keeps the extra cameras' lenses in step.
 * Init prepares the material and the picture set, which StartScene then uses through SetTexture,
 * so Init has to come first.
 */
#include "game/core/GameBackManager.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "game/core/GameBackground.h"
#include "game/core/GameC.h"
#include "game/levels/BallGameScene.h"

namespace game {

void GameBackManager::Init() {
    GameScene::Init();
    if (pb::MeshRenderer* renderer = GetComponent<pb::MeshRenderer>()) {
        // A private copy, so changing the picture leaves sampleMaterial untouched. Without a
        // renderer material stays null and SetTexture does nothing.
        material = std::make_shared<pb::Material>(sampleMaterial ? *sampleMaterial : pb::Material{});
        renderer->SetSharedMaterial(material);
    }
    GameBackground = world().resources().Get<game::GameBackground>(game::GameBackground::ResourceName);
}

void GameBackManager::StartScene() {
    GameScene::StartScene();
    GameC* game = GameC::Instance();
    game::BallGameScene* level = game ? game->BallGameScene.Get() : nullptr;
    // With no controller or level the first picture is used.
    SetTexture(level ? level->BackgroundIndex : 0);
}

void GameBackManager::SetTexture(int index) {
    if (!material || !GameBackground) return;
    // The sign is tested first, since a negative index would turn huge in the cast. A bad index
    // keeps the current picture.
    if (index < 0 || static_cast<size_t>(index) >= GameBackground->Texture.size()) {
        pb::log::Error("GameBackManager: background index {} is outside the {} pictures", index,
                       GameBackground->Texture.size());
        return;
    }
    material->SetTexture("_MainTex", GameBackground->Texture[static_cast<size_t>(index)]);
}

} // namespace game

namespace game {

void GameBackManager::LateUpdate() {
    for (pb::Camera* extra : {WaterCamera.Get(), LavaCamera.Get()}) {
        if (!extra || !extra->isActiveAndEnabled()) continue;
        const pb::Transform* parent = extra->transform().parent();
        const pb::Camera* lens = parent ? parent->gameObject().GetComponent<pb::Camera>() : nullptr;
        // A camera whose parent carries no camera keeps its own lens.
        if (!lens) continue;
        extra->fieldOfView = lens->fieldOfView;
        extra->nearClip = lens->nearClip;
        extra->farClip = lens->farClip;
    }
}

} // namespace game
