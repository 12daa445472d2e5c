/*
 * Plays whole runs of the game on one data folder and checks what one run leaves for the next: the
 * saved record, the start-up events, the notices and the flowers. A test usually prepares or
 * damages prefs.db, launches, steps a few frames and then looks at the running game, the stored
 * record and the captured log. What the player has in memory and what has reached the store are
 * asked for separately, because several tests turn on the difference. The store is prepared,
 * copied or damaged between runs, while no game has it open.
 */
#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/DateTime.h"
#include "engine/core/Log.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/StorageSystem.h"
#include "engine/input/InputSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"
#include "engine/ui/UiSystem.h"
#include "game/GameSetup.h"
#include "game/core/AudioManagers.h"
#include "game/core/EffectsManager.h"
#include "game/core/GameBackManager.h"
#include "game/core/GameBackground.h"
#include "game/core/GameC.h"
#include "game/core/State.h"
#include "game/core/sounds/GameSounds.h"
#include "engine/ui/Button.h"
#include "game/flow/MenuUI.h"
#include "game/flow/ChestRoomState.h"
#include "game/flow/MetaGameState.h"
#include "game/flow/MetaGameStateTwo.h"
#include "game/flow/StartNewGame.h"
#include "game/screens/SaveNotice.h"
#include "game/flow/UIForm.h"
#include "game/garden/FlowerStand.h"
#include "game/garden/Flower.h"
#include "tests/game/FullGameWorld.h"
#include "tests/game/GameTestSupport.h"
#include "tests/support/SmallDisk.h"

#include <gtest/gtest.h>
#include <fstream>
#include <functional>
#include <tuple>
#include <iterator>
#include <memory>
#include <unistd.h>

using namespace game;

namespace {

/// Runs of the whole game, headless, on one data folder, with the systems the app adds.
class GameRun : public ::testing::Test, public fullgame::FullGameWorld {
  protected:
    // The consent dialogs answer themselves here, so none of them waits for a test to press a
    // button.
    GameRun() : FullGameWorld({.consentAnswersItself = true}) {}
    // Reads the record from the data folder without a running game, so it is called before the
    // first launch or after Quit.
    std::string PrintedSave() {
        ::testing::internal::CaptureStdout();
        EXPECT_EQ(PrintSave(dir.path()), 0);
        return ::testing::internal::GetCapturedStdout();
    }
    // Reads the event file from disk and keeps its order. The file grows over the runs of a test,
    // so the list covers all of them so far and not just the latest.
    std::vector<std::pair<std::string, bool>> TechnicalEvents() const {
        std::vector<std::pair<std::string, bool>> out;
        for (const auto& e : gametest::ReadJsonLines(dir.path() / "analytics" / "events.jsonl"))
            if (e["event"] == "technical")
                out.emplace_back(e["params"]["step_name"], e["params"]["first_start"]);
        return out;
    }
    GameC& Game() { return *GameC::Instance(); }

    // Parses what the store holds now, which can lag behind the record in memory. If the text
    // cannot be read the expectation fails, but the test goes on with whatever the parser left in
    // the data.
    SaveLoadData Stored() {
        SaveLoadData d;
        EXPECT_TRUE(SaveLoadData::FromJson(Store().GetString("Data"), d).ok);
        return d;
    }
    const SaveNotice& Notice() { return *world->FindComponent<SaveNotice>(true); }
};

// The start-up steps of a first run in the order they are reported; the first alone carries the
// first_start mark.
const std::vector<std::pair<std::string, bool>> kSetupFirstStartSteps = {{"01_Init", true},
                                                                         {"02_Input_Init", false},
                                                                         {"03_Meta_Init", false},
                                                                         {"04_Shop_Init", false},
                                                                         {"05_StartLevel_Init", false}};

} // namespace

