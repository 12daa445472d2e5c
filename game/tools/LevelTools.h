#pragma once
#include <functional>
#include <string>
#include <vector>

namespace pb {
class World;
}

namespace game {

/// --check-levels: after SetUpGame, replays each level's recorded solution headlessly through the
/// real input path (synthetic touches at the control's screen position via InputSystem::InjectTouch;
/// a pull drags along the pin's axis) and the real states; prints one line per level:
/// "level 3: WIN stars=3 rate=0.95 pot=19/20 frames=412"; returns 1 when any level does not win.
/// No level numbers (or only 0): every shipped level. The saved record is restored afterwards.
int RunLevelCheck(pb::World& world, const std::vector<int>& levels, const std::function<bool()>& runFrame);
/// --autoplay N: plays N levels through the whole flow (start, terms and consent accepted, the
/// recorded solution, win screen Continue) printing one line per level; where the flow reaches a
/// part not built yet (garden, chest room) it says so clearly and returns 0.
int RunAutoplay(pb::World& world, int levels, const std::function<bool()>& runFrame);

} // namespace game

namespace game {

/// --level-sheet FILE: renders the start frame of every shipped level (after SetUpGame, in a
/// window or SDL_VIDEODRIVER=offscreen) and writes them side by side, numbered, into one PNG.
/// Returns 1 when a level does not reach play or the picture cannot be made or written.
int RunLevelSheet(pb::World& world, const std::string& file, const std::function<bool()>& runFrame);

} // namespace game
