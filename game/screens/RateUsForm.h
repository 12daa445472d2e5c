#pragma once
#include <cstdint>
#include "engine/routine/Routine.h"
#include "game/flow/UIForm.h"

#include <string>
#include <utility>
#include <vector>

namespace pb {
class UiRect;
}

namespace game {

/// When and where the game asks for a rating.
struct RateUsSettings {
    /// The game's page in the application store.
    std::string GooglePlayURL;
    int MinLevelToShow = 11;
    /// Seconds between two requests.
    int TimeDelay = 604800;
};

/// The request to rate the game: offered after every win, shown from MinLevelToShow on at
/// most once per TimeDelay, never again once the player rated. Over a win screen it comes only
/// once the stars have landed, below the card's stars and rewards.
class RateUsForm : public UIForm {
public:
    RateUsSettings settings;

    void Show() override;
    /// The sheet rises from the bottom edge into its place.
    void ShowInternal() override;
    /// Seconds the sheet takes to rise.
    static constexpr float kRiseSeconds = 0.3f;
    /// Opens the store page, remembers the rating and closes.
    void Rate();

    /// Whole seconds of the local clock since 2020-01-01: positive and within 32 bits until 2088.
    int64_t NowSeconds() const;

private:
    pb::Routine Rise();
    /// Puts the sheet `drop` canvas units below its place.
    void Place(float drop);
    bool Allowed() const;
    void Present();
    std::vector<std::pair<pb::Handle<pb::UiRect>, float>> rest_;
};

} // namespace game
