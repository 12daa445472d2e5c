/*
 * Turns the ad kit's state into interface elements and sends the player's taps back to the kit.
 * Awake builds the banner, shield and screen once, all hidden; after that Update reads the kit
 * each frame, switches those three roots on or off and fills in the ones that show. Close and
 * click handlers only tell the kit, and the screen goes away when the kit's state says so. The
 * shield outlasts the ad by a short timer, and Blocking reports either of them to other code.
 */
#include "game/services/AdOverlay.h"
#include "engine/core/Translate.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/services/KitServices.h"
#include "kits/ads/AdKit.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace game {

namespace {

/// A banner the size of a phone's standard 320×50 one on the 1080-wide reference canvas.
constexpr glm::vec2 kBannerSize{960.0f, 150.0f};

const glm::vec4 kScreenColour{0.06f, 0.07f, 0.10f, 1.0f};
const glm::vec4 kMarkColour{1.0f, 0.82f, 0.15f, 1.0f};
const glm::vec4 kTextColour{0.93f, 0.94f, 0.97f, 1.0f};

/// Where each of the kit's nine banner positions sits in the canvas, as an anchor and pivot.
glm::vec2 BannerAnchor(pb::kits::BannerPosition position) {
    // Indexed directly by the enum's value, so the order must match the kit's and the value must
    // be 0 to 8. Position 7 gives {0.5, 0}, the bottom centre.
    static constexpr glm::vec2 anchors[] = {{0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f},
                                            {0.5f, 0.5f}, {0.0f, 0.5f}, {1.0f, 0.5f},
                                            {0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}};
    return anchors[static_cast<int>(position)];
}

// Where the two anchors differ, `size` is added to the span between them: {-80, 160} across the
// full width means 80 units narrower than the parent and 160 high. A size of zero between {0, 0}
// and {1, 1} fills the parent.
pb::GameObject* Element(pb::GameObject& parent, const char* name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                        glm::vec2 pivot, glm::vec2 size, glm::vec2 position) {
    pb::GameObject* g = parent.world().CreateObject(name, &parent);
    auto* r = g->AddComponent<pb::UiRect>();
    r->anchorMin = anchorMin;
    r->anchorMax = anchorMax;
    r->pivot = pivot;
    r->sizeDelta = size;
    r->anchoredPosition = position;
    return g;
}

pb::UiText* Label(pb::GameObject& g, std::string text, float fontSize, glm::vec4 colour, bool bold = false) {
    auto* t = g.AddComponent<pb::UiText>();
    t->text = std::move(text);
    t->fontSize = fontSize;
    t->color = colour;
    t->bold = bold;
    t->bestFit = true;
    return t;
}

/// Black on light banner colours, white on dark ones.
glm::vec4 TextColourOn(float r, float g, float b) {
    // Green weighs most and blue least: yellow (1, 1, 0) comes to 0.93 and gets black text, pure
    // blue to 0.07 and gets white.
    const float luma = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    return luma > 0.5f ? glm::vec4(0, 0, 0, 1) : glm::vec4(1);
}

} // namespace

// Looked up at each use rather than kept; null when the world has no KitServices, which callers
// must check.
pb::kits::AdKit* AdOverlay::Kit() const {
    KitServices* kits = world().GetSystem<KitServices>();
    return kits ? &kits->ads() : nullptr;
}

void AdOverlay::Awake() {
    // A canvas already on the object is kept with the sort order it has.
    if (!GetComponent<pb::Canvas>()) gameObject().AddComponent<pb::Canvas>()->sortOrder = SortOrder;
    // The banner first, so a full-screen ad covers it as it would on a phone.
    BuildBanner();
    BuildShield();
    BuildScreen();
}

