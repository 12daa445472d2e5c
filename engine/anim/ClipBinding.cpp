/*
 * Writes the values of a clip's curves to the objects they name, starting from a root object. A
 * binding keeps one target handle per curve and fills it on first use. Apply writes a single clip;
 * ApplyBlended mixes the incoming clip with the outgoing one, pairing curves by path and property.
 * Both ask before each curve whether the owner is still active, since a write can deactivate it.
 * InvokeClipEvent hands a clip event to the TypeRegistry.
 */
#include "engine/anim/ClipBinding.h"

#include "engine/anim/AnimPropertyRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"

namespace pb {

namespace {

void SetProperty(GameObject& target, const AnimationCurve& curve, const glm::vec4& v) {
    Transform& t = target.transform();
    switch (curve.kind()) {
    case AnimProperty::Position:
        t.SetLocalPosition(glm::vec3(v));
        break;
    case AnimProperty::Rotation:
        t.SetLocalEulerAngles(glm::vec3(v));
        break;
    case AnimProperty::Scale:
        t.SetLocalScale(glm::vec3(v));
        break;
    case AnimProperty::Active:
        // Curve values are floats, so 0.5 is the threshold: above it the object is active, at or
        // below it inactive.
        target.SetActive(v.x > 0.5f);
        break;
    case AnimProperty::Named:
        // A property nobody registered (colour in a build without rendering) is simply not driven.
        if (auto* setter = AnimPropertyRegistry::Get().Find(curve.property())) (*setter)(target, v);
        break;
    }
}

// Rotations are mixed as quaternions, not angle by angle. An on/off value can't be mixed, so the
// incoming one applies from the start of the fade, whatever the weight. The rest is linear: from 2
// to 6 at a weight of 0.25 gives 3.
void SetBlended(GameObject& target, const AnimationCurve& curve, const glm::vec4& from, const glm::vec4& to,
                float w) {
    if (curve.kind() == AnimProperty::Rotation) {
        const glm::quat q = Nlerp(EulerToQuat(glm::vec3(from)), EulerToQuat(glm::vec3(to)), w);
        target.transform().SetLocalRotation(q);
        return;
    }
    if (curve.kind() == AnimProperty::Active) {
        SetProperty(target, curve, to);
        return;
    }
    SetProperty(target, curve, from * (1.0f - w) + to * w);
}

const AnimationCurve* FindCurve(const AnimationClip& clip, const AnimationCurve& like) {
    for (auto& c : clip.curves())
        if (c.path() == like.path() && c.property() == like.property()) return &c;
    return nullptr;
}

} // namespace

ClipBinding::ClipBinding(std::shared_ptr<const AnimationClip> clip) : clip_(std::move(clip)) {
    if (clip_) targets_.resize(clip_->curves().size());
}

// Needs a clip, as targets_ is empty without one. While the handle yields nothing, the path is
// searched again on each call, so an object that appears later is picked up; an empty path means
// the root itself.
GameObject* ClipBinding::Target(GameObject& root, size_t curve) {
    Handle<GameObject>& h = targets_[curve];
    if (GameObject* g = h.Get()) return g;
    const std::string& path = clip_->curves()[curve].path();
    GameObject* g = path.empty() ? &root : root.Find(path);
    h = Handle<GameObject>(g);
    return g;
}

void ClipBinding::Apply(GameObject& root, float time, const Component& owner) {
    if (!clip_) return;
    const auto& curves = clip_->curves();
    for (size_t i = 0; i < curves.size(); ++i) {
        if (!owner.isActiveAndEnabled()) return;
        if (GameObject* target = Target(root, i)) SetProperty(*target, curves[i], curves[i].Evaluate(time));
    }
}

void ClipBinding::ApplyBlended(GameObject& root, float time, ClipBinding& from, float fromTime, float weight,
                               const Component& owner) {
    // With no outgoing clip there is nothing to mix, so the incoming one applies at full weight.
    if (!from.clip_) {
        Apply(root, time, owner);
        return;
    }
    const auto& fromCurves = from.clip_->curves();
    for (size_t i = 0; i < fromCurves.size(); ++i) {
        if (!owner.isActiveAndEnabled()) return;
        // Curves that both clips have are left to the second loop, which blends them; the outgoing
        // clip's other curves are written here unweighted.
        if (clip_ && FindCurve(*clip_, fromCurves[i])) continue;
        if (GameObject* target = from.Target(root, i))
            SetProperty(*target, fromCurves[i], fromCurves[i].Evaluate(fromTime));
    }
    if (!clip_) return;
    const auto& curves = clip_->curves();
    for (size_t i = 0; i < curves.size(); ++i) {
        if (!owner.isActiveAndEnabled()) return;
        GameObject* target = Target(root, i);
        if (!target) continue;
        const glm::vec4 to = curves[i].Evaluate(time);
        const AnimationCurve* old = FindCurve(*from.clip_, curves[i]);
        // A curve that only the incoming clip has gets its full value at once, without regard to
        // the weight.
        if (old)
            SetBlended(*target, curves[i], old->Evaluate(fromTime), to, weight);
        else
            SetProperty(*target, curves[i], to);
    }
}

bool InvokeClipEvent(GameObject& target, const ClipEvent& event, std::set<std::string>& warned) {
    if (TypeRegistry::Get().Invoke(target, event.type, event.method, event.arg)) return true;
    // The key leaves out time and target, so events at different times that name the same missing
    // method warn once per set; the result is false every time.
    if (warned.insert(event.type + "." + event.method).second)
        log::Warning("Clip event {}.{} at {}s: '{}' has no such component or method", event.type,
                     event.method, event.time, target.name());
    return false;
}

} // namespace pb
