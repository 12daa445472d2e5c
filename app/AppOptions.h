#pragma once
#include <cstdint>
#include <string>
#include <vector>

/// What the command line asked for.
struct AppOptions {
    bool headless = false;
    int frames = 0; ///< 0: run until the window closes
    std::string dataDir;
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string lang;
    std::string scene;
    std::string screenshot;
    std::string shotsDir; ///< a picture of every screen the run passes through
    int width = 540;
    int height = 960;
    bool printSave = false;
    bool resetSave = false;
    bool checkLevels = false;
    bool checkContent = false;
    std::vector<int> checkLevelNumbers;
    float jitter = 0; ///< above 0: the level check's hand check
    int tries = 20;
    std::vector<float> shotAt; ///< with --check-levels and --screenshot: pictures of play at these seconds
    int autoplay = 0;
    bool humanPace = false; ///< --pace human: the autoplay plays like a new player, on a clock of game time
    bool byHints = false;   ///< --check-levels --by-hints: every level played by its hint button alone
    double gardenPace = 0; ///< minutes of garden time to measure; 0: off
    std::string renderSounds; ///< folder for every sound as WAV; empty: off
    double dailyEvery = 0; ///< with gardenPace: garden minutes between two daily gifts; 0: none
    std::string levelSheet; ///< write the start frame of every level into this PNG
    std::vector<std::string> plotCurve; ///< the solver's rating lines and the chart PNG to draw them into
    int solveLevel = 0;       ///< search this level's winning plays
    bool solveWrite = false;  ///< and write the best one as its solution
    int solveSamples = 200;   ///< random plays drawn for the difficulty figure
    std::string solveWorker;  ///< a solver's task file this process plays (internal)
    int solveWorkers = 0;     ///< worker processes of --solve-level (0: one per core)
    bool untilPlayable = false; ///< quit at the first frame a level can be played (start-up benchmarks)
};