void AdOverlay::BuildShield() {
    pb::GameObject* s = Element(gameObject(), "Shield", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    // Invisible, but a hit target over everything below the overlay.
    s->AddComponent<pb::UiImage>()->color = glm::vec4(0);
    shield = s;
    s->SetActive(false);
}

void AdOverlay::BuildScreen() {
    pb::GameObject* s = Element(gameObject(), "Screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    s->AddComponent<pb::UiImage>()->color = kScreenColour;
    // The whole screen is the ad: a tap on it is the ad's click, and nothing below gets it.
    auto* body = s->AddComponent<pb::Button>();
    // Keeps the full-screen image from shrinking under a press.
    body->pressedScale = 1;
    body->onClick.Subscribe([this] {
        if (pb::kits::AdKit* kit = Kit()) kit->ClickCurrent();
    });

    Label(*Element(*s, "Mark", {0, 1}, {1, 1}, {0.5f, 1}, {-80, 160}, {0, -220}), pb::N_("TEST ADVERTISEMENT"), 96,
          kMarkColour, true);
    label = Label(*Element(*s, "Label", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-160, 400}, {0, 80}), "", 56,
                  kTextColour);
    countdown = Label(*Element(*s, "Countdown", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-160, 120}, {0, -260}),
                      "", 64, kMarkColour, true);

    // A child of the screen, so it appears and disappears with it; its top right corner sits 40
    // units in from the screen's.
    pb::GameObject* close = Element(*s, "Close", {1, 1}, {1, 1}, {1, 1}, {260, 120}, {-40, -40});
    auto* closeImage = close->AddComponent<pb::UiImage>();
    closeImage->sprite = "rounded";
    closeImage->color = glm::vec4(0.95f, 0.95f, 0.97f, 1);
    closeButton = close->AddComponent<pb::Button>();
    closeButton->onClick.Subscribe([this] {
        if (pb::kits::AdKit* kit = Kit()) kit->CloseCurrent();
    });
    Label(*Element(*close, "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}), pb::N_("Close"), 52,
          glm::vec4(0.08f, 0.08f, 0.1f, 1), true);

    screen = s;
    s->SetActive(false);
}

void AdOverlay::BuildBanner() {
    // The bottom centre is only the starting place: ShowBanner moves it to the kit's position. The
    // offset stays zero, so the anchor alone places it.
    pb::GameObject* b = Element(gameObject(), "Banner", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, kBannerSize, {0, 0});
    bannerRect = b->GetComponent<pb::UiRect>();
    bannerImage = b->AddComponent<pb::UiImage>();
    bannerText = Label(*Element(*b, "Text", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -30}, {0, 0}), pb::N_("Test banner"),
                       48, glm::vec4(0, 0, 0, 1));
    banner = b;
    b->SetActive(false);
}

// Answers from what the last Update switched on, so an ad that starts later in the frame counts
// from the next Update. An element that is gone counts as down.
bool AdOverlay::Blocking() const {
    const pb::GameObject* s = shield.Get();
    const pb::GameObject* up = screen.Get();
    return (s && s->activeSelf()) || (up && up->activeSelf());
}

bool AdOverlay::BlockingIn(pb::World& world) {
    const AdOverlay* overlay = world.FindComponent<AdOverlay>();
    return overlay && overlay->Blocking();
}

void AdOverlay::Update() {
    pb::kits::AdKit* kit = Kit();
    const bool showing = kit && kit->Screen().showing;
    const bool bannerVisible = kit && kit->Banner().Visible();
    // SetActive is called only on a change. Without a kit both flags are false, so the screen and
    // banner are hidden.
    if (screen && screen->activeSelf() != showing) screen->SetActive(showing);
    // The kit ends an ad before this frame's Update, so the frame after is the first in which
    // a tap could fall through; the shield stays up a little longer than a late tap takes.
    shieldLeft = showing ? ShieldSeconds : std::max(0.0f, shieldLeft - world().clock().unscaledDeltaTime());
    // The timer is refilled while the ad shows and runs down in unscaled time, so a paused game
    // still loses its shield. With frames of 0.1 s it goes 0.25, 0.15, 0.05, 0, and the shield
    // drops on the fourth frame after the ad.
    const bool shielded = showing || shieldLeft > 0;
    if (shield && shield->activeSelf() != shielded) shield->SetActive(shielded);
    if (banner && banner->activeSelf() != bannerVisible) banner->SetActive(bannerVisible);
    if (showing) ShowScreen(*kit);
    if (bannerVisible) ShowBanner(*kit);
}

void AdOverlay::ShowScreen(const pb::kits::AdKit& kit) {
    const pb::kits::AdScreenState& s = kit.Screen();
    if (label) label->text = s.label;
    if (countdown) {
        // TrFormat has already translated the text, so the element must not look it up again.
        countdown->translate = false;
        // Rounded up, so 4.2 s left reads 5, and 0 appears only once the time has run out.
        const int seconds = int(std::ceil(s.secondsLeft));
        countdown->text =
            s.rewarded ? pb::TrFormat("Reward in {} s", seconds) : pb::TrFormat("Ends in {} s", seconds);
    }
    // The button stays visible throughout but takes taps only once the kit allows closing.
    if (closeButton) closeButton->interactable = s.closeEnabled;
}

void AdOverlay::ShowBanner(const pb::kits::AdKit& kit) {
    const pb::kits::BannerState& b = kit.Banner();
    if (bannerRect) {
        const glm::vec2 anchor = BannerAnchor(b.position);
        // Sharing one value between anchors and pivot keeps the banner inside the canvas and flush
        // with its edge: at {1, 1} its own top right corner meets the canvas's.
        bannerRect->anchorMin = bannerRect->anchorMax = bannerRect->pivot = anchor;
    }
    if (bannerImage) bannerImage->color = glm::vec4(b.r, b.g, b.b, b.a);
    if (bannerText) bannerText->color = TextColourOn(b.r, b.g, b.b);
}

} // namespace game
