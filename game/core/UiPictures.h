#pragma once

namespace pb {
class Resources;
}

namespace game {

/// Generated pictures the permanent scene's forms name as sprites ("ui/loading_sky").
void AddUiPictures(pb::Resources& resources);

} // namespace game
