#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace game {

struct SettingsData {
    bool SoundEnabled = true;
    bool VibrationEnabled = true;
    bool operator==(const SettingsData&) const = default;
};

struct ShopPanelsData {
    std::vector<int> panel;
    ShopPanelsData() = default;
    explicit ShopPanelsData(int length) : panel(static_cast<size_t>(length), 0) {}
    bool operator==(const ShopPanelsData&) const = default;
};

/// One place of the flower stand.
struct ShopSaver {
    int Type = 0;
    int Stage = 0;
    int place = 0;
    int earning = 0;
    bool operator==(const ShopSaver&) const = default;
};

struct LastFlower {
    int Type = 0;
    int Stage = 0;
    int Earing = 0;
    bool operator==(const LastFlower&) const = default;
};

/// Everything the player has achieved; stored whole as one JSON text under "Data".
/// Field order is the order of the keys in the stored text.
struct SaveLoadData {
    SettingsData Settings;
    std::vector<bool> TutorialsShown = std::vector<bool>(4, false);
    std::vector<int> PanelsStage = std::vector<int>(20, 0);
    std::vector<int> margeStage = std::vector<int>(9, 0);
    std::vector<ShopPanelsData> ShopPanelsDataa = {ShopPanelsData(10), ShopPanelsData(12), ShopPanelsData(14),
                                                   ShopPanelsData(16)};
    std::vector<ShopPanelsData> ShopPanelsDataTwo = {
        ShopPanelsData(10), ShopPanelsData(12), ShopPanelsData(14), ShopPanelsData(16), ShopPanelsData(18)};
    int shopStagesOpen = 1;
    int Level = 1;
    int Coins = 0;
    int ShopStage = 0;
    int ShopProgress = 0;
    int LevelKey = 0;
    std::vector<ShopSaver> Flowers = std::vector<ShopSaver>(16);
    LastFlower lastFlower;
    int StandLevel = 0;
    int TotalEarningPerSecond = 0;
    int PuckLevelsComplite = 0;
    int Skins = 0;
    int currentActiveKeys = 0;
    int CurrentLevel = 0;
    int64_t DateTime = 0;
    bool FirstGame = true;
    int64_t WateringStartTime = 0;
    int LeykaTime = 0;
    bool PrivacyAccepted = false;
    bool AdsPersonalization = false;
    bool TutorAnalitics = true;
    bool Technical = true;
    bool RateUsShowed = false;
    int RateUsLastShowTime = -1;

    bool operator==(const SaveLoadData&) const = default;

    /// The stored form: one line, no spaces, keys in field order.
    std::string ToJson() const;

    static constexpr int kMaxKeys = 3;

    /// The longest watering boost a record may book, in minutes: 30 days, some 1 400 boosts of
    /// 30 minutes. A longer one is an edited record (2 147 483 647 minutes is 4 000 years).
    static constexpr int kMaxBoostMinutes = 30 * 24 * 60;

    struct ParseResult {
        bool ok = false;
        std::string error;                 ///< why the text could not be read at all
        std::vector<std::string> missing;  ///< fields absent from the text (they keep fresh values)
        std::vector<std::string> replaced; ///< fields dropped (wrong kind) or clamped into range
        /// Fields whose value was read from another JSON type ("Level": 7.0 or "7" as 7, a flag
        /// as 0 or 1): the value is kept, the text's form is not.
        std::vector<std::string> converted;
    };
    /// Reads a stored text into `out` (which starts fresh); fields the text lacks keep their
    /// fresh values, arrays shorter than the fresh ones are padded so index users stay in range,
    /// and values the game cannot play are clamped (see ClampToPlayable).
    static ParseResult FromJson(const std::string& text, SaveLoadData& out);

    /// Brings every value into the range the game can play (level from 1, no negative coins
    /// or counts, 0 to 3 keys, at least one shop tab); names each field it changed.
    void ClampToPlayable(std::vector<std::string>& changed);
};

} // namespace game
