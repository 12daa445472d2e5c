#pragma once
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/data/TemplateRef.h"
#include "game/core/GameScene.h"
#include "game/core/SaveLoadData.h"
#include "game/garden/GardenPorts.h"
#include "game/garden/WaitingFlowers.h"

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pb {
class GameObject;
class KeyValueStore;
} // namespace pb

namespace game {

class Flower;
class FlowerBox;
class PlaceOnFlowerStand;
class UIForm;
class Watering;
struct ShopPanels;

/// The garden: 16 places on four shelves, the flowers on them, the queue of flowers waiting
/// for a place, the covers of closed shelves; merging, earnings, offline earnings and the
/// watering boost. The stand node sits at the world origin unrotated and unscaled, so local
/// and world positions of its places and flowers agree.
class FlowerStand : public GameScene {
  public:
    static constexpr int kPlaces = 16;
    /// A flower of `type` merges only while its stage is below this (-1: never).
    static int MergeLimit(int type);
    /// The merge limit this stand applies (the second stand lets incognito flowers merge).
    int MergeLimitOf(int type) const { return rules_.mergeLimit(type); }
    /// The longest absence that pays, in seconds.
    static constexpr int kMaxAwaySeconds = 43000;

    std::vector<pb::Handle<PlaceOnFlowerStand>> flowerPlaces;
    /// Every flower Spawn created (queued ones and placeholders too); never shrinks.
    std::vector<pb::Handle<Flower>> flowers;
    pb::TemplateRef flowerTemplate;
    float mergeSpeed = 12;
    /// The trash target; a UI element's screen rect centre, or a scene object's projection.
    pb::Handle<pb::GameObject> basket;
    float conectDistance = 1.4f;
    /// Where carried flowers appear: the carrier's hands.
    pb::Handle<pb::GameObject> takeFlowerWithVesk;
    /// The queue length label (a TextMesh or a UI Text).
    pb::Handle<pb::GameObject> WaitingFlowerText;
    std::vector<pb::Handle<Flower>> waitingFlowers;
    pb::TemplateRef flowerBox;
    /// Covers of the closed shelves (places 4-7, 8-11, 12-15).
    std::vector<pb::Handle<pb::GameObject>> shelfs;
    /// The two lock markers of a half-open shelf.
    std::vector<pb::Handle<pb::GameObject>> locks;
    pb::TemplateRef mergeNewType;
    pb::Handle<pb::GameObject> MoveFlowerMerge;
    std::vector<std::shared_ptr<const ShopPanels>> shopPanels;
    /// Backdrop behind the reveal of a first merge.
    pb::Handle<pb::GameObject> bg;
    std::vector<std::string> FlowerName;
    /// Where queued flowers wait, hidden.
    pb::Handle<pb::GameObject> WaitingFlowersPlaseHolder;
    /// A merge opened a further shop row of this type.
    pb::Event<int> OpenNewFlower;
    /// The last free-place check found a free open place.
    bool StandIsFull = false;
    /// The flower won in the last level; Earing 0 means none.
    int Type = 0;
    int Stage = 0;
    int Earing = 0;
    /// Payout-interval factor of every flower: 1, or 0.5 while the watering boost runs.
    float BoosterIndex = 1;
    pb::Handle<game::Watering> watering;
    /// No carried flower is on its way.
    bool veskOnPlace = true;
    int openShelf = 4;
    game::LastFlower lastFlower;
    pb::Handle<Flower> moveFlower;
    pb::Handle<Flower> tutorFlower;
    /// The idle hint may be shown.
    bool tutor = true;
    int totalEarningForseconds = 0;
    /// Seconds the game was away, capped; computed by Init.
    int lastTime = 0;
    /// The same, uncapped (what the welcome back tells the player).
    int64_t awaySeconds = 0;
    /// Whole minutes since the boost started; computed by StartScene.
    int WateringLastTime = 0;
    pb::Handle<pb::GameObject> currentMerge;
    int _lastOpen = 0;
    bool _canBuy = false;
    /// The carrier's badge with the queue length, shown while a flower waits.
    pb::Handle<pb::GameObject> waitingBadge;

