#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/TemplateRef.h"
#include "game/core/GameElement.h"
#include "game/garden/FlowerModel.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace pb {
class BoxCollider;
class ClipPlayer;
class GameObject;
class Mesh;
class MeshFilter;
class MeshRenderer;
class ParticleSystem;
class TextMesh;
struct Material;
struct PointerEvent;
} // namespace pb

namespace game {

class Flower;
class FlowerStand;
struct ShopPanels;

/// One place of the flower stand: its two highlights and its occupant.
class PlaceOnFlowerStand : public pb::Component {
  public:
    /// Shown while a dragged flower is within reach of this place.
    pb::Handle<pb::GameObject> circle;
    /// Shown on every open place while a flower is dragged.
    pb::Handle<pb::GameObject> circleDown;
    /// The occupant; a destroyed flower reads as none.
    pb::Handle<game::Flower> flower;

    pb::GameObject* Circle() const { return circle.Get(); }
    pb::GameObject* CircleDown() const { return circleDown.Get(); }
    game::Flower* Flower() const { return flower.Get(); }
    void SetFlower(game::Flower* f) { flower = f; }
};

/// A plain record of meshes; kept with the flower model, unused by the flows.
struct FlowerConteiner {
    std::vector<std::shared_ptr<pb::Mesh>> meshList;
};

/// One potted flower on the stand: its model (type, stage, earning), its look, its payout
/// timer, and the player's pick-up, drag and release. It never decides where it goes: the
/// stand answers a release by calling one of the moves.
class Flower : public GameElement {
  public:
    MeshSet roseStages, chamomileStages, callaStages, chrysanthemumStages, incognito;
    /// Pot mesh per type.
    MeshSet pots;
    pb::Handle<game::PlaceOnFlowerStand> placeOnFlowerStand;
    pb::Handle<pb::MeshFilter> meshFilterFlower;
    pb::Handle<pb::MeshFilter> meshFilterPot;
    pb::Handle<pb::TextMesh> spawnText;
    /// The flower catalogue, index = type.
    std::vector<std::shared_ptr<const ShopPanels>> shopPanels;
    std::shared_ptr<pb::Material> flowerMaterial;
    std::shared_ptr<pb::Material> potMaterial;
    std::shared_ptr<pb::Material> tutorMaterialFlower;
    std::shared_ptr<pb::Material> tutorMaterialPot;
    pb::Handle<pb::MeshRenderer> MRFlower;
    pb::Handle<pb::MeshRenderer> MRPot;
    pb::Handle<pb::GameObject> Hand;
    /// Played shortly before each payout.
    pb::Handle<pb::ClipPlayer> spawnAnim;
    pb::Handle<pb::ParticleSystem> rotateShine, stopShine;
    pb::Event<Flower&> DropFlower;
    pb::Event<Flower&> MoveFlower;
    /// (type, stage, earning) after a merge.
    pb::Event<int, int, int> MergeNewType;
    glm::vec3 screenPoint{0.0f};
    glm::vec3 offset{0.0f};
    glm::vec3 startPosition{0.0f};
    /// Resting in its target position: gates pick-up, dragging and earning.
    bool onPlace = false;
    /// Taking part in a merge or being carried in: releases are ignored.
    bool marge = false;
    pb::Handle<pb::GameObject> FlowerShadow;
    float speedPlace = 25;
    bool tutor = false;
    float spawnTime = 0;
    /// Seconds between payouts before the boost factor.
    float earningSpeed = 0;
    std::vector<MeshSet> flowers;

    // The feel of the flower in the hand; none of it changes where the flower is.
    /// The node that holds the pot and the plant: lifted, tilted and punched.
    pb::Handle<pb::GameObject> visual;
    /// Burst spawned beside the flower when it grows by a merge.
    pb::TemplateRef popEffect;
    float liftHeight = 0.45f;
    float liftScale = 1.14f;

    int Type() const { return type; }
    void SetType(int v) { type = v; }
    int Stage() const { return stage; }
    void SetStage(int v) { stage = v; }
    int Earning() const { return earning; }
    void SetEarning(int v) { earning = v; }
    game::PlaceOnFlowerStand* PlaceOnFlowerStand() const { return placeOnFlowerStand.Get(); }
    void SetPlaceOnFlowerStand(game::PlaceOnFlowerStand* p) { placeOnFlowerStand = p; }
    pb::TextMesh* SpawnText() const;
    void SetSpawnText(pb::TextMesh* t);

    using GameElement::Init;
    void Init(int type, int stage, int earning, bool tutor);
    void MoveOnPlace(glm::vec3 vec);
    void DropOnPlace(glm::vec3 vec, game::PlaceOnFlowerStand* pfs);
    void RePlace(glm::vec3 finishPos);
    void MoveToStartPosition();
    void MoveOnPlaceMerge(game::PlaceOnFlowerStand* ps);
    void MoveFlowerWithVesk(glm::vec3 vec, game::PlaceOnFlowerStand* pfs);
    void MoveOnPlaceVesk(glm::vec3 vec, game::PlaceOnFlowerStand* pfs);
    void Merge();
    /// The catalogue's earning for this flower's type at `stage` (its own earning where the
    /// catalogue has no such row, as Merge keeps it).
    int EarningAt(int stage) const;
    void MoveTutor(glm::vec3 finishPos, glm::vec3 startPos);
    /// Shows or hides the shadow under the pot.
    void SetShadow(bool shown);
    /// The grow-pop of a merge: a burst beside the flower and a springy scale punch.
    void Pop();

    void TakeFigure(glm::vec2 finger);
    void MoveFigure(glm::vec2 finger);
    void DropFigure();

    void Update() override;
    void OnEnable() override;
    void OnPointerDown(const pb::PointerEvent& e) override;
    void OnPointerDrag(const pb::PointerEvent& e) override;
    void OnPointerUp(const pb::PointerEvent& e) override;

  private:
    bool HasCatalogueRow(int stage) const;
    enum class Arrival { None, Place, Vesk };

    pb::Routine SpawnCoins();
    pb::Routine MoveFlowerOnPlace(glm::vec3 vec);
    pb::Routine MoveFlowerOnPlaceMerge(glm::vec3 target);
    pb::Routine VeskRotate(std::function<void(bool)> done);
    pb::Routine MoveFlowerOnPlaceVesk(glm::vec3 vec);
    pb::Routine MoveFlowerTutor(glm::vec3 finishPos, glm::vec3 startPos);
    void BeginMove(glm::vec3 target, Arrival arrival);
    void Arrive(Arrival arrival);
    void HideIfWaiting();
    void ShowMesh(int stageIndex);
    bool Touchable() const;
    void Feel(float dt);

    int type = 0;
    int stage = 0;
    int earning = 0;
    pb::RoutineId moveRoutine_ = 0;
    // A move cut short by the garden closing is finished when the flower shows again.
    Arrival pendingArrival_ = Arrival::None;
    glm::vec3 moveTarget_{0.0f};
    bool held_ = false;
    glm::vec3 lastHeld_{0.0f};
    float sway_ = 0;
    float swayVelocity_ = 0;
    float punch_ = -1;
    float lift_ = 0;
    float phase_ = 0;
};

} // namespace game
