#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

#include <string>
#include <vector>

namespace pb {
class GameObject;
class UiImage;
class UiRect;
class UiText;
namespace kits {
class ConsentKit;
}
} // namespace pb

namespace game {

/// One toggle section of the consent dialog: its title, text and an on/off switch.
class ConsentToggleRow : public pb::Component {
public:
    pb::Handle<pb::UiText> title;
    pb::Handle<pb::UiText> description;
    /// The switch's track, tinted by its position.
    pb::Handle<pb::UiImage> track;
    /// The switch's knob, moved to the track's right end when on.
    pb::Handle<pb::UiRect> knob;
    glm::vec4 onColor{0.3f, 0.78f, 0.45f, 1.0f};
    glm::vec4 offColor{0.75f, 0.75f, 0.78f, 1.0f};
    float knobTravel = 64;

    /// The section shown (set by the dialog).
    std::string sectionId;
    bool on = false;

    void Show(const std::string& id, const std::string& titleText, const std::string& text, bool isOn);
    /// The switch was tapped.
    void Flip();
};

/// Draws whatever dialog the consent kit has in front (terms of service or consent) with the
/// game's UI and hands its buttons back to the kit.
class ConsentDialogUI : public pb::Component {
public:
    /// Shown while the kit has a dialog up; the dim backdrop swallows taps meant for the game.
    pb::Handle<pb::GameObject> panel;
    pb::Handle<pb::UiText> title;
    pb::Handle<pb::UiText> text;
    /// The privacy-policy link, shown on the terms dialog.
    pb::Handle<pb::GameObject> privacyLink;
    /// The terms-of-service link beside it.
    pb::Handle<pb::GameObject> termsLink;
    std::vector<pb::Handle<ConsentToggleRow>> rows;
    pb::Handle<pb::UiText> buttonLabel;
    /// The dialog's card: as tall as cardHeight with its toggle sections, rowsHeight less without.
    pb::Handle<pb::UiRect> card;
    float cardHeight = 1180;
    float rowsHeight = 300;

    /// The dialog's one button: accepts the terms or confirms the consent toggles.
    void Press();
    void OpenPrivacyPolicy();
    void OpenTermsOfService();

    void LateUpdate() override;

private:
    pb::kits::ConsentKit* Kit() const;
    void Refresh();
    /// The two links side by side are drawn at one size: the size at which both fit.
    void MatchLinkSizes();

    float linkFontSize_ = 0;    // the captions' size as designed
    std::string linkSizedFor_; // the captions and boxes the size was found for
};

} // namespace game
