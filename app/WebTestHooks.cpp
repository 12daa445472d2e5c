// What the browser tests ask the running game: where a control is on the screen and what
// the game state is. The tests still press and drag through the browser's own touch
// events; these answers only say where.
#ifdef __EMSCRIPTEN__
#include "app/WebShell.h"

#include "engine/input/InputSystem.h"
#include "engine/data/StorageSystem.h"
#include "engine/platform/HttpHead.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/World.h"
#include "engine/core/Translate.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiText.h"
#include "game/core/GameC.h"
#include "game/core/SaveLoadSystem.h"
#include "game/tools/SolutionPlayer.h"

#include <emscripten/emscripten.h>
#include <fmt/format.h>
#include <glm/glm.hpp>
#include <optional>
#include <string>

namespace {

pb::GameObject* FindActiveNamed(pb::GameObject& g, std::string_view name) {
    if (g.destroyed() || !g.activeInHierarchy()) return nullptr;
    if (g.name() == name) return &g;
    for (const auto& child : g.children())
        if (pb::GameObject* found = FindActiveNamed(*child, name)) return found;
    return nullptr;
}

/// The first active object named like the path's first part, then the rest of the path below it.
pb::GameObject* FindActiveNamed(const pb::World& world, std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    for (const auto& scene : world.scenes())
        for (const auto& root : scene->roots())
            if (pb::GameObject* found = FindActiveNamed(*root, name)) {
                if (slash == std::string_view::npos) return found;
                pb::GameObject* below = found->Find(path.substr(slash + 1));
                return below && below->activeInHierarchy() ? below : nullptr;
            }
    return nullptr;
}

/// A text as a JSON string (UTF-8 passes as it is).
std::string JsonString(std::string_view s) {
    std::string out = "\"";
    for (const char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (static_cast<unsigned char>(c) < 0x20) continue;
        out += c;
    }
    return out + "\"";
}

bool Within(const pb::GameObject* g, std::string_view name) {
    for (; g; g = g->parent())
        if (g->name() == name) return true;
    return false;
}

glm::vec2 Drawable(pb::World& world) {
    if (auto* render = world.GetSystem<pb::RenderSystem>()) return glm::vec2(render->viewportSize());
    return {0, 0};
}

std::string Point(std::optional<glm::vec2> p, glm::vec2 drawable) {
    // Screen points go out with y from the top, as the page measures them.
    if (!p) return "null";
    return fmt::format("[{:.1f},{:.1f}]", p->x, drawable.y - p->y);
}

/// Where the main camera shows a level object ("#name" or "#name/child").
std::optional<glm::vec2> LevelObjectPoint(pb::World& world, const std::string& target) {
    pb::GameObject* level = world.FindWithTag("BallGameScene");
    const pb::Camera* camera = pb::Camera::Main(world);
    if (!level || !camera) return std::nullopt;
    pb::GameObject* object = game::FindLevelObject(*level, target);
    if (!object) return std::nullopt;
    return glm::vec2(camera->WorldToScreen(object->transform().position()));
}

/// The middle of the screen area where a press lands on the UI element named `name`,
/// found by asking the UI's own hit test over a grid, so covered parts do not count.
std::optional<glm::vec2> UiPoint(pb::World& world, std::string_view name) {
    auto* ui = world.GetSystem<pb::UiSystem>();
    if (!ui) return std::nullopt;
    ui->Layout();
    const glm::vec2 size = ui->screenSize();
    constexpr int kSteps = 80;
    glm::vec2 sum(0.0f);
    int hits = 0;
    for (int i = 0; i < kSteps; ++i)
        for (int j = 0; j < kSteps; ++j) {
            const glm::vec2 p((float(i) + 0.5f) * size.x / kSteps, (float(j) + 0.5f) * size.y / kSteps);
            if (pb::UiSystem::Hit hit = ui->HitTest(p); hit && Within(hit.element, name)) {
                sum += p;
                ++hits;
            }
        }
    if (hits == 0) return std::nullopt;
    return sum / float(hits);
}

/// The game's own HTTP HEAD client, asked directly: "head:URL" starts a request with the
/// connection check's 5-second timeout, "head?" answers its status once it came back.
std::string Head(const std::string& q) {
    static pb::HttpHeadClient client;
    static std::optional<int> status;
    if (q.rfind("head:", 0) == 0) {
        status.reset();
        client.Head(q.substr(5), 5.0, [](int s) { status = s; });
        return "true";
    }
    client.Poll();
    return status ? std::to_string(*status) : "null";
}

} // namespace

extern "C" {

/// Answers one question as JSON: "status", "level:#target", "ui:Name", "active:Name/child/path",
/// "text:Name/child/path" (what that label shows, in the player's language), "language" (the
/// catalog shown), "stored" (the saved record), "head:URL" or "head?".
EMSCRIPTEN_KEEPALIVE const char* pinbloom_test_probe(const char* question) {
    static std::string answer;
    pb::World* world = web::ShellWorld();
    const std::string q = question ? question : "";
    if (!world) return answer.assign("null").c_str();
    const glm::vec2 drawable = Drawable(*world);
    if (q == "status") {
        game::GameC* game = game::GameC::Instance();
        const pb::InputSystem* input = world->GetSystem<pb::InputSystem>();
        answer = fmt::format(
            "{{\"level\":{},\"coins\":{},\"inLevel\":{},\"drawable\":[{},{}],\"touches\":{}}}",
            game ? game->Level() : 0, game ? game->Coins() : 0, world->FindWithTag("BallGameScene") ? "true" : "false",
            drawable.x, drawable.y, input ? input->touchCount() : 0);
    } else if (q.rfind("level:", 0) == 0) {
        answer = Point(LevelObjectPoint(*world, q.substr(6)), drawable);
    } else if (q.rfind("ui:", 0) == 0) {
        answer = Point(UiPoint(*world, q.substr(3)), drawable);
    } else if (q.rfind("head", 0) == 0) {
        answer = Head(q);
    } else if (q == "stored") {
        // The record as the store holds it: what a reload reads.
        auto* storage = world->GetSystem<pb::StorageSystem>();
        const std::string text = storage ? storage->store().GetString(game::SaveLoadSystem::DataKey) : "";
        answer = text.empty() ? "null" : text;
    } else if (q.rfind("active:", 0) == 0) {
        answer = FindActiveNamed(*world, q.substr(7)) ? "true" : "false";
    } else if (q.rfind("text:", 0) == 0) {
        const pb::GameObject* g = FindActiveNamed(*world, q.substr(5));
        const pb::UiText* text = g ? g->GetComponent<pb::UiText>() : nullptr;
        answer = text ? JsonString(text->shown()) : "null";
    } else if (q == "language") {
        answer = JsonString(pb::CurrentCatalogCode());
    } else {
        answer = "null";
    }
    return answer.c_str();
}

} // extern "C"
#endif
