#include "game/GameSetup.h"

#include "engine/anim/AnimationAssets.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bind/EngineTypes.h"
#include "engine/core/Log.h"
#include "engine/data/KeyValueStore.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/StorageSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/scene/World.h"
#include "game/core/CoreTypes.h"
#include "game/core/GameBackground.h"
#include "game/ContentCheck.h"
#include "game/core/GameC.h"
#include "game/core/LevelManager.h"
#include "game/core/SaveLoadSystem.h"
#include "game/core/State.h"
#include "game/core/UiPictures.h"
#include "game/flow/FlowTypes.h"
#include "game/garden/GardenTypes.h"
#include "game/garden/WaitingFlowers.h"
#include "game/levels/LevelTypes.h"
#include "game/screens/ScreenTypes.h"
#include "game/core/sounds/GameSounds.h"
#include "game/services/AdsHelper.h"
#include "game/services/KitServices.h"
#include "game/core/Localization.h"
#include "game/levels/controls/FingerPick.h"

#include <cstdio>
#include <utility>
#include <vector>
#include <system_error>

namespace game {

namespace {

constexpr const char* kStoreFile = "prefs.db";
constexpr const char* kMainScene = "scenes/Main.json";

/// The synthesised sounds under their SoundCollection names and the garden loop as "garden".
/// Rendering them all is most of a second of work: they are rendered in the background, a
/// sound played before its turn first, and not at all for a device that never sounds.
void AddGameClips(pb::AudioSystem& audio) {
    for (pb::GameClip& clip : pb::MakeGameClips())
        audio.AddClip(clip.name, pb::ClipSource{clip.seconds, std::move(clip.render)});
}

/// Opens the store, moving a damaged file aside for a fresh one; `movedAside` names where.
bool OpenStore(pb::KeyValueStore& store, const std::filesystem::path& dataDir, std::string* movedAside = nullptr) {
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    const std::filesystem::path file = dataDir / kStoreFile;
    const pb::KeyValueStore::Recovery opened =
        ec ? pb::KeyValueStore::Recovery{} : store.OpenRecovering(file.string());
    if (movedAside) *movedAside = opened.movedAside;
    if (!opened.open) {
        pb::log::Error("Game set-up: cannot open the key-value store {}", file.string());
        return false;
    }
    return true;
}

/// The browser's page keeps a copy of the store as it last wrote it out to the browser's
/// storage (web/module.js); a store that comes back damaged or without a record is put back
/// from it. The page leaves the second file when the stored game was lost with no copy left.
constexpr const char* kStoreCopyFile = "prefs.db.last-good";
constexpr const char* kStoreLostFile = "prefs.db.lost";

/// After the store opened: a damaged or empty one is replaced by the last good copy when there
/// is one with a record, and then nothing was lost; `movedAside` (which brings up the notice)
/// stays set when progress was lost after all, and is set when the page says it was.
void RestoreLastGood(pb::KeyValueStore& store, const std::filesystem::path& dataDir, std::string& movedAside) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path file = dataDir / kStoreFile, copy = dataDir / kStoreCopyFile, lost = dataDir / kStoreLostFile;
    const bool pageLostIt = fs::exists(lost, ec);
    if (pageLostIt) fs::remove(lost, ec);
    if (!store.IsOpen() || store.IsReadOnly() || (movedAside.empty() && store.Has(SaveLoadSystem::DataKey))) return;
    if (fs::exists(copy, ec)) {
        store.Close();
        for (const char* suffix : {"-wal", "-shm"})
            fs::remove(file.string() + suffix, ec);
        fs::copy_file(copy, file, fs::copy_options::overwrite_existing, ec);
        const pb::KeyValueStore::Recovery reopened = store.OpenRecovering(file.string());
        if (reopened.open && store.Has(SaveLoadSystem::DataKey)) {
            pb::log::Warning("Game set-up: the store {} was {}; the last good copy {} is back in its place",
                             file.string(), movedAside.empty() ? "empty" : "damaged", copy.string());
            movedAside.clear();
            return;
        }
        if (!reopened.movedAside.empty() && movedAside.empty()) movedAside = reopened.movedAside;
        if (!reopened.open) OpenStore(store, dataDir, &movedAside);
    }
    if (movedAside.empty() && pageLostIt && !store.Has(SaveLoadSystem::DataKey)) {
        pb::log::Warning("Game set-up: the browser lost the stored game and kept no copy of it; a new game begins");
        movedAside = lost.string();
    }
}

} // namespace

