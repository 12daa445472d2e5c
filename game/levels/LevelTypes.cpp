/*
 * Tells the scene loader how to fill level components from data: each type gets a schema that ties
 * keys of the level file to members, with Custom handlers for values that need a check or a
 * lookup. RegisterLevelTypes does this once for the whole process, while RegisterLevelResources is
 * called for each world and gives it the loaders of its shared tables. The two meet in the pot's
 * schema, which asks the world for the flower table, so a world needs that resource before a pot
 * is loaded into it.
 */
#include "game/levels/LevelTypes.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/Schema.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/World.h"
#include "game/levels/Ball.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/BoardLook.h"
#include "game/levels/ControlLooks.h"
#include "game/levels/Box.h"
#include "game/levels/Field.h"
#include "game/levels/FlowerCore.h"
#include "game/levels/Key.h"
#include "game/levels/LevelNumbersFlowers.h"
#include "game/levels/LevelShapes.h"
#include "game/levels/MagnetAura.h"
#include "game/levels/hints/HintTypes.h"
#include "game/levels/PotFlowerMeshes.h"
#include "game/levels/controls/CircleGate.h"
#include "game/levels/controls/CircleRotate.h"
#include "game/levels/controls/Magnet.h"
#include "game/levels/controls/Pin.h"
#include "game/levels/controls/Platform.h"
#include "game/levels/controls/Spinner.h"
#include "game/levels/controls/Switch.h"
#include "game/levels/controls/TouchController.h"
#include "game/levels/controls/Vagon.h"
#include "game/levels/controls/Zaslon.h"
#include "game/levels/hazards/HazardTypes.h"
#include "game/levels/hazards/Lava.h"
#include "game/levels/hazards/Water.h"
#include "game/levels/paths/PointsArray.h"
#include "game/levels/paths/TransformArray.h"
#include "game/levels/multiTargetCamera.h"

