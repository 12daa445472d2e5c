// Every screen of the game, in every shipped language, at a small phone, a large phone and a
// squarer tablet-like window: no two visible widgets may lie over each other, except a widget
// over its own children (text inside its own button, an icon on its card) and the few
// layerings listed below on purpose; no text overflows its box at the real fonts' widths; and
// no visible text is left in English because the catalogs do not know it.
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiRenderBridge.h"
#include "engine/ui/UiText.h"
#include "engine/core/Translate.h"
#include "game/core/GameC.h"
#include "game/core/Localization.h"
#include "game/flow/MenuUI.h"
#include "game/flow/UIForm.h"
#include "game/screens/AnimatedStarsUIControl.h"
#include "game/screens/ConsentDialogUI.h"
#include "game/screens/MetaForm.h"
#include "game/screens/SettingsUI.h"
#include "game/screens/Tutor3.h"
#include "game/screens/WinForm.h"
#include "game/services/AdOverlay.h"
#include "tests/game/FullGameWorld.h"

#include <cctype>
#include <functional>
#include <memory>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using pb::GameObject;
using pb::RectF;

/// Layerings that are the design: a widget whose path contains `a` may lie over one whose
/// path contains `b` (either way round); with `picturesOnly`, not over a text of `b`.
struct Allowed {
    const char* a;
    const char* b;
    bool picturesOnly;
    const char* why;
};
const Allowed kAllowed[] = {
    {"/Stars/", "/StarsBack/", false, "the won stars are drawn into their empty slots"},
    {"MetaForm/Hand", "MetaForm/FastBuy", true, "the buy hint touches the button it points at"},
    {"MetaForm/TutorHand", "MetaForm/Play", true, "the tutorial's hand touches the button it points at"},
    {"ProgressBar/Badge", "ProgressBar/Track", true, "the level badge caps the bar's end"},
    {"ProgressBar/Badge", "ProgressBar/Backing", true, "the level badge caps the bar's end"},
    {"ProgressBar/Track/", "ProgressBar/Track/Fill", false, "the points are written on the bar"},
    {"/Locked", "/ShopRow#", false, "a locked shop row is veiled by its lock"},
    {"ChestRoomForm/Rays", "ChestRoomForm/", false, "the sunburst shines behind the whole room"},
    {"Prize/Coin", "Prize/Skin", false, "a prize is coins or a skin, never both"},
};

/// "Form/Card/Title"; a copy among same-named siblings gets its place ("ShopRow#2").
std::string PathOf(const GameObject& g) {
    std::string path;
    for (const GameObject* p = &g; p; p = p->parent()) {
        std::string name = p->name();
        if (const GameObject* up = p->parent()) {
            int index = 0, same = 0;
            for (const auto& c : up->children()) {
                if (c.get() == p) index = same;
                if (c->name() == p->name()) ++same;
            }
            if (same > 1) name += "#" + std::to_string(index);
        }
        path = path.empty() ? name : name + "/" + path;
    }
    return path;
}

std::string Describe(const RectF& r) {
    return "(" + std::to_string(int(r.x)) + "," + std::to_string(int(r.y)) + " " + std::to_string(int(r.width)) + "x" +
           std::to_string(int(r.height)) + ")";
}

