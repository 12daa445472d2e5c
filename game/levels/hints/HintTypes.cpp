/*
 * Ties the in-level hint components to the names that scene data uses for them. Each chain
 * registers one type under a string and then pairs further strings with pointers to its public
 * members, so a value in the data finds its place in the object. The strings stand apart from the
 * C++ names: renaming a member leaves the data format as it was, while changing a string breaks
 * data that still uses the old one. One method is also registered by name, in a separate registry.
 */
#include "game/levels/hints/HintTypes.h"

#include "engine/data/Schema.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/UiText.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/controls/CircleGate.h"
#include "game/levels/controls/CircleRotate.h"
#include "game/levels/controls/Magnet.h"
#include "game/levels/controls/Vagon.h"
#include "game/levels/controls/Zaslon.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Platform.h"
#include "game/levels/controls/Switch.h"
#include "game/levels/hints/FingerSlide.h"
#include "game/levels/hints/FingerTutorial.h"
#include "game/levels/hints/LevelCaption.h"
#include "game/levels/hints/HintArrow.h"
#include "game/levels/hints/HintButton.h"
#include "game/levels/hints/HintHand.h"
#include "game/levels/hints/TutorialTrigger.h"

namespace game {

void RegisterHintTypes() {
    using pb::ComponentSchemas;
    // The trigger's `ready` flag has no field here, so it begins at its initialiser, true, and the
    // trigger starts armed.
    ComponentSchemas::Register<TutorialTrigger>("TutorialTrigger")
        .Field("gameScene", &TutorialTrigger::gameScene)
        .Field("targetPin", &TutorialTrigger::targetPin)
        .Field("cirpleTarget", &TutorialTrigger::cirpleTarget)
        .Field("targetSwitch", &TutorialTrigger::targetSwitch)
        .Field("tutorTemplate", &TutorialTrigger::tutorTemplate)
        .Field("targetHandle", &TutorialTrigger::targetHandle)
        .Field("targetShutter", &TutorialTrigger::targetShutter)
        .Field("targetCart", &TutorialTrigger::targetCart)
        .Field("targetGate", &TutorialTrigger::targetGate)
        .Field("gateUpper", &TutorialTrigger::gateUpper)
        .Field("targetMagnet", &TutorialTrigger::targetMagnet);
    // The fade time is a compile-time constant shared by every caption, so only the text, its stay
    // and its layout vary by level.
    ComponentSchemas::Register<LevelCaption>("LevelCaption")
        .Field("text", &LevelCaption::text)
        .Field("seconds", &LevelCaption::seconds)
        .Field("size", &LevelCaption::size)
        .Field("width", &LevelCaption::width);
    ComponentSchemas::Register<FingerSlide>("FingerSlide")
        .Field("startSize", &FingerSlide::startSize)
        .Field("secondSize", &FingerSlide::secondSize)
        .Field("endSize", &FingerSlide::endSize)
        .Field("slide", &FingerSlide::slide);
    ComponentSchemas::Register<FingerTutorial>("FingerTutorial")
        .Field("startSize", &FingerTutorial::startSize)
        .Field("secondSize", &FingerTutorial::secondSize)
        .Field("endSize", &FingerTutorial::endSize)
        .Field("startTime", &FingerTutorial::startTime)
        .Field("secondTime", &FingerTutorial::secondTime);
    // The moves and the wait are not fields, because they change while the level runs; they come
    // in through Show.
    ComponentSchemas::Register<HintHand>("HintHand")
        .Field("hand", &HintHand::hand)
        .Field("arrows", &HintHand::arrows)
        .Field("ring", &HintHand::ring)
        .Field("handSize", &HintHand::handSize);
    ComponentSchemas::Register<HintArrow>("HintArrow")
        .Field("shaft", &HintArrow::shaft)
        .Field("head", &HintArrow::head)
        .Field("shaftOutline", &HintArrow::shaftOutline)
        .Field("headOutline", &HintArrow::headOutline);
    ComponentSchemas::Register<HintButton>("HintButton")
        .Field("button", &HintButton::button)
        .Field("badgeFree", &HintButton::badgeFree)
        .Field("badgeAd", &HintButton::badgeAd)
        .Field("bubble", &HintButton::bubble)
        .Field("strip", &HintButton::strip)
        .Field("stripText", &HintButton::stripText)
        .Field("tapToPin", &HintButton::tapToPin);
    // The method is looked up by the pair of type name and method name, so both strings must match
    // what the caller's data holds.
    pb::TypeRegistry::Get().RegisterMethod<HintButton>("HintButton", "Ask", &HintButton::Ask);
}

} // namespace game
