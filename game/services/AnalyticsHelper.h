#pragma once
#include "kits/analytics/EventAnalytics.h"

#include <string>

namespace game {

/// The game's analytics reports, with fixed event names, parameter keys, types and order.
/// Reaches the kits of the running game; outside a game every report is dropped.
class AnalyticsHelper {
  public:
    /// A progression level was started and not yet completed or failed.
    static bool LevelWasStarted;
    /// The progression level index, kept in the key-value store.
    static constexpr const char* LevelKey = "AH_GA_Level";

    static void Init();

    static void SendLevelStartEvent(int level, const std::string& levelName, int levelCount,
                                    const std::string& levelDiff);
    static void SendLevelFinishEvent(int level, const std::string& levelName, int levelCount,
                                     const std::string& levelDiff, const std::string& result, int time,
                                     int progress);
    static void SendLevelUpEvent(int level);
    static void SendTutorialEvent(const std::string& stepName);
    static void SendTechnicalCohortEvent(const std::string& stepName, bool firstStep);
    static void SendErrorEvent(const std::string& type, const std::string& place,
                               const std::string& errorName);
    /// Hands the event to the kit without sending it at once.
    static void SendReportEvent(const std::string& eventName, const pb::kits::Params& params);

    static int GetCurrentLevelIndex();
    static std::string GetCurrentLevelName();
    static void IncrementLevel();
    static void StartLevel();
    static void CompleteLevel();
    static void FailLevel();

  private:
    static void SendNow(const std::string& eventName, const pb::kits::Params& params);
};

} // namespace game