TEST_F(GameRun, AFreshInstallStartsLoadingLevelOneAndSavesOnce) {
    EXPECT_EQ(PrintedSave(), "no saved record\n");
    pb::log::Capture log;
    ASSERT_TRUE(Launch());
    Step(120);
    EXPECT_TRUE(log.Contains(pb::log::Level::Debug, "Load Lvl: 1"));
    Quit();

    const std::string printed = PrintedSave();
    ASSERT_FALSE(printed.empty());
    // The printed text ends in a newline that is not part of the record, so the last character is
    // cut off before parsing. The assert above keeps the subtraction from wrapping round on an
    // empty text.
    const std::string text = printed.substr(0, printed.size() - 1);
    SaveLoadData saved;
    ASSERT_TRUE(SaveLoadData::FromJson(text, saved).ok);
    // Writing the parsed record again must give the same text, which shows that no field is lost
    // or reordered on the way through.
    EXPECT_EQ(saved.ToJson(), text) << "printed exactly in the stored form";
    EXPECT_FALSE(saved.Technical);
    EXPECT_EQ(saved.Level, 1);
    EXPECT_EQ(TechnicalEvents(), kSetupFirstStartSteps);

    ASSERT_TRUE(Launch());
    Step(120);
    Quit();
    // The events of the first run are still in the file, so an unchanged list means that the
    // second run added none.
    EXPECT_EQ(TechnicalEvents(), kSetupFirstStartSteps) << "a second run reports no start-up step";
}

TEST_F(GameRun, AnUnreadableSaveIsKeptAsideAndTheGameStartsFresh) {
    {
        // The block closes this store before Launch opens the same file.
        pb::KeyValueStore store;
        ASSERT_TRUE(store.Open((dir.path() / "prefs.db").string()));
        // The text breaks off after the name of the second field. Level 7 could still be made out
        // in it, but a record that does not parse is given up as a whole and the game begins at
        // level 1.
        store.SetString("Data", "{\"Level\":7,\"Coins\":");
    }
    pb::log::Capture log;
    ASSERT_TRUE(Launch());
    Step(2);
    EXPECT_EQ(Store().GetString("Data.corrupt"), "{\"Level\":7,\"Coins\":");
    EXPECT_TRUE(log.Contains("Data.corrupt"));
    EXPECT_TRUE(log.Contains(pb::log::Level::Debug, "Load Lvl: 1"));
    EXPECT_EQ(Game().Level(), 1);
    EXPECT_EQ(TechnicalEvents(), kSetupFirstStartSteps) << "a lost record is a first start again";
    SaveLoadData saved;
    ASSERT_TRUE(SaveLoadData::FromJson(Store().GetString("Data"), saved).ok);
    EXPECT_FALSE(saved.Technical);
}

TEST_F(GameRun, ARecordFromAnOlderBuildKeepsWhatItHasAndGainsFreshFields) {
    {
        pb::KeyValueStore store;
        ASSERT_TRUE(store.Open((dir.path() / "prefs.db").string()));
        // Technical is false, so the start-up steps count as reported and no events are expected.
        // Settings is there but incomplete: the sound stays off as saved while the missing
        // vibration switch takes its default, so defaults are filled in inside nested objects too.
        store.SetString("Data",
                        R"({"Level":7,"Coins":30,"Technical":false,"Settings":{"SoundEnabled":false}})");
    }
    pb::log::Capture log;
    ASSERT_TRUE(Launch());
    Step(2);
    EXPECT_TRUE(log.Contains(pb::log::Level::Debug, "Load Lvl: 7"));
    EXPECT_EQ(Game().Coins(), 30);
    EXPECT_TRUE(TechnicalEvents().empty());
    const SaveLoadData& d = Game().SaveLoadSystem().Data();
    EXPECT_FALSE(d.Settings.SoundEnabled);
    EXPECT_TRUE(d.Settings.VibrationEnabled);
    EXPECT_EQ(d.ShopPanelsDataTwo.size(), 5u);
    EXPECT_EQ(d.RateUsLastShowTime, -1);
    // Changing the coins triggers a save, and that save writes the fields the old record lacked.
    Game().SetCoins(31);
    EXPECT_NE(Store().GetString("Data").find(R"("RateUsLastShowTime":-1})"), std::string::npos)
        << "the next save writes every field";
}

