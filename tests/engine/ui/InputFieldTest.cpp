/*
 * Drives text input fields directly through Insert, Backspace and focus changes, without real key
 * events. Make subscribes to each field's change and end-of-edit events and records them as
 * strings, so the tests can compare both the text and the exact order of events. The last test
 * draws through a recording painter to see the placeholder and the caret.
 */
#include "engine/ui/InputField.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace pb;
using namespace uitest;

namespace {

class Field : public UiFixture {
protected:
    // The recorders below die before the world: end any edit while they still listen.
    void TearDown() override { ui->SetFocus(nullptr); }
    // Changes are logged as "name=value" and finished edits as "name:value", so one list can hold
    // events from several fields.
    InputField* Make(const std::string& name) {
        UiRect* r = Element(canvas, name, {600, 120});
        auto* f = r->gameObject().AddComponent<InputField>();
        f->onValueChanged.Subscribe([this, f](const std::string& v) { changes.push_back(f->gameObject().name() + "=" + v); });
        f->onEndEdit.Subscribe([this, f](const std::string& v) { ends.push_back(f->gameObject().name() + ":" + v); });
        return f;
    }
    std::vector<std::string> changes, ends;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(Field, IntegerFieldsTakeDigitsAndALeadingMinusOnly) {
    InputField* f = Make("Level");
    f->contentType = InputField::ContentType::IntegerNumber;
    // The first minus and the digits stay, while a, the point and the later minus are dropped. The
    // whole insert raises one change event, not one for each character.
    f->Insert("-1a2.3-");
    EXPECT_EQ(f->text, "-123");
    f->Insert("x");
    EXPECT_EQ(changes, (Lines{"Level=-123"})) << "input that changes nothing is not a change";
}

TEST_F(Field, LimitCountsCharactersAndBackspaceRemovesWholeOnes) {
    InputField* f = Make("Name");
    f->characterLimit = 4;
    f->Insert("Z\xC3\xBC"
              "rich"); // Zürich
    EXPECT_EQ(f->text, "Z\xC3\xBCri");
    // The text is four characters but five bytes, as ü takes two. Two steps remove i and r, and
    // the third must take both bytes of ü.
    f->Backspace();
    f->Backspace();
    EXPECT_EQ(f->text, "Z\xC3\xBC");
    f->Backspace();
    EXPECT_EQ(f->text, "Z");
    f->Insert("\n\t");
    EXPECT_EQ(f->text, "Z") << "control characters are dropped";
}

TEST_F(Field, FocusMovesBetweenFieldsEndingTheEditOfTheFirst) {
    InputField* a = Make("A");
    InputField* b = Make("B");
    std::vector<bool> textInput;
    // The recorder is a local captured by reference, and TearDown clears the focus after it is
    // gone. Switching b off below ends the focus while the list still exists.
    ui->OnTextInputChanged.Subscribe([&](bool on) { textInput.push_back(on); });
    a->Focus();
    a->Insert("1");
    b->Focus();
    EXPECT_FALSE(a->isFocused());
    EXPECT_TRUE(b->isFocused());
    EXPECT_EQ(ends, (Lines{"A:1"}));
    b->gameObject().SetActive(false);
    EXPECT_EQ(ends, (Lines{"A:1", "B:"}));
    EXPECT_EQ(ui->focused(), nullptr);
    EXPECT_EQ(textInput, (std::vector<bool>{true, false})) << "text input stays on while focus moves";
}

TEST_F(Field, DrawsThePlaceholderWhenEmptyAndABlinkingCaretWhenFocused) {
    InputField* f = Make("Name");
    f->placeholder = "Your name";
    RecordingPainter painter;
    ui->SetPainter(&painter);
    Step();
    ASSERT_EQ(painter.texts.size(), 1u);
    EXPECT_EQ(painter.texts[0].text, "Your name");
    EXPECT_EQ(painter.texts[0].run.color, f->placeholderColor);

    f->Focus();
    f->Insert("Ann");
    int withCaret = 0, frames = 0;
    for (; frames < 120; ++frames) {
        // Assigning a fresh value empties the recording but keeps the painter's address, which the
        // UI system was given above.
        painter = RecordingPainter();
        Step();
        ASSERT_EQ(painter.texts.size(), 1u);
        EXPECT_EQ(painter.texts[0].text, "Ann");
        withCaret += painter.quads.size() == 1 ? 1 : 0;
    }
    // The caret is the one quad drawn. Over 120 frames it should show about half the time, and the
    // wide bounds leave the blink's exact phase open.
    EXPECT_GT(withCaret, 40);
    EXPECT_LT(withCaret, 80);
}
