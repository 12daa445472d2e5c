/*
 * Ties the two hint components to the scene data, giving each a type name and a table that pairs
 * text keys with its public members.
 */
#include "game/levels/hints/HintTypes.h"

#include "engine/data/Schema.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/controls/CircleRotate.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Platform.h"
#include "game/levels/controls/Switch.h"
#include "game/levels/hints/FingerTutorial.h"
#include "game/levels/hints/TutorialTrigger.h"

namespace game {

void RegisterHintTypes() {
    using pb::ComponentSchemas;
    // The keys are strings of their own, so renaming a member leaves its key alone; each must stay
    // as the data spells it, `cirpleTarget` included. `ready` and `_currTutor` get no key, being
    // run-time state.
    ComponentSchemas::Register<TutorialTrigger>("TutorialTrigger")
        .Field("gameScene", &TutorialTrigger::gameScene)
        .Field("targetPin", &TutorialTrigger::targetPin)
        .Field("cirpleTarget", &TutorialTrigger::cirpleTarget)
        .Field("targetSwitch", &TutorialTrigger::targetSwitch)
        .Field("tutorTemplate", &TutorialTrigger::tutorTemplate)
        .Field("targetHandle", &TutorialTrigger::targetHandle);
    ComponentSchemas::Register<FingerTutorial>("FingerTutorial")
        .Field("startSize", &FingerTutorial::startSize)
        .Field("secondSize", &FingerTutorial::secondSize)
        .Field("endSize", &FingerTutorial::endSize)
        .Field("startTime", &FingerTutorial::startTime)
        .Field("secondTime", &FingerTutorial::secondTime);
}

} // namespace game
