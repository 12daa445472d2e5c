/*
 * Ties the type, field and method names used in scene data to the C++ screens, so that a scene can
 * fill their fields and a binding can call their methods. ComponentSchemas receives the fields of
 * each type, and TypeRegistry the callable methods under the same type name. Form and Grid add the
 * entries that a family of types shares; the group functions then chain on what is special to one
 * screen. Values that need a check or a file behind them go through custom readers, which report
 * bad data on the offending value. RegisterScreenTypes is the entry point and runs the groups in a
 * fixed order.
 */
#include "game/screens/ScreenTypes.h"

#include "engine/anim/Animator.h"
#include "engine/data/DataError.h"
#include "engine/data/ContentPaths.h"
#include "engine/data/DataValue.h"
#include "engine/data/LoadContext.h"
#include "engine/data/Schema.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiText.h"
#include "game/garden/GardenResources.h"
#include "game/screens/ChestRoomForm.h"
#include "game/screens/CoinsForm.h"
#include "game/screens/DailyReward.h"
#include "game/screens/DaylyForm.h"
#include "game/screens/WelcomeBackForm.h"
#include "game/screens/DevPanel.h"
#include "game/screens/GridLayouts.h"
#include "game/screens/MargePanel.h"
#include "game/screens/MetaForm.h"
#include "game/screens/ProgressBar.h"
#include "game/screens/SaveNotice.h"
#include "game/screens/Shop.h"
#include "game/screens/ShopForm.h"
#include "game/screens/ShopPanel.h"
#include "game/screens/StageDemoForm.h"
#include "game/screens/StageProgress.h"
#include "game/screens/Tutor3.h"
#include "game/screens/Tutorial.h"
#include "game/flow/PictureData.h"

#include <variant>

namespace game {

namespace {

using pb::ComponentSchemas;
using pb::DataValue;
using pb::LoadContext;
using pb::MethodArg;
using pb::TypeRegistry;

// Turns a binding's argument into an int for handlers that take one. A float is cut toward zero,
// so 2.9 gives 2 and -0.5 gives 0. Any other kind of argument, a bool included, gives 0, so a
// handler can't tell a missing number from a real 0.
int IntArg(const MethodArg& a) {
    if (const int* i = std::get_if<int>(&a)) return *i;
    if (const float* f = std::get_if<float>(&a)) return static_cast<int>(*f);
    return 0;
}

// Accepts an empty array and returns an empty list; a caller that needs at least one entry has to
// check for it, as ReadThresholds does.
std::vector<int> ReadInts(const DataValue& v) {
    if (!v.IsArray()) v.Expected("an array of whole numbers");
    std::vector<int> out;
    for (size_t i = 0; i < v.Size(); ++i)
        out.push_back(v.At(i).AsInt());
    return out;
}

/// Thresholds inline, or the path of a file {"stageProgress": [6, 10, …]} under the content folder.
std::vector<int> ReadThresholds(const DataValue& v, LoadContext& ctx) {
    // Anything but a string is treated as the inline list, so a value of a wrong type, such as an
    // object, gets the complaint about an array from ReadInts.
    if (!v.IsString()) {
        const std::vector<int> out = ReadInts(v);
        // ProgressBar repeats the last threshold for later stages, so an empty list would leave it
        // nothing to repeat.
        if (out.empty()) v.Fail("names no threshold");
        // The failure is raised on the element and not on the list, so the report points at the
        // bad entry: [6, 0, 10] fails at index 1.
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i] < 1) v.At(i).Fail("a threshold below 1 would raise the shop level on every merge");
        return out;
    }
    // A fault in the table is the table's, not the screen's that names it.
    const std::string path = v.AsString();
    // Loading stays outside the try block, so an error in opening or parsing the file leaves as it
    // was raised. The resolved path finds the file, while the path as written in the data is
    // passed along as its name.
    const pb::DataDocument doc = pb::DataDocument::Load(ctx.paths().Resolve(path), path);
    try {
        // From here on the file's list gets the same checks as an inline one; keep the two
        // branches in step when a rule changes.
        const DataValue list = doc.root().Get("stageProgress");
        const std::vector<int> out = ReadInts(list);
        if (out.empty()) list.Fail("names no threshold");
        for (size_t i = 0; i < out.size(); ++i)
            if (out[i] < 1) list.At(i).Fail("a threshold below 1 would raise the shop level on every merge");
        return out;
    } catch (pb::DataError& e) {
        // Adds the table's path and key only where the error has no place yet, so a more exact
        // place survives. The catch is by reference and the bare throw passes on the same object,
        // with the place filled in.
        e.SetPlaceIfUnknown(path, "stageProgress");
        throw;
    }
}

