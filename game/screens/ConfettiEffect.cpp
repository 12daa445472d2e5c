/*
 * Draws a confetti burst as a pure function of time: Play resets time_, Update advances it until
 * duration is reached, and Draw works out each piece from its index and time_. No piece has stored
 * state, so a skipped frame does not alter its path.
 */
#include "game/screens/ConfettiEffect.h"

#include "engine/scene/World.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace game {

namespace {

/// Stable per-piece numbers in 0..1, so a burst looks the same on every run.
float Hash(uint32_t piece, uint32_t salt) {
    uint32_t h = piece * 747796405u + salt * 2891336453u + 12345u;
    h ^= h >> 16;
    h *= 2246822519u;
    h ^= h >> 13;
    h *= 3266489917u;
    h ^= h >> 16;
    // Keeps 24 bits, which a float holds exactly, and divides by 2^24, so the result stays below
    // 1.
    return float(h & 0xffffff) / float(0x1000000);
}

} // namespace

void ConfettiEffect::Play() { time_ = 0; }

void ConfettiEffect::Update() {
    if (playing()) time_ += world().clock().deltaTime();
}

void ConfettiEffect::Draw(const pb::UiDrawContext& ctx) {
    if (!playing() || colors.empty()) return;
    const pb::RectF r = ctx.rect;
    const float gravity = r.height * 0.9f;
    for (int i = 0; i < count; ++i) {
        const auto n = static_cast<uint32_t>(i);
        // Pieces start up to 0.35 seconds apart; until its delay has passed, a piece is not drawn.
        const float delay = Hash(n, 1) * 0.35f;
        const float t = time_ - delay;
        if (t <= 0) continue;
        // Two fountains from the lower corners, aimed up and inwards.
        const bool left = (i & 1) == 0;
        const float x0 = r.x + r.width * (left ? 0.08f : 0.92f);
        const float speed = r.height * (0.95f + 0.5f * Hash(n, 2));
        const float angle = (left ? 1.0f : -1.0f) * (0.12f + 0.45f * Hash(n, 3));
        const float vx = std::sin(angle) * speed;
        const float vy = std::cos(angle) * speed;
        // Paper drags: the fall slows to a flutter.
        const float drag = 1.6f;
        // Effective travel time under drag. It levels off at 1 / 1.6 = 0.625 seconds, so sideways
        // travel never exceeds 0.625 * vx.
        const float k = (1.0f - std::exp(-drag * t)) / drag;
        const float sway = std::sin(t * (4.0f + 3.0f * Hash(n, 4)) + Hash(n, 5) * 6.28f) * r.width * 0.02f;
        const float x = x0 + vx * k + sway;
        const float y = r.y + vy * k - gravity * (t - k) / drag;
        if (y < r.y - pieceSize.x) continue;
        // Tumbling shows as the piece narrowing and widening.
        const float flip = std::abs(std::cos(t * (5.0f + 5.0f * Hash(n, 6)) + Hash(n, 7) * 3.0f));
        const float w = pieceSize.x * (0.6f + 0.4f * Hash(n, 8));
        // The factor runs from 0.3 to 1, so a piece seen edge-on still has some height.
        const float h = pieceSize.y * (0.3f + 0.7f * flip);
        // Uses the shared time_, not t, so all pieces fade together over the last 0.6 seconds:
        // from 3.4 to 4 by default.
        const float fade = std::clamp((duration - time_) / 0.6f, 0.0f, 1.0f);
        pb::UiQuad quad;
        quad.rect = ctx.toScreen.Apply(pb::RectF{x - w * 0.5f, y - h * 0.5f, w, h});
        quad.color = colors[n % colors.size()] * glm::vec4(1, 1, 1, fade) * color;
        quad.sprite = "rounded";
        quad.cornerRadius = 3.0f * ctx.pixelsPerUnit();
        ctx.painter.DrawQuad(quad);
    }
}

} // namespace game
