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
    switch (type) {
    case 0:
        return 9;
    case 1:
        return 11;
    case 2:
        return 13;
    case 3:
    case 4:
        return 15;
    default:
        return -1;
    }
}

} // namespace game
