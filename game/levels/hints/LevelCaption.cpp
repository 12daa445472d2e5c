/*
 * Creates a text object as a child on Start, pulses its scale until the current scene has started,
 * then counts down and fades it out. The moment play began is kept once found, so the scene is not
 * asked again.
 */
#include "game/levels/hints/LevelCaption.h"

#include "engine/render/TextMesh.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/LevelServices.h"

#include <algorithm>
#include <cmath>

namespace game {

void LevelCaption::Start() {
    pb::GameObject* g = world().CreateObject("Caption", &gameObject());
    // In front of the board and the balls, so nothing of the level hides it.
    g->transform().SetLocalPosition(glm::vec3(0, 0, -1.2f));
    auto* t = g->AddComponent<pb::TextMesh>();
    t->text = text;
    t->size = size;
    t->bold = true;
    t->wrapWidth = width;
    t->color = glm::vec4(1);
    t->outlineWidth = 0.12f;
    t->outlineColor = glm::vec4(0.16f, 0.2f, 0.33f, 1);
    label_ = t;
}

bool LevelCaption::Showing() const {
    const pb::TextMesh* t = label_.Get();
    return t && t->gameObject().activeSelf() && t->color.a > 0;
}

void LevelCaption::Update() {
    pb::TextMesh* t = label_.Get();
    if (!t || !t->gameObject().activeSelf()) return;
    const double now = world().clock().time();
    const BallGameScene* scene = levels::CurrentScene();
    // A negative value means play has not been seen to start; with no current scene the caption
    // keeps waiting too.
    if (playFrom_ < 0) {
        if (!scene || !scene->started) {
            // A gentle breath while the player reads the board.
            const float s = 1 + 0.04f * std::sin(float(now) * 4.0f);
            t->transform().SetLocalScale(glm::vec3(s, s, 1));
            return;
        }
        playFrom_ = now;
    }
    // With `seconds` at 3 and a fade of 0.5, 2.75 seconds into play leaves 0.25, so alpha is 0.5;
    // at 3 seconds it is 0 and the label is switched off.
    const float left = float(playFrom_ + seconds - now);
    const float alpha = std::clamp(left / kFadeSeconds, 0.0f, 1.0f);
    t->color.a = alpha;
    t->outlineColor.a = alpha;
    if (alpha <= 0) t->gameObject().SetActive(false);
}

} // namespace game
