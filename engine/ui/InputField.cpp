/*
 * Edits one line of UTF-8 text at its end and draws it with a blinking caret. Insert and Backspace
 * work on code points and notify only when the text changed; neither checks for focus. Focus goes
 * through the world's UiSystem when there is one, and disabling the field ends the edit.
 */
#include "engine/ui/InputField.h"

#include "engine/scene/World.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiSystem.h"

#include <cmath>

namespace pb {

namespace {

size_t CodePointCount(std::string_view s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); i += Utf8SequenceLength(static_cast<unsigned char>(s[i]))) ++n;
    return n;
}

} // namespace

void InputField::Focus() {
    if (auto* ui = world().GetSystem<UiSystem>())
        ui->SetFocus(this);
    else
        focused_ = true;
}

void InputField::EndEdit() {
    if (!focused_) return;
    // While the UiSystem holds this field as focused, the change is handed to it and this function
    // does not notify; the lines below serve a field it is not tracking.
    if (auto* ui = world().GetSystem<UiSystem>(); ui && ui->focused() == this) {
        ui->SetFocus(nullptr);
        return;
    }
    focused_ = false;
    onEndEdit.Notify(text);
}

// `sofar` includes what the current Insert has already accepted, so typing "1-2" into an empty
// IntegerNumber field leaves "12": the minus is no longer first.
bool InputField::Allows(std::string_view cp, const std::string& sofar) const {
    if (cp.size() == 1 && static_cast<unsigned char>(cp[0]) < 0x20) return false;
    if (contentType == ContentType::IntegerNumber) {
        if (cp.size() != 1) return false;
        if (cp[0] == '-') return sofar.empty();
        return cp[0] >= '0' && cp[0] <= '9';
    }
    return true;
}

void InputField::Insert(std::string_view utf8) {
    std::string next = text;
    size_t count = CodePointCount(next);
    for (size_t i = 0; i < utf8.size();) {
        const size_t len = std::min(Utf8SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::string_view cp = utf8.substr(i, len);
        i += len;
        // Rejected code points do not use up the limit, but once it is reached the rest of the
        // input is dropped.
        if (characterLimit > 0 && count >= size_t(characterLimit)) break;
        if (!Allows(cp, next)) continue;
        next += cp;
        ++count;
    }
    if (next == text) return;
    text = std::move(next);
    onValueChanged.Notify(text);
}

void InputField::Backspace() {
    if (text.empty()) return;
    text.erase(Utf8PreviousBoundary(text, text.size()));
    onValueChanged.Notify(text);
}

void InputField::OnPointerClick(const PointerEvent&) { Focus(); }

void InputField::OnDisable() { EndEdit(); }

void InputField::Draw(const UiDrawContext& ctx) {
    const bool empty = text.empty();
    const std::string& shown = empty ? placeholder : text;
    const RectF inner{ctx.rect.x + padding, ctx.rect.y, std::max(0.0f, ctx.rect.width - 2 * padding), ctx.rect.height};
    const FontMetrics fm = ctx.text.Metrics(bold);
    // Measured in canvas units. A width of 500 in an inner width of 400 with a caret of 4 puts x
    // at -104, so the text ends at 396 and the caret just fits.
    const float width = ctx.text.Advance(shown, fontSize, bold);
    const float typedWidth = empty ? 0.0f : width;
    // Long text slides left so its end, where the caret is, stays in view.
    const float x = width + caretWidth > inner.width ? inner.width - caretWidth - width
                                                     : (inner.width - width) * AnchorX(alignment);
    const float ay = AnchorY(alignment);
    const float block = (fm.ascent + fm.descent) * fontSize;
    // Places the ascent-plus-descent block, not the glyphs, by the anchor: with ay 0.5, height
    // 100, block 60 and ascent 48 the baseline is 50 + 30 - 48 = 32, and the block spans 20 to 80.
    const float baseline = ay * inner.height + (1 - ay) * block - fm.ascent * fontSize;
    const glm::vec2 origin = inner.min() + glm::vec2(x, baseline);

    const RectF clip = ctx.toScreen.Apply(inner);
    ctx.painter.SetClip(ctx.clip ? ctx.clip->Intersect(clip) : clip);
    if (!shown.empty()) {
        UiTextRun run;
        run.text = shown;
        run.origin = ctx.toScreen.Apply(origin);
        run.fontSize = fontSize * ctx.pixelsPerUnit();
        run.bold = bold;
        run.color = empty ? placeholderColor : color;
        ctx.painter.DrawText(run);
    }
    const double t = world().clock().unscaledTime() - focusTime_;
    // The blink is timed from focusTime_, and the caret shows for the first half of each 1.06 s
    // cycle.
    if (focused_ && std::fmod(t, 1.06) < 0.53) {
        // An empty field puts the caret where typed text would start from its alignment, not after
        // the placeholder; the clamp below keeps it inside the right edge.
        const float at = empty ? inner.width * AnchorX(alignment) : x + typedWidth;
        UiQuad caret;
        caret.rect = ctx.toScreen.Apply(RectF{inner.x + std::min(at, inner.width - caretWidth),
                                              inner.y + baseline - fm.descent * fontSize, caretWidth, block});
        caret.color = caretColor;
        ctx.painter.DrawQuad(caret);
    }
    ctx.painter.SetClip(ctx.clip);
}

} // namespace pb