bool IsAncestor(const GameObject& a, const GameObject& b) {
    for (const GameObject* p = b.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

const GameObject* NearestButton(const GameObject& g) {
    for (const GameObject* p = &g; p; p = p->parent())
        if (p->GetComponent<pb::Button>()) return p;
    return nullptr;
}

struct Widget {
    const GameObject* object;
    std::string path;
    RectF rect; // screen pixels, clipped to any scroll view around it
    bool text = false;
    bool plainImage = false; // an image that is no button: a backing for what lies on it
    const pb::Canvas* canvas = nullptr;
    size_t order = 0; // drawing order within the canvas
};

const pb::Canvas* CanvasOf(const GameObject& g) {
    for (const GameObject* p = &g; p; p = p->parent())
        if (const auto* c = p->GetComponent<pb::Canvas>()) return c;
    return nullptr;
}

bool Contains(const RectF& outer, const RectF& inner) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f && inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}

float Area(const RectF& r) { return r.width * r.height; }

/// What a player sees of `root`: images that show colour and texts that show words, each with
/// its rectangle on screen. Full-screen backdrops (dims, the ad's screen) are left out: they
/// lie under everything by design.
void Collect(const GameObject& root, glm::vec2 screen, std::vector<Widget>& out, RectF clip) {
    if (!root.activeInHierarchy()) return;
    RectF childClip = clip;
    // What lies outside a scroll view's viewport is not seen.
    if (root.GetComponent<pb::ScrollRect>())
        if (const auto* r = root.GetComponent<pb::UiRect>()) childClip = clip.Intersect(r->screenRect());
    if (const auto* r = root.GetComponent<pb::UiRect>()) {
        const auto* image = root.GetComponent<pb::UiImage>();
        const auto* text = root.GetComponent<pb::UiText>();
        const bool seen = (image && image->enabled() && image->color.a > 0.05f) ||
                          (text && text->enabled() && !text->text.empty() && text->color.a > 0.05f);
        const RectF rect = r->screenRect().Intersect(clip);
        const bool backdrop = Area(rect) >= 0.8f * screen.x * screen.y;
        bool known = false;
        for (const Widget& w : out) known = known || w.object == &root;
        if (seen && !backdrop && !known && Area(rect) > 0)
            out.push_back({&root, PathOf(root), rect, text && !text->text.empty(),
                           image && !root.GetComponent<pb::Button>() && !text, CanvasOf(root), out.size()});
    }
    for (const auto& child : root.children()) Collect(*child, screen, out, childClip);
}

bool AllowedPair(const Widget& a, const Widget& b) {
    if (IsAncestor(*a.object, *b.object) || IsAncestor(*b.object, *a.object)) return true;
    const GameObject* ba = NearestButton(*a.object);
    if (ba && ba == NearestButton(*b.object)) return true; // the content of one button
    // A plain picture drawn first under what lies wholly on it is its backing.
    const Widget& first = a.order < b.order ? a : b;
    const Widget& second = a.order < b.order ? b : a;
    if (first.canvas == second.canvas && first.plainImage && Contains(first.rect, second.rect)) return true;
    for (const Allowed& x : kAllowed) {
        const auto match = [&x](const Widget& p, const Widget& q) {
            return p.path.find(x.a) != std::string::npos && q.path.find(x.b) != std::string::npos &&
                   !(x.picturesOnly && q.text);
        };
        if (match(a, b) || match(b, a)) return true;
    }
    return false;
}

/// One screen: what is shown, from the form holder's forms and the panels inside them.
struct Screen {
    const char* name;
    std::function<std::vector<GameObject*>(game::MenuUI&)> shown;
};

GameObject* Obj(const pb::Handle<game::UIForm>& f) { return f ? &f->gameObject() : nullptr; }
template <typename T, typename B> GameObject* Obj(const game::SceneRef<T, B>& f) {
    return f.base() ? &f.base()->gameObject() : nullptr;
}

class LayoutOverlap : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(w.Launch());
        w.Step(3);
        game = game::GameC::Instance();
        ASSERT_NE(game, nullptr);
        menu = game->MenuUI();
        ASSERT_NE(menu, nullptr);
        ui = w.world->GetSystem<pb::UiSystem>();
        // Widths from the real fonts: a translation's length is what this test is about.
        measurer = std::make_unique<pb::RenderUiPainter>(*w.world);
        ui->SetTextMeasurer(measurer.get());
    }
    void TearDown() override {
        if (ui) ui->SetTextMeasurer(nullptr);
        pb::SetCatalog(nullptr);
    }

    /// Every form off, then `shown` on (with the coin counter and the settings corner, which
    /// stay over every screen, and the ad banner at the foot of it).
    std::vector<GameObject*> Show(const std::vector<GameObject*>& shown) {
        for (GameObject* f : {Obj(menu->StartForm), Obj(menu->WinForm), Obj(menu->LoseForm), Obj(menu->Tutorial),
                              Obj(menu->StageProgress), Obj(menu->StageDemoForm), Obj(menu->ChestRoom),
                              Obj(menu->ShopForm), Obj(menu->ShopFormTwo), Obj(menu->MetaForm), Obj(menu->MetaFormTwo),
                              Obj(menu->PlaneForm), Obj(menu->MargePanel), Obj(menu->DevPanel), Obj(menu->RateUs)})
            if (f) f->SetActive(false);
        if (auto* dialog = w.world->FindComponent<game::ConsentDialogUI>(true))
            if (GameObject* panel = dialog->panel.Get()) panel->SetActive(false);
        // What the last screen opened inside a form (a panel, a hand) closes again.
        for (GameObject* g : opened_) g->SetActive(false);
        opened_.clear();
        std::vector<GameObject*> roots;
        for (GameObject* g : shown)
            if (g) {
                for (GameObject* p = g; p; p = p->parent())
                    if (!p->activeSelf()) {
                        p->SetActive(true);
                        opened_.push_back(p);
                    }
                roots.push_back(g);
            }
        if (GameObject* coins = Obj(menu->CoinsForm)) {
            coins->SetActive(true);
            roots.push_back(coins);
        }
        if (game::SettingsUI* corner = menu->settingsUI.Get()) roots.push_back(&corner->gameObject());
        if (auto* ads = w.world->FindComponent<game::AdOverlay>(true)) {
            if (GameObject* banner = w.world->Find(ads->gameObject().name() + "/Banner")) banner->SetActive(true);
            roots.push_back(&ads->gameObject());
        }
        return roots;
    }

    std::vector<std::string> Overlaps(const std::vector<GameObject*>& roots, glm::vec2 screen) {
        ui->SetScreenSize(screen);
        ui->Layout();
        std::vector<Widget> widgets;
        const RectF all{0, 0, screen.x, screen.y};
        // Each canvas in drawing order, so `order` is the order things are painted.
        for (GameObject* r : roots) Collect(*r, screen, widgets, all);
        std::vector<std::string> found;
        for (size_t i = 0; i < widgets.size(); ++i)
            for (size_t j = i + 1; j < widgets.size(); ++j) {
                const RectF o = widgets[i].rect.Intersect(widgets[j].rect);
                // A pixel's touch at an edge is no overlap.
                if (o.width < 1.5f || o.height < 1.5f || AllowedPair(widgets[i], widgets[j])) continue;
                found.push_back(widgets[i].path + " " + Describe(widgets[i].rect) + "  over  " + widgets[j].path + " " +
                                Describe(widgets[j].rect));
            }
        return found;
    }

    /// Texts that overflow their box, and (in a translated language) words the catalog does
    /// not know, so the player would read them in English.
    std::vector<std::string> TextProblems(const std::vector<GameObject*>& roots, glm::vec2 screen) {
        std::vector<Widget> widgets;
        for (GameObject* r : roots) Collect(*r, screen, widgets, RectF{0, 0, screen.x, screen.y});
        std::vector<std::string> found;
        const pb::Catalog* catalog = pb::CurrentCatalog();
        for (const Widget& wd : widgets) {
            if (!wd.text) continue;
            auto* text = const_cast<pb::UiText*>(wd.object->GetComponent<pb::UiText>());
            const pb::RectF box = wd.object->GetComponent<pb::UiRect>()->rect();
            if (!text->Layout({box.width, box.height}, *measurer).fits)
                found.push_back(wd.path + " '" + text->shown() + "' overflows its box " + Describe(box));
            if (catalog && text->translate && HasWords(text->text) && !catalog->Find("", text->text))
                found.push_back(wd.path + " '" + text->text + "' is not in the catalog");
        }
        return found;
    }

    /// Two letters in a row: numbers, glyphs and "x2" read the same in every language.
    static bool HasWords(const std::string& s) {
        for (size_t i = 0; i + 1 < s.size(); ++i)
            if (std::isalpha((unsigned char)s[i]) && std::isalpha((unsigned char)s[i + 1])) return true;
        return false;
    }

    std::unique_ptr<pb::RenderUiPainter> measurer;
    std::vector<GameObject*> opened_;
    fullgame::FullGameWorld w;
    game::GameC* game = nullptr;
    game::MenuUI* menu = nullptr;
    pb::UiSystem* ui = nullptr;
};