// Registers a form type with what all forms offer to data: the AutoHideOnInit field and the Show,
// Close and Hide methods, whose argument is ignored. The calls are made on T, so a form's own
// override runs. It returns the schema, which lets the caller chain the form's own fields. A type
// without these public members can't use it and is registered directly.
template <typename T> pb::Schema<T>& Form(const std::string& name) {
    auto& s = ComponentSchemas::Register<T>(name).Field("AutoHideOnInit", &T::AutoHideOnInit);
    auto& r = TypeRegistry::Get();
    r.RegisterMethod<T>(name, "Show", [](T& f, const MethodArg&) { f.Show(); });
    r.RegisterMethod<T>(name, "Close", [](T& f, const MethodArg&) { f.Close(); });
    r.RegisterMethod<T>(name, "Hide", [](T& f, const MethodArg&) { f.Hide(); });
    return s;
}

// Gives both grid types one set of fields. The member pointers belong to pb::GridLayoutGroup, so T
// has to derive from it. An Enum list describes the Field just before it in the chain, so the two
// must stay together when entries are moved.
template <typename T> void Grid(const std::string& name) {
    ComponentSchemas::Register<T>(name)
        .Field("cellSize", &pb::GridLayoutGroup::cellSize)
        .Field("spacing", &pb::GridLayoutGroup::spacing)
        .Custom("padding",
                [](T& g, const DataValue& v, LoadContext&) {
                    const glm::vec4 p = v.AsVec4(); // left, right, top, bottom
                    // Filled by position, so it relies on the padding's members standing in the
                    // order left, right, top, bottom: [10, 20, 5, 8] puts 10 on the left, 20 on
                    // the right, 5 at the top and 8 at the bottom.
                    g.padding = {p.x, p.y, p.z, p.w};
                })
        .Field("childAlignment", &pb::GridLayoutGroup::childAlignment)
        .Enum({"UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
               "LowerLeft", "LowerCenter", "LowerRight"})
        .Field("constraint", &pb::GridLayoutGroup::constraint)
        .Enum({"Flexible", "FixedColumnCount", "FixedRowCount"})
        .Field("constraintCount", &pb::GridLayoutGroup::constraintCount)
        .Field("fitContentHeight", &pb::GridLayoutGroup::fitContentHeight);
}

void RegisterGarden() {
    Form<CoinsForm>("CoinsForm").Field("CoinsCount", &CoinsForm::CoinsCount);
    // SaveNotice derives from pb::Component and not from UIForm, so it is registered directly and
    // has no Show, Close or Hide for data to call.
    ComponentSchemas::Register<SaveNotice>("SaveNotice")
        .Field("Panel", &SaveNotice::Panel)
        .Field("Label", &SaveNotice::Label);
    Form<MargePanel>("MargePanel").Field("FlowerName", &MargePanel::FlowerName);
    Form<ShopForm>("ShopForm");
    Form<MetaForm>("MetaForm")
        .Field("nextButtonText", &MetaForm::nextButtonText)
        .Field("coinsText", &MetaForm::coinsText)
        .Field("_handAnim", &MetaForm::_handAnim)
        .Field("fastButtonText", &MetaForm::fastButtonText)
        .Field("DalyForm", &MetaForm::DalyForm)
        .Field("WateringForm", &MetaForm::WateringForm)
        .Field("fastButton", &MetaForm::fastButton)
        .Field("NewLevelPanel", &MetaForm::NewLevelPanel)
        .Field("NumberLevel", &MetaForm::NumberLevel)
        .Field("FastBuy", &MetaForm::FastBuy)
        .Field("jamHint", &MetaForm::jamHint);

    auto& r = TypeRegistry::Get();
    // Methods that need a number are wrapped in a lambda that unpacks it with IntArg; the ones
    // bound by member pointer below need no unpacking. A binding that gives no number passes 0
    // here.
    r.RegisterMethod<ShopForm>("ShopForm", "CloseShopButton",
                               [](ShopForm& f, const MethodArg& a) { f.CloseShopButton(IntArg(a)); });
    r.RegisterMethod<MetaForm>("MetaForm", "ShowShopButton",
                               [](MetaForm& f, const MethodArg& a) { f.ShowShopButton(IntArg(a)); });
    r.RegisterMethod<MetaForm>("MetaForm", "NextStand", &MetaForm::NextStand);
    r.RegisterMethod<MetaForm>("MetaForm", "FirstStand", &MetaForm::FirstStand);
    r.RegisterMethod<MetaForm>("MetaForm", "Booster", &MetaForm::Booster);
    r.RegisterMethod<MetaForm>("MetaForm", "Collect", &MetaForm::Collect);
    r.RegisterMethod<MetaForm>("MetaForm", "CollectX2", &MetaForm::CollectX2);
    r.RegisterMethod<MetaForm>("MetaForm", "CloseNewLevel", &MetaForm::CloseNewLevel);
    r.RegisterMethod<MetaForm>("MetaForm", "Play", &MetaForm::Play);
    r.RegisterMethod<MetaForm>("MetaForm", "OpenWateringPanel", &MetaForm::OpenWateringPanel);
    r.RegisterMethod<MetaForm>("MetaForm", "CloseWateringPanel", &MetaForm::CloseWateringPanel);
}

