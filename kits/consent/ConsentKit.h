#pragma once
#include "kits/consent/ConsentSettings.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace pb::kits {

/// Where answers live: the game passes its key-value store. Keys are "consent.<section id>".
struct ConsentStore {
    std::function<int(const std::string& key)> getInt;
    std::function<void(const std::string& key, int value)> setInt;
};

/// Stored answer of a section.
enum class ConsentAnswer { None = 0, No = 1, Yes = 2 };

struct ConsentSection {
    std::string id;
    std::string title;
    std::string description;
    /// Toggle position when the section has no answer yet.
    bool initiallyOn = true;
};

enum class ConsentDialogKind { None, Terms, Consent };

/// What the game draws for the dialog in front; kind None when no dialog is up.
struct ConsentDialogState {
    struct Toggle {
        std::string id;
        std::string title;
        std::string description;
        bool on = false;
    };
    ConsentDialogKind kind = ConsentDialogKind::None;
    std::string title;
    std::string text;
    /// The terms dialog's links (OpenPrivacyPolicy, OpenTermsOfService); empty on the consent dialog.
    std::string privacyPolicyUrl;
    std::string termsOfServiceUrl;
    std::vector<Toggle> sections;
    /// Caption of the one button: "Accept" (terms, calls Accept) or "Confirm" (consent, calls Confirm).
    std::string button;
};

/// Headless runs answer every dialog in the next Update; declining still accepts the terms.
enum class AutoAnswer { Off, AcceptAll, DeclineAll };

/// Terms-of-service and consent dialogs as logic; the game draws Dialog() and forwards its
/// buttons. Dialogs asked for while one is up wait their turn.
class ConsentKit {
public:
    ConsentKit(ConsentSettings settings, ConsentStore store,
               std::function<void(const std::string& url)> openUrl);

    /// `onAccepted` (may be empty) runs inside Accept.
    void ShowTermsDialog(std::function<void()> onAccepted);
    /// Toggles start from the stored answers; `onDone` (may be empty) runs inside Confirm.
    void ShowConsentDialog(std::vector<ConsentSection> sections, std::function<void()> onDone);
    ConsentAnswer GetSectionAnswer(const std::string& sectionId) const;

    bool IsShowing() const { return !queue_.empty(); }
    const ConsentDialogState& Dialog() const { return queue_.empty() ? none_ : queue_.front().state; }

    /// Accepts the terms dialog in front.
    void Accept();
    void Toggle(const std::string& sectionId, bool on);
    /// Stores the toggles of the consent dialog in front and closes it.
    void Confirm();
    void OpenPrivacyPolicy();
    void OpenTermsOfService();

    void SetAutoAnswer(AutoAnswer mode) { autoAnswer_ = mode; }
    /// Call once per frame on the main thread; auto answers are given in here.
    void Update(float unscaledSeconds);

private:
    void Open(const std::string& url, const char* setting);
    struct Queued {
        ConsentDialogState state;
        std::function<void()> done;
    };
    static std::string Key(const std::string& sectionId) { return "consent." + sectionId; }
    /// Pops the front before calling back, so the callback may show the next dialog.
    void Close();

    ConsentSettings settings_;
    ConsentStore store_;
    std::function<void(const std::string&)> openUrl_;
    AutoAnswer autoAnswer_ = AutoAnswer::Off;
    std::deque<Queued> queue_;
    ConsentDialogState none_;
};

} // namespace pb::kits