TEST_F(GameRun, ThePermanentSceneWiresEverySoundEffectAndForm) {
    ASSERT_TRUE(Launch());
    Step(1);
    GameC& game = Game();

    MenuUI* menu = game.MenuUI();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->StartForm.Get(), nullptr);
    EXPECT_TRUE(menu->StartForm->IsShown()) << "the loading screen is up until level 1 arrives";
    ASSERT_NE(menu->CoinsForm.Get(), nullptr);
    EXPECT_TRUE(menu->CoinsForm->IsShown());

    GameBackManager* back = game.GameBackManager.Get();
    ASSERT_NE(back, nullptr);
    ASSERT_NE(back->GameBackground, nullptr);
    EXPECT_GE(back->GameBackground->Texture.size(), 4u);
    ASSERT_NE(back->material, nullptr);
    EXPECT_NE(back->material, back->sampleMaterial) << "the backdrop paints its own copy";
    EXPECT_EQ(back->GetComponent<pb::MeshRenderer>()->sharedMaterial(), back->material);
    // Painting goes to the manager's own material, the one its renderer uses. Were it the sample
    // material, a change of sky would alter everything else that shares it.
    back->SetTexture(2);
    EXPECT_EQ(back->material->GetTexture("_MainTex"), back->GameBackground->Texture[2]);
    EXPECT_EQ(back->SceneCamera.Get(), pb::Camera::Main(*world));
    EXPECT_FALSE(back->Visible()) << "the backdrop waits for a level";
    for (const auto& sky : back->GameBackground->Texture)
        EXPECT_FALSE(sky->painted()) << sky->name() << ": a headless run draws no sky, so none is painted";

    SoundManager* sounds = game.SoundManager.Get();
    ASSERT_NE(sounds, nullptr);
    const auto recipes = pb::MakeGameSounds();
    // A sound is found by using its identifier as an index into Clips, so the list, the
    // identifiers and the recipes need the same length and the same order. A sound added to one of
    // them has to be added to the others at the same position.
    ASSERT_EQ(sounds->Clips.size(), static_cast<size_t>(SoundCollection::Count));
    ASSERT_EQ(recipes.size(), sounds->Clips.size());
    auto* audio = world->GetSystem<pb::AudioSystem>();
    for (size_t i = 0; i < recipes.size(); ++i) {
        pb::AudioSource* source = sounds->Clips[i].Get();
        ASSERT_NE(source, nullptr) << i;
        EXPECT_EQ(source->clipName, recipes[i].name) << "clip " << i << " follows the identifier order";
        EXPECT_NE(audio->FindClip(source->clipName), 0u) << source->clipName;
    }
    sounds->Play(SoundCollection::keyPickUp);
    EXPECT_TRUE(sounds->Clips[size_t(SoundCollection::keyPickUp)]->IsPlaying());
    ASSERT_NE(game.MusicManager.Get(), nullptr);
    EXPECT_NE(audio->FindClip(game.MusicManager->source->clipName), 0u);

    EffectsManager* effects = game.EffectsManager.Get();
    ASSERT_NE(effects, nullptr);
    ASSERT_EQ(effects->Effects.size(), static_cast<size_t>(EffectsCollection::Count));
    // A new object without children, so that whatever hangs under it later was put there by the
    // effects.
    pb::GameObject* levelRoot = world->CreateObject("LevelRoot");
    for (int i = 0; i < static_cast<int>(EffectsCollection::Count); ++i) {
        pb::GameObject* e = effects->Play(static_cast<EffectsCollection>(i), {float(i), 2, 0}, levelRoot);
        ASSERT_NE(e, nullptr) << i;
        EXPECT_EQ(e->transform().parent(), &levelRoot->transform());
        EXPECT_EQ(e->transform().position(), glm::vec3(float(i), 2, 0));
        EXPECT_NE(e->GetComponent<pb::ParticleSystem>(), nullptr) << e->name();
    }
    // One child per effect, so this number has to change when an effect is added.
    EXPECT_EQ(levelRoot->children().size(), 13u);
    // Six seconds of frames, by the end of which the longest effect must have removed itself.
    Step(60 * 6);
    EXPECT_TRUE(levelRoot->children().empty()) << "every effect removes itself";
}