void RegisterShop() {
    ComponentSchemas::Register<Shop>("Shop")
        .Field("scrollRect", &Shop::scrollRect)
        .Field("contents", &Shop::contents)
        .Field("contentPanel", &Shop::contentPanel)
        .Custom("shopPanels",
                [](Shop& s, const DataValue& v, LoadContext& ctx) {
                    if (!v.IsArray()) v.Expected("an array of catalogue files, one per flower type");
                    // Emptied first, so reading the property again replaces the catalogues and
                    // does not append to them. Files are then added in data order, so the index in
                    // shopPanels equals the file's position in the array.
                    s.shopPanels.clear();
                    for (size_t i = 0; i < v.Size(); ++i)
                        s.shopPanels.push_back(GardenCatalogue(ctx.world(), ctx.paths(), v.At(i).AsString()));
                })
        .Field("flowerName", &Shop::flowerName)
        .Field("buttonOn", &Shop::buttonOn)
        .Field("buttonOff", &Shop::buttonOff)
        .Field("textOpenStage", &Shop::textOpenStage)
        .Custom("green", PictureField(&Shop::green))
        .Custom("gray", PictureField(&Shop::gray));
    ComponentSchemas::Register<ShopPanel>("ShopPanel")
        .Field("locked", &ShopPanel::locked)
        .Field("buyButton", &ShopPanel::buyButton)
        .Field("FlowerSprite", &ShopPanel::FlowerSprite)
        .Field("EarningsSpeed", &ShopPanel::EarningsSpeed)
        .Field("Cost", &ShopPanel::Cost);

    auto& r = TypeRegistry::Get();
    r.RegisterMethod<Shop>("Shop", "FirstTab", &Shop::FirstTab);
    r.RegisterMethod<Shop>("Shop", "SecondTab", &Shop::SecondTab);
    r.RegisterMethod<Shop>("Shop", "ThirdTab", &Shop::ThirdTab);
    r.RegisterMethod<Shop>("Shop", "FourTab", &Shop::FourTab);
    // The number comes from the binding in the data, so each buy button can pass its own value to
    // the same method; without one, BuyButton receives 0.
    r.RegisterMethod<ShopPanel>("ShopPanel", "BuyButton",
                                [](ShopPanel& p, const MethodArg& a) { p.BuyButton(IntArg(a)); });
}

