/*
 * Shows a star count by popping star objects in one after another. SetStars stores the count,
 * passes it to the animator, hides the whole row and starts the Reveal coroutine, which gives each
 * star a sound and an elastic scale-up. A new SetStars cancels a reveal still running.
 */
#include "game/screens/AnimatedStarsUIControl.h"

#include "engine/anim/Animator.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "game/core/AudioManagers.h"
#include "game/core/EaseHelper.h"
#include "game/core/GameC.h"

#include <algorithm>

namespace game {

namespace {

void SetScale(pb::GameObject& g, float s) { g.transform().SetLocalScale(glm::vec3(s, s, 1.0f)); }

void PlayStarSound(int index) {
    static constexpr SoundCollection kSounds[] = {SoundCollection::star01, SoundCollection::star02,
                                                  SoundCollection::star03};
    if (GameC* game = GameC::Instance())
        if (SoundManager* sound = game->SoundManager.Get()) sound->Play(kSounds[std::clamp(index, 0, 2)]);
}

} // namespace

void AnimatedStarsUIControl::SetStars(int count) {
    state_ = count;
    if (pb::Animator* a = animator.Get()) a->SetInteger("State", count);
    // A coroutine stopped midway never reaches its own last line, so revealing_ has to be cleared
    // here.
    StopAllRoutines();
    revealing_ = false;
    for (auto& star : stars)
        if (pb::GameObject* g = star.Get()) g->SetActive(false);
    if (count > 0 && gameObject().activeInHierarchy()) {
        revealing_ = true;
        StartRoutine(Reveal(count));
    }
}

pb::Routine AnimatedStarsUIControl::Reveal(int count) {
    const int shown = std::min(count, static_cast<int>(stars.size()));
    for (int i = 0; i < shown; ++i) {
        pb::Handle<pb::GameObject> star = stars[static_cast<size_t>(i)];
        if (pb::GameObject* g = star.Get()) {
            g->SetActive(true);
            SetScale(*g, 0);
        }
        PlayStarSound(i);
        for (float t = 0; t < popTime; t += world().clock().deltaTime()) {
            // The handle is resolved again each frame, since the star may be destroyed while the
            // coroutine is suspended.
            if (pb::GameObject* g = star.Get()) SetScale(*g, EaseHelper::easeOutElastic(t / popTime));
            co_await pb::NextFrame{};
        }
        if (pb::GameObject* g = star.Get()) SetScale(*g, 1);
        // The pop counts towards the interval. With the defaults, 0.3 - 0.35 is negative and
        // clamps to 0.
        co_await pb::Seconds{std::max(0.0f, interval - popTime)};
    }
    revealing_ = false;
}

} // namespace game
