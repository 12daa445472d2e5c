/*
 * Turns local position, rotation and scale into world placement by way of the owner's parent
 * chain. Setters end in MarkDirty, which bumps the change counters of the node and its subtree and
 * flags their matrices as stale; localToWorld rebuilds a stale matrix when it is next read. World
 * setters convert their value into the parent's space and go through the local setters. SetParent
 * also moves ownership of the object between child and root lists.
 */
#include "engine/scene/Transform.h"

#include "engine/core/MathUtil.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"

#include <glm/gtc/matrix_transform.hpp>

namespace pb {

void Transform::MarkDirty() {
    ++changeCount_;
    if (dirty_) {
        // Descendants of a dirty node are dirty already, but their change counters still move.
        for (auto& ch : owner_.children_) ch->transform_.MarkDirty();
        return;
    }
    dirty_ = true;
    for (auto& ch : owner_.children_) ch->transform_.MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& q) {
    // Kept at unit length because rotation() multiplies these quaternions up the chain and would
    // accumulate any scaling.
    localRotation_ = glm::normalize(q);
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    localScale_ = s;
    MarkDirty();
}
glm::vec3 Transform::localEulerAngles() const { return QuatToEuler(localRotation_); }
void Transform::SetLocalEulerAngles(const glm::vec3& d) { SetLocalRotation(EulerToQuat(d)); }

const glm::mat4& Transform::localToWorld() const {
    if (dirty_) {
        // A point is scaled first, then rotated, then moved: with scale 2, no rotation and
        // position (1,0,0), the point (3,0,0) lands at (7,0,0).
        glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                          glm::scale(glm::mat4(1.0f), localScale_);
        // The recursive call refreshes stale ancestors before their matrices are used.
        world_ = owner_.parent_ ? owner_.parent_->transform_.localToWorld() * local : local;
        dirty_ = false;
    }
    return world_;
}

glm::vec3 Transform::position() const { return glm::vec3(localToWorld()[3]); }

glm::quat Transform::rotation() const {
    glm::quat q = localRotation_;
    // Ancestors multiply from the left, giving grandparent * parent * local. Scale never enters,
    // unlike in the matrix.
    for (GameObject* p = owner_.parent_; p; p = p->parent_) q = p->transform_.localRotation_ * q;
    return q;
}

glm::vec3 Transform::eulerAngles() const { return QuatToEuler(rotation()); }

// A per-axis product that ignores rotation, so it is only an approximation when a rotated node
// sits under a non-uniformly scaled one.
glm::vec3 Transform::lossyScale() const {
    glm::vec3 s = localScale_;
    for (GameObject* p = owner_.parent_; p; p = p->parent_) s *= p->transform_.localScale_;
    return s;
}

void Transform::SetPosition(const glm::vec3& p) {
    if (owner_.parent_)
        SetLocalPosition(owner_.parent_->transform_.InverseTransformPoint(p));
    else
        SetLocalPosition(p);
}

void Transform::SetRotation(const glm::quat& q) {
    if (owner_.parent_)
        SetLocalRotation(glm::inverse(owner_.parent_->transform_.rotation()) * q);
    else
        SetLocalRotation(q);
}

void Transform::SetEulerAngles(const glm::vec3& d) { SetRotation(EulerToQuat(d)); }

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    SetPosition(p);
    SetRotation(q);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(localToWorld() * glm::vec4(p, 1)); }
// Needs an invertible matrix, so no axis of this node or its ancestors may have scale zero.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(glm::inverse(localToWorld()) * glm::vec4(p, 1));
}
// Only rotation is applied, so the length of the direction is kept.
glm::vec3 Transform::TransformDirection(const glm::vec3& d) const { return rotation() * d; }
glm::vec3 Transform::InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

Transform* Transform::parent() const { return owner_.parent_ ? &owner_.parent_->transform_ : nullptr; }

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject& self = owner_;
    GameObject* target = newParent ? &newParent->owner_ : nullptr;
    if (target == self.parent_) return;
    for (GameObject* g = target; g; g = g->parent_)
        if (g == &self) return; // refusing a cycle

    // Read before parent_ changes, since these three walk the current parent chain.
    const glm::vec3 wp = position();
    const glm::quat wr = rotation();
    const glm::vec3 ws = lossyScale();

    std::unique_ptr<GameObject>* slot = self.world_.FindOwnerSlot(self);
    if (!slot) return;
    ++self.world_.hierarchyVersion_;
    // Moving the pointer out leaves a null in the old list, which the erase below removes; `owned`
    // keeps the object alive in between.
    std::unique_ptr<GameObject> owned = std::move(*slot);
    if (self.parent_)
        std::erase_if(self.parent_->children_, [](auto& p) { return !p; });
    else if (self.scene_)
        std::erase_if(self.scene_->roots_, [](auto& p) { return !p; });

    self.parent_ = target;
    if (target) {
        self.scene_ = target->scene_;
        target->children_.push_back(std::move(owned));
    } else {
        self.scene_ = self.scene_ ? self.scene_ : &self.world_.activeScene();
        self.scene_->roots_.push_back(std::move(owned));
    }
    // Solves for the local values that reproduce the saved placement: world scale 6 under parent
    // scale 2 gives local 3. A parent axis of scale 0 takes the world value as it is, avoiding a
    // division by zero.
    if (worldPositionStays) {
        if (target) {
            const Transform& pt = target->transform_;
            localPosition_ = pt.InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(pt.rotation()) * wr);
            const glm::vec3 ps = pt.lossyScale();
            localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                    ps.z != 0 ? ws.z / ps.z : ws.z);
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    dirty_ = false; // force the propagation below
    MarkDirty();
    self.UpdateActiveInHierarchy();
}

size_t Transform::childCount() const { return owner_.children_.size(); }
Transform* Transform::GetChild(size_t i) const {
    return i < owner_.children_.size() ? &owner_.children_[i]->transform_ : nullptr;
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* g = owner_.Find(path);
    return g ? &g->transform() : nullptr;
}

} // namespace pb
