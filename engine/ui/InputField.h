#pragma once
#include "engine/core/Event.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

#include <string>
#include <string_view>

namespace pb {

/// A one-line text box. A tap focuses it (the app then opens text input); typed text arrives
/// through the input module. Enter, the back key or a press elsewhere ends the edit.
/// `color` is the text colour.
class InputField : public Graphic, public UiPointerHandler {
public:
    enum class ContentType { Standard, IntegerNumber };

    std::string text;
    std::string placeholder;
    float fontSize = 48;
    bool bold = false;
    TextAnchor alignment = TextAnchor::MiddleLeft;
    glm::vec4 placeholderColor{1, 1, 1, 0.5f};
    glm::vec4 caretColor{1.0f};
    float caretWidth = 4;
    /// Inset of the text from the left and right edges, canvas units.
    float padding = 20;
    ContentType contentType = ContentType::Standard;
    /// Most code points kept; 0: no limit.
    int characterLimit = 0;
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    bool isFocused() const { return focused_; }
    void Focus();
    /// Ends the edit (onEndEdit) if it was focused.
    void EndEdit();
    /// Types text at the end, dropping what the content type or limit does not allow.
    void Insert(std::string_view utf8);
    /// Deletes the last code point.
    void Backspace();
    void SetTextWithoutNotify(std::string value) { text = std::move(value); }

    void Draw(const UiDrawContext& ctx) override;
    void OnPointerClick(const PointerEvent& e) override;
    void OnDisable() override;

private:
    friend class UiSystem;
    bool Allows(std::string_view codePoint, const std::string& sofar) const;
    bool focused_ = false;
    double focusTime_ = 0;
};

} // namespace pb
