#pragma once
#include <filesystem>

namespace pb {
class World;
}

namespace game {

struct GameSetup {
    std::filesystem::path dataDir;
    std::filesystem::path contentRoot;
    bool headless = false;
    /// The compiled catalogs (<code>.mo); empty shows English only.
    std::filesystem::path catalogFolder;
};

/// Registers the game's component types with the scene loader, opens the key-value store at
/// <dataDir>/prefs.db into the world's StorageSystem (add it if missing), adds KitServices,
/// loads content/scenes/Main.json as the permanent scene. False (with a logged error naming the
/// file and field) when something is missing.
bool SetUpGame(pb::World& world, const GameSetup& setup);
/// Saves the record and the stand's moment before the process ends; pushes the store to disk.
void SaveOnQuit(pb::World& world);
/// --print-save: prints the stored "Data" text, or "no saved record"; returns the exit code.
int PrintSave(const std::filesystem::path& dataDir);
/// --reset-save: ClearAll on the record; returns the exit code.
int ResetSave(const std::filesystem::path& dataDir);

/// Every component type of the game, for the scene loader; safe to call more than once.
void RegisterGameTypes();

} // namespace game
