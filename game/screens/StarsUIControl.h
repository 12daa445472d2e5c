#pragma once
#include "engine/core/Handle.h"
#include "engine/scene/Component.h"
#include "game/flow/Picture.h"

#include <vector>

namespace pb {
class UiImage;
}

namespace game {

/// A static row of three stars: won ones in the star picture, the rest in the empty one.
class StarsUIControl : public pb::Component {
public:
    /// Three images.
    std::vector<pb::Handle<pb::UiImage>> Stars;
    Picture StarIcon;
    Picture StarBackgroundIcon;

    void SetStars(int count);
};

} // namespace game