void RegisterChestRoom() {
    Form<ChestRoomForm>("ChestRoomForm")
        .Field("keys", &ChestRoomForm::keys)
        .Field("keysBg", &ChestRoomForm::keysBg)
        .Field("chests", &ChestRoomForm::chests)
        .Field("skin", &ChestRoomForm::skin)
        .Field("choseAGift", &ChestRoomForm::choseAGift)
        .Field("noThanks", &ChestRoomForm::noThanks)
        .Field("getX3", &ChestRoomForm::getX3)
        .Field("continueBtn", &ChestRoomForm::continueBtn)
        .Field("time", &ChestRoomForm::time);
    ComponentSchemas::Register<Chest>("Chest")
        .Field("chestAnimator", &Chest::chestAnimator)
        .Field("CoinText", &Chest::CoinText)
        .Field("ChestObj", &Chest::ChestObj)
        .Field("Coins", &Chest::Coins)
        .Field("skin", &Chest::skin);

    auto& r = TypeRegistry::Get();
    // A chest binding passes its index among `chests`: data cannot name a button as an argument.
    r.RegisterMethod<ChestRoomForm>("ChestRoomForm", "OpenChest", [](ChestRoomForm& f, const MethodArg& a) {
        // A binding without a number yields 0 and therefore means the first chest.
        const int i = IntArg(a);
        // An index outside the list is ignored: with three chests, 0 to 2 go on, while -1 and 3 do
        // nothing. The sign is tested before the cast, because a negative int turns into a huge
        // unsigned value.
        if (i < 0 || static_cast<size_t>(i) >= f.chests.size()) return;
        // `chests` holds handles to buttons, so the target is fetched and checked before it is
        // dereferenced; an empty handle makes the tap do nothing.
        if (pb::Button* b = f.chests[static_cast<size_t>(i)].Get()) f.OpenChest(*b);
    });
    r.RegisterMethod<ChestRoomForm>("ChestRoomForm", "GetX3Button", &ChestRoomForm::GetX3Button);
    r.RegisterMethod<ChestRoomForm>(
        "ChestRoomForm", "NoThanksButton",
        [](ChestRoomForm& f, const MethodArg& a) { f.NoThanksButton(IntArg(a)); });
    r.RegisterMethod<Chest>("Chest", "StartAnim", &Chest::StartAnim);
}

void RegisterProgress() {
    Form<ProgressBar>("ProgressBar")
        .Field("Bar", &ProgressBar::Bar)
        .Field("Text", &ProgressBar::Text)
        .Field("StageText", &ProgressBar::StageText)
        .Field("NextLevelStage", &ProgressBar::NextLevelStage)
        .Custom("stageProgress", [](ProgressBar& b, const DataValue& v, LoadContext& ctx) {
            // Goes through ReadThresholds, so by the time the bar gets its stages there is at
            // least one and none is below 1.
            b.stageProgress = ReadThresholds(v, ctx);
        });
    Form<StageDemoForm>("StageDemoForm").Field("ProgressBar", &StageDemoForm::ProgressBar);
    Form<StageProgress>("StageProgress")
        .Field("Bar", &StageProgress::Bar)
        .Field("Icons", &StageProgress::Icons)
        .Custom("NextSceneIcon",
                [](StageProgress& s, const DataValue& v, LoadContext&) { s.NextSceneIcon = ReadPictures(v); })
        .Custom("StartSceneIcon", [](StageProgress& s, const DataValue& v,
                                     LoadContext&) { s.StartSceneIcon = ReadPictures(v); })
        .Custom("ReadyIcon",
                PictureField(&StageProgress::ReadyIcon));
    auto& r = TypeRegistry::Get();
    r.RegisterMethod<ProgressBar>("ProgressBar", "Reset", &ProgressBar::Reset);
    r.RegisterMethod<StageProgress>("StageProgress", "Reset", &StageProgress::Reset);
}

