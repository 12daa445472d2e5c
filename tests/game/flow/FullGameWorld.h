#pragma once
#include "engine/scene/World.h"
#include "tests/game/GameTestSupport.h"

#include <filesystem>
#include <memory>

namespace game {
class BallGameScene;
}

namespace fullgame {

/// The whole game, headless, set up the way the app sets it up (SetUpGame on the permanent
/// scene, the real forms, dialogs and levels) on a data folder of its own. The consent kit
/// answers nothing by itself: a test answers its dialogs or leaves them up.
class FullGameWorld {
public:
    static constexpr float kDt = 1.0f / 60.0f;

    FullGameWorld() = default;
    ~FullGameWorld();

    /// False when the set-up refused (its error is in the log).
    bool Launch(const std::filesystem::path& content = gametest::ContentRoot());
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

    gametest::TempDir dir;
    std::unique_ptr<pb::World> world;
};

} // namespace fullgame
