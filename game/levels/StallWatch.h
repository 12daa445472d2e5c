#pragma once
#include "engine/core/Handle.h"

#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace game {

class Ball;
class BallGameScene;
class GameElement;

/// The net under a level whose balls came to rest where nothing will move them (perched on a
/// corner, arched over a gap, piled on a ledge): once every ball in play has rested for
/// `kNudgeAfter` seconds of play, the balls that rest on fixed pieces of the board get a small
/// nudge; after `kPulseAfter` seconds at rest (the nudge's stir included) with no touch the
/// level panel's restart button pulses until the level moves on (a ball leaves its spot). Balls that rest on a control the player can still work (a closed pin, a switch, a
/// magnet's reach) wait for the player and are never moved: the level's rules stay as they are.
class StallWatch {
public:
    static constexpr float kNudgeAfter = 3;
    static constexpr float kPulseAfter = 5;
    /// A ball that keeps within this distance of where its rest began counts as resting even
    /// when it jiggles faster than the lost-ball speed.
    static constexpr float kJiggle = 0.05f;
    /// How often one ball is nudged in one level.
    static constexpr int kMaxNudges = 3;
    /// For this long after a nudge the balls it stirred still count as resting: a nudge that
    /// frees nothing does not put off the restart.
    static constexpr float kNudgeSettle = 2;
    /// A ball this far from where it rested when the restart was asked for: the level moves on.
    static constexpr float kMovedOn = 0.5f;
    /// The nudge: a velocity change sideways (off the corner it sits on) and up.
    static constexpr float kNudgeSide = 1.4f;
    static constexpr float kNudgeUp = 1.2f;

    /// What holds a resting ball where it is.
    enum class Support {
        Board,   ///< fixed pieces of the board (and balls resting on them): nothing will move it
        Control, ///< a control the player can still work: it waits for the player
    };

    /// One frame of play: `dt` scaled seconds since the last, `touched` whether a finger is down.
    void Tick(BallGameScene& scene, float dt, bool touched);
    void Reset();

    /// Seconds every ball in play has been at rest.
    float restSeconds() const { return rest_; }
    /// The restart button is pulsing.
    bool pulsing() const { return pulsing_; }
    /// Balls nudged so far in this level.
    int nudges() const { return nudges_; }

    /// What holds `ball` (one of `scene`'s balls in play) where it rests, the balls it leans on
    /// taken with it: a pile on a closed pin waits for the pin.
    /// `control`, when given, is told what it waits on.
    static Support SupportOf(const BallGameScene& scene, const Ball& ball, std::string* control = nullptr);
    /// Whether `element` (one of the level's controls) can still be worked by the player.
    static bool StillOperable(const GameElement& element);

private:
    struct Resting {
        pb::Handle<Ball> ball;
        glm::vec3 anchor{0.0f};
        int nudged = 0;
        glm::vec3 pulseAt{0.0f};
    };
    bool AtRest(Resting& r) const;
    Resting& Entry(Ball& ball);
    void Nudge(const BallGameScene& scene);
    void SetPulse(bool on);

    std::vector<Resting> balls_;
    float rest_ = 0;
    float untouched_ = 0;
    bool nudgedThisRest_ = false;
    float sinceNudge_ = 0;
    bool pulsing_ = false;
    size_t pulseBalls_ = 0;
    int nudges_ = 0;
};

} // namespace game