namespace game {

namespace {

using pb::ComponentSchemas;

// Works for any type that has these four members, and returns the schema so that the caller can go
// on chaining fields of its own.
template <typename T>
pb::Schema<T>& SceneFields(pb::Schema<T>& s) {
    return s.Field("CameraPositions", &T::CameraPositions)
        .Field("SceneCamera", &T::SceneCamera)
        .Field("PrivateCamera", &T::PrivateCamera)
        .Field("Background", &T::Background);
}

// A flower mesh set is named by the type whose generated stages it holds.
std::function<void(FlowerCore&, const pb::DataValue&, pb::LoadContext&)> Stages(MeshList FlowerCore::*member) {
    // The member pointer is captured, so one handler serves all four lists. The value alone picks
    // the meshes: the key "calla" with the value "rose" would fill calla with rose stages.
    return [member](FlowerCore& f, const pb::DataValue& v, pb::LoadContext&) {
        // The position in this list is the type number given to potflowers::Stages, so "rose" asks
        // for type 2. The order has to stay that of FlowerCore::flowers.
        static const char* names[] = {"chamomile", "chrysanthemum", "rose", "calla"};
        const std::string name = v.AsString();
        for (int t = 0; t < 4; ++t)
            if (name == names[t]) {
                f.*member = potflowers::Stages(t);
                return;
            }
        v.Fail("is not a flower (chamomile, chrysanthemum, rose, calla)");
    };
}

void RegisterBall() {
    ComponentSchemas::Register<Ball>("Ball")
        .Field("Static", &Ball::Static)
        .Field("BallSize", &Ball::BallSize)
        .Enum({"Normal", "Medium", "Small", "Big", "ExtraSmall"})
        .Field("rn", &Ball::rn)
        .Field("sr", &Ball::sr);
}

void RegisterScene() {
    SceneFields(ComponentSchemas::Register<BallGameScene>("BallGameScene"))
        .Field("Balls", &BallGameScene::Balls)
        .Field("Controls", &BallGameScene::Controls)
        .Field("Box", &BallGameScene::Box)
        .Field("Starting", &BallGameScene::Starting)
        .Field("Field", &BallGameScene::Field)
        .Field("Waters", &BallGameScene::Waters)
        .Field("Lava", &BallGameScene::Lava)
        .Field("waterBg", &BallGameScene::waterBg)
        .Field("BackgroundIndex", &BallGameScene::BackgroundIndex)
        .Field("StartPin", &BallGameScene::StartPin)
        .Field("gameZoom", &BallGameScene::gameZoom)
        .Field("Gravity", &BallGameScene::Gravity)
        .Custom("WinScores", [](BallGameScene& s, const pb::DataValue& v, pb::LoadContext&) {
            // The length is checked before anything is written, so a list of two or four numbers
            // fails without changing WinScores. Index 0 holds the win, 1 two stars and 2 three
            // stars.
            if (!v.IsArray() || v.Size() != 3) v.Expected("three thresholds [win, two stars, three stars]");
            for (size_t i = 0; i < 3; ++i) s.WinScores[i] = v.At(i).AsFloat();
        });
    ComponentSchemas::Register<Field>("Field").Field("Rect", &Field::Rect);
    ComponentSchemas::Register<multiTargetCamera>("multiTargetCamera")
        .Field("offset", &multiTargetCamera::offset)
        .Field("positionlock", &multiTargetCamera::positionlock)
        .Field("smoothTime", &multiTargetCamera::smoothTime)
        .Field("minZoom", &multiTargetCamera::minZoom)
        .Field("maxZoom", &multiTargetCamera::maxZoom)
        .Field("zoomLimiter", &multiTargetCamera::zoomLimiter);
    // It takes no data; registering it is what lets a level file name the type.
    ComponentSchemas::Register<TouchController>("TouchController");
}

void RegisterControls() {
    // Where a PinShape sits on the same object, it places both loops from pinLenght on waking, so
    // a length of 2 puts them at x = -1 and 1 whatever positions the file gives them.
    ComponentSchemas::Register<Pin>("Pin")
        .Field("PinBody", &Pin::PinBody)
        .Field("Loop1", &Pin::Loop1)
        .Field("Loop2", &Pin::Loop2)
        .Field("hideLoops", &Pin::hideLoops)
        .Field("pinLenght", &Pin::pinLenght);
    // The rod of a pin is a plain element: it only moves and hides.
    ComponentSchemas::Register<GameElement>("GameElement");
    // The caps also set the direction of a "slide" step in a recorded solution, which runs from
    // capDown to capUp; without both of them GestureOf rejects the step.
    ComponentSchemas::Register<Zaslon>("Zaslon")
        .Field("pin", &Zaslon::pin)
        .Field("capUp", &Zaslon::capUp)
        .Field("capDown", &Zaslon::capDown);
    // The length has no key here because PinShape reads it from the Pin beside it; without a Pin
    // it does nothing.
    ComponentSchemas::Register<PinShape>("PinShape").Field("rod", &PinShape::rod).Field("handle", &PinShape::handle);
    ComponentSchemas::Register<BoardLook>("BoardLook")
        .Field("style", &BoardLook::style)
        .Field("backing", &BoardLook::backing)
        .Field("frame", &BoardLook::frame);
    ComponentSchemas::Register<SwingGhost>("SwingGhost")
        .Field("pivot", &SwingGhost::pivot)
        .Field("reach", &SwingGhost::reach)
        .Field("angle", &SwingGhost::angle)
        .Field("width", &SwingGhost::width)
        .Colour("color", &SwingGhost::color)
        .Colour("arcColor", &SwingGhost::arcColor);
    ComponentSchemas::Register<IdleBob>("IdleBob")
        .Field("axis", &IdleBob::axis)
        .Field("amplitude", &IdleBob::amplitude)
        .Field("period", &IdleBob::period)
        .Field("sweep", &IdleBob::sweep);
    // The depth key changes the collision box only. The visible glass keeps the fixed kGlassDepth,
    // so a deeper wall looks the same.
    ComponentSchemas::Register<GlassWall>("GlassWall")
        .Field("size", &GlassWall::size)
        .Field("depth", &GlassWall::depth)
        .Field("endA", &GlassWall::endA)
        .Field("endB", &GlassWall::endB);
    // Pin is a reference to the pin that holds the cart. Recorded "pull" steps aimed at the cart
    // take their axis and length from it.
    ComponentSchemas::Register<Vagon>("Vagon")
        .Field("Pin", &Vagon::Pin)
        .Field("Distance", &Vagon::Distance)
        .Field("Speed", &Vagon::Speed);
}

void RegisterTurningControls() {
    ComponentSchemas::Register<SwitchHandle>("SwitchHandle");
    ComponentSchemas::Register<Switch>("Switch")
        .Field("Open", &Switch::Open)
        .Field("Handle", &Switch::Handle)
        .Field("rotatingAngle", &Switch::rotatingAngle);
    ComponentSchemas::Register<CircleGate>("CircleGate")
        .Field("gateUpLeft", &CircleGate::gateUpLeft)
        .Field("gateUpRight", &CircleGate::gateUpRight)
        .Field("gateDownLeft", &CircleGate::gateDownLeft)
        .Field("gateDownRight", &CircleGate::gateDownRight)
        .Field("gateDownOpen", &CircleGate::gateDownOpen)
        .Field("gateUpOpen", &CircleGate::gateUpOpen)
        .Field("openAngle", &CircleGate::openAngle);
    ComponentSchemas::Register<CircleRotate>("CircleRotate")
        .Field("Direction", &CircleRotate::Direction)
        .Field("Clockwise", &CircleRotate::Clockwise)
        .Field("Body", &CircleRotate::Body)
        .Field("bodyRb", &CircleRotate::bodyRb)
        .Field("Arrow", &CircleRotate::Arrow);
    ComponentSchemas::Register<Spinner>("Spinner").Field("Body", &Spinner::Body).Field("speed", &Spinner::speed);
    ComponentSchemas::Register<PlatformHandle>("PlatformHandle")
        .Field("Fixed", &PlatformHandle::Fixed)
        .Field("Out", &PlatformHandle::Out);
    ComponentSchemas::Register<Platform>("Platform").Field("Left", &Platform::Left).Field("Right", &Platform::Right);
    ComponentSchemas::Register<PlatformPlank>("PlatformPlank").Field("parentPlank", &PlatformPlank::parentPlank);
    // The keys Blue and Red at the end of this schema are colours; the polarity is chosen by the
    // text under MagnetDirection.
    ComponentSchemas::Register<Magnet>("Magnet")
        .Field("Aura", &Magnet::Aura)
        .Field("MagnetBody", &Magnet::MagnetBody)
        .Custom("MagnetDirection",
                [](Magnet& m, const pb::DataValue& v, pb::LoadContext&) {
                    const std::string d = v.AsString();
                    // Only these exact spellings pass: "red" fails at load and does not quietly
                    // leave the magnet on its default polarity.
                    if (d == "Red")
                        m.MagnetDirection = MagnetDirection::Red;
                    else if (d == "Blue")
                        m.MagnetDirection = MagnetDirection::Blue;
                    else
                        v.Fail("is not a polarity (Red, Blue)");
                })
        .Field("DirectionRenderers", &Magnet::DirectionRenderers)
        .Field("ParticleRed", &Magnet::ParticleRed)
        .Field("ParticleBlue", &Magnet::ParticleBlue)
        .Field("Power", &Magnet::Power)
        .Colour("Blue", &Magnet::Blue)
        .Colour("Red", &Magnet::Red);
}

void RegisterPaths() {
    // Both path types share the same three switches and differ in the list they take, so a key
    // added to one probably belongs in the other.
    ComponentSchemas::Register<PointsArray>("PointsArray")
        .Field("InitOnAwake", &PointsArray::InitOnAwake)
        .Field("points", &PointsArray::points)
        .Field("worldCoord", &PointsArray::worldCoord)
        .Field("closed", &PointsArray::closed);
    ComponentSchemas::Register<TransformArray>("TransformArray")
        .Field("InitOnAwake", &TransformArray::InitOnAwake)
        .Field("transforms", &TransformArray::transforms)
        .Field("worldCoord", &TransformArray::worldCoord)
        .Field("closed", &TransformArray::closed);
}

void RegisterPot() {
    ComponentSchemas::Register<Box>("Box")
        .Custom("levelNumbersFlowers",
                [](Box& b, const pb::DataValue& v, pb::LoadContext& ctx) {
                    // The value is a resource name, not a file path; RegisterLevelResources
                    // registers the table under kLevelNumbersFlowersResource. An unknown name
                    // gives null and is refused here, at the value that caused it, before the pot
                    // could try to use the missing table.
                    b.levelNumbersFlowers = ctx.world().resources().Get<LevelNumbersFlowers>(v.AsString());
                    if (!b.levelNumbersFlowers) v.Fail("is not a level flower table resource of this world");
                })
        .Field("flowerTemplate", &Box::flowerTemplate)
        .Field("magnetAura", &Box::magnetAura)
        .Field("force", &Box::force);
    ComponentSchemas::Register<MagnetAura>("MagnetAura");
    // The type, stage, earing and the by-type list `flowers` have no keys in this schema. The
    // level file supplies meshes and links to scene objects, and code sets the flower through
    // Init, setFlower or the setters.
    ComponentSchemas::Register<FlowerCore>("FlowerCore")
        .Custom("stagchamomilees", Stages(&FlowerCore::stagchamomilees))
        .Custom("chrysanthemum", Stages(&FlowerCore::chrysanthemum))
        .Custom("calla", Stages(&FlowerCore::calla))
        .Custom("rose", Stages(&FlowerCore::rose))
        .Custom("pots", [](FlowerCore& f, const pb::DataValue& v, pb::LoadContext&) {
            // The word carries no choice yet still has to be right, so a file that names some
            // other pot set fails and is not given generated pots unnoticed.
            if (v.AsString() != "generated") v.Fail("only \"generated\" pots exist");
            f.pots = potflowers::Pots();
        })
        .Field("flowerFilter", &FlowerCore::flowerFilter)
        .Field("potFilter", &FlowerCore::potFilter)
        .Field("countToFinish", &FlowerCore::countToFinish)
        .Field("reChangeFlower", &FlowerCore::reChangeFlower)
        .Field("DownShine", &FlowerCore::DownShine)
        .Field("WinFallingLeaves", &FlowerCore::WinFallingLeaves)
        .Field("PotTarget", &FlowerCore::PotTarget);
    ComponentSchemas::Register<Key>("Key").Field("animator", &Key::animator);
}

// Resolves against the content paths of this world's own scene loader, so the result depends on
// the world passed in.
std::string ContentFile(pb::World& world, const char* relative) {
    return pb::SceneLoader::For(world).paths().Resolve(relative).string();
}

} // namespace

void RegisterLevelTypes() {
    // A local static is initialised on the first call only, and C++ makes that initialisation
    // thread-safe, so any number of callers may ask for the types. It has to happen before the
    // first level using them is loaded.
    static const bool once = [] {
        RegisterBall();
        RegisterScene();
        RegisterControls();
        RegisterTurningControls();
        RegisterPaths();
        RegisterPot();
        // Hazards and hints register from their own sources, but are called here so that one call
        // covers every level type.
        RegisterHazardTypes();
        RegisterHintTypes();
        return true;
    }();
    (void)once;
}

void RegisterLevelResources(pb::World& world) {
    // The loaders keep this raw pointer and use it when they run, so they must not outlive the
    // world; they are stored in that world's own resources.
    pb::World* w = &world;
    world.resources().RegisterLoader<BallsScheme>(kBallsSchemeResource, [w] {
        // Checked at start-up; a file broken since must not stop the game in the middle of a level.
        try {
            return BallsScheme::Load(ContentFile(*w, "data/BallsScheme.json"));
        } catch (const pb::DataError& e) {
            // Only a pb::DataError leads to the plain scheme; other exceptions pass through to
            // whoever asked for the resource.
            pb::log::Error("{}; the balls keep one plain colour", e.what());
            return BallsScheme::Plain();
        }
    });
    // There is no fallback here, unlike for the ball colours: bad data leaves the loader as a
    // pb::DataError. A substitute table would change which flower each level grows.
    world.resources().RegisterLoader<LevelNumbersFlowers>(kLevelNumbersFlowersResource, [w] {
        return LevelNumbersFlowers::Load(ContentFile(*w, "data/LevelNumbersFlowers.json"));
    });
}

} // namespace game