TEST_F(GameRun, ResetSaveMakesTheNextRunAFirstRun) {
    ASSERT_TRUE(Launch());
    Step(2);
    Game().SetCoins(500);
    Quit();
    // Works on the closed store, so the run is ended first; otherwise the running game could write
    // its 500 coins over the reset record.
    EXPECT_EQ(ResetSave(dir.path()), 0);
    EXPECT_EQ(PrintedSave(), SaveLoadData{}.ToJson() + "\n");
    ASSERT_TRUE(Launch());
    Step(2);
    EXPECT_EQ(Game().Coins(), 0);
    // The event file outlives the reset: five steps from the first run and five from the new first
    // run.
    EXPECT_EQ(TechnicalEvents().size(), 10u);
}

TEST_F(GameRun, AMissingPermanentSceneFailsNamingTheFile) {
    // An empty folder as the content root, so the permanent scene is the first thing found
    // missing.
    gametest::TempDir emptyContent;
    pb::log::Capture log;
    EXPECT_FALSE(Launch(emptyContent.path()));
    EXPECT_TRUE(log.Contains("scenes/Main.json"));
}

TEST_F(GameRun, TheNextStandButtonOpensTheSecondGardenAndBackReturnsToTheFirst) {
    ASSERT_TRUE(Launch());
    Step(2);
    MenuUI* menu = Game().MenuUI();
    ASSERT_NE(menu, nullptr);
    State::Start<MetaGameState>();
    Step(2);
    UIForm* garden = menu->MetaForm.base();
    UIForm* second = menu->MetaFormTwo.base();
    ASSERT_NE(garden, nullptr);
    ASSERT_NE(second, nullptr) << "the permanent scene wires the second stand's screen";
    ASSERT_TRUE(garden->IsShown());
    EXPECT_FALSE(second->IsShown());
    // A copy, taken before the trip to the second garden, to show afterwards that going there and
    // back leaves the saved flowers as they were.
    const auto saved = Game().SaveLoadSystem().Data().Flowers;

    // Presses a button the way the interface would, through its Click, and steps two frames so
    // that the change of state has taken effect. An assert inside returns from this lambda alone,
    // so a missing button fails the test without ending it.
    auto press = [&](UIForm& form, const char* path) {
        pb::GameObject* o = form.gameObject().Find(path);
        ASSERT_NE(o, nullptr) << path;
        auto* button = o->GetComponent<pb::Button>();
        ASSERT_NE(button, nullptr) << path;
        button->Click();
        Step(2);
    };

    press(*garden, "NextStand");
    EXPECT_NE(dynamic_cast<MetaGameStateTwo*>(State::Current()), nullptr);
    EXPECT_FALSE(garden->IsShown());
    EXPECT_TRUE(second->IsShown());
    EXPECT_TRUE(menu->StageDemoForm.base()->IsShown());

    press(*second, "Card/Back");
    EXPECT_NE(dynamic_cast<MetaGameState*>(State::Current()), nullptr);
    EXPECT_TRUE(garden->IsShown());
    EXPECT_FALSE(second->IsShown());
    EXPECT_EQ(Game().SaveLoadSystem().Data().Flowers, saved);

    // Play from the second screen goes on to the next level and leaves no screen behind.
    press(*garden, "NextStand");
    // Starting the level has to close both the garden screen and the stage display that was opened
    // with it.
    press(*second, "Play");
    EXPECT_EQ(dynamic_cast<MetaGameStateTwo*>(State::Current()), nullptr);
    EXPECT_FALSE(second->IsShown());
    EXPECT_FALSE(menu->StageDemoForm.base()->IsShown());
}

