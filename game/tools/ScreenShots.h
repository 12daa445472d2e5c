#pragma once
#include <filesystem>
#include <functional>
#include <string>

namespace pb {
class RenderSystem;
class World;
}

namespace game {

/// Writes a picture of every screen a run passes through: after each frame it reads what is
/// on screen (the state, the forms shown, an advertisement) and, once that has stood still
/// for a moment, saves the frame as DIR/NNN_<state>_<forms>.png; a screen that stays up gets
/// a second picture when its animations have played, and more every few seconds (_b).
class ScreenShots {
  public:
    ScreenShots(pb::World& world, std::filesystem::path dir);

    /// Call once after every frame.
    void AfterFrame();
    /// Opens the settings corner's switches the way a tap on the gear does and pictures them
    /// once their fade has played (the bot never opens them itself).
    void PictureSettingsCorner(const std::function<bool()>& runFrame);
    /// Opens the flower shop over whatever is on screen and pictures it.
    void PictureShop(const std::function<bool()>& runFrame);
    /// What is on screen now, as a short name ("PlaingState+CoinsForm+PlanelForm").
    static std::string ScreenName(pb::World& world);
    int written() const { return written_; }

  private:
    /// Lets a full-screen ad end (and its shield go) first; false when the app quit.
    bool WaitForNoAd(const std::function<bool()>& runFrame);
    /// Writes what is drawn now as "<number>_<name>.png" in the folder and counts it.
    void Write(pb::RenderSystem& render, const std::string& name);

    pb::World& world_;
    std::filesystem::path dir_;
    std::string current_;
    double stoodFor_ = 0;
    int written_ = 0;
};

} // namespace game
