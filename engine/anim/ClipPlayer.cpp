/*
 * Steps one clip at a time through its events and its pose. Play, Stop and the auto-play choice
 * only set the clip, the time and the playing flag and raise a serial number; Evaluate then moves
 * the time on, fires the events passed and applies the pose. Events can call back into Play or
 * Stop, so Evaluate compares the serial around them to learn whether its clip is still wanted.
 */
#include "engine/anim/ClipPlayer.h"

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

#include <algorithm>

namespace pb {

namespace {

// Events that keep restarting clips are cut off here; what is left waits for the next update.
constexpr int kMaxRestartsPerUpdate = 8;

} // namespace

void ClipPlayer::AddClip(std::shared_ptr<const AnimationClip> clip) {
    if (!clip) return;
    // Clips are only ever appended, so the indices in default_ and current_ stay valid.
    clips_.push_back(std::make_unique<ClipBinding>(std::move(clip)));
    if (default_ < 0) default_ = static_cast<int>(clips_.size()) - 1;
}

// With duplicate names the clip added first wins.
int ClipPlayer::Find(const std::string& name) const {
    for (size_t i = 0; i < clips_.size(); ++i)
        if (clips_[i]->clip()->name == name) return static_cast<int>(i);
    return -1;
}

bool ClipPlayer::SetDefaultClip(const std::string& name) {
    const int i = Find(name);
    if (i >= 0) default_ = i;
    return i >= 0;
}

const std::string& ClipPlayer::defaultClip() const {
    static const std::string none;
    return default_ < 0 ? none : clips_[static_cast<size_t>(default_)]->clip()->name;
}

const std::string& ClipPlayer::currentClipName() const {
    static const std::string none;
    return current_ < 0 ? none : clips_[static_cast<size_t>(current_)]->clip()->name;
}

bool ClipPlayer::IsPlaying(const std::string& name) const {
    return playing_ && currentClipName() == name;
}

void ClipPlayer::Begin(int clip) {
    autoPlayPending_ = false;
    current_ = clip;
    playing_ = true;
    firstStep_ = true;
    time_ = 0;
    // Raised even when the same clip restarts, which current_ alone would not show.
    ++serial_;
}

void ClipPlayer::Play() {
    if (default_ < 0) {
        log::Warning("ClipPlayer on '{}': no clip to play", gameObject().name());
        return;
    }
    Begin(default_);
}

bool ClipPlayer::Play(const std::string& name) {
    const int i = Find(name);
    if (i < 0) {
        log::Warning("ClipPlayer on '{}': no clip '{}'", gameObject().name(), name);
        return false;
    }
    Begin(i);
    return true;
}

void ClipPlayer::Stop() {
    autoPlayPending_ = false;
    playing_ = false;
    // Makes an Evaluate that is in the middle of its events leave without applying the pose.
    ++serial_;
}

void ClipPlayer::OnEnable() {
    // Clips and settings usually follow AddComponent, so the choice waits for the update.
    autoPlayPending_ = true;
    JoinSystem();
}

void ClipPlayer::OnDisable() {
    LeaveSystem();
    playing_ = false;
}

void ClipPlayer::Evaluate(float dt) {
    if (autoPlayPending_) {
        autoPlayPending_ = false;
        if (playAutomatically && default_ >= 0) Begin(default_);
    }
    bool advance = true;
    for (int pass = 0; pass < kMaxRestartsPerUpdate && playing_; ++pass) {
        ClipBinding& binding = *clips_[static_cast<size_t>(current_)];
        const std::shared_ptr<const AnimationClip> clip = binding.shared();
        const uint64_t serial = serial_;
        const double from = time_;
        const bool includeFrom = firstStep_;
        // The first step stays at time 0, so the clip's opening frame is shown. After that, dt 0.1
        // at speed 2 adds 0.2; a negative speed counts as 0.
        if (advance && !firstStep_) time_ += static_cast<double>(dt) * std::max(0.0f, speed);
        advance = false;
        firstStep_ = false;
        // One captured pointer keeps the visitor inside std::function: no allocation per frame.
        struct Visit {
            ClipPlayer* self;
            uint64_t serial;
            bool alive;
        } v{this, serial, true};
        if (!clip->events().empty())
            clip->VisitEvents(from, time_, includeFrom, [&v](const ClipEvent& e) {
                InvokeClipEvent(v.self->gameObject(), e, v.self->warnedEvents_);
                v.alive = v.self->isActiveAndEnabled();
                return v.alive && v.self->serial_ == v.serial;
            });
        if (!v.alive) return;
        // An event restarted or stopped playback: the next pass shows the new clip in this same
        // update, or the loop ends because playing_ is false.
        if (serial_ != serial) continue;
        binding.Apply(gameObject(), clip->LocalTime(time_), *this);
        // The end pose is applied before playback stops. The serial is checked again because
        // applying the pose may itself start a clip.
        if (serial_ == serial && clip->wrapMode == WrapMode::Once && time_ >= clip->length())
            playing_ = false;
        return;
    }
}

} // namespace pb