void RegisterTutorials() {
    Form<Tutorial>("Tutorial")
        .Field("Icon", &Tutorial::Icon)
        .Field("Outline", &Tutorial::Outline)
        .Field("Text", &Tutorial::Text)
        .Field("animator", &Tutorial::animator)
        .Custom("TutorialData", [](Tutorial& t, const DataValue& v, LoadContext&) {
            if (!v.IsArray()) v.Expected("an array of {\"Message\", \"Mode\"} per stage");
            // Cleared so that a second read replaces the entries; after that, entry i of the array
            // is element i of TutorialData.
            t.TutorialData.clear();
            for (size_t i = 0; i < v.Size(); ++i) {
                const DataValue e = v.At(i);
                // Both keys are optional: a key left out keeps the default that TutorialData gives
                // the member.
                TutorialData d;
                if (e.Has("Message")) d.Message = e.Get("Message").AsString();
                if (e.Has("Mode")) {
                    const std::string mode = e.Get("Mode").AsString();
                    // The match is exact, including case: "Hold" is accepted and "hold" fails. A
                    // new mode needs a branch here and its name in the message below.
                    if (mode == "Tap")
                        d.Mode = TutorialMode::Tap;
                    else if (mode == "Hold")
                        d.Mode = TutorialMode::Hold;
                    else if (mode == "HoldAndSwipe")
                        d.Mode = TutorialMode::HoldAndSwipe;
                    else
                        e.Get("Mode").Fail("is not a tutorial mode (Tap, Hold, HoldAndSwipe)");
                }
                t.TutorialData.push_back(d);
            }
        });
    ComponentSchemas::Register<Tutor3>("Tutor3")
        .Field("_play", &Tutor3::_play)
        .Field("_buy", &Tutor3::_buy)
        .Field("_store", &Tutor3::_store)
        .Field("_anim", &Tutor3::_anim)
        .Field("_off", &Tutor3::_off)
        .Field("_message", &Tutor3::_message)
        .Field("buyMessage", &Tutor3::buyMessage)
        .Field("mergeMessage", &Tutor3::mergeMessage)
        .Field("playMessage", &Tutor3::playMessage);
    Form<DevPanel>("DevPanel").Field("levelInput", &DevPanel::levelInput);
    ComponentSchemas::Register<DebugUIButton>("DebugUIButton");
    Grid<Layout>("Layout");
    Grid<ScalableGridLayoutGroup>("ScalableGridLayoutGroup");
    Form<DaylyForm>("DaylyForm")
        .Field("dayCell", &DaylyForm::dayCell)
        .Field("days", &DaylyForm::days)
        .Field("claimButton", &DaylyForm::claimButton)
        .Field("claimX2Button", &DaylyForm::claimX2Button);
    ComponentSchemas::Register<DailyReward>("DailyReward")
        .Custom("gifts", [](DailyReward& r, const DataValue& v, LoadContext& ctx) {
            // The value is a file path, not the gifts themselves. The resolved path goes to the
            // loader together with the path as the data wrote it.
            const std::string path = v.AsString();
            r.gifts = LoadDailyGifts(ctx.paths().Resolve(path).string(), path);
        });
    // Registered without Form in spite of its name, so this entry offers data no AutoHideOnInit,
    // Show, Close or Hide; the one method bound for it is Continue.
    ComponentSchemas::Register<WelcomeBackForm>("WelcomeBackForm")
        .Field("awayText", &WelcomeBackForm::awayText)
        .Field("coinsText", &WelcomeBackForm::coinsText)
        .Field("boostText", &WelcomeBackForm::boostText);

    auto& r = TypeRegistry::Get();
    r.RegisterMethod<DevPanel>("DevPanel", "StartDebugLevel", &DevPanel::StartDebugLevel);
    r.RegisterMethod<DaylyForm>("DaylyForm", "Claim", &DaylyForm::Claim);
    r.RegisterMethod<DaylyForm>("DaylyForm", "ClaimX2", &DaylyForm::ClaimX2);
    r.RegisterMethod<WelcomeBackForm>("WelcomeBackForm", "Continue", &WelcomeBackForm::Continue);
    r.RegisterMethod<Tutorial>("Tutorial", "OnUserDelay", [](Tutorial& t, const MethodArg& a) {
        // A real bool is taken as it is. Otherwise the argument goes through IntArg and counts as
        // true unless it comes out as 0: 1 is true, while 0.5 is cut to 0 and so is false, as is a
        // missing argument.
        const bool* b = std::get_if<bool>(&a);
        t.OnUserDelay(b ? *b : IntArg(a) != 0);
    });
}

} // namespace

void RegisterScreenTypes() {
    // The initialiser of a local static runs on the first call and is skipped on later ones, which
    // keeps types from being registered twice. If a group throws, the static stays uninitialised
    // and the next call starts again from the first group.
    static const bool once = [] {
        RegisterGarden();
        RegisterShop();
        RegisterChestRoom();
        RegisterProgress();
        RegisterTutorials();
        return true;
    }();
    (void)once;
}

} // namespace game
