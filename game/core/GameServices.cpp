/*
 * Looks the controller up on each call and forwards to its save system or sound manager, turning a
 * missing controller into null, false or silence.
 */
#include "game/core/GameServices.h"

#include "game/core/AudioManagers.h"
#include "game/core/GameC.h"

namespace game {

SaveLoadData* Record() {
    GameC* game = GameC::Instance();
    return game ? &game->SaveLoadSystem().Data() : nullptr;
}

bool SaveRecord() {
    GameC* game = GameC::Instance();
    return game && game->SaveLoadSystem().Save();
}

void PlaySound(SoundCollection clip) {
    if (GameC* game = GameC::Instance())
        if (SoundManager* sound = game->SoundManager.Get()) sound->Play(clip);
}

} // namespace game
