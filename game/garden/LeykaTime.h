#pragma once
#include "engine/core/DateTime.h"
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

#include <string>

namespace pb {
class GameObject;
class UiImage;
class UiText;
} // namespace pb

namespace game {

/// The watering boost's timer panel: remaining time, two bars (booked and still to run) and
/// its caption, all recomputed from the record every frame.
class LeykaTime : public pb::Component {
  public:
    pb::Handle<pb::UiText> textOpenStage;
    pb::Handle<pb::UiText> boosterTimerText;
    /// The part still to run, as a share of the bar's width (its rect's right anchor).
    pb::Handle<pb::UiImage> bar1;
    /// The booked minutes, likewise.
    pb::Handle<pb::UiImage> bar2;
    pb::Handle<pb::UiText> progressBarTimer;
    /// Shown only while a boost is booked (the panel's own object keeps running).
    pb::Handle<pb::GameObject> panel;

    void Update() override;
    /// "1d 2h 3m 4s", leaving out leading parts that are zero; empty for zero or less.
    static std::string GetFormatedTimeSpan(pb::TimeSpan timeSpan);
    void SetupProgressBar(float from, float to, float max, pb::TimeSpan time);
};

} // namespace game
