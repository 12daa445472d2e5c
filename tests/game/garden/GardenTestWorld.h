#pragma once
#include "game/core/GameScene.h"
#include "game/flow/UIForm.h"
#include "game/garden/GardenPorts.h"
#include "tests/game/TestWorld.h"

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pb {
class Camera;
class UiImage;
} // namespace pb

namespace game {
class Flower;
class FlowerStand;
class MenuUI;
} // namespace game

namespace gardentest {

/// The garden screen as the stand sees it, recording what it is told.
class FakeGardenScreen : public game::UIForm, public game::IGardenScreen {
  public:
    pb::UiImage* image = nullptr;
    bool fastBuyVisible = false;
    std::string sprite, cost;
    std::vector<std::string> offers;
    std::string newLevel;
    int wateringPanels = 0;

    pb::UiImage* FastBuyImage() override { return image; }
    void SetFastBuyVisible(bool v) override { fastBuyVisible = v; }
    void FastButton(const std::string& s, const std::string& c) override {
        sprite = s;
        cost = c;
        offers.push_back(s);
    }
    void ShowNewLevel(const std::string& n) override { newLevel = n; }
    void OpenWateringPanel() override { ++wateringPanels; }
};

class FakeMargePanel : public game::UIForm, public game::IMargePanel {
  public:
    std::string flowerName;
    void SetFlowerName(const std::string& n) override { flowerName = n; }
};

class FakeProgress : public game::UIForm, public game::IStageProgress {
  public:
    float points = 0;
    pb::Event<> stageUp;
    void AddValue(float p) override { points += p; }
    pb::Event<>& NewStageShop() override { return stageUp; }
};

class FakeRow : public game::IShopRow {
  public:
    FakeRow(int type, int row, int earning, float cost, bool open, bool first)
        : type_(type), row_(row), earning_(earning), cost_(cost), open_(open), first_(first) {}
    bool Opened() override { return open_; }
    bool FirstPanel() const override { return first_; }
    float CurrentCost() const override { return cost_; }
    int Earning() const override { return earning_; }
    int Type() const override { return type_; }
    std::string Sprite() const override { return "row" + std::to_string(type_) + "/" + std::to_string(row_); }
    std::string CostText() const override { return std::to_string(int(cost_)); }
    void BuyButton(int type) override { bought.push_back(type); }

    std::vector<int> bought;

  private:
    int type_, row_, earning_;
    float cost_;
    bool open_, first_;
};

class FakeShop : public game::GameScene, public game::IFlowerShop {
  public:
    std::vector<std::vector<std::unique_ptr<FakeRow>>> tabs;
    int checks = 0;
    std::vector<int> openedStages;

    FakeRow& Add(int tab, int earning, float cost, bool open, bool first = false);
    int TabCount() const override { return int(tabs.size()); }
    int RowCount(int tab) const override { return int(tabs[size_t(tab)].size()); }
    game::IShopRow* Row(int tab, int row) override { return tabs[size_t(tab)][size_t(row)].get(); }
    void Check() override { ++checks; }
    void OpenNewStage(int stage) override { openedStages.push_back(stage); }
};

/// A world with the garden stand loaded from its content template, a controller with sound,
/// input and the forms the stand talks to (fakes that record), a fake clock at 2026-05-01
/// 12:00 that only the test moves, and physics, UI and animation for real touches. Every
/// sound played is counted.
class GardenWorld : public gametest::TestWorld {
  public:
    /// With a backend the world also draws (the UI included) through it.
    explicit GardenWorld(std::unique_ptr<pb::RenderBackend> backend = nullptr);

    game::MenuUI* menu = nullptr;
    game::FlowerStand* stand = nullptr;
    pb::Camera* camera = nullptr;
    game::UIForm* shopForm = nullptr;
    FakeGardenScreen* screen = nullptr;
    FakeMargePanel* margePanel = nullptr;
    FakeProgress* progress = nullptr;
    FakeShop* shop = nullptr;

    /// The stand's start-up (Init) and its opening (StartScene).
    void Open();

    /// A resting flower on place `index`, linked and listened to like a restored one.
    game::Flower* Put(int index, int type, int stage, int earning);
    /// The flower on place `index`, or null.
    game::Flower* At(int index) const;
    glm::vec3 PlacePosition(int index) const;

  private:
    void BuildParts() override;
};

} // namespace gardentest