    void Init() override;
    void StartScene() override;
    void StopScene() override;

    void Spawn(int type, int stage, int earning, bool spawnWithVesk);
    void SpawnWithVesk(int type, int stage, int earing) { Spawn(type, stage, earing, true); }
    bool CheckFreePlace();
    void DropWaitingFlower();
    /// A flower the carrier brought has arrived: a place freed while it was on its way to the
    /// queue is its now.
    void CarriedFlowerArrived();
    void InstantiateBoxFlower(Flower& f);
    void SaveStand();
    /// The stand's save when the game quits (nothing before the stand is set up).
    void SaveOnQuit();
    /// Writes every flower the player owns into the record without saving it: the flowers on
    /// their places (an unopened gift box as its flower, a merge under way as its result), then
    /// the flowers waiting for a place, oldest first (those still to be brought from the last
    /// run, the queued ones, the one won and not yet brought), in free entries marked with place
    /// kNoPlace; those the 16 entries cannot hold wait under WaitingFlowers::kKey.
    void KeepFlowers();
    /// `place` of a kept flower that waits for a place.
    static constexpr int kNoPlace = -1;
    int StartShelfs();
    void BugsShelfs();
    void SpawnButton();
    bool CanBuy() const { return _canBuy; }
    /// The flower the fast-buy button would buy now (the best affordable row), if any.
    std::optional<game::LastFlower> FastBuyOffer();
    void CheckFastButton();
    void Tutor();
    void StartTutor();
    void FinishTutor();
    /// Gift boxes on the stand that still wait for their tap.
    int ClosedBoxes() const;
    /// A landed box shows its tap hint (the hand over it).
    bool BoxTapHintShown() const;
    /// The idle merge hint (the ghost flower with its hand) is gliding.
    bool MergeHintShown() const;

    /// Every open place holds a flower, none pairs up and nothing is on its way: only the trash
    /// basket makes room.
    bool Jammed() const;
    /// Two flowers on the places could merge.
    bool CanMergeSomething() const;
    /// Something on the stand still moves, merges, waits in its gift box or is being carried in.
    bool Busy() const;
    /// The place whose flower the trash costs least (the lowest worth; the last such place), or
    /// -1 when no place holds a flower. With `spare`, one flower equal to it is passed over, so
    /// that a flower like it bought next has a partner.
    int CheapestPlace(std::optional<game::LastFlower> spare = std::nullopt) const;
    /// The player has thrown a flower away once; until then the jammed stand's hint shows the
    /// way to the basket with the hint flower's hand.
    bool TrashTaught() const;
    static constexpr const char* kTrashTaughtKey = "trashTaught";
    /// Where a flower dropped from `flowerLocal` must land to go in the trash.
    glm::vec3 TrashPoint(const glm::vec3& flowerLocal) const;
    /// What one flower adds to the stand's worth, (type + 1) · 100 · 2^stage: a merge keeps the
    /// sum, a win or a purchase raises it, only the trash lowers it.
    static int64_t Worth(int type, int stage);

    void MoveFlower(Flower& f);
    void DropFlower(Flower& f);
    void MergeNewType(int type, int stage, int earning);
    void MoveMergeFlower(int type, int stage, int earning, PlaceOnFlowerStand* pf);
    void FinishAnim();
    void NewStageShop();
    void OpenShopStage();
    int CalculateCoinPerSeconds();
    int CollectCoins();
    bool CheckBoost() const;
    void RefreshLastOpen() { _lastOpen = 0; }
    void RecheckFastButton(int coins);
    /// Books 30 more minutes of watering (the garden screen's booster, after its reward).
    void StartBoost();

    /// The screens and the shop this stand talks to, or null where the scene has none.
    IGardenScreen* GardenScreen() const;
    IFlowerShop* FlowerShop() const;
    IStageProgress* StageProgress() const;
    UIForm* MetaForm() const;
    UIForm* MargePanel() const;

    /// Place `index` (0..15), or null.
    PlaceOnFlowerStand* Place(int index) const;
    /// Whole minutes since the boost started, never negative (the clock may have been set back).
    int MinutesSinceBoostStart() const;

