#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

#include <memory>
#include <vector>

namespace pb {
class GameObject;
class Mesh;
class MeshFilter;
class ParticleSystem;
class TextMesh;
} // namespace pb

namespace game {

using MeshList = std::vector<std::shared_ptr<pb::Mesh>>;

/// The flower and pot shown inside a level's pot: the stage below the one the level gives
/// until the win, then the full stage; and the number of balls still needed.
class FlowerCore : public pb::Component {
public:
    MeshList stagchamomilees;
    MeshList chrysanthemum;
    MeshList calla;
    MeshList rose;
    MeshList pots;
    pb::Handle<pb::MeshFilter> flowerFilter;
    pb::Handle<pb::MeshFilter> potFilter;
    pb::Handle<pb::TextMesh> countToFinish;
    pb::Handle<pb::ParticleSystem> reChangeFlower;
    pb::Handle<pb::ParticleSystem> DownShine;
    pb::Handle<pb::ParticleSystem> WinFallingLeaves;
    pb::Handle<pb::GameObject> PotTarget;
    /// By flower type: chamomile, chrysanthemum, rose, calla.
    std::vector<MeshList> flowers;

    int Type() const { return type; }
    int Stage() const { return stage; }
    int Earing() const { return earing; }
    void SetType(int v) { type = v; }
    void SetStage(int v) { stage = v; }
    void SetEaring(int v) { earing = v; }

    int CountToFinish() const { return countToFinish_; }
    void SetCountToFinish(int count);

    void Init(int type, int stage, int earing);
    /// The win's flower: shown in full 1.75 s later.
    void setFlower(int type, int stage, int earing);
    void ChangeFlower();
    void Counter(bool show);

private:
    std::shared_ptr<pb::Mesh> StageMesh(int stageIndex) const;

    int type = 0;
    int stage = 0;
    int earing = 0;
    int countToFinish_ = 0;
};

} // namespace game
