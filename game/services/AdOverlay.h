#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace pb {
class World;
class Button;
class GameObject;
class UiImage;
class UiRect;
class UiText;
} // namespace pb

namespace pb::kits {
class AdKit;
}

namespace game {

/// Presents what the ad kit is showing: a full-screen test advertisement with its countdown
/// and close button, and the banner strip. Builds its elements under its own canvas, drawn
/// over every other one, and follows the kit's state every frame.
class AdOverlay : public pb::Component {
  public:
    /// Drawn above every form.
    static constexpr int SortOrder = 1000;
    /// Seconds after a full-screen ad goes away during which a tap still lands on it (and does
    /// nothing): a player who aimed at Close as the ad ended must not hit what lay beneath.
    static constexpr float ShieldSeconds = 0.35f;

    void Awake() override;
    void Update() override;
    /// An ad is up, or has just gone and its shield still takes the taps.
    bool Blocking() const;
    /// Blocking() of the world's overlay; false without one.
    static bool BlockingIn(pb::World& world);

  private:
    pb::kits::AdKit* Kit() const;
    void BuildShield();
    void BuildScreen();
    void BuildBanner();
    void ShowScreen(const pb::kits::AdKit& kit);
    void ShowBanner(const pb::kits::AdKit& kit);

    pb::Handle<pb::GameObject> shield;
    float shieldLeft = 0;
    pb::Handle<pb::GameObject> screen;
    pb::Handle<pb::UiText> label;
    pb::Handle<pb::UiText> countdown;
    pb::Handle<pb::Button> closeButton;
    pb::Handle<pb::GameObject> banner;
    pb::Handle<pb::UiRect> bannerRect;
    pb::Handle<pb::UiImage> bannerImage;
    pb::Handle<pb::UiText> bannerText;
};

} // namespace game
