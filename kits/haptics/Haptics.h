#pragma once
#include <array>
#include <functional>

namespace pb::kits {

enum class HapticKind { Light, Warning, Heavy };

/// Short haptic impulses behind one on/off switch. Impulses go to a pluggable rumble backend
/// (a game controller on desktop); without one, each impulse becomes a debug log line.
class Haptics {
public:
    /// Returns false when it could not rumble (no device); strength 0..1.
    using Rumble = std::function<bool(float strength, int milliseconds)>;

    Rumble rumble;

    /// Impulses while off are dropped. On by default.
    void SetEnabled(bool enabled) { enabled_ = enabled; }
    bool IsEnabled() const { return enabled_; }

    void Light() { Play(HapticKind::Light); }
    void Warning() { Play(HapticKind::Warning); }
    void Heavy() { Play(HapticKind::Heavy); }
    void Play(HapticKind kind);

    /// Impulses of `kind` that passed the switch, whether a device rumbled or the log stood in.
    int Delivered(HapticKind kind) const { return delivered_[size_t(kind)]; }

private:
    bool enabled_ = true;
    std::array<int, 3> delivered_{};
};

} // namespace pb::kits
