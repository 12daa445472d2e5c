#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"

namespace pb {
class UiText;
}

namespace game {

/// Frame-rate readout for development builds.
class Frame : public pb::Component {
  public:
    pb::Handle<pb::UiText> frame;
    void Update() override;
};

} // namespace game
