#pragma once
#include "engine/data/TemplateRef.h"
#include "game/core/GameElement.h"

namespace game {

/// A splitter: a big ball that hits it becomes a medium one and `seporateCount` new balls of
/// random size spring from it, all in play. A big ball counts as itself and 14 more towards the
/// level's total, so a splitter making 14 keeps the total true.
class BallSeporate : public GameElement {
public:
    int seporateCount = 14;
    pb::TemplateRef ballTemplate;

    void Init() override;
    void OnContactBegin(const pb::ContactInfo& contact) override;
};

} // namespace game
