#pragma once
#include "engine/scene/World.h"
#include "tests/game/GameTestSupport.h"

#include <filesystem>
#include <memory>
#include <string>

namespace pb {
class FakeDateTimeSource;
class KeyValueStore;
} // namespace pb

namespace game {
class BallGameScene;
}

namespace fullgame {

/// What a whole-game test chooses of its runs.
struct FullGameSetup {
    /// The consent kit answers its dialogs itself, as in any headless run of the app; without,
    /// it answers nothing and a test answers the dialogs or leaves them up.
    bool consentAnswersItself = false;
};

/// The whole game, headless, set up the way the app sets it up (the app's systems, SetUpGame on
/// the permanent scene, the real forms, dialogs and levels, the build's catalogs) on a data
/// folder of its own that every run of the test shares. The one place a whole-game test world
/// is built; a gtest fixture may derive from it beside ::testing::Test.
class FullGameWorld {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    explicit FullGameWorld(FullGameSetup setup = {}) : setup_(setup) {}
    virtual ~FullGameWorld();
    FullGameWorld(const FullGameWorld&) = delete;
    FullGameWorld& operator=(const FullGameWorld&) = delete;

    /// Ends the run before as the app ends one, then starts the game; false when the set-up
    /// refused (its error is in the log).
    bool Launch(const std::filesystem::path& content = gametest::ContentRoot());
    /// Ends the run as the app ends one: the store flushed, the world gone, no state left.
    void Quit();
    /// Ends the run with no quit save, as SIGKILL would.
    void Kill();
    void Step(int frames = 1);
    /// Steps until `done` holds, at most `limit` frames; whether it held.
    template <typename F>
    bool StepUntil(F done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    /// The level scene the flow plays now, once it has loaded.
    game::BallGameScene* Level() const;

    /// Writes into the store between runs, as an earlier run left it: the saved record, a number.
    void StoreRecord(const std::string& text);
    void StoreInt(const std::string& key, int value);
    /// The store of the running game.
    pb::KeyValueStore& Store();

    gametest::TempDir dir;
    /// The local clock of the next runs; unset, the device's.
    std::shared_ptr<pb::FakeDateTimeSource> clock;
    std::unique_ptr<pb::World> world;

private:
    FullGameSetup setup_;
};

} // namespace fullgame
