/*
 * Gives level elements their way to the controller's scene, effects, haptics and timers. The
 * controller or manager is looked up anew on each call and nothing is cached, so a result holds
 * only for that moment. Where the lookup fails, the caller gets null, level 1, no effect or the
 * unchanged input.
 */
#include "game/levels/LevelServices.h"

#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "game/core/AudioManagers.h"
#include "game/core/EffectsManager.h"
#include "game/core/GameC.h"
#include "game/levels/BallGameScene.h"
#include "game/services/KitServices.h"
#include "kits/haptics/Haptics.h"

namespace game::levels {

BallGameScene* CurrentScene() {
    GameC* controller = GameC::Instance();
    return controller ? controller->BallGameScene.Get() : nullptr;
}

int CurrentLevel() {
    GameC* controller = GameC::Instance();
    return controller ? controller->Level() : 1;
}

void PlayEffect(EffectsCollection effect, glm::vec3 position, pb::GameObject* parent) {
    if (GameC* controller = GameC::Instance())
        if (EffectsManager* effects = controller->EffectsManager.Get()) effects->Play(effect, position, parent);
}

void HapticLight() {
    if (pb::kits::Haptics* haptics = GameHaptics()) haptics->Light();
}

void HapticWarning() {
    if (pb::kits::Haptics* haptics = GameHaptics()) haptics->Warning();
}

void HapticHeavy() {
    if (pb::kits::Haptics* haptics = GameHaptics()) haptics->Heavy();
}

void DelayInvoke(pb::Component& owner, float seconds, std::function<void()> fn) {
    if (GameC* controller = GameC::Instance()) {
        controller->DelayInvoke(seconds, std::move(fn));
        // fn has been moved from by now; falling through would hand the owner an emptied function.
        return;
    }
    owner.Invoke(std::move(fn), seconds);
}

glm::vec3 ScreenToWorld(glm::vec2 screen) {
    const BallGameScene* scene = CurrentScene();
    const pb::Camera* camera = scene ? scene->SceneCamera.Get() : nullptr;
    // The screen numbers pass for world ones here: (120, 40) gives (120, 40, 0).
    if (!camera) return glm::vec3(screen, 0.0f);
    return camera->ScreenToWorld(screen.x, screen.y, BallGameScene::Zzero);
}

} // namespace game::levels
