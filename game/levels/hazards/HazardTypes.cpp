/*
 * Binds the names used in scene data to the hazard component classes and their editable members.
 * One call registers them all, and each chain lists the members that data may set for that type.
 * Runtime state such as a bomb's flags and start position is not bound, nor are constants such as
 * Bomb::kSwell, so changing those means changing code.
 */
#include "game/levels/hazards/HazardTypes.h"

#include "engine/bind/AssetSpecs.h"
#include "engine/data/Schema.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/levels/hazards/ArchimedForce.h"
#include "game/levels/hazards/BallSeporate.h"
#include "game/levels/hazards/Bamper.h"
#include "game/levels/hazards/Block.h"
#include "game/levels/hazards/Bomb.h"
#include "game/levels/hazards/CrashingBall.h"
#include "game/levels/hazards/Funnel.h"
#include "game/levels/hazards/Lava.h"
#include "game/levels/hazards/Podsos.h"
#include "game/levels/hazards/Spike.h"
#include "game/levels/hazards/Teleport.h"
#include "game/levels/hazards/Water.h"
#include "game/levels/hazards/WaterBarier.h"

namespace game {

void RegisterHazardTypes() {
    using pb::ComponentSchemas;
    // The material is built from a spec by a custom reader, while plain values and handles bind
    // directly. A bomb left without one burns with a default material.
    ComponentSchemas::Register<Bomb>("Bomb")
        .Field("activateDistance", &Bomb::activateDistance)
        .Field("detonateTime", &Bomb::detonateTime)
        .Field("destroyBallsRadius", &Bomb::destroyBallsRadius)
        .Field("pushBallsRadius", &Bomb::pushBallsRadius)
        .Field("detonateForce", &Bomb::detonateForce)
        .Field("bodyRenderer", &Bomb::bodyRenderer)
        .Custom("detonateMaterial",
                [](Bomb& b, const pb::DataValue& v, pb::LoadContext&) { b.detonateMaterial = pb::ReadMaterialSpec(v); })
        .Colour("detonateColorStart", &Bomb::detonateColorStart)
        .Colour("detonateColorEnd", &Bomb::detonateColorEnd)
        .Field("explode", &Bomb::explode);
    ComponentSchemas::Register<Spike>("Spike");
    // Only the concrete liquids are registered; their base LiquidPiece is abstract and cannot be
    // created.
    ComponentSchemas::Register<Lava>("Lava");
    ComponentSchemas::Register<Water>("Water");
    ComponentSchemas::Register<Funnel>("Funnel");
    // With no exit set, a ball is still drawn to the mouth but then stays there.
    ComponentSchemas::Register<Teleport>("Teleport").Field("exit", &Teleport::exit);
    // With no finishPodsos set, the pull ends before it moves the ball.
    ComponentSchemas::Register<Podsos>("Podsos").Field("finishPodsos", &Podsos::finishPodsos);
    ComponentSchemas::Register<Bamper>("Bamper").Field("bamper", &Bamper::bamper).Field("force", &Bamper::force);
    // BallSeporate::Init checks seporateCount against the scene's constant and logs a difference.
    ComponentSchemas::Register<BallSeporate>("BallSeporate")
        .Field("seporateCount", &BallSeporate::seporateCount)
        .Field("ballTemplate", &BallSeporate::ballTemplate);
    ComponentSchemas::Register<ArchimedForce>("ArchimedForce").Field("Force", &ArchimedForce::Force);
    // The last three types carry no data; having the component is all they express.
    ComponentSchemas::Register<WaterBarier>("WaterBarier");
    ComponentSchemas::Register<CrashingBall>("CrashingBall");
    ComponentSchemas::Register<Block>("Block");
}

} // namespace game
