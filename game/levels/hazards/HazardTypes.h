#pragma once

namespace game {

/// Scene-data schemas of the hazards and ball modifiers; called by RegisterLevelTypes.
void RegisterHazardTypes();

} // namespace game