TEST_F(GameRun, QuittingSavesWhatRodeOnTheNextSave) {
    clock = std::make_shared<pb::FakeDateTimeSource>();
    // The clock moves only when the test moves it. The run starts at 9:00, quits at 10:00 and is
    // launched again at 10:00, so the stored moment can be compared exactly with the present one.
    clock->Set(2026, 3, 1, 9);
    ASSERT_TRUE(Launch());
    Step(30);
    SaveLoadData& d = Game().SaveLoadSystem().Data();
    // A consent answer and a rating prompt change the record without saving it.
    d.AdsPersonalization = true;
    d.RateUsLastShowTime = 1234;
    clock->Advance(pb::TimeSpan::FromHours(1));
    // Without this call the two fields changed above would exist in memory alone, as nothing has
    // saved since. The reference d belongs to the running game and must not be used after Quit.
    SaveOnQuit(*world);
    Quit();
    ASSERT_TRUE(Launch());
    EXPECT_TRUE(Stored().AdsPersonalization);
    EXPECT_EQ(Stored().RateUsLastShowTime, 1234);
    EXPECT_EQ(pb::DateTime::FromBinary(Stored().DateTime, *clock).Ticks(), pb::DateTime::Now(*clock).Ticks())
        << "the stand's moment is the moment of quitting";
}

TEST_F(GameRun, ADamagedStoreIsMovedAsideAndTheGameStartsFreshSayingSo) {
    const std::string junk(9000, 'Q');
    std::ofstream(dir.path() / "prefs.db", std::ios::binary) << junk;
    pb::log::Capture log;
    ASSERT_TRUE(Launch());
    Step(2);
    std::filesystem::path aside;
    // The name goes on after the prefix in a way the test does not fix, so the folder is searched
    // for a file that starts with it; rfind with position 0 compares at the very start.
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("prefs.db.damaged-", 0) == 0) aside = e.path();
    ASSERT_FALSE(aside.empty()) << "the damaged file is kept beside the fresh one";
    std::ifstream in(aside, std::ios::binary);
    // The file is set aside byte for byte, not rewritten or shortened.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
    EXPECT_TRUE(log.Contains(aside.filename().string()));
    EXPECT_EQ(Notice().Shown(), SaveNotice::kStoreReplaced);
    EXPECT_TRUE(log.Contains(pb::log::Level::Debug, "Load Lvl: 1"));
    // One second more than the notice stays up, counted in frames at 60 a second.
    Step(int(60 * (SaveNotice::kShownSeconds + 1)));
    EXPECT_EQ(Notice().Shown(), "") << "the notice goes after a few seconds";
    EXPECT_FALSE(Stored().Technical) << "the fresh store keeps saves";
    Quit();
    EXPECT_EQ(PrintSave(dir.path()), 0);
    EXPECT_EQ(ResetSave(dir.path()), 0);
}

TEST_F(GameRun, AStoreDamagedOrEmptiedInTheBrowserComesBackFromThePagesLastGoodCopy) {
    namespace fs = std::filesystem;
    const fs::path db = dir.path() / "prefs.db", copy = dir.path() / "prefs.db.last-good";
    // Four kinds of damage: the store overwritten, emptied, deleted, or left intact beside a log
    // file full of noise.
    const auto noise = [&] { std::ofstream(db, std::ios::binary) << std::string(9000, 'Q'); };
    const auto empty = [&] { std::ofstream(db, std::ios::binary | std::ios::trunc); };
    const auto gone = [&] { fs::remove(db); };
    const auto logOnly = [&] { std::ofstream(db.string() + "-wal", std::ios::binary) << std::string(8192, 'W'); };
    const std::tuple<const char*, std::function<void()>> cases[] = {
        {"noise over the store", noise}, {"an emptied store", empty}, {"no store", gone}, {"noise in its log", logOnly}};
    int coins = 0;
    for (const auto& [what, damage] : cases) {
        ASSERT_TRUE(Launch()) << what;
        Step(2);
        // The coins grow from round to round, 77 and then 154 and so on, since each round starts
        // from the restored record. A copy left over from the round before could therefore not
        // pass for the new one.
        Game().AddCoins(77);
        coins = Game().Coins();
        SaveOnQuit(*world);
        Quit();
        // What the page does after every frame that changed the store.
        fs::copy_file(db, copy, fs::copy_options::overwrite_existing);
        // The store's side files go as well, so that leftovers of the last run can neither repair
        // the damaged store nor get in the way of the noise written as its log.
        for (const char* suffix : {"-wal", "-shm"})
            fs::remove(db.string() + suffix);
        damage();
        ASSERT_TRUE(Launch()) << what;
        Step(2);
        EXPECT_EQ(Game().Coins(), coins) << what << ": the last good record is back";
        EXPECT_EQ(Notice().Shown(), "") << what << ": nothing was lost, nothing to tell";
        Quit();
    }

    // The copy damaged as well: a new game, and the player is told.
    noise();
    // With both files unreadable there is nothing left to restore, and unlike in the rounds above
    // the player has lost something and must be told.
    std::ofstream(copy, std::ios::binary) << std::string(9000, 'C');
    ASSERT_TRUE(Launch());
    Step(2);
    EXPECT_EQ(Game().Coins(), 0);
    EXPECT_EQ(Notice().Shown(), SaveNotice::kStoreReplaced);
    Quit();

    // The browser lost every file and said so: a new game, told.
    for (const auto& e : fs::directory_iterator(dir.path()))
        if (e.path().filename().string().rfind("prefs.db", 0) == 0) fs::remove(e.path());
    // An empty marker file. Its presence alone tells a store that was lost from a first visit,
    // where the same files are missing but there is nothing to report.
    std::ofstream(dir.path() / "prefs.db.lost") << "";
    ASSERT_TRUE(Launch());
    Step(2);
    EXPECT_EQ(Notice().Shown(), SaveNotice::kStoreReplaced);
    EXPECT_FALSE(fs::exists(dir.path() / "prefs.db.lost")) << "told once";
}

