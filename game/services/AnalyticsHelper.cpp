/*
 * Sends the game's reports along two paths. Named events go through SendReportEvent to the event
 * kit, and the typed Send methods also ask the kit to send at once. Progression reports (start,
 * complete, fail) go to the progression kit under a level name made from a stored index.
 * StartLevel opens a level, and CompleteLevel or FailLevel closes it; only completing moves the
 * index on.
 */
#include "game/services/AnalyticsHelper.h"

#include "engine/data/StorageSystem.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/services/KitServices.h"
#include "kits/analytics/ProgressionAnalytics.h"
#include "kits/social/SocialKit.h"

namespace game {

// Held in memory only, so after a launch CompleteLevel and FailLevel do nothing until StartLevel
// has run.
bool AnalyticsHelper::LevelWasStarted = false;

namespace {

using pb::kits::ParamValue;

// Null when no game is running or its world has no storage system; readers then fall back to a
// default and writers do nothing.
pb::KeyValueStore* Store() {
    GameC* game = GameC::Instance();
    auto* storage = game ? game->world().GetSystem<pb::StorageSystem>() : nullptr;
    return storage ? &storage->store() : nullptr;
}

ParamValue Int(int v) {
    return ParamValue(static_cast<int32_t>(v));
}
ParamValue TextParam(const std::string& v) {
    return ParamValue(v);
}
ParamValue BoolParam(bool v) {
    return ParamValue(v);
}

// The level name is read from the store at the moment of the call, so a report must go out before
// the index changes.
void Progression(pb::kits::ProgressionStatus status) {
    if (KitServices* kits = GameKits())
        kits->progression().AddProgressionEvent(status, {"Game", AnalyticsHelper::GetCurrentLevelName()});
}

} // namespace

void AnalyticsHelper::Init() {
    KitServices* kits = GameKits();
    if (!kits) return;
    kits->progression().Initialize();
    pb::kits::SocialKit& social = kits->social();
    if (social.IsInitialized())
        social.ActivateApp();
    else
        social.Initialize([&social] { social.ActivateApp(); });
}

void AnalyticsHelper::SendLevelStartEvent(int level, const std::string& levelName, int levelCount,
                                          const std::string& levelDiff) {
    SendNow("level_start", {{"level", Int(level)},
                            {"level_name", TextParam(levelName)},
                            {"level_count", Int(levelCount)},
                            {"level_diff", TextParam(levelDiff)}});
}

void AnalyticsHelper::SendLevelFinishEvent(int level, const std::string& levelName, int levelCount,
                                           const std::string& levelDiff, const std::string& result, int time,
                                           int progress) {
    SendNow("level_finish", {{"level", Int(level)},
                             {"level_name", TextParam(levelName)},
                             {"level_count", Int(levelCount)},
                             {"level_diff", TextParam(levelDiff)},
                             {"result", TextParam(result)},
                             {"time", Int(time)},
                             {"progress", Int(progress)}});
}

void AnalyticsHelper::SendLevelUpEvent(int level) {
    SendNow("level_up", {{"level", Int(level)}});
}

void AnalyticsHelper::SendTutorialEvent(const std::string& stepName) {
    SendNow("tutorial", {{"step_name", TextParam(stepName)}});
}

void AnalyticsHelper::SendTechnicalCohortEvent(const std::string& stepName, bool firstStep) {
    SendNow("technical", {{"step_name", TextParam(stepName)}, {"first_start", BoolParam(firstStep)}});
}

void AnalyticsHelper::SendErrorEvent(const std::string& type, const std::string& place,
                                     const std::string& errorName) {
    SendNow("errors",
            {{"type", TextParam(type)}, {"place", TextParam(place)}, {"error_name", TextParam(errorName)}});
}

void AnalyticsHelper::SendReportEvent(const std::string& eventName, const pb::kits::Params& params) {
    if (KitServices* kits = GameKits()) kits->events().LogEvent(eventName, params);
}

// The event is logged first and sent second; the other way round it would miss this send.
void AnalyticsHelper::SendNow(const std::string& eventName, const pb::kits::Params& params) {
    SendReportEvent(eventName, params);
    if (KitServices* kits = GameKits()) kits->events().SendNow();
}

// Counts from 1: a missing key or a missing store both give 1, hence "Level_1".
int AnalyticsHelper::GetCurrentLevelIndex() {
    pb::KeyValueStore* store = Store();
    return store ? store->GetInt(LevelKey, 1) : 1;
}

std::string AnalyticsHelper::GetCurrentLevelName() {
    return "Level_" + std::to_string(GetCurrentLevelIndex());
}

// With nothing stored yet the index reads as 1, so the first call writes 2. The flush saves it
// right away instead of leaving it to a later save.
void AnalyticsHelper::IncrementLevel() {
    pb::KeyValueStore* store = Store();
    if (!store) return;
    store->SetInt(LevelKey, GetCurrentLevelIndex() + 1);
    store->Flush();
}

// Starting again before the level is closed sends another Start under the same name, as the index
// has not moved.
void AnalyticsHelper::StartLevel() {
    LevelWasStarted = true;
    Progression(pb::kits::ProgressionStatus::Start);
}

// Reports before incrementing: at index 4 it completes "Level_4" and then stores 5. Clearing the
// flag makes a second call do nothing, so one start never advances the index twice.
void AnalyticsHelper::CompleteLevel() {
    if (!LevelWasStarted) return;
    Progression(pb::kits::ProgressionStatus::Complete);
    IncrementLevel();
    LevelWasStarted = false;
}

// Leaves the index alone, so the next attempt is reported under the same level name.
void AnalyticsHelper::FailLevel() {
    if (!LevelWasStarted) return;
    Progression(pb::kits::ProgressionStatus::Fail);
    LevelWasStarted = false;
}

} // namespace game
