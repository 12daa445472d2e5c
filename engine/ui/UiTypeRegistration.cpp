/*
 * Ties the members of eight UI components to the text keys that scene data uses for them, and six
 * of their methods to names that bindings can call. The first part builds one schema per
 * component, with a shared helper adding the members that come from Graphic. The second part fills
 * the TypeRegistry, wrapping the methods that take an argument so that a MethodArg is converted
 * first. Both parts use the same type names, so a component renamed in one has to be renamed in
 * the other.
 */
#include "engine/ui/UiTypeRegistration.h"

#include "engine/data/Schema.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"

#include <variant>

namespace pb {

namespace {

// Same names in the same order as TextAnchor, whose numeric values AnchorX and AnchorY split into
// column and row: MiddleRight is 5, so 5 % 3 = 2 gives x 1 and 5 / 3 = 1 gives y 0.5. Keep the two
// lists in step.
const std::vector<std::string> kAnchors{"UpperLeft",  "UpperCenter",  "UpperRight", "MiddleLeft", "MiddleCenter",
                                        "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight"};

// Lets a binding pass a whole number where a float is wanted: int 1 becomes 1.0f. An argument
// holding neither a float nor an int gives 0 instead of an error.
float AsFloat(const MethodArg& a) {
    if (auto* f = std::get_if<float>(&a)) return *f;
    if (auto* i = std::get_if<int>(&a)) return float(*i);
    return 0;
}

// A template through its auto parameter, because it is handed the schemas of different components.
// It only fits components derived from Graphic, since the member pointers belong to that base.
void RegisterGraphic(auto& schema) {
    schema.Colour("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

} // namespace

void RegisterUiTypes() {
    // Set before the registering starts, so a second call returns at once and nothing is
    // registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    using S = ComponentSchemas;
    // Enum() takes no field name: it goes with the Field() right before it. Keep each pair
    // together when adding or moving fields.
    S::Register<Canvas>("Canvas")
        .Field("referenceResolution", &Canvas::referenceResolution)
        .Field("scaleMode", &Canvas::scaleMode)
        .Enum({"MatchWidthOrHeight", "Expand", "ConstantPixelSize"})
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .Field("sortOrder", &Canvas::sortOrder);

    S::Register<UiRect>("UiRect")
        .Field("anchorMin", &UiRect::anchorMin)
        .Field("anchorMax", &UiRect::anchorMax)
        .Field("pivot", &UiRect::pivot)
        .Field("sizeDelta", &UiRect::sizeDelta)
        .Field("anchoredPosition", &UiRect::anchoredPosition)
        .Field("ignoreLayout", &UiRect::ignoreLayout)
        .Custom("offsets", [](UiRect& r, const DataValue& v, LoadContext&) {
            const glm::vec4 o = v.AsVec4(); // left, bottom, right, top: insets from the anchors
            // Insets count inward, while offsets follow the axes with y up, so right and top
            // change sign: 10, 20, 30, 40 becomes (10, 20) for the lower left corner and (-30,
            // -40) for the upper right.
            r.SetOffsets({o.x, o.y}, {-o.z, -o.w});
        });

    // Data says "Image" although the class is UiImage. The schema is kept by reference so that
    // RegisterGraphic can add to it before the chain goes on.
    auto& image = S::Register<UiImage>("Image");
    RegisterGraphic(image);
    image.Field("sprite", &UiImage::sprite)
        .Custom("uvRect",
                [](UiImage& i, const DataValue& v, LoadContext&) {
                    const glm::vec4 r = v.AsVec4();
                    i.uvRect = {r.x, r.y, r.z, r.w};
                })
        .Field("cornerRadius", &UiImage::cornerRadius)
        .Field("fillMethod", &UiImage::fillMethod)
        .Enum({"None", "Horizontal", "Radial360"})
        .Field("fillAmount", &UiImage::fillAmount)
        .Field("fillOrigin", &UiImage::fillOrigin)
        .Enum({"Left", "Right"})
        .Field("fillClockwise", &UiImage::fillClockwise)
        .Field("preserveAspect", &UiImage::preserveAspect);

    // Known to data as "Text"; the SetText registration below has to use that name too, not the
    // class name.
    auto& text = S::Register<UiText>("Text");
    RegisterGraphic(text);
    text.Field("text", &UiText::text)
        .Field("translate", &UiText::translate)
        .Field("fontSize", &UiText::fontSize)
        .Field("bold", &UiText::bold)
        .Field("alignment", &UiText::alignment)
        .Enum(kAnchors)
        .Colour("outlineColor", &UiText::outlineColor)
        .Field("outlineWidth", &UiText::outlineWidth)
        .Field("wrap", &UiText::wrap)
        .Field("bestFit", &UiText::bestFit)
        .Field("minFontSize", &UiText::minFontSize)
        .Field("lineSpacing", &UiText::lineSpacing);

    S::Register<Button>("Button")
        .Field("bindings", &Button::bindings)
        .Field("interactable", &Button::interactable)
        .Field("targetGraphic", &Button::targetGraphic)
        .Colour("normalColor", &Button::normalColor)
        .Colour("pressedColor", &Button::pressedColor)
        .Colour("disabledColor", &Button::disabledColor)
        .Field("fadeDuration", &Button::fadeDuration)
        .Field("pressedScale", &Button::pressedScale);

    // startCorner takes only the four corners, so kAnchors would not fit there; childAlignment
    // takes all nine.
    S::Register<GridLayoutGroup>("GridLayoutGroup")
        .Field("cellSize", &GridLayoutGroup::cellSize)
        .Field("spacing", &GridLayoutGroup::spacing)
        .Custom("padding",
                [](GridLayoutGroup& g, const DataValue& v, LoadContext&) {
                    const glm::vec4 p = v.AsVec4(); // left, right, top, bottom
                    // The order differs from the offsets of UiRect, where bottom comes second:
                    // here 4, 8, 2, 6 means left 4, right 8, top 2, bottom 6.
                    g.padding = {p.x, p.y, p.z, p.w};
                })
        .Field("startCorner", &GridLayoutGroup::startCorner)
        .Enum({"UpperLeft", "UpperRight", "LowerLeft", "LowerRight"})
        .Field("startAxis", &GridLayoutGroup::startAxis)
        .Enum({"Horizontal", "Vertical"})
        .Field("childAlignment", &GridLayoutGroup::childAlignment)
        .Enum(kAnchors)
        .Field("constraint", &GridLayoutGroup::constraint)
        .Enum({"Flexible", "FixedColumnCount", "FixedRowCount"})
        .Field("constraintCount", &GridLayoutGroup::constraintCount)
        .Field("fitContentHeight", &GridLayoutGroup::fitContentHeight);

    S::Register<ScrollRect>("ScrollRect")
        .Field("content", &ScrollRect::content)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("clipContent", &ScrollRect::clipContent);

    auto& field = S::Register<InputField>("InputField");
    RegisterGraphic(field);
    field.Field("text", &InputField::text)
        .Field("placeholder", &InputField::placeholder)
        .Field("fontSize", &InputField::fontSize)
        .Field("bold", &InputField::bold)
        .Field("alignment", &InputField::alignment)
        .Enum(kAnchors)
        .Colour("placeholderColor", &InputField::placeholderColor)
        .Colour("caretColor", &InputField::caretColor)
        .Field("caretWidth", &InputField::caretWidth)
        .Field("padding", &InputField::padding)
        .Field("contentType", &InputField::contentType)
        .Enum({"Standard", "IntegerNumber"})
        .Field("characterLimit", &InputField::characterLimit);

    TypeRegistry& r = TypeRegistry::Get();
    r.RegisterMethod<Button>("Button", "Click", &Button::Click);
    r.RegisterMethod<InputField>("InputField", "Focus", &InputField::Focus);
    r.RegisterMethod<InputField>("InputField", "EndEdit", &InputField::EndEdit);
    r.RegisterMethod<ScrollRect>("ScrollRect", "StopMovement", &ScrollRect::StopMovement);
    // The setter goes through a wrapper that turns the argument into a float with AsFloat, so a
    // text argument arrives as position 0.
    r.RegisterMethod<ScrollRect>(
        "ScrollRect", "SetVerticalNormalizedPosition",
        std::function<void(ScrollRect&, const MethodArg&)>(
            [](ScrollRect& s, const MethodArg& a) { s.SetVerticalNormalizedPosition(AsFloat(a)); }));
    // Only a string changes the text; with an argument of another kind the label keeps what it
    // shows.
    r.RegisterMethod<UiText>("Text", "SetText",
                             std::function<void(UiText&, const MethodArg&)>([](UiText& t, const MethodArg& a) {
                                 if (auto* s = std::get_if<std::string>(&a)) t.text = *s;
                             }));
}

} // namespace pb