TEST_F(GameRun, AFullDiskKeepsTheRecordInMemoryAndSaysSoUntilASaveSucceeds) {
    ASSERT_TRUE(Launch());
    // The store may not grow past what it holds now: the first record does not fit.
    Store().SetSizeLimit(1);
    pb::log::Capture log;
    Step(2);
    // Fifty changes of 10 coins make 500, and the saves they set off cannot succeed. That is what
    // gives the single log line below its meaning: the failure is reported when it begins and not
    // repeated.
    for (int i = 0; i < 50; ++i)
        Game().AddCoins(10);
    Step(1);
    EXPECT_EQ(Game().Coins(), 500) << "play goes on in memory";
    EXPECT_FALSE(Store().Has("Data"));
    EXPECT_TRUE(Game().SaveLoadSystem().SaveFailing());
    EXPECT_EQ(Notice().Shown(), SaveNotice::kCannotSave);
    EXPECT_TRUE(log.Contains("disk is full"));
    EXPECT_EQ(log.Count("disk is full"), 1u) << "a full disk is told once, not at every save";
    EXPECT_EQ(log.Count("could not be saved"), 1u);

    // Zero lifts the limit again. The next save writes the whole record from memory, so the coins
    // gained while saving failed are not lost, and the notice goes.
    Store().SetSizeLimit(0);
    Game().SaveLoadSystem().Save();
    Step(1);
    EXPECT_EQ(Stored().Coins, 500) << "the next save writes what was kept in memory";
    EXPECT_FALSE(Stored().Technical);
    EXPECT_EQ(Notice().Shown(), "");
}

