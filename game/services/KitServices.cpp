/*
 * Builds the platform kits along with the world system that owns them, advances the social, ad and
 * consent kits each frame, and gives game code a way to reach them. The constructor loads the ad
 * and consent settings before making the kits that take them, and ties consent answers to the
 * world's key-value store if it has one. GameKits goes from the controller to its world to this
 * system, and GameHaptics goes through GameKits, so callers of either must handle null.
 */
#include "game/services/KitServices.h"

#include "engine/core/Log.h"
#include "engine/data/StorageSystem.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "kits/ads/AdKit.h"
#include "kits/ads/AdKitSettings.h"
#include "kits/analytics/EventAnalytics.h"
#include "kits/analytics/ProgressionAnalytics.h"
#include "kits/consent/ConsentKit.h"
#include "kits/consent/ConsentSettings.h"
#include "kits/haptics/Haptics.h"
#include "kits/social/SocialKit.h"

namespace game {

namespace {

// The lambdas keep a raw pointer to the storage system's store, so that system must outlive them.
// Reads pass 0 as the default, and a world without storage gives an empty ConsentStore.
pb::kits::ConsentStore StoreOf(pb::World& world) {
    auto* storage = world.GetSystem<pb::StorageSystem>();
    if (!storage) return {};
    pb::KeyValueStore* store = &storage->store();
    return {[store](const std::string& key) { return store->GetInt(key, 0); },
            [store](const std::string& key, int value) { store->SetInt(key, value); }};
}

} // namespace

KitServices::KitServices(pb::World& world, const KitServicesDef& def) : pb::WorldSystem(world), def_(def) {
    const std::filesystem::path analytics = def.dataDir / "analytics";
    const std::filesystem::path contentSettings = def.contentRoot / "settings.json";
    const std::filesystem::path userSettings = def.dataDir / "settings.json";
    events_ = std::make_unique<pb::kits::EventAnalytics>(analytics, world.dateTime());
    progression_ = std::make_unique<pb::kits::ProgressionAnalytics>(analytics, world.dateTime());
    social_ = std::make_unique<pb::kits::SocialKit>(analytics, world.dateTime());
    haptics_ = std::make_unique<pb::kits::Haptics>();
    // Must come before the ad kit, which is built from *adSettings_.
    adSettings_ =
        std::make_unique<pb::kits::AdKitSettings>(pb::kits::LoadAdKitSettings(contentSettings, userSettings));
    ads_ = std::make_unique<pb::kits::AdKit>(*adSettings_, def.seed);
    openUrl = [](const std::string& url) { pb::log::Info("Open URL {}", pb::log::RedactUrl(url)); };
    // The callback looks openUrl up when a link is opened, so a handler set after construction
    // takes effect and an empty one is skipped.
    consent_ =
        std::make_unique<pb::kits::ConsentKit>(pb::kits::LoadConsentSettings(contentSettings, userSettings),
                                               StoreOf(world), [this](const std::string& url) {
                                                   if (openUrl) openUrl(url);
                                               });
    if (def.headless) consent_->SetAutoAnswer(pb::kits::AutoAnswer::AcceptAll);
}

KitServices::~KitServices() = default;

void KitServices::OnInput() {
    const float dt = world().clock().unscaledDeltaTime();
    social_->Update(dt);
    ads_->Update(dt);
    consent_->Update(dt);
}

KitServices* GameKits() {
    GameC* game = GameC::Instance();
    return game ? game->world().GetSystem<KitServices>() : nullptr;
}

pb::kits::Haptics* GameHaptics() {
    KitServices* kits = GameKits();
    return kits ? &kits->haptics() : nullptr;
}

} // namespace game
