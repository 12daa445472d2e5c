#pragma once
#include "engine/scene/WorldSystem.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace pb::kits {
struct AdKitSettings;
class EventAnalytics;
class ProgressionAnalytics;
class SocialKit;
class Haptics;
class AdKit;
class ConsentKit;
} // namespace pb::kits

namespace game {

struct KitServicesDef {
    /// The analytics and social kits write under <dataDir>/analytics; user settings live here.
    std::filesystem::path dataDir;
    /// settings.json of the content folder holds the ad and consent settings.
    std::filesystem::path contentRoot;
    /// No player to answer dialogs: the consent kit accepts them by itself.
    bool headless = false;
    uint64_t seed = 0;
};

/// Owns the platform kits of one world and advances them once per frame in real time, so the
/// game's time scale never slows an ad or a dialog.
class KitServices final : public pb::WorldSystem {
  public:
    KitServices(pb::World& world, const KitServicesDef& def);
    ~KitServices() override;

    pb::kits::EventAnalytics& events() { return *events_; }
    pb::kits::ProgressionAnalytics& progression() { return *progression_; }
    pb::kits::SocialKit& social() { return *social_; }
    pb::kits::Haptics& haptics() { return *haptics_; }
    pb::kits::AdKit& ads() { return *ads_; }
    pb::kits::ConsentKit& consent() { return *consent_; }

    /// What the kits were made from (folders, headless), for game code that reads the same files.
    const KitServicesDef& def() const { return def_; }
    /// The ad settings the ad kit was given (the ad wrapper's internet-check address lives there).
    const pb::kits::AdKitSettings& adSettings() const { return *adSettings_; }

    /// Where the consent kit's privacy-policy link goes; the app replaces it with a browser.
    std::function<void(const std::string& url)> openUrl;

    void OnInput() override;

  private:
    KitServicesDef def_;
    std::unique_ptr<pb::kits::AdKitSettings> adSettings_;
    std::unique_ptr<pb::kits::EventAnalytics> events_;
    std::unique_ptr<pb::kits::ProgressionAnalytics> progression_;
    std::unique_ptr<pb::kits::SocialKit> social_;
    std::unique_ptr<pb::kits::Haptics> haptics_;
    std::unique_ptr<pb::kits::AdKit> ads_;
    std::unique_ptr<pb::kits::ConsentKit> consent_;
};

/// The running game's kits (through the controller's world); null outside a game.
KitServices* GameKits();
/// The haptics plugin of the running game; null outside a game.
pb::kits::Haptics* GameHaptics();

} // namespace game