TEST_F(GameRun, AStoreThatCannotBeWrittenIsReadAsThePlayersGameAndSaysSo) {
    namespace fs = std::filesystem;
    const struct {
        const char* what;
        // Spoils the data folder after an earlier run left its record there; false: not here.
        bool (*spoil)(const testsupport::SmallDisk& disk, const fs::path& folder);
    } cases[] = {
        {"a folder where the store's log file belongs",
         [](const testsupport::SmallDisk&, const fs::path& folder) {
             // A folder of that name keeps the store from creating its log file there, which
             // blocks writing while the database file itself stays readable.
             return fs::create_directory(folder / "prefs.db-wal");
         }},
        {"a read-only store",
         [](const testsupport::SmallDisk& disk, const fs::path& folder) {
             // File permissions do not bind the root user, so as root the whole disk has to be
             // made read-only instead.
             if (geteuid() == 0) return disk.MakeReadOnly();
             fs::permissions(folder / "prefs.db", fs::perms::owner_read);
             return true;
         }},
        {"a full disk at start-up",
         [](const testsupport::SmallDisk& disk, const fs::path&) {
             // Filling up is done on a mounted small disk alone. Without one the case is skipped,
             // since it would otherwise fill the machine's own disk.
             if (!disk.mounted()) return false;
             disk.FillUp();
             return true;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set up before the record is stored, so that the record lies on the small disk where
        // there is one.
        testsupport::SmallDisk disk(dir.path(), "4m");
        StoreRecord(R"({"Level":27,"Coins":900,"Technical":false,"FirstGame":false})");
        // Made while the folder can still be written, so that the store is what fails and not the
        // creation of these folders.
        for (const char* sub : {"analytics", "logs"})
            fs::create_directories(dir.path() / sub);
        std::ifstream before(dir.path() / "prefs.db", std::ios::binary);
        // The file as it was before the damage, for the comparison after the run.
        const std::string bytes(std::istreambuf_iterator<char>(before), {});
        if (!c.spoil(disk, dir.path())) {
            std::printf("skipped here (needs root): %s\n", c.what);
            continue;
        }
        pb::log::Capture log;
        ASSERT_TRUE(Launch());
        Step(3);
        EXPECT_TRUE(log.Contains(pb::log::Level::Debug, "Load Lvl: 27")) << "the player's game is played, not a new one";
        EXPECT_EQ(Game().Coins(), 900);
        EXPECT_EQ(Notice().Shown(), SaveNotice::kCannotSave) << "from the first frame on";
        Game().AddCoins(10);
        Step(2);
        EXPECT_EQ(Game().Coins(), 910) << "play goes on in memory";
        EXPECT_EQ(Notice().Shown(), SaveNotice::kCannotSave);
        Quit();
        std::ifstream after(dir.path() / "prefs.db", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), bytes) << "the record on disk is untouched";
        // Gives the owner back the write permission that the read-only case took away, so the next
        // case starts without it.
        if (geteuid() != 0) fs::permissions(dir.path() / "prefs.db", fs::perms::owner_all);
        if (!disk.mounted()) {
            // The cases share one data folder. When no disk is mounted over it, its contents must
            // be cleared by hand, or the next case would find this one's leftovers, such as the
            // folder in place of the log file.
            for (const auto& e : fs::directory_iterator(dir.path()))
                fs::remove_all(e.path());
        }
    }
}

TEST_F(GameRun, ALevelBelowOneInTheRecordPlaysLevelOne) {
    // Both numbers are out of range: level 0 becomes 1 and -40 coins become 0. Since the corrected
    // record no longer says what the saved one said, the original text is kept under the other
    // key.
    StoreRecord(R"({"Level":0,"Technical":false,"Coins":-40})");
    pb::log::Capture log;
    ASSERT_TRUE(Launch());
    Step(2);
    EXPECT_TRUE(log.Contains(pb::log::Level::Debug, "Load Lvl: 1"));
    EXPECT_EQ(Game().Level(), 1);
    EXPECT_EQ(Game().Coins(), 0);
    EXPECT_EQ(Store().GetString("Data.corrupt"), R"({"Level":0,"Technical":false,"Coins":-40})");
}

TEST_F(GameRun, AGameEndedAfterAPacksLastWinResumesAtThePacksEnd) {
    // Level 3 closes the first pack: its win saved Level 4 and a full count, then the game died.
    const struct {
        const char* what;
        int keys;
        bool garden;
    } cases[] = {{"to the garden", 0, true}, {"to the chest room with three keys", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the shared folder, so that the second case does not read the record or the
        // events of the first.
        std::filesystem::remove_all(dir.path());
        std::filesystem::create_directories(dir.path());
        // Level 4 is already the next level to play, while a count of 3 says that the pack just
        // finished has not been closed. The number of keys decides where the game resumes.
        StoreRecord(R"({"Level":4,"PuckLevelsComplite":3,"Technical":false,"currentActiveKeys":)" +
                    std::to_string(c.keys) + "}");
        ASSERT_TRUE(Launch());
        Step(2);
        // The two states exclude each other, so the same flag is tested both ways, and neither
        // case may go straight on to a new level.
        EXPECT_EQ(State::CurrentIs<MetaGameState>(), c.garden);
        EXPECT_EQ(State::CurrentIs<ChestRoomState>(), !c.garden);
        EXPECT_FALSE(State::CurrentIs<StartNewGame>());
        if (c.garden) {
            EXPECT_EQ(Stored().PuckLevelsComplite, 0) << "the next pack counts from 0";
            // The record names no coins, so the whole 150 comes from the reward paid on resuming.
            EXPECT_EQ(Stored().Coins, 150) << "the coins the win card showed for level 3 are paid";
        }
        Quit();
    }
}

TEST_F(GameRun, PaidAndWonFlowersOutliveTheGame) {
    ASSERT_TRUE(Launch());
    Step(2);
    State::Start<MetaGameState>();
    Step(2);
    FlowerStand* stand = Game().FlowerStand.Get();
    ASSERT_NE(stand, nullptr);
    // Filling exactly the open places leaves none for the flower after them, which therefore has
    // to wait.
    const int open = stand->openShelf;
    for (int i = 0; i < open; ++i)
        stand->Spawn(0, 1, 6, false); // bought: gift boxes, none opened
    stand->Spawn(1, 2, 40, true);     // won while the stand is full: it waits in the queue
    ASSERT_EQ(stand->waitingFlowers.size(), 1u);
    // A later win hands over a flower the carrier has not brought yet; the win saves.
    stand->Type = 2;
    stand->Stage = 0;
    stand->Earing = 77;
    stand->KeepFlowers();
    Game().SaveLoadSystem().Save();
    Quit(); // killed: nothing more is saved

    ASSERT_TRUE(Launch());
    Step(2);
    std::vector<ShopSaver> placed, waiting;
    // Entries that earn nothing are empty places and are passed over. The rest are split by
    // whether they have a place or are marked as waiting for one.
    for (const ShopSaver& f : Stored().Flowers)
        if (f.earning != 0) (f.place == FlowerStand::kNoPlace ? waiting : placed).push_back(f);
    ASSERT_EQ(placed.size(), size_t(open)) << "every box is kept as its flower";
    for (const ShopSaver& f : placed)
        EXPECT_EQ((std::tuple{f.Type, f.Stage, f.earning}), (std::tuple{0, 1, 6}));
    // Order matters here: the flower that was already queued comes first, then the one still to be
    // brought.
    EXPECT_EQ(waiting, (std::vector<ShopSaver>{{1, 2, FlowerStand::kNoPlace, 40}, {2, 0, FlowerStand::kNoPlace, 77}}));

    State::Start<MetaGameState>();
    Step(2);
    // The stand of the first run went with its world, so the pointer must be fetched again before
    // it is used.
    stand = Game().FlowerStand.Get();
    int onPlaces = 0;
    // Counts the places that hold a flower of type 0, the type that was bought. The checks go from
    // place to flower to type because any step may be missing, and a gap shows up as a lower
    // count.
    for (int i = 0; i < open; ++i)
        onPlaces += stand->Place(i) && stand->Place(i)->Flower() && stand->Place(i)->Flower()->Type() == 0;
    EXPECT_EQ(onPlaces, open);
    EXPECT_EQ(stand->waitingFlowers.size(), 2u) << "the carrier brings both again and they wait for a place";
}

TEST_F(GameRun, AFlowerTheStandCannotPlaceKeepsTheOriginalRecordAside) {
    // The first flower has a type the stand does not know; the second is an ordinary one on place
    // 1. One bad entry must neither discard its neighbour nor disappear without a trace.
    const std::string text =
        R"({"Level":5,"Technical":false,"Flowers":[{"Type":9,"Stage":0,"place":0,"earning":40},)"
        R"({"Type":0,"Stage":1,"place":1,"earning":6}]})";
    StoreRecord(text);
    pb::log::Capture log;
    ASSERT_TRUE(Launch());
    Step(2);
    EXPECT_EQ(Store().GetString("Data.corrupt"), text) << "before the stand's next save drops the flower";
    EXPECT_TRUE(log.Contains("type 9"));
    // Index 1 is place 1: the sound flower stays where it was and does not move up into the place
    // of the dropped one.
    EXPECT_EQ(Stored().Flowers[1], (ShopSaver{0, 1, 1, 6})) << "the flowers it can place stay";
}
