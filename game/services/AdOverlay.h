#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace pb {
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

    void Awake() override;
    void Update() override;

  private:
    pb::kits::AdKit* Kit() const;
    void BuildScreen();
    void BuildBanner();
    void ShowScreen(const pb::kits::AdKit& kit);
    void ShowBanner(const pb::kits::AdKit& kit);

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