TEST_F(LayoutOverlap, NoScreenLaysWidgetsOverEachOther) {
    game::MetaForm* garden = menu->MetaForm.Get();
    ASSERT_NE(garden, nullptr);
    const auto open = [](const pb::Handle<GameObject>& h) { return h ? h.Get() : nullptr; };
    const Screen screens[] = {
        {"level", [](game::MenuUI& m) { return std::vector<GameObject*>{Obj(m.PlaneForm)}; }},
        {"win", [](game::MenuUI& m) {
             auto* win = static_cast<game::WinForm*>(m.WinForm.Get());
             std::vector<GameObject*> v{Obj(m.WinForm)};
             if (win && win->Stars) v.push_back(&win->Stars->gameObject());
             if (win) v.push_back(win->StarsBack.Get());
             if (win) v.push_back(win->RewardCoins.Get());
             if (win) v.push_back(win->RewardKey.Get());
             // The next star's line at its widest: three-figure counts, the longer wording.
             if (win && win->NextStar) {
                 const std::string two = game::NextStarLine(101, 120, {0.75f, 0.85f, 0.95f});
                 const std::string three = game::NextStarLine(108, 120, {0.75f, 0.85f, 0.95f});
                 win->NextStar->text = two.size() > three.size() ? two : three;
                 v.push_back(&win->NextStar->gameObject());
             }
             return v;
         }},
        {"lose", [](game::MenuUI& m) { return std::vector<GameObject*>{Obj(m.LoseForm)}; }},
        {"garden", [](game::MenuUI& m) { return std::vector<GameObject*>{Obj(m.MetaForm), Obj(m.StageDemoForm)}; }},
        {"garden tutorial, buy", [garden, open](game::MenuUI& m) {
             const game::Tutor3* t = game::Tutor3::Instance();
             return std::vector<GameObject*>{Obj(m.MetaForm), Obj(m.StageDemoForm), open(garden->_handAnim),
                                             t ? t->_off.Get() : nullptr};
         }},
        {"garden tutorial, play", [garden](game::MenuUI& m) {
             const game::Tutor3* t = game::Tutor3::Instance();
             (void)garden;
             return std::vector<GameObject*>{Obj(m.MetaForm), Obj(m.StageDemoForm), t ? t->_anim.Get() : nullptr,
                                             t ? t->_off.Get() : nullptr};
         }},
        {"welcome back", [garden, open](game::MenuUI& m) {
             return std::vector<GameObject*>{open(garden->DalyForm), Obj(m.StageDemoForm)};
         }},
        {"watering offer", [garden, open](game::MenuUI& m) {
             return std::vector<GameObject*>{open(garden->WateringForm), Obj(m.StageDemoForm)};
         }},
        {"new garden level", [garden, open](game::MenuUI& m) {
             return std::vector<GameObject*>{open(garden->NewLevelPanel), Obj(m.StageDemoForm)};
         }},
        {"shop", [](game::MenuUI& m) { return std::vector<GameObject*>{Obj(m.ShopForm)}; }},
        {"merge panel", [](game::MenuUI& m) { return std::vector<GameObject*>{Obj(m.MargePanel)}; }},
        {"chest room", [](game::MenuUI& m) { return std::vector<GameObject*>{Obj(m.ChestRoom)}; }},
        {"rate us", [](game::MenuUI& m) { return std::vector<GameObject*>{Obj(m.RateUs)}; }},
        {"developer panel", [](game::MenuUI& m) { return std::vector<GameObject*>{Obj(m.DevPanel)}; }},
        // The game starts behind the terms of service, which stay up until accepted.
        {"terms of service", [this](game::MenuUI&) {
             auto* dialog = w.world->FindComponent<game::ConsentDialogUI>(true);
             return std::vector<GameObject*>{dialog ? dialog->panel.Get() : nullptr};
         }},
        {"settings open", [](game::MenuUI& m) {
             game::SettingsUI* s = m.settingsUI.Get();
             std::vector<GameObject*> v{Obj(m.PlaneForm)};
             if (s && s->sound) v.push_back(&s->sound->gameObject());
             if (s && s->vibration) v.push_back(&s->vibration->gameObject());
             return v;
         }},
    };
    for (const game::ShippedLanguage& language : game::ShippedLanguages())
    for (const glm::vec2 size : {glm::vec2(540, 960), glm::vec2(1080, 1920), glm::vec2(1080, 1350)})
        for (const Screen& s : screens) {
            ASSERT_TRUE(game::ShowLanguage(language.code)) << language.code;
            SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)) +
                         " in " + language.code);
            const std::vector<GameObject*> roots = Show(s.shown(*menu));
            ui->SetScreenSize(size);
            w.Step(2); // the self-sizing grids size their cells in Update
            if (std::string(s.name) == "settings open")
                if (game::SettingsUI* corner = menu->settingsUI.Get())
                    for (pb::UiImage* i : {corner->sound.Get(), corner->vibration.Get()})
                        if (i) i->color.a = 1;
            const std::vector<std::string> overlaps = Overlaps(roots, size);
            EXPECT_TRUE(overlaps.empty()) << [&] {
                std::string all;
                for (const std::string& o : overlaps) all += "\n  " + o;
                return all;
            }();
            const std::vector<std::string> texts = TextProblems(roots, size);
            EXPECT_TRUE(texts.empty()) << [&] {
                std::string all;
                for (const std::string& o : texts) all += "\n  " + o;
                return all + "\n(new texts: ./scripts/po-extract.sh, then translate them in po/*.po; docs/languages.md)";
            }();
        }
}

} // namespace