    void Awake() override;
    void OnDestroy() override;

  protected:
    /// Where a stand departs from the first stand's behaviour. The second stand is the same
    /// machine with other answers here, so the two can never drift apart elsewhere.
    struct StandRules {
        /// Initialises, offers, watches and stops its own watering can; without one the boost is
        /// judged by elapsed time alone and applied to the first stand's can and factor.
        bool ownWateringCan = true;
        /// Offline time is capped at kMaxAwaySeconds.
        bool capAwayTime = true;
        /// Offline earnings are the rate times the time away divided by this.
        int collectDivisor = 16;
        int (*mergeLimit)(int type) = &FlowerStand::MergeLimit;
        /// A first merge moves the garden tutorial on.
        bool firstMergeAdvancesTutorial = true;
        /// Informational log lines ("Drop", "SPAWNNNN").
        bool infoLogs = true;
        /// The grown flower takes its new stage when the reveal starts, not when it ends.
        bool growAtRevealStart = false;
        float revealSeconds = 3;
        /// A known merge plays its sound and saves the stand when it lands.
        bool knownMergeSoundAndSave = true;
        /// The fast-buy button, the coin listener and the saves after a spawn.
        bool fastBuy = true;
        /// A fresh record starts with a chamomile on place 0.
        bool starterFlower = false;
        /// Every spawn names the stand in the error log (to tell the two stands apart in reports).
        bool logSpawns = false;
        /// Dropping a queued flower updates the queue label.
        bool queueTextOnDrop = true;
    };
    StandRules rules_;

  private:
    /// The boost as the garden opens: offered, found running (the can shows) or over.
    void OpenBoost();
    void StartBoostByElapsedTime();
    pb::Routine Merge(pb::Handle<Flower> newFlower, pb::Handle<Flower> destroyFlower, glm::vec3 finishPos,
                      std::function<void(bool)> done);
    pb::Routine CheckFinishAnimMerge(std::function<void(bool)> done);
    pb::Routine CheckEndOfBoost();
    void EndBoost();
    Flower* CreateFlower(glm::vec3 worldPosition);
    void LinkPlace(PlaceOnFlowerStand& place, Flower& f);
    void SetWaitingText();
    void ShowPlaceMarks(bool circles, bool circlesDown);
    void Trashed();
    /// The row fast buy takes (the best affordable), and its stage.
    IShopRow* FastBuyChoice(int* stage);
    void FinishPendingMerges();
    void StartBoostWatch();

    pb::KeyValueStore* Store() const;
    void RestoreFlowers(const SaveLoadData& data);
    void WriteFlowers(SaveLoadData& data);
    void KeepWaitingRest(WaitingFlowers::Version latest);
    /// What the merge under way on `place` makes, if one is.
    std::optional<game::LastFlower> MergeResultOn(const PlaceOnFlowerStand* place) const;

    bool initialised_ = false;
    // Kept flowers read back at start-up that still wait to be brought to the stand.
    std::vector<game::LastFlower> toBring_;
    // Bringing those: the spawns leave their saves to the one at the end.
    bool bringing_ = false;
    // Places freed while the oldest waiting flower was still being carried to the queue.
    int dropsOwed_ = 0;
    // The waiting flowers' key: the version the stored record goes with and the newest one.
    WaitingFlowers::Version keyConfirmed_, keyLatest_;
    bool latestSaved_ = true;
    bool keyInStore_ = false;
    pb::ListenerId focusListener_ = 0;
    pb::RoutineId boostWatch_ = 0;
    // A merge or reveal cut short by the garden closing completes at once instead of leaving
    // its flowers frozen mid-animation.
    struct PendingMerge {
        int token = 0;
        pb::RoutineId routine = 0;
        std::function<void()> complete;
        // The place the merged flower ends on and what it will be there.
        pb::Handle<PlaceOnFlowerStand> place;
        game::LastFlower result;
    };
    std::vector<PendingMerge> pendingMerges_;
    int nextMergeToken_ = 0;
    int AddPendingMerge(std::function<void()> complete, PlaceOnFlowerStand* place, game::LastFlower result);
    void DropPendingMerge(int token);
};

} // namespace game
