#pragma once

namespace game {

/// How a level ended; handed to EndOfGame under the parameter key "EndParam".
enum class EndParam : int { Restart = 0, Win = 1, Lose = 2, Home = 3, Skip = 4 };

} // namespace game
