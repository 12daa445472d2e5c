#pragma once
// Playing a level through the real flow by its recorded moves, for the level tools (the
// checks, the autoplay, the contact sheet, the solver): what they share.
#include "engine/core/Random.h"
#include "game/tools/LevelTools.h"
#include "game/tools/SolutionPlayer.h"

#include <algorithm>
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace pb {
class Button;
class GameObject;
class World;
} // namespace pb

namespace game {
class GameC;
}

namespace game::replay {

/// Seconds a level may take to reach the playing state once it is asked for.
constexpr float kStartSeconds = 20;
/// Seconds of play allowed after the last recorded move before the level counts as stuck.
constexpr float kSettleSeconds = 40;
/// Seconds an advertisement may stay up before the bot closes it itself.
constexpr float kAdSeconds = 30;
/// Seconds a tried play may run after its last move: long enough for every ball to land, short
/// enough that the solver's stalled tries (balls resting on a closed pin) end soon.
constexpr float kSolverSettleSeconds = 12;
/// Seconds of play drawn before a level's picture is taken for the contact sheet.
constexpr float kSheetSettleSeconds = 0.3f;

/// The pictures the check takes of a level's replay (LevelCheckOptions::shotAt); the hand
/// check names each try's pictures by the try (`tag`: "t3", or "m3" for the mistake's third).
struct ShotPlan {
    std::vector<float> at;
    std::string file;
    int level = 0;
    size_t next = 0;
    std::string tag;
};
extern ShotPlan gShots;

/// Writes a line of a tool's report to stdout, and to the log.
void Print(const std::string& line);
/// Frames of the fixed step in `seconds`, rounded up.
int Frames(pb::World& world, float seconds);

/// What the file of the scene a level number plays records for the checker.
struct Recorded {
    std::vector<SolutionStep> solution;
    /// A play that must lose; empty when the file records none.
    std::vector<SolutionStep> mistake;
    /// The largest time jitter the level's moves stand (its "jitter"); unset: any asked for.
    float jitterLimit = -1;
    std::string error;
};

/// What the scene file of `level` records; `error` says why it cannot be read.
Recorded RecordedOf(pb::World& world, int level);

/// Frame lengths of a device whose rate wanders: each try a base rate between 30 and 120 Hz,
/// every frame within a quarter of it, never outside 30 to 120 Hz. Without a random source:
/// the app's own frames.
class Pacing {
public:
    Pacing() = default;
    explicit Pacing(pb::Random random) : random_(random), on_(true) {
        period_ = 1.0f / random_.Range(kSlowest, kFastest);
    }
    float Next() {
        if (!on_) return 0;
        return std::clamp(period_ * random_.Range(0.8f, 1.25f), 1.0f / kFastest, 1.0f / kSlowest);
    }

private:
    static constexpr float kSlowest = 30, kFastest = 120;
    pb::Random random_;
    bool on_ = false;
    float period_ = 0;
};

/// The button under `root` bound to `type.method` (the way a level designer wires it).
pb::Button* BoundButton(pb::GameObject& root, const std::string& type, const std::string& method);

/// Presses and releases a finger on a UI element, over two frames, like a player's tap.
bool TapUi(pb::World& world, pb::GameObject& element, int finger, const std::function<bool()>& runFrame);

/// How one play of a level ended, and what the scene held then.
struct LevelResult {
    enum class Kind { Win, Lose, NotStarted, NoResult, Quit } kind = Kind::NotStarted;
    int stars = 0;
    float rate = 0;
    int pot = 0;
    int total = 0;
    int frames = 0;
    std::string note;
};

/// The report line of one play.
std::string Line(int level, const LevelResult& r);

/// Whatever stands between the player and the level: the consent kit's dialogs (tapped through
/// our dialog's button) and advertisements (watched to their end). Works one frame at a time.
class Overlays {
public:
    explicit Overlays(pb::World& world) : world_(world) {}

    /// True while something is up; injects the touches that answer it.
    bool Handle(int freeFinger);

    void NewDialogs() { answered_ = false; }

private:
    pb::World& world_;
    int releaseFinger_ = -1;
    glm::vec2 releaseAt_{0.0f};
    int adFrames_ = 0;
    bool answered_ = false;
};

/// Plays `steps` on the level being loaded or played now, from the playing state to its verdict.
LevelResult PlayLevel(pb::World& world, const std::vector<SolutionStep>& steps, const AppFrame& runFrame,
                      Overlays* overlays, Pacing& pacing, float settleSeconds = kSettleSeconds, bool byHints = false);
/// Plays the recorded solution of the level being loaded or played now (the autoplay's way);
/// with a random source, as a reading human hand plays it.
LevelResult PlayLevel(pb::World& world, int level, const std::function<bool()>& runFrame, Overlays* overlays,
                      pb::Random* human = nullptr);

/// Closes a rating request the way a player dismisses it, so it hides nothing of the next level.
void DismissRating(pb::World& world, const std::function<bool()>& runFrame, bool throughUi);
/// Waits for the level flow to stand still (a level loaded and played, or none asked for yet).
bool Settle(pb::World& world, const std::function<bool()>& runFrame);
/// Asks for `level`: before the first frame the start-up loads it; afterwards the level in
/// play is ended with a restart, which loads the level now set.
void RequestLevel(GameC& game, int level);
/// Every shipped level number, from 1.
std::vector<int> AllLevels();

} // namespace game::replay
