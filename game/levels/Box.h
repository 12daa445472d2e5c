#pragma once
#include "engine/core/Handle.h"
#include "engine/data/TemplateRef.h"
#include "game/core/GameElement.h"

#include <memory>

namespace game {

class Ball;
class FlowerCore;
class MagnetAura;
struct LevelNumbersFlowers;

/// The pot at the bottom of a level: shows the level's flower, counts what falls in, takes
/// each ball with the pot effect and keeps the "balls still needed" counter current.
class Box : public GameElement {
public:
    /// Levels above this number all grow the fallback flower.
    static constexpr int kLastTableLevel = 118;

    std::shared_ptr<game::LevelNumbersFlowers> levelNumbersFlowers;
    pb::TemplateRef flowerTemplate;
    pb::Handle<FlowerCore> currentFlower;
    pb::Handle<MagnetAura> magnetAura;
    float force = 0;
    int Count = 0;

    void Init() override;
    /// Starts one pull for a ball inside the pot's pull volume.
    void Podsos(Ball& ball);

    void OnTriggerEnter(pb::Collider& other) override;

private:
    pb::Routine Aura(pb::Handle<Ball> ball);
    int BallsToWin() const;
};

} // namespace game
