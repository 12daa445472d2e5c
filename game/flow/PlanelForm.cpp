/*
 * Runs the overlay of a ball level and the flight of its collected keys. ShowInternal resets the
 * counters, rebuilds the pack bar from the save record and listens for Key::OnCollect. A collected
 * key then passes through a chain of routines: it drops, flies to the strip, pops an icon in and
 * is counted, after which the strip shrinks away. keysInFlight_ ties the two ends together:
 * DoColect raises it, and either OnKeyShown or HideInternal settles it.
 */
#include "game/flow/PlanelForm.h"
#include "engine/core/Translate.h"

#include "engine/core/Log.h"
#include "engine/data/Templates.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/core/GameC.h"
#include "game/flow/EndOfGame.h"
#include "game/levels/BallGameScene.h"
#include "game/levels/Key.h"
#include "game/levels/LevelNumbersFlowers.h"
#include "game/core/GameServices.h"

#include <algorithm>

namespace game {

namespace {

void Save() {
    if (GameC* game = GameC::Instance()) game->SaveLoadSystem().Save();
}

int CurrentLevel() {
    GameC* game = GameC::Instance();
    return game ? game->Level() : 1;
}

void SetShown(const pb::Handle<pb::Button>& button, bool shown) {
    if (pb::Button* b = button.Get()) b->gameObject().SetActive(shown);
}

void SetScale(pb::GameObject& object, float s) { object.transform().SetLocalScale(glm::vec3(s, s, 1.0f)); }

pb::Camera* LevelCamera() {
    GameC* game = GameC::Instance();
    BallGameScene* scene = game ? game->BallGameScene.Get() : nullptr;
    return scene ? scene->SceneCamera.Get() : nullptr;
}

/// Where an icon of the strip sits on screen, also while it is hidden and so not laid out:
/// its placement inside its parent's rect, mapped the way the parent is drawn.
glm::vec2 IconScreenPoint(pb::GameObject& icon) {
    auto* rect = icon.GetComponent<pb::UiRect>();
    if (!rect) return glm::vec2(0.0f);
    // A visible icon with a laid-out rect can answer for itself; only a hidden one needs the
    // calculation through its parent.
    if (icon.activeInHierarchy() && rect->rect().width > 0) return rect->screenRect().center();
    pb::GameObject* parent = icon.parent();
    auto* parentRect = parent ? parent->GetComponent<pb::UiRect>() : nullptr;
    if (!parentRect || parentRect->rect().width <= 0) return rect->screenRect().center();
    const pb::RectF layout = parentRect->rect();
    const pb::RectF screen = parentRect->screenRect();
    const glm::vec2 scale = screen.size() / layout.size();
    // Scales the icon's offset from the parent's layout corner to screen size. With a layout 200
    // wide drawn 100 wide, the scale is 0.5, and an icon centred 50 from the corner lands 25 from
    // the screen corner.
    return screen.min() + (rect->PlaceIn(layout).center() - layout.min()) * scale;
}

} // namespace

void Picture::ApplyTo(pb::UiImage& image) const {
    image.sprite = sprite;
    image.color = color;
    // An empty glyph leaves the child's present text alone instead of clearing it.
    if (glyph.empty()) return;
    for (const auto& child : image.gameObject().children())
        if (auto* text = child->GetComponent<pb::UiText>()) {
            text->text = glyph;
            return;
        }
}

void PlanelForm::InitInternal() { UIForm::InitInternal(); }

void PlanelForm::ShowInternal() {
    keysInFlight_ = 0;
    keysThisLevel = 0;
    gameObject().SetActive(true);
    if (pb::GameObject* strip = keysPanel.Get()) {
        strip->SetActive(false);
        SetScale(*strip, 1);
    }
    // The two lists are filled in pairs by RebuildBar, so one index names the back and the front
    // of the same cell.
    for (size_t i = 0; i < bgElements.size(); ++i) {
        pb::UiImage* cell = bgElements[i].Get();
        if (!cell) continue;
        world().Destroy(&cell->gameObject());
        if (i < activeElements.size())
            if (pb::UiImage* front = activeElements[i].Get()) world().Destroy(&front->gameObject());
    }
    bgElements.clear();
    activeElements.clear();
    EndOffGame = true;
    if (pb::UiText* label = level.Get()) {
        // Translated here with its number, so the label shows it as it is.
        label->translate = false;
        label->text = pb::TrFormat("LEVEL {}", CurrentLevel());
    }
    // Dropping any earlier subscription first keeps a second show without a hide between from
    // handling each key twice.
    Key::OnCollect.UnsubscribeOwner(this);
    Key::OnCollect.Subscribe([this](Key& key) { DoColect(key); }, this);
    // RebuildBar appends to the cell lists, so it must come after they are cleared.
    RebuildBar();
    ShowHeldKeys();
    SetShown(HomeBtn, true);
    SetShown(RestartBtn, false);
}

void PlanelForm::HideInternal() {
    // A key still flying when the level ends was collected all the same: count it now, since
    // hiding the panel ends the flight before its pop-in would have counted it.
    for (; keysInFlight_ > 0; --keysInFlight_) CountKey();
    gameObject().SetActive(false);
    Key::OnCollect.UnsubscribeOwner(this);
}

// The key notice is class-wide: a panel that goes away with its world must leave it.
void PlanelForm::OnDestroy() { Key::OnCollect.UnsubscribeOwner(this); }

// Number of levels in the pack that a table entry belongs to. A missing table or an entry out of
// range counts as a pack of one.
int PlanelForm::PackSize(int entry) const {
    if (!levelNumbersFlowers || entry < 0 || static_cast<size_t>(entry) >= levelNumbersFlowers->Levels.size()) return 1;
    return levelNumbersFlowers->Levels[static_cast<size_t>(entry)].StagesPucks;
}

void PlanelForm::RebuildBar() {
    const int current = CurrentLevel();
    const int cells = current <= kLastTableLevel ? PackSize(current) : 1;
    pb::GameObject* back = StageBg.Get();
    pb::GameObject* front = StageActive.Get();
    if (!back || !front || bgElement.empty() || activeElement.empty()) return;
    for (int c = 0; c < cells; ++c) {
        pb::GameObject* b = pb::Instantiate(world(), bgElement, back, back->transform().position());
        pb::GameObject* f = pb::Instantiate(world(), activeElement, front, front->transform().position());
        // An entry is added even when a cell could not be made, so both lists keep the same length
        // and indexes.
        bgElements.emplace_back(b ? b->GetComponent<pb::UiImage>() : nullptr);
        activeElements.emplace_back(f ? f->GetComponent<pb::UiImage>() : nullptr);
    }
    const SaveLoadData* record = Record();
    const int won = record ? record->PuckLevelsComplite : 0;
    for (int c = 0; c < cells; ++c) {
        pb::UiImage* cell = activeElements[static_cast<size_t>(c)].Get();
        if (!cell) continue;
        // With 5 cells and 2 levels won, cells 0 and 1 get activeSprite, cell 2 gets
        // nextLevelSprite, and cells 3 and 4 get bgSprite.
        const Picture& look = c < won ? activeSprite : c == won ? nextLevelSprite : bgSprite;
        look.ApplyTo(*cell);
    }
}

void PlanelForm::ShowHeldKeys() {
    for (auto& icon : keys)
        if (pb::GameObject* g = icon.Get()) g->SetActive(false);
    const SaveLoadData* record = Record();
    const int held = record ? record->currentActiveKeys : 0;
    for (int i = 0; i < held && static_cast<size_t>(i) < keys.size(); ++i)
        if (pb::GameObject* g = keys[static_cast<size_t>(i)].Get()) {
            g->SetActive(true);
            SetScale(*g, 1);
        }
    // Takes the saved count itself, even if the strip has fewer icons than that.
    activeKeys = held;
}

void PlanelForm::OnStartLevel() {
    SetShown(HomeBtn, false);
    SetShown(RestartBtn, true);
}

bool PlanelForm::OnShowChestRoom() const {
    const SaveLoadData* record = Record();
    return record && record->currentActiveKeys > 2;
}

// True when the pack is over. At level 6 after a win, last is 5 and next is 6: if entry 5 has size
// 3, a count of 3 or more ends the pack. A next pack of size 1 ends it too, but only once
// EndOffGame has been cleared since the panel was shown.
bool PlanelForm::CheckFinishLevelsStack() const {
    const SaveLoadData* record = Record();
    const int won = record ? record->PuckLevelsComplite : 0;
    const int current = CurrentLevel();
    // After a win the level number already names the next level: `last` is the one just won.
    const int last = current <= kLastTableLevel ? current - 1 : 1;
    const int next = current <= kLastTableLevel ? current : 2;
    // Reaching or passing the size: a count carried over from a pack of another size (a skip,
    // the levels past the table) must end its pack too rather than grow for ever.
    return won >= PackSize(last) || (PackSize(next) == 1 && !EndOffGame);
}

void PlanelForm::RestartLevel() { StartEndOfGame(EndParam::Restart); }

void PlanelForm::ReturnHome() { StartEndOfGame(EndParam::Home); }

void PlanelForm::DoColect(Key& key) {
    if (pb::GameObject* strip = keysPanel.Get()) strip->SetActive(true);
    std::vector<pb::BoxCollider*> volumes;
    key.gameObject().GetComponentsInChildren(volumes, true);
    // With its triggers off, the key cannot set off another trigger contact while it flies.
    for (pb::BoxCollider* volume : volumes)
        if (volume->isTrigger()) volume->SetEnabled(false);
    gameObject().SetActive(true);
    // Counted as in flight before the routine starts, so a hide at any moment of the flight still
    // credits the key.
    ++keysInFlight_;
    ++keysThisLevel;
    const glm::vec3 start = key.transform().localPosition();
    StartRoutine(MoveKeyToDown(pb::Handle<Key>(&key), start, start + glm::vec3(0, -3, 0)));
}

pb::Routine PlanelForm::MoveKeyToDown(pb::Handle<Key> key, glm::vec3 start, glm::vec3 end) {
    float t = 0;
    for (;;) {
        Key* k = key.Get();
        // If the key is gone the chain stops here, leaving its count in keysInFlight_ for
        // HideInternal to settle.
        if (!k) co_return;
        // The factor 1.2 ends the drop at t = 0.83, and the key then rests until t reaches 1. The
        // position is set before the exit test, so the end point is always reached.
        k->transform().SetLocalPosition(start + (end - start) * std::clamp(1.2f * t, 0.0f, 1.0f));
        if (t >= 1) break;
        co_await pb::NextFrame{};
        t += world().clock().deltaTime();
    }
    StartRoutine(MoveKeyToPlace(key));
}

pb::Routine PlanelForm::MoveKeyToPlace(pb::Handle<Key> key) {
    pb::Camera* cam = LevelCamera();
    Key* k = key.Get();
    if (!cam || !k) co_return;
    const glm::vec3 from = cam->WorldToScreen(k->transform().position());
    glm::vec2 target(from);
    // Every key heads for the second icon, whichever slot it will fill. Without that icon the
    // target stays at the starting point and the key holds its place on screen.
    if (keys.size() > 1)
        if (pb::GameObject* icon = keys[1].Get()) target = IconScreenPoint(*icon);
    float t = 0;
    for (;;) {
        // Camera and key are looked up again each frame, since either may have gone during the
        // wait.
        cam = LevelCamera();
        k = key.Get();
        if (!cam || !k) co_return;
        // Keeping the key's current depth makes the flight a straight line on screen without
        // moving it nearer or farther.
        const float depth = cam->WorldToScreen(k->transform().position()).z;
        const glm::vec2 p = glm::vec2(from) + (target - glm::vec2(from)) * std::clamp(t, 0.0f, 1.0f);
        k->transform().SetPosition(cam->ScreenToWorld(p.x, p.y, depth));
        if (t >= 1) break;
        co_await pb::NextFrame{};
        t += world().clock().deltaTime();
    }
    world().Destroy(&k->gameObject());
    OnKeyArrived();
}

// Pops in the first icon that is still off, whose routine ends in OnKeyShown. With three keys held
// and three icons lit no icon is free, so the strip is put away from here instead.
void PlanelForm::OnKeyArrived() {
    for (auto& icon : keys) {
        pb::GameObject* g = icon.Get();
        // Tests the icon's own switch, which does not depend on whether the strip around it is
        // active.
        if (!g || g->activeSelf()) continue;
        g->SetActive(true);
        SetScale(*g, 0);
        StartRoutine(ShowKey(icon, 0, 1, [this] { OnKeyShown(); }));
        break;
    }
    if (activeKeys == 3) HidePanel();
}

void PlanelForm::OnKeyShown() {
    if (keysInFlight_ > 0) --keysInFlight_;
    CountKey();
    HidePanel();
}

// Adds one key to the panel's count and to the saved one. Each is capped at 3 by its own test: 2
// becomes 3, while 3 stays 3. LevelKey takes the level only when the panel's count rises.
void PlanelForm::CountKey() {
    if (SaveLoadData* record = Record()) {
        if (activeKeys <= 2) {
            ++activeKeys;
            record->LevelKey = record->Level;
        }
        if (record->currentActiveKeys <= 2) {
            ++record->currentActiveKeys;
            Save();
        }
        Save();
    }
}

void PlanelForm::HidePanel() {
    StartRoutine(ShowKey(keysPanel, 1, 0, [this] {
        if (pb::GameObject* strip = keysPanel.Get()) {
            // The scale goes back to 1 once the shrink is over, so the strip is full size when
            // DoColect next activates it.
            SetScale(*strip, 1);
            strip->SetActive(false);
        }
    }));
}

// Scales the target from one size to the other, then calls done. If the target disappears on the
// way, done is not called.
pb::Routine PlanelForm::ShowKey(pb::Handle<pb::GameObject> target, float from, float to, std::function<void()> done) {
    float t = 0;
    for (;;) {
        pb::GameObject* g = target.Get();
        if (!g) co_return;
        // The factor 3 finishes the scaling at t = 0.33, but the routine holds the final size
        // until t reaches 1 and only then calls done.
        SetScale(*g, from + (to - from) * std::clamp(3 * t, 0.0f, 1.0f));
        if (t >= 1) break;
        co_await pb::NextFrame{};
        t += world().clock().deltaTime();
    }
    if (done) done();
}

} // namespace game
