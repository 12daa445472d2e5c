#include "kits/haptics/Haptics.h"

#include "engine/core/Log.h"

namespace pb::kits {
namespace {

struct Impulse {
    const char* name;
    float strength;
    int milliseconds;
};

// Phone impulses are felt rather than heard; these keep the three kinds apart on a pad.
Impulse ImpulseOf(HapticKind kind) {
    switch (kind) {
    case HapticKind::Light:
        return {"light", 0.25f, 25};
    case HapticKind::Warning:
        return {"warning", 0.55f, 60};
    case HapticKind::Heavy:
        return {"heavy", 1.0f, 120};
    }
    return {"light", 0.25f, 25};
}

} // namespace

void Haptics::Play(HapticKind kind) {
    if (!enabled_) return;
    ++delivered_[size_t(kind)];
    const Impulse impulse = ImpulseOf(kind);
    if (rumble && rumble(impulse.strength, impulse.milliseconds)) return;
    log::Debug("Haptic {}", impulse.name);
}

} // namespace pb::kits
