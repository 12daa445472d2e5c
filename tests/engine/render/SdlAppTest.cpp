// The SDL app's event pump, fed with synthetic SDL events.
#include "GlFixture.h"

#include <SDL.h>
#include <cstring>

namespace pb {
namespace {

// Pushes hand-made events into SDL's queue and checks what PollEvents turns them into. The helpers
// only queue events, so a test can build up a whole gesture and read it back with a single poll.
class SdlAppTest : public test::GlTest {
  protected:
    void SetUp() override {
        GlTest::SetUp();
        if (IsSkipped()) return;
        app_.PollEvents(); // whatever opening the window queued
        size_ = app_.drawableSize();
    }
    // Motion and button events keep their position in different members of SDL's event union, so
    // the right one has to be filled. Coordinates are window units counted from the top left.
    void Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        SDL_PushEvent(&e);
    }
    // SDL gives finger positions as fractions of the window, from 0 to 1, with y counted from the
    // top.
    void Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        SDL_PushEvent(&e);
    }
    void Key(SDL_Keycode key) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }
    glm::ivec2 size_{0};
};

TEST_F(SdlAppTest, MouseIsTouchZeroInDrawablePixelsFromTheBottom) {
    Mouse(SDL_MOUSEMOTION, 10, 10); // hovering is not a touch
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
    Mouse(SDL_MOUSEMOTION, 130, 180);
    Mouse(SDL_MOUSEBUTTONUP, 130, 180);
    const PlatformEvents ev = app_.PollEvents();
    // The hover adds nothing, which leaves the press, the drag and the release.
    ASSERT_EQ(ev.touches.size(), 3u);
    EXPECT_EQ(ev.touches[0].phase, TouchEvent::Phase::Down);
    EXPECT_EQ(ev.touches[0].id, 0);
    EXPECT_TRUE(ev.touches[0].mouse);
    const glm::vec2 scale = glm::vec2(size_) / glm::vec2(app_.windowSize());
    // The y axis is flipped and then scaled: in a window 960 high, y = 200 from the top becomes
    // 760 from the bottom.
    EXPECT_EQ(ev.touches[0].position, glm::vec2(100 * scale.x, (float(app_.windowSize().y) - 200) * scale.y));
    EXPECT_EQ(ev.touches[1].phase, TouchEvent::Phase::Move);
    EXPECT_EQ(ev.touches[1].delta, glm::vec2(30 * scale.x, 20 * scale.y)) << "dragging up is +y";
    EXPECT_EQ(ev.touches[2].phase, TouchEvent::Phase::Up);
}

TEST_F(SdlAppTest, MouseEventsMadeUpFromFingersAreIgnored) {
    // SDL can send mouse events that mirror a finger, marked with this id. Taking them as well
    // would report the same touch twice.
    Mouse(SDL_MOUSEBUTTONDOWN, 50, 50, SDL_TOUCH_MOUSEID);
    Mouse(SDL_MOUSEBUTTONUP, 50, 50, SDL_TOUCH_MOUSEID);
    EXPECT_TRUE(app_.PollEvents().touches.empty());
}

TEST_F(SdlAppTest, FingersTakeTouchesZeroAndOneAndAThirdIsIgnored) {
    Finger(SDL_FINGERDOWN, 77, 0.25f, 0.5f);
    Finger(SDL_FINGERDOWN, 88, 0.75f, 0.25f);
    Finger(SDL_FINGERDOWN, 99, 0.5f, 0.5f);
    Finger(SDL_FINGERMOTION, 99, 0.6f, 0.5f);
    Finger(SDL_FINGERMOTION, 88, 0.75f, 0.5f);
    Finger(SDL_FINGERUP, 77, 0.25f, 0.5f);
    Finger(SDL_FINGERDOWN, 55, 0.1f, 0.1f); // reuses the freed touch 0
    const PlatformEvents ev = app_.PollEvents();
    // Seven events go in and five come out: the press and the move of finger 99 are dropped while
    // both touches are taken.
    ASSERT_EQ(ev.touches.size(), 5u);
    EXPECT_EQ(ev.touches[0].id, 0);
    EXPECT_EQ(ev.touches[0].position, glm::vec2(0.25f * float(size_.x), 0.5f * float(size_.y)));
    EXPECT_FALSE(ev.touches[0].mouse);
    EXPECT_EQ(ev.touches[1].id, 1);
    EXPECT_EQ(ev.touches[1].position.y, 0.75f * float(size_.y)) << "finger y counts down from the top";
    EXPECT_EQ(ev.touches[2].id, 1);
    EXPECT_EQ(ev.touches[2].phase, TouchEvent::Phase::Move);
    // The finger goes from 0.25 to 0.5 of the way down, so measured from the bottom it moves by a
    // quarter of the height, downwards.
    EXPECT_EQ(ev.touches[2].delta, glm::vec2(0, -0.25f * float(size_.y)));
    EXPECT_EQ(ev.touches[3].phase, TouchEvent::Phase::Up);
    EXPECT_EQ(ev.touches[3].id, 0);
    EXPECT_EQ(ev.touches[4].phase, TouchEvent::Phase::Down);
    // Finger 55 gets id 0 because lifting finger 77 freed it, while finger 88 keeps id 1.
    EXPECT_EQ(ev.touches[4].id, 0);
}

