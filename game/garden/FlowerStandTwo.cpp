#include "game/garden/FlowerStandTwo.h"

namespace game {

FlowerStandTwo::FlowerStandTwo() {
    rules_.ownWateringCan = false;
    rules_.capAwayTime = false;
    rules_.collectDivisor = 1;
    rules_.mergeLimit = &FlowerStandTwo::MergeLimit;
    rules_.firstMergeAdvancesTutorial = false;
    rules_.infoLogs = false;
    rules_.growAtRevealStart = true;
    rules_.revealSeconds = kRevealSeconds;
    rules_.knownMergeSoundAndSave = false;
    rules_.fastBuy = false;
    rules_.starterFlower = true;
    rules_.logSpawns = true;
    rules_.queueTextOnDrop = false;
}

int FlowerStandTwo::MergeLimit(int type) {
    // The same limits as the first stand, and incognito flowers (type 4) up to stage 14 too.
    constexpr int kIncognito = 4;
    return type == kIncognito ? 15 : FlowerStand::MergeLimit(type);
}

} // namespace game
