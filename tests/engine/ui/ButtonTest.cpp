/*
 * Tests button clicks and press feedback by handing pointer events straight to a `Button`, without
 * going through hit testing. The fixture puts the button and its image on one element and a `Shop`
 * on a separate object, which the button's bindings reach by type and method name through the
 * `TypeRegistry`. All hooks append to one list, so a single comparison covers both what ran and in
 * which order; the feedback test reads the tint and scale between frames.
 */
#include "engine/core/Log.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace pb;
using namespace uitest;

namespace {

// The registered methods outlive a single test and capture nothing, so they find the current
// fixture's list through this pointer. It is null outside a test.
std::vector<std::string>* g_calls = nullptr;

struct Shop : Component {
    int opened = 0;
    MethodArg lastArg;
    void Close() {
        if (g_calls) g_calls->push_back("Shop.Close");
    }
};

void RegisterShop() {
    // `SetUp` runs for each test but the registry is shared by the whole process; the static
    // initialiser makes sure the registration happens only once.
    static const bool once = [] {
        TypeRegistry& r = TypeRegistry::Get();
        r.RegisterType<Shop>("ButtonTestShop");
        r.RegisterMethod<Shop>("ButtonTestShop", "Open", [](Shop& s, const MethodArg& a) {
            ++s.opened;
            s.lastArg = a;
            if (g_calls) g_calls->push_back("Shop.Open");
        });
        r.RegisterMethod<Shop>("ButtonTestShop", "Close", &Shop::Close);
        r.RegisterMethod<Shop>("ButtonTestShop", "DestroyButton", [](Shop& s, const MethodArg&) {
            // Removes the button while its own click is still being handled.
            s.world().Destroy(s.world().Find("Canvas/Play"));
            if (g_calls) g_calls->push_back("Shop.DestroyButton");
        });
        return true;
    }();
    (void)once;
}

class ButtonTest : public UiFixture {
protected:
    void SetUp() override {
        RegisterShop();
        g_calls = &calls;
        rect = Element(canvas, "Play", {400, 150});
        image = rect->gameObject().AddComponent<UiImage>();
        button = rect->gameObject().AddComponent<Button>();
        shop = world.CreateObject("ShopScreen")->AddComponent<Shop>();
        button->onClick.Subscribe([this] { calls.push_back("onClick"); });
        ui->OnButtonClicked.Subscribe([this](Button&) { calls.push_back("ui.OnButtonClicked"); });
        Step();
    }
    void TearDown() override { g_calls = nullptr; }

    // Type and method are plain strings, so a wrong name compiles and only shows up at run time.
    MethodBinding Bind(const std::string& method, MethodArg arg = {}) {
        return MethodBinding{Handle<GameObject>(&shop->gameObject()), "ButtonTestShop", method, std::move(arg)};
    }
    PointerEvent At(glm::vec2 p) { return PointerEvent{0, p, {0, 0}, {540, 960}, {}}; }
    // Sends the whole sequence of a tap at (540, 960), the middle of the button.
    void Tap() {
        button->OnPointerDown(At({540, 960}));
        button->OnPointerUp(At({540, 960}));
        button->OnPointerClick(At({540, 960}));
    }

    std::vector<std::string> calls;
    UiRect* rect = nullptr;
    UiImage* image = nullptr;
    Button* button = nullptr;
    Shop* shop = nullptr;
};

using Lines = std::vector<std::string>;

} // namespace

TEST_F(ButtonTest, AClickRunsTheUiHookThenTheBindingsInOrderThenOnClick) {
    button->bindings = {Bind("Open", 7), Bind("Close")};
    Tap();
    EXPECT_EQ(calls, (Lines{"ui.OnButtonClicked", "Shop.Open", "Shop.Close", "onClick"}));
    EXPECT_EQ(shop->opened, 1);
    // `std::get` throws if the argument arrived as another type, so this checks the type as well
    // as the value.
    EXPECT_EQ(std::get<int>(shop->lastArg), 7);
}

TEST_F(ButtonTest, ABindingThatCannotBeCalledIsReportedAndTheRestStillRun) {
    log::Capture capture;
    MethodBinding gone = Bind("Open");
    gone.target = Handle<GameObject>();
    // The first binding has no target and the second names an unregistered method. Each is
    // reported once, which makes the count of 2 below.
    button->bindings = {gone, Bind("NoSuchMethod"), Bind("Close")};
    Tap();
    EXPECT_EQ(calls, (Lines{"ui.OnButtonClicked", "Shop.Close", "onClick"}));
    EXPECT_EQ(capture.Count("could not be called"), 2u);
}

TEST_F(ButtonTest, ABindingThatDestroysTheButtonEndsTheClick) {
    // "Open" stands behind the destroying binding, so its absence, and that of "onClick", shows
    // that the click stops as soon as the button is gone.
    button->bindings = {Bind("DestroyButton"), Bind("Open")};
    Tap();
    EXPECT_EQ(calls, (Lines{"ui.OnButtonClicked", "Shop.DestroyButton"}));
}

TEST_F(ButtonTest, ANonInteractableButtonIgnoresTapsAndLooksDisabled) {
    button->bindings = {Bind("Open")};
    button->interactable = false;
    Step(30);
    Tap();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(image->stateTint, button->disabledColor);
    EXPECT_EQ(rect->feedbackScale, glm::vec2(1.0f));
}

TEST_F(ButtonTest, PressSinksAtOnceReleaseSpringsBackWithABounce) {
    button->OnPointerDown(At({540, 960}));
    EXPECT_EQ(image->stateTint, button->pressedColor) << "the press shows on the frame it happens";
    // The tint changes at once but the scale is animated, so it is only compared after some
    // frames.
    Step(20);
    EXPECT_NEAR(rect->feedbackScale.x, button->pressedScale, 0.002f);
    EXPECT_TRUE(button->pressed());

    // The button is 150 high around y = 960 and so ends at 1035; 1300 is well outside.
    button->OnPointerDrag(At({540, 1300})); // slid off the button
    EXPECT_FALSE(button->pressed());
    Step(60);
    EXPECT_EQ(image->stateTint, button->normalColor);
    button->OnPointerDrag(At({540, 960})); // and back on
    EXPECT_TRUE(button->pressed());
    Step(20);

    button->OnPointerUp(At({540, 960}));
    float peak = 0;
    for (int i = 0; i < 90; ++i) {
        Step();
        // The overshoot lasts only a few frames, so the largest scale is tracked in each one; a
        // look at the end would miss it.
        peak = std::max(peak, rect->feedbackScale.x);
    }
    EXPECT_GT(peak, 1.005f) << "a little overshoot on the way back";
    EXPECT_LT(peak, 1.05f);
    // An exact comparison: the spring has to end on 1, not merely come close to it.
    EXPECT_EQ(rect->feedbackScale, glm::vec2(1.0f)) << "and it settles exactly";
    EXPECT_EQ(image->stateTint, button->normalColor);
}