void RegisterGameTypes() {
    pb::RegisterEngineTypes();
    RegisterCoreTypes();
    RegisterFlowTypes();
    RegisterLevelTypes();
    RegisterGardenTypes();
    RegisterScreenTypes();
    RegisterAdTypes();
}

bool SetUpGame(pb::World& world, const GameSetup& setup) {
    RegisterGameTypes();
    // States of an earlier world in this process must not leak into this one.
    State::Reset();

    auto* storage = world.GetSystem<pb::StorageSystem>();
    if (!storage) storage = world.AddSystem<pb::StorageSystem>();
    // A store that cannot open at all still lets the game play; the game says that progress
    // is not being saved.
    if (!storage->store().IsOpen() && OpenStore(storage->store(), setup.dataDir, &storage->movedAside))
        RestoreLastGood(storage->store(), setup.dataDir, storage->movedAside);
    SetCatalogFolder(setup.catalogFolder);
    const std::string language = StartLanguage(storage->store());
    if (ShowLanguage(language)) pb::log::Info("Showing the game in {}", language);

    if (!world.GetSystem<KitServices>())
        world.AddSystem<KitServices>(KitServicesDef{setup.dataDir, setup.contentRoot, setup.headless});

    world.resources().RegisterLoader<GameBackground>(GameBackground::ResourceName, &GameBackground::Generate);
    AddUiPictures(world.resources());
    if (auto* audio = world.GetSystem<pb::AudioSystem>()) AddGameClips(*audio);

    pb::InstallSceneBuilder(world, pb::ContentPaths(setup.contentRoot));
    pb::AnimationAssets::SetContentRoot(setup.contentRoot.string());
    RegisterLevelResources(world);
    // A level's controls take a fingertip, not a point (finger::PickControl).
    if (auto* input = world.GetSystem<pb::InputSystem>()) input->SetWorldPicker(finger::GamePicker());
    pb::Scene& main = world.CreateScene("Main");
    world.SetActiveScene(main);
    if (!pb::LoadSceneFile(world, main, kMainScene)) return false;
    if (!world.FindComponent<GameC>(true)) {
        pb::log::Error("{}: no object carries the GameC component", kMainScene);
        return false;
    }
    // Bad content found now names its file and field; found in play it would stop the game
    // halfway through a level or leave the garden without a way on.
    // A level's own problem only costs that level: it is skipped in play (and --check-content
    // refuses it), so one bad file never keeps every player from the game.
    LevelManager* levels = world.FindComponent<LevelManager>(true);
    const ContentReport report = CheckContent(setup.contentRoot, levels ? levels->MaxLevels : 0);
    const bool playable = report.playable();
    for (const std::string& problem : report.problems) pb::log::Error("Content: {}", problem);
    if (!playable) {
        pb::log::Error("Game set-up: the content has {} problem(s); the game does not start", report.problems.size());
        return false;
    }
    if (levels) levels->Skip(report.brokenLevels);
    return true;
}

void SaveOnQuit(pb::World& world) {
    if (GameC* game = world.FindComponent<GameC>(true)) game->SaveOnQuit();
}

int PrintSave(const std::filesystem::path& dataDir) {
    const std::filesystem::path file = dataDir / kStoreFile;
    std::string text, waiting;
    if (std::filesystem::exists(file)) {
        pb::KeyValueStore store;
        std::string movedAside;
        if (!OpenStore(store, dataDir, &movedAside)) {
            std::fprintf(stderr, "pinbloom: cannot open %s\n", file.string().c_str());
            return 1;
        }
        if (!movedAside.empty())
            std::fprintf(stderr, "pinbloom: %s was damaged and is moved aside to %s\n", file.string().c_str(),
                         movedAside.c_str());
        text = store.GetString(SaveLoadSystem::DataKey, "");
        waiting = WaitingFlowers::PrintedLine(store, text);
    }
    std::printf("%s\n", text.empty() ? "no saved record" : text.c_str());
    if (!waiting.empty()) std::printf("%s\n", waiting.c_str());
    return 0;
}

int ResetSave(const std::filesystem::path& dataDir) {
    pb::KeyValueStore store;
    if (!OpenStore(store, dataDir) || store.IsReadOnly()) {
        store.Close();
        // Whatever the file holds, a reset asks for a fresh record.
        std::error_code ec;
        for (const char* suffix : {"", "-wal", "-shm"})
            std::filesystem::remove(dataDir / (std::string(kStoreFile) + suffix), ec);
        if (!OpenStore(store, dataDir)) return 1;
    }
    SaveLoadSystem(store).ClearAll();
    store.Flush();
    return 0;
}

} // namespace game
