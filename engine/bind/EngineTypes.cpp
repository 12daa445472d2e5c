/*
 * Tells the scene loader which component names and keys data may use and how a value reaches the
 * component. RegisterEngineTypes runs the registration functions once, one per area of the engine.
 * Field and Colour entries bind a key straight to a member, while Custom entries run a lambda
 * where a setter, a conversion or an asset load is needed. Errors are raised on the DataValue that
 * caused them. A separate table, AnimPropertyRegistry, is filled last; its setters let animation
 * clips write to components by property name.
 */
#include "engine/bind/EngineTypes.h"

#include "engine/anim/AnimPropertyRegistry.h"
#include "engine/anim/AnimationAssets.h"
#include "engine/anim/AnimationTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/audio/AudioSource.h"
#include "engine/bind/AssetSpecs.h"
#include "engine/data/Schema.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"
#include "engine/ui/UiTypeRegistration.h"

#include <exception>

namespace pb {
namespace {

// Takes the component's current material by value and returns it with the given keys replaced, so
// {"friction": 0.2} leaves bounciness and rollingFriction as they were. The caller has to set the
// result back.
PhysicsMaterial ReadPhysicsMaterial(const DataValue& v, PhysicsMaterial m) {
    if (!v.IsObject()) v.Expected("an object {\"bounciness\", \"friction\", \"rollingFriction\"}");
    // Names are checked before anything is read, so a misspelt key is reported instead of being
    // silently ignored. A new setting must be added to this test and to its message as well as to
    // the reads below.
    for (const auto& k : v.Keys())
        if (k != "bounciness" && k != "friction" && k != "rollingFriction")
            v.Get(k).Fail("unknown key '" + k + "' (known: bounciness, friction, rollingFriction)");
    if (v.Has("bounciness")) m.bounciness = v.Get("bounciness").AsFloat();
    if (v.Has("friction")) m.friction = v.Get("friction").AsFloat();
    if (v.Has("rollingFriction")) m.rollingFriction = v.Get("rollingFriction").AsFloat();
    return m;
}

RigidbodyConstraints ReadConstraints(const DataValue& v) {
    // A number is taken as the raw flag bits and is not checked against the names below.
    if (v.IsInteger()) return RigidbodyConstraints(uint32_t(v.AsInt()));
    if (!v.IsArray()) v.Expected("a list of freezes such as [\"FreezePositionZ\"] or a number");
    static const std::pair<const char*, RigidbodyConstraints> names[] = {
        {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
        {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
        {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
        {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
        {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
        {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
        {"FreezePosition", RigidbodyConstraints::FreezePosition},
        {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
        {"FreezeAll", RigidbodyConstraints::FreezeAll},
    };
    // Flags are joined with OR, so order and repeats do not matter, and an empty list gives no
    // constraints. ["FreezePositionX", "FreezeRotationY"] sets both flags.
    uint32_t flags = 0;
    for (size_t i = 0; i < v.Size(); ++i) {
        const std::string n = v.At(i).AsString();
        bool found = false;
        for (const auto& [name, value] : names)
            if (n == name) {
                flags |= uint32_t(value);
                found = true;
            }
        // Raised on the list element, not the list, so the error belongs to the wrong name itself.
        // Names must match exactly, including case.
        if (!found) v.At(i).Fail("unknown freeze '" + n + "'");
    }
    return RigidbodyConstraints(flags);
}

// Keys shared by the collider types. It hands back the schema it was given, so the caller can
// chain the keys of its own shape, such as radius or size. C needs SetTrigger, SetCenter,
// SetMaterial and material().
template <typename C>
Schema<C>& ColliderFields(Schema<C>& schema) {
    return schema.Custom("isTrigger", [](C& c, const DataValue& v, LoadContext&) { c.SetTrigger(v.AsBool()); })
        .Custom("center", [](C& c, const DataValue& v, LoadContext&) { c.SetCenter(v.AsVec3()); })
        .Custom("material",
                [](C& c, const DataValue& v, LoadContext&) { c.SetMaterial(ReadPhysicsMaterial(v, c.material())); });
}

void RegisterPhysics() {
    // These entries go through setters instead of binding members. The material entry passes in
    // the body's present material, so a partial description changes just the keys it names.
    ComponentSchemas::Register<Rigidbody>("Rigidbody")
        .Custom("mass", [](Rigidbody& r, const DataValue& v, LoadContext&) { r.SetMass(v.AsFloat()); })
        .Custom("drag", [](Rigidbody& r, const DataValue& v, LoadContext&) { r.SetDrag(v.AsFloat()); })
        .Custom("angularDrag", [](Rigidbody& r, const DataValue& v, LoadContext&) { r.SetAngularDrag(v.AsFloat()); })
        .Custom("material",
                [](Rigidbody& r, const DataValue& v, LoadContext&) { r.SetMaterial(ReadPhysicsMaterial(v, r.material())); })
        .Custom("isKinematic", [](Rigidbody& r, const DataValue& v, LoadContext&) { r.SetKinematic(v.AsBool()); })
        .Custom("useGravity", [](Rigidbody& r, const DataValue& v, LoadContext&) { r.SetUseGravity(v.AsBool()); })
        .Custom("constraints",
                [](Rigidbody& r, const DataValue& v, LoadContext&) { r.SetConstraints(ReadConstraints(v)); })
        .Custom("continuous", [](Rigidbody& r, const DataValue& v, LoadContext&) {
            // Both values are written, so false in data also turns continuous detection off on a
            // body that had it on.
            r.SetCollisionDetection(v.AsBool() ? CollisionDetection::Continuous : CollisionDetection::Discrete);
        });
    ColliderFields(ComponentSchemas::Register<SphereCollider>("SphereCollider"))
        .Custom("radius", [](SphereCollider& c, const DataValue& v, LoadContext&) { c.SetRadius(v.AsFloat()); });
    ColliderFields(ComponentSchemas::Register<BoxCollider>("BoxCollider"))
        .Custom("size", [](BoxCollider& c, const DataValue& v, LoadContext&) { c.SetSize(v.AsVec3()); });
    ComponentSchemas::Register<FixedJoint>("FixedJoint")
        .Field("pivot", &FixedJoint::pivot)
        .Custom("connectedBody", [](FixedJoint& j, const DataValue& v, LoadContext& ctx) {
            // The lambda runs later, when the joint may already be gone, so it keeps a Handle
            // instead of the reference j.
            Handle<FixedJoint> self(&j);
            ctx.ResolveLater(v, [self](GameObject& g) -> std::string {
                // The other object is known only once the reference is resolved, so its Rigidbody
                // is looked up here. A returned text is the error message and an empty one means
                // success; a joint that has vanished in the meantime counts as success too.
                auto* rb = g.GetComponent<Rigidbody>();
                if (!rb) return "the object has no Rigidbody";
                if (FixedJoint* joint = self.Get()) joint->SetConnectedBody(rb);
                return {};
            });
        });
}

void RegisterRender() {
    // An Enum call names the values of the Field right before it, so the two must stay together.
    // The culling mask is read as a 64-bit integer and then cut to 32 bits, because a mask with
    // its top bit set, such as 4294967295, does not fit a signed 32-bit int.
    ComponentSchemas::Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClip", &Camera::nearClip)
        .Field("farClip", &Camera::farClip)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("clearFlags", &Camera::clearFlags)
        .Enum({"Color", "Gradient", "Depth", "Nothing"})
        .Colour("backgroundColor", &Camera::backgroundColor)
        .Colour("backgroundTop", &Camera::backgroundTop)
        .Field("depth", &Camera::depth)
        .Custom("cullingMask", [](Camera& c, const DataValue& v, LoadContext&) { c.cullingMask = uint32_t(v.AsInt64()); });
    ComponentSchemas::Register<MeshFilter>("MeshFilter")
        .Custom("mesh", [](MeshFilter& f, const DataValue& v, LoadContext&) { f.mesh = ReadMeshSpec(v); });
    ComponentSchemas::Register<MeshRenderer>("MeshRenderer")
        .Field("sortingOrder", &MeshRenderer::sortingOrder)
        .Custom("material",
                [](MeshRenderer& r, const DataValue& v, LoadContext&) { r.SetSharedMaterial(ReadMaterialSpec(v)); })
        // Saves a separate MeshFilter entry in data: the renderer's object gets one.
        .Custom("mesh", [](MeshRenderer& r, const DataValue& v, LoadContext&) {
            // An existing MeshFilter is reused, so the object does not get a second one. If data
            // also gives that filter its own mesh, whichever entry is applied last wins.
            MeshFilter* f = r.gameObject().GetComponent<MeshFilter>();
            if (!f) f = r.gameObject().AddComponent<MeshFilter>();
            f->mesh = ReadMeshSpec(v);
        });
    ComponentSchemas::Register<TextMesh>("TextMesh")
        .Field("text", &TextMesh::text)
        .Field("translate", &TextMesh::translate)
        .Field("size", &TextMesh::size)
        .Field("align", &TextMesh::align)
        .Enum({"Left", "Center", "Right"})
        .Field("valign", &TextMesh::valign)
        .Enum({"Top", "Middle", "Bottom"})
        .Field("bold", &TextMesh::bold)
        .Field("outlineWidth", &TextMesh::outlineWidth)
        .Field("wrapWidth", &TextMesh::wrapWidth)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("sortingOrder", &TextMesh::sortingOrder)
        .Colour("color", &TextMesh::color)
        .Colour("outlineColor", &TextMesh::outlineColor);
    ComponentSchemas::Register<ParticleSystem>("ParticleSystem")
        .Field("sortingOrder", &ParticleSystem::sortingOrder)
        .Custom("def", [](ParticleSystem& p, const DataValue& v, LoadContext&) {
            // Settings are written straight into the component's def, so keys that data leaves out
            // keep their present values.
            ParticleDef& d = p.def;
            if (!v.IsObject()) v.Expected("an object of particle settings");
            for (const auto& k : v.Keys()) {
                const DataValue x = v.Get(k);
                // The pairs lifetime, speed and spin carry the minimum in x and the maximum in y:
                // a lifetime of [0.5, 2] sets lifetimeMin to 0.5 and lifetimeMax to 2. The order
                // of the two is not checked here. A key that matches no branch ends in the Fail at
                // the bottom, so a new setting needs its own branch.
                if (k == "burstCount") d.burstCount = x.AsInt();
                else if (k == "rate") d.rate = x.AsFloat();
                else if (k == "duration") d.duration = x.AsFloat();
                else if (k == "loop") d.loop = x.AsBool();
                else if (k == "lifetime") { d.lifetimeMin = x.AsVec2().x; d.lifetimeMax = x.AsVec2().y; }
                else if (k == "speed") { d.speedMin = x.AsVec2().x; d.speedMax = x.AsVec2().y; }
                else if (k == "direction") d.direction = x.AsVec3();
                else if (k == "coneAngle") d.coneAngle = x.AsFloat();
                else if (k == "spawnRadius") d.spawnRadius = x.AsFloat();
                else if (k == "startSize") d.startSize = x.AsFloat();
                else if (k == "endSize") d.endSize = x.AsFloat();
                else if (k == "sizeJitter") d.sizeJitter = x.AsFloat();
                else if (k == "colorOverLife") {
                    // Cleared first so the list in data replaces the present colours instead of
                    // adding to them; an empty list leaves none.
                    d.colorOverLife.clear();
                    for (size_t i = 0; i < x.Size(); ++i) d.colorOverLife.push_back(x.At(i).AsColour());
                } else if (k == "gravity") d.gravity = x.AsVec3();
                else if (k == "drag") d.drag = x.AsFloat();
                else if (k == "spin") { d.spinMin = x.AsVec2().x; d.spinMax = x.AsVec2().y; }
                else if (k == "worldSpace") d.worldSpace = x.AsBool();
                else if (k == "playOnStart") d.playOnStart = x.AsBool();
                else if (k == "destroyWhenDone") d.destroyWhenDone = x.AsBool();
                else if (k == "maxParticles") d.maxParticles = x.AsInt();
                else if (k == "seed") d.seed = uint64_t(x.AsInt64());
                else if (k == "mesh") d.mesh = ReadMeshSpec(x);
                else if (k == "material") d.material = ReadMaterialSpec(x);
                else x.Fail("unknown particle setting '" + k + "'");
            }
        });
}

void RegisterAudio() {
    // Plain members throughout: clipName is stored as text, and no clip is loaded while the data
    // is read.
    ComponentSchemas::Register<AudioSource>("AudioSource")
        .Field("clipName", &AudioSource::clipName)
        .Field("volume", &AudioSource::volume)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

void RegisterAnimation() {
    RegisterAnimationTypes();
    ComponentSchemas::Register<Animator>("Animator")
        .Field("speed", &Animator::speed)
        .Field("keepStateOnDisable", &Animator::keepStateOnDisable)
        .Custom("controller", [](Animator& a, const DataValue& v, LoadContext&) {
            // Declared outside the try block so the loaded controller outlives it.
            std::shared_ptr<const AnimatorController> c;
            // A loader exception is turned into a failure on this value, which ties the message to
            // the place in the data. A null result is a second way to fail and is tested
            // separately below.
            try {
                c = AnimationAssets::LoadController(v.AsString());
            } catch (const std::exception& e) {
                v.Fail(e.what());
            }
            if (!c) v.Fail("cannot load the animator controller '" + v.AsString() + "'");
            a.SetController(std::move(c));
        });
    ComponentSchemas::Register<ClipPlayer>("ClipPlayer")
        .Field("playAutomatically", &ClipPlayer::playAutomatically)
        .Field("speed", &ClipPlayer::speed)
        .Custom("clips", [](ClipPlayer& p, const DataValue& v, LoadContext&) {
            // Clips are loaded and added one at a time in list order, and a failure is raised on
            // the entry that caused it. They join the clips the player already has.
            for (size_t i = 0; i < v.Size(); ++i) {
                std::shared_ptr<const AnimationClip> clip;
                try {
                    clip = AnimationAssets::LoadClip(v.At(i).AsString());
                } catch (const std::exception& e) {
                    v.At(i).Fail(e.what());
                }
                if (!clip) v.At(i).Fail("cannot load the clip '" + v.At(i).AsString() + "'");
                p.AddClip(std::move(clip));
            }
        })
        .Custom("defaultClip", [](ClipPlayer& p, const DataValue& v, LoadContext&) {
            // Looks the name up among the clips the player already holds, so the clips key has to
            // be applied before this one.
            if (!p.SetDefaultClip(v.AsString())) v.Fail("no clip named '" + v.AsString() + "' (list clips first)");
        });
}

/// What clips may animate beyond the transform: colours of meshes and UI, fills and alpha.
void RegisterAnimatedProperties() {
    auto& reg = AnimPropertyRegistry::Get();
    // Colours whichever of the three components the object has, not just the first found; an
    // object with none of them is left alone.
    reg.Register("color", [](GameObject& g, const glm::vec4& c) {
        if (auto* r = g.GetComponent<MeshRenderer>()) r->material().color = c;
        if (auto* t = g.GetComponent<TextMesh>()) t->color = c;
        if (auto* gr = g.GetComponent<Graphic>()) gr->color = c;
    });
    // The prefixed names reach one component type, so a clip can colour an image without touching
    // a mesh or text on the same object.
    reg.Register("Image.color", [](GameObject& g, const glm::vec4& c) {
        if (auto* i = g.GetComponent<UiImage>()) i->color = c;
    });
    reg.Register("Text.color", [](GameObject& g, const glm::vec4& c) {
        if (auto* t = g.GetComponent<UiText>()) t->color = c;
    });
    // Values arrive as four floats whatever the property; a single number such as the fill amount
    // sits in x and the rest are ignored.
    reg.Register("Image.fillAmount", [](GameObject& g, const glm::vec4& v) {
        if (auto* i = g.GetComponent<UiImage>()) i->fillAmount = v.x;
    });
    // Writes the alpha channel and keeps red, green and blue. The color property writes alpha too,
    // so when a clip drives both, the later write decides. TextMesh is not covered here and gets
    // its alpha through color.
    reg.Register("alpha", [](GameObject& g, const glm::vec4& v) {
        if (auto* r = g.GetComponent<MeshRenderer>()) r->material().color.a = v.x;
        if (auto* gr = g.GetComponent<Graphic>()) gr->color.a = v.x;
    });
}

} // namespace

void RegisterEngineTypes() {
    // Makes repeat calls harmless. The flag is set before the work starts, so a nested call
    // returns at once. It is a plain bool without a lock, so the first call should finish before
    // other threads may call this.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterPhysics();
    RegisterRender();
    RegisterAudio();
    RegisterAnimation();
    RegisterUiTypes();
    // Image gets its texture key here, read through ReadTextureSpec, so images with equal
    // descriptions share one texture.
    ComponentSchemas::Register<UiImage>("Image").Custom(
        "texture", [](UiImage& i, const DataValue& v, LoadContext&) { i.texture = ReadTextureSpec(v); });
    RegisterAnimatedProperties();
}

} // namespace pb
