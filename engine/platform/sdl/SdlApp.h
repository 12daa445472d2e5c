#pragma once
#include "engine/platform/sdl/PlatformEvents.h"

#include <string>
#include <vector>

struct SDL_Window;

namespace pb {

struct SdlAppDef {
    std::string title = "Pinbloom";
    int width = 540; ///< window points; portrait 9:16 by default
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    /// Created but not shown (tests and screenshots).
    bool hidden = false;
};

/// The desktop (and later browser) shell: an SDL window with a GLES 3.0 context, the event
/// pump, the player's language and opening links. Works under Xvfb and with
/// SDL_VIDEODRIVER=offscreen (EGL, no display at all).
class SdlApp {
  public:
    SdlApp() = default;
    ~SdlApp();
    SdlApp(const SdlApp&) = delete;
    SdlApp& operator=(const SdlApp&) = delete;

    /// Opens the window and makes its GL context current; false (and a log line) when there is
    /// no video device or no GLES 3 context. Destroy renderers before the app closes.
    bool Open(const SdlAppDef& def = {});
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    /// Collects the events since the last call.
    PlatformEvents PollEvents();
    /// Shows the frame the renderer finished.
    void SwapBuffers();

    glm::ivec2 windowSize() const;
    glm::ivec2 drawableSize() const;
    /// Typed text arrives in PlatformEvents::text while on (phones show their keyboard).
    void SetTextInput(bool on);
    bool textInput() const { return textInput_; }
    const char* videoDriver() const;
    SDL_Window* window() const { return window_; }

    /// The system's preferred locales, most wanted first ("pt-BR", "de"); empty when unknown.
    static std::vector<std::string> PreferredLocales();
    /// Opens a link in the system browser; false when the system refuses.
    static bool OpenUrl(const std::string& url);

  private:
    glm::vec2 ToDrawable(float windowX, float windowY) const;
    int FingerSlot(long long fingerId, bool claim);

    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool ownsVideo_ = false;
    bool textInput_ = false;
    bool mouseDown_ = false;
    glm::vec2 mouseLast_{0.0f};
    long long fingers_[2] = {-1, -1};
    glm::vec2 fingerLast_[2] = {};
};

} // namespace pb