TEST_F(SdlAppTest, LosingFocusReleasesHeldTouches) {
    Mouse(SDL_MOUSEBUTTONDOWN, 100, 100);
    Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    const PlatformEvents ev = app_.PollEvents();
    EXPECT_TRUE(ev.focusLost);
    int ups = 0;
    for (const auto& t : ev.touches)
        ups += t.phase == TouchEvent::Phase::Up;
    // One release for the mouse and one for the finger, though neither sent its own.
    EXPECT_EQ(ups, 2);
    // The real release comes after the touch has already been ended, so it must not be reported
    // again.
    Mouse(SDL_MOUSEBUTTONUP, 100, 100);
    EXPECT_TRUE(app_.PollEvents().touches.empty()) << "no second release";
}

TEST_F(SdlAppTest, KeysBackAndQuit) {
    Key(SDLK_ESCAPE);
    Key(SDLK_BACKSPACE);
    Key(SDLK_RETURN);
    Key(SDLK_a); // letters arrive as text, not keys
    PlatformEvents ev = app_.PollEvents();
    EXPECT_TRUE(ev.back);
    EXPECT_EQ(ev.keys, (std::vector<KeyCode>{KeyCode::Backspace, KeyCode::Enter}));
    EXPECT_FALSE(ev.quit);
    // Android's back button arrives as this key and has to do the same as Escape.
    Key(SDLK_AC_BACK);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    ev = app_.PollEvents();
    EXPECT_TRUE(ev.back);
    EXPECT_TRUE(ev.quit);
}

TEST_F(SdlAppTest, TypedTextArrivesOnlyWhileTextInputIsOn) {
    auto type = [](const char* utf8) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // The event starts zeroed and the last byte is left alone, so the text stays terminated
        // even if it fills the buffer.
        std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
        SDL_PushEvent(&e);
    };
    type("x");
    // Text typed while input is off is dropped for good: "x" does not turn up in the later poll.
    EXPECT_EQ(app_.PollEvents().text, "");
    app_.SetTextInput(true);
    type("Ro");
    type("\xC5\xBE");
    // Pieces typed between two polls are joined in order, and the two-byte UTF-8 character comes
    // through whole.
    EXPECT_EQ(app_.PollEvents().text, "Ro\xC5\xBE");
    app_.SetTextInput(false);
    type("y");
    EXPECT_EQ(app_.PollEvents().text, "");
}

TEST_F(SdlAppTest, ReportsSizesAndHasAGlContext) {
    const PlatformEvents ev = app_.PollEvents();
    EXPECT_EQ(ev.windowSize, glm::ivec2(540, 960));
    // On a high-density display the drawable has more pixels than the window has units, so only a
    // lower bound is checked.
    EXPECT_GE(ev.drawableSize.x, 540);
    EXPECT_NE(SDL_GL_GetCurrentContext(), nullptr);
    EXPECT_STRNE(app_.videoDriver(), "none");
}

TEST(SdlAppLanguage, ComesFromTheSystemLocaleWithItsRegion) {
    const char* oldLang = std::getenv("LANG");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv.
    const std::string saved = oldLang ? oldLang : "";
    setenv("LANG", "de_DE.UTF-8", 1);
    ASSERT_FALSE(SdlApp::PreferredLocales().empty());
    EXPECT_EQ(SdlApp::PreferredLocales().front(), "de-DE");
    setenv("LANG", "pt_BR", 1);
    // This value has no encoding suffix, so both forms of LANG must give the language and region
    // joined by a hyphen.
    ASSERT_FALSE(SdlApp::PreferredLocales().empty());
    EXPECT_EQ(SdlApp::PreferredLocales().front(), "pt-BR");
    // The environment belongs to the whole process, so it is put back for later tests. A variable
    // that was not set is removed rather than left empty.
    if (oldLang)
        setenv("LANG", saved.c_str(), 1);
    else
        unsetenv("LANG");
}

} // namespace
} // namespace pb
