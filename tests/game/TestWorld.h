#pragma once
#include "engine/core/DateTime.h"
#include "engine/render/RenderBackend.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/core/SaveLoadData.h"
#include "game/core/SoundIds.h"
#include "tests/game/GameTestSupport.h"

#include <filesystem>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pb {
class Button;
class FakeDateTimeSource;
class GameObject;
class InputSystem;
class PhysicsWorld;
class RenderSystem;
} // namespace pb

namespace game {
class AdsHelper;
class KitServices;
struct BallsScheme;
struct LevelNumbersFlowers;
} // namespace game

namespace gametest {

/// The controller without its start-up: a test builds only the parts it looks at and drives
/// the states itself.
class TestController : public game::GameC {
  public:
    void Start() override {}
};

/// The ad settings the kits of a test world read (its data folder's settings.json).
struct AdSettings {
    float initDelay = 0.5f;
    float loadDelay = 0.5f;
    /// Seconds an advertisement shows before the kit ends it.
    float showSeconds = 5;
    /// The consent-dialog state: 1 consent rules apply, 2 they do not.
    int consentDialogState = 2;
    /// The share of ad loads that fail.
    float failRate = 0;
    /// Where the ad reports' internet checks go; unset, a port that refuses at once.
    std::string checkUrl = "http://127.0.0.1:9/";
    /// The consent kit answers its dialogs itself, as with no player (a test of the flow answers
    /// them through the dialogs).
    bool consentAnswersItself = false;
};

/// What a test world is made of beyond what every one has.
struct WorldSetup {
    /// The fake local clock's start, at 12:00.
    int year = 2026, month = 6, day = 1;
    /// Frames move the local clock alike. A test that sets the clock to exact moments and reads
    /// what is left of a booking after some frames holds it still and moves it itself.
    bool clockFollowsFrames = true;
    /// The world's random numbers; unset, the world's own first seed.
    std::optional<uint64_t> seed;
    bool physics = false;
    bool ui = false;
    bool animation = false;
    /// With a backend the world draws, the UI included, through it; without one drawing is off.
    /// Given to the first run only: a drawing world is not restarted.
    std::unique_ptr<pb::RenderBackend> backend;
    /// The audio system on a device that counts every clip it starts, and the sound manager
    /// with a short clip for every sound.
    bool recordSounds = false;
    /// The kits (ads, analytics, consent, ...) on these settings, and the AdsHelper beside the
    /// controller. The platform's web addresses opened are kept in `openedUrls`.
    std::optional<AdSettings> ads;
    /// Scenes and templates from a content folder the test writes under the data folder
    /// (`contentRoot()`), instead of the repository's.
    bool ownContent = false;
    /// The level table as a resource, one entry per level: `packs[i]` levels in the pack of
    /// entry i, `pack` for the entries past the list.
    bool levelTable = false;
    std::vector<int> packs;
    int pack = 3;
    /// The balls scheme the levels read while the world lives (the one before comes back after).
    std::shared_ptr<game::BallsScheme> scheme;
};

/// The one place a game test world is built. Every world has a data folder of its own (the
/// store in it is kept across Restart, like a phone's between two runs), a fake local clock,
/// input, storage, the types of the whole game registered, the repository's animations and a
/// controller without its start-up; the setup adds physics, UI, animation, drawing, recorded
/// sounds, the kits with their ads, the level table. A member of the family (the level, garden,
/// flow, screen and ad worlds, the level player) adds the parts its suites look at in
/// BuildParts. Whole-game runs through SetUpGame are FullGameWorld's.
class TestWorld {
  public:
    static constexpr float kDt = 1.0f / 60.0f;

    virtual ~TestWorld();
    TestWorld(const TestWorld&) = delete;
    TestWorld& operator=(const TestWorld&) = delete;

    /// Ends this run the way the app ends one (the store flushed, the world gone, no state
    /// left) and starts another on the same data folder: the saved record survives.
    void Restart();
    /// The same, `later` on the local clock than now (the clock otherwise starts afresh).
    void Restart(pb::TimeSpan later);
    /// Frames of 1/60 s, the local clock moving alike unless the setup holds it still.
    void Step(int frames = 1);
    void StepSeconds(float seconds);

    /// The controller's saved record.
    game::SaveLoadData& Record();
    /// The parameters of every analytics event of that name sent from this folder, oldest first.
    std::vector<nlohmann::ordered_json> Events(const std::string& name);
    /// How often the sound has started in this run, also several times within one frame.
    int Plays(game::SoundCollection clip) const;

    /// Screen pixels of a world point as the main camera sees it.
    glm::vec2 Screen(glm::vec3 world) const;
    /// A press at a world point, drags to another and a release, through the input system.
    void Drag(glm::vec3 from, glm::vec3 to, int moveFrames = 6);
    /// Taps a button through the input system, as a finger would.
    void Tap(pb::Button& button);
    /// The button of `root`'s subtree bound to `type`.`method` (with `arg` when given), or null.
    static pb::Button* BoundButton(pb::GameObject& root, const std::string& type, const std::string& method,
                                   int arg = -1);

    /// Scenes and templates: the repository's content, or the folder the test writes.
    std::filesystem::path contentRoot() const;

    TempDir dir;
    std::unique_ptr<pb::World> world;
    std::shared_ptr<pb::FakeDateTimeSource> clock;
    pb::InputSystem* input = nullptr;
    pb::PhysicsWorld* physics = nullptr;
    pb::RenderSystem* render = nullptr;
    game::KitServices* kits = nullptr;
    /// The object holding the controller, the ad wrapper and the managers.
    pb::GameObject* managers = nullptr;
    TestController* controller = nullptr;
    game::AdsHelper* ads = nullptr;
    std::shared_ptr<game::LevelNumbersFlowers> table;
    /// Whether the store held no saved record when this run opened it.
    bool freshStore = true;
    /// Every address the game asked the platform to open.
    std::vector<std::string> openedUrls;

  protected:
    explicit TestWorld(WorldSetup setup);
    /// Builds a run: the world, then the member's parts. A member's constructor calls it last.
    void Build();
    virtual void BuildParts() {}
    /// The component `T` of a root instantiated from a template; null (and a failure) if none.
    template <typename T>
    T* Instantiated(const char* file) {
        pb::GameObject* root = InstantiatedRoot(file);
        T* found = root ? root->GetComponent<T>() : nullptr;
        if (!found) FailedTemplate(file);
        return found;
    }

  private:
    void Teardown();
    void AddRecordedSounds();
    pb::GameObject* InstantiatedRoot(const char* file);
    static void FailedTemplate(const char* file);

    WorldSetup setup_;
    std::shared_ptr<game::BallsScheme> schemeBefore_;
    std::optional<int64_t> restartAt_;
    std::map<uint32_t, int> starts_; // by the device's clip
    std::map<int, uint32_t> clipOf_; // the device's clip of every sound
};

} // namespace gametest
