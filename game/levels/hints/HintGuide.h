#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/levels/LevelSolution.h"
#include "game/levels/hints/HintHand.h"

#include <string>
#include <vector>

namespace pb {
class GameObject;
}

namespace game {

class BallGameScene;
class TouchController;

/// What the hint button shows once bought: the level's recorded solution, one move at a time,
/// as the player makes them. It watches the player's presses on the level's controls to know
/// which move is next, shows that move with the tutorial hand (and an arrow for a pull or a
/// slide), and, when the move must wait (the recorded gap after the move before it has not yet
/// passed), a ring that closes on the hand until it is time. Moves recorded together (two
/// fingers) are shown one after the other, noted "Both together". It never locks a control and
/// never makes a move. It lives on the level and goes with it.
class HintGuide : public pb::Component {
public:
    /// Moves this close in time are made together.
    static constexpr float kTogether = 0.1f;
    /// A wait shorter than this is shown as "now".
    static constexpr float kShortestWait = 0.15f;
    /// A slide held this long or longer is shown as one to hold.
    static constexpr float kHeldMove = 0.5f;
    static constexpr const char* kTemplate = "templates/levels/hint_hand.json";

    /// Starts guiding `scene` by `steps` (its recorded solution); the guide already running
    /// when there is one. Null when there is nothing to show.
    static HintGuide* Begin(BallGameScene& scene, std::vector<SolutionStep> steps);
    /// The guide running on `scene`, or null.
    static HintGuide* Of(const BallGameScene& scene);

    /// The moves shown now (several when they go together); empty once every move is made.
    const std::vector<HintMove>& Shown() const { return shown_; }
    /// The recorded steps shown now, parallel to Shown().
    const std::vector<size_t>& ShownSteps() const { return shownSteps_; }
    /// World clock seconds at which the shown moves are due.
    double DueAt() const { return dueAt_; }
    /// The shown moves are due: make them now.
    bool Now() const;
    bool Together() const { return shown_.size() > 1; }
    bool Finished() const { return next_ >= steps_.size(); }
    /// The player used a control the solution has no move left for: the hint may not win now.
    bool OffTrack() const { return offTrack_; }
    /// The line the level panel shows with the hand's moves; empty when there is nothing to say.
    std::string Note() const;
    /// A held move the player made is still being held, as recorded.
    bool Holding() const;
    /// Seconds until the shown moves are due (0 when they are).
    float WaitLeft() const;
    const std::vector<SolutionStep>& steps() const { return steps_; }

    void LateUpdate() override;

private:
    struct Progress {
        bool done = false;
        /// A press on the step's control was seen and waits to count (a pin must open).
        bool pressed = false;
        int finger = -1;
        /// World clock seconds of the press that made the step.
        double at = 0;
    };
    void WatchPresses(double now);
    void Credit(pb::GameObject& touched, int finger, double now);
    void SettlePresses(double now);
    void Refresh(double now);
    pb::GameObject* Target(size_t step) const;
    bool Touches(const pb::GameObject& touched, size_t step) const;

    pb::Handle<BallGameScene> scene_;
    pb::Handle<HintHand> hand_;
    pb::Handle<TouchController> touches_;
    std::vector<SolutionStep> steps_;
    std::vector<Progress> progress_;
    size_t next_ = 0;
    std::vector<HintMove> shown_;
    std::vector<size_t> shownSteps_;
    double dueAt_ = 0;
    double waitTotal_ = 0;
    bool offTrack_ = false;
};

} // namespace game
