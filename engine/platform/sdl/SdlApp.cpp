/*
 * Owns the SDL window and its OpenGL ES 3.0 context, and turns SDL's event queue into one
 * PlatformEvents per PollEvents call. Open acquires video, window and context in that order; Close
 * releases them in reverse and also cleans up after a failed Open. Mouse and finger input both end
 * up as touches in drawable pixels with y up. Which presses are held, and where they were last
 * seen, is kept between calls, so moves carry a delta and a loss of focus can release them.
 */
#include "engine/platform/sdl/SdlApp.h"

#include "engine/core/Language.h"
#include "engine/core/Log.h"

#include <SDL.h>

namespace pb {

SdlApp::~SdlApp() {
    Close();
}

bool SdlApp::Open(const SdlAppDef& def) {
    // With a window already open the new def is ignored and the call still succeeds.
    if (window_) return true;
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            log::Error("SDL: no video ({})", SDL_GetError());
            return false;
        }
        // Close shuts video down only when it was started here; if other code had initialized it,
        // it keeps running.
        ownsVideo_ = true;
    }
    // Phones send the back button as a key instead of closing the app.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The renderer draws into its own target with depth; the window only receives the result.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    // High DPI lets the drawable hold more pixels than the window has points, which is why
    // ToDrawable has to scale.
    Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (def.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    window_ = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, def.width,
                               def.height, flags);
    if (!window_) {
        log::Error("SDL: cannot create the window ({})", SDL_GetError());
        // Called after the log line, so SDL_GetError() still holds the reason. It also undoes the
        // video start, leaving the object ready for another Open.
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        log::Error("SDL: no OpenGL ES 3.0 context ({})", SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    // The swap interval belongs to the current context, so this follows SDL_GL_MakeCurrent. A
    // refusal is only logged, since rendering works without it.
    if (SDL_GL_SetSwapInterval(def.vsync ? 1 : 0) != 0)
        log::Debug("SDL: swap interval not settable ({})", SDL_GetError());
    // Desktop SDL starts with text input on; fields turn it on when they take focus.
    SDL_StopTextInput();
    // Must match SDL's real state, because SetTextInput returns early when the two seem to agree.
    textInput_ = false;
    const glm::ivec2 w = windowSize(), d = drawableSize();
    log::Info("SDL: {} window {}x{}, drawable {}x{}", videoDriver(), w.x, w.y, d.x, d.y);
    return true;
}

// Each handle is cleared once released, so a second call does nothing and a half-finished Open can
// be undone. The context goes before its window, and the window before video.
void SdlApp::Close() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    context_ = nullptr;
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (ownsVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ownsVideo_ = false;
}

glm::ivec2 SdlApp::windowSize() const {
    int w = 0, h = 0;
    // Without a window the size stays 0 x 0, which ToDrawable checks for.
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return {w, h};
}

glm::ivec2 SdlApp::drawableSize() const {
    int w = 0, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

const char* SdlApp::videoDriver() const {
    const char* d = SDL_GetCurrentVideoDriver();
    // SDL returns null while video is not initialized.
    return d ? d : "none";
}

// The flag also gates SDL_TEXTINPUT in PollEvents, so text arriving while it is off is dropped.
void SdlApp::SetTextInput(bool on) {
    if (on == textInput_) return;
    textInput_ = on;
    if (on)
        SDL_StartTextInput();
    else
        SDL_StopTextInput();
}

void SdlApp::SwapBuffers() {
    if (window_) SDL_GL_SwapWindow(window_);
}

// Scales window points to pixels and flips y. In an 800x600 window with a 1600x1200 drawable,
// (200, 150) becomes (200 * 2, (600 - 150) * 2) = (400, 900).
glm::vec2 SdlApp::ToDrawable(float x, float y) const {
    const glm::vec2 w = windowSize(), d = drawableSize();
    // A window without area would divide by zero, so the input is returned as it came.
    if (w.x <= 0 || w.y <= 0) return {x, y};
    return {x * d.x / w.x, (w.y - y) * d.y / w.y};
}

// Maps an SDL finger id to touch 0 or 1; a negative entry marks a free slot. Both slots are
// searched before one is claimed, so a finger keeps its number: when the finger in slot 0 lifts,
// the other stays 1 and the next one down gets 0.
int SdlApp::FingerSlot(long long fingerId, bool claim) {
    for (int i = 0; i < 2; ++i)
        if (fingers_[i] == fingerId) return i;
    if (!claim) return -1;
    for (int i = 0; i < 2; ++i)
        if (fingers_[i] < 0) {
            fingers_[i] = fingerId;
            return i;
        }
    return -1; // a third finger is ignored
}

PlatformEvents SdlApp::PollEvents() {
    PlatformEvents ev;
    const glm::vec2 drawable = drawableSize();
    auto releaseAll = [&] {
        // A press must not stay down forever when the window loses the pointer.
        if (mouseDown_) ev.touches.push_back({TouchEvent::Phase::Up, 0, mouseLast_, {0, 0}, true});
        // With the flag cleared, the real button-up that may follow is ignored, so a press gets
        // one Up. Freeing the finger slots below has the same effect for fingers.
        mouseDown_ = false;
        for (int i = 0; i < 2; ++i)
            if (fingers_[i] >= 0) {
                ev.touches.push_back({TouchEvent::Phase::Up, i, fingerLast_[i], {0, 0}, false});
                fingers_[i] = -1;
            }
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT:
            ev.quit = true;
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            ev.focusLost = true;
            // A focus-lost window event may come as well; the second release then finds nothing
            // held.
            releaseAll();
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            ev.focusGained = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                ev.focusLost = true;
                releaseAll();
            } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                ev.focusGained = true;
            } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                       e.window.event == SDL_WINDOWEVENT_RESIZED) {
                // SDL can send both events for one resize; a flag merges them.
                ev.resized = true;
            }
            break;
        case SDL_KEYDOWN:
            // SDL repeats key-down events while a key is held, so one held Backspace can add
            // several entries.
            switch (e.key.keysym.sym) {
            case SDLK_ESCAPE:
            case SDLK_AC_BACK:
                ev.back = true;
                break;
            case SDLK_BACKSPACE:
                ev.keys.push_back(KeyCode::Backspace);
                break;
            case SDLK_DELETE:
                ev.keys.push_back(KeyCode::Delete);
                break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                ev.keys.push_back(KeyCode::Enter);
                break;
            case SDLK_LEFT:
                ev.keys.push_back(KeyCode::Left);
                break;
            case SDLK_RIGHT:
                ev.keys.push_back(KeyCode::Right);
                break;
            case SDLK_HOME:
                ev.keys.push_back(KeyCode::Home);
                break;
            case SDLK_END:
                ev.keys.push_back(KeyCode::End);
                break;
            case SDLK_TAB:
                ev.keys.push_back(KeyCode::Tab);
                break;
            default:
                break;
            }
            break;
        case SDL_TEXTINPUT:
            // Several pieces of text can arrive in one frame, so they are appended.
            if (textInput_) ev.text += e.text.text;
            break;
        // Mouse events that SDL makes up from fingers are skipped: the fingers arrive themselves.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            mouseDown_ = true;
            mouseLast_ = ToDrawable(float(e.button.x), float(e.button.y));
            ev.touches.push_back({TouchEvent::Phase::Down, 0, mouseLast_, {0, 0}, true});
            break;
        case SDL_MOUSEBUTTONUP:
            // An Up without a recorded Down is dropped, as happens after releaseAll or when the
            // press began elsewhere.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                break;
            mouseDown_ = false;
            {
                const glm::vec2 p = ToDrawable(float(e.button.x), float(e.button.y));
                // The delta needs the old mouseLast_, so that is overwritten only afterwards. From
                // (100, 50) to (104, 47) it is (4, -3).
                ev.touches.push_back({TouchEvent::Phase::Up, 0, p, p - mouseLast_, true});
                mouseLast_ = p;
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion without a held button is hovering, which has no counterpart among touches.
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            {
                const glm::vec2 p = ToDrawable(float(e.motion.x), float(e.motion.y));
                ev.touches.push_back({TouchEvent::Phase::Move, 0, p, p - mouseLast_, true});
                mouseLast_ = p;
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            // Only a finger going down may claim a slot. Motion or release of an ignored third
            // finger, or of one already released by a focus loss, finds none and is skipped.
            const int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (slot < 0) break;
            // Finger positions are 0..1 of the window, y down.
            const glm::vec2 p(e.tfinger.x * drawable.x, (1.0f - e.tfinger.y) * drawable.y);
            const auto phase = e.type == SDL_FINGERDOWN ? TouchEvent::Phase::Down
                               : e.type == SDL_FINGERUP ? TouchEvent::Phase::Up
                                                        : TouchEvent::Phase::Move;
            // A new finger gets a zero delta because fingerLast_ may still hold the spot where the
            // slot's previous finger lifted.
            ev.touches.push_back({phase, slot, p,
                                  phase == TouchEvent::Phase::Down ? glm::vec2(0.0f) : p - fingerLast_[slot],
                                  false});
            fingerLast_[slot] = p;
            // Freed once the event has been recorded, so the next finger down can take the slot,
            // even within the same call.
            if (phase == TouchEvent::Phase::Up) fingers_[slot] = -1;
            break;
        }
        default:
            break;
        }
    }
    // Read after the queue is drained and filled in on every call, whether or not resized is set.
    ev.windowSize = windowSize();
    ev.drawableSize = drawableSize();
    return ev;
}

std::vector<std::string> SdlApp::PreferredLocales() {
    std::vector<std::string> out;
    // On the desktop the system's list, in the browser navigator.languages.
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
        // The list ends at an entry with a null language. "en" with country "US" becomes "en-US";
        // without a country it stays "en".
        for (const SDL_Locale* l = locales; l->language; ++l)
            out.push_back(l->country ? std::string(l->language) + "-" + l->country : std::string(l->language));
        // The strings have been copied by now, and this one call frees the whole list.
        SDL_free(locales);
    }
    return out;
}

// True means the system accepted the request, not that a page was shown.
bool SdlApp::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) != 0) {
        log::Warning("SDL: cannot open {} ({})", log::RedactUrl(url), SDL_GetError());
        return false;
    }
    return true;
}

} // namespace pb
