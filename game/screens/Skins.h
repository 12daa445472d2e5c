#pragma once

namespace game {

/// The ball skins won in the chest room: a 32-bit set in the saved record. The number of
/// skins is the length of the balls scheme's skin list.
class Skins {
  public:
    static int Count();
    static bool IsSkinOpen(int index);
    /// Marks the skin won and saves.
    static void OpenSkin(int index);
    /// A skin not won yet, drawn uniformly; -1 when every skin is won.
    static int GetNewSkin();
    /// A won skin for the balls of a level, drawn uniformly; -1 when none is won.
    static int ChooseSkin();
};

} // namespace game
