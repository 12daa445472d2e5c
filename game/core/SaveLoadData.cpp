#include "game/core/SaveLoadData.h"

#include <nlohmann/json.hpp>

namespace game {
namespace {

using Json = nlohmann::ordered_json;

Json ToJ(const SettingsData& s) {
    return Json{{"SoundEnabled", s.SoundEnabled}, {"VibrationEnabled", s.VibrationEnabled}};
}
Json ToJ(const ShopPanelsData& p) {
    return Json{{"panel", p.panel}};
}
Json ToJ(const ShopSaver& s) {
    return Json{{"Type", s.Type}, {"Stage", s.Stage}, {"place", s.place}, {"earning", s.earning}};
}
Json ToJ(const LastFlower& l) {
    return Json{{"Type", l.Type}, {"Stage", l.Stage}, {"Earing", l.Earing}};
}

template <typename T> Json ToJArray(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v)
        a.push_back(ToJ(e));
    return a;
}

/// Reads fields of one JSON object, noting what is missing or of the wrong kind.
class Reader {
  public:
    Reader(const Json& obj, std::string prefix, std::vector<std::string>& missing)
        : obj_(obj), prefix_(std::move(prefix)), missing_(missing) {}

    template <typename T> void Scalar(const char* key, T& out) {
        const Json* v = Find(key);
        if (!v) return;
        if constexpr (std::is_same_v<T, bool>) {
            if (v->is_boolean()) return void(out = v->get<bool>());
        } else {
            if (v->is_number_integer()) return void(out = v->get<T>());
        }
        missing_.push_back(prefix_ + key);
    }

    template <typename T> void ScalarArray(const char* key, std::vector<T>& out) {
        const Json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) return void(missing_.push_back(prefix_ + key));
        std::vector<T> read;
        for (const auto& e : *v) {
            if constexpr (std::is_same_v<T, bool>) {
                if (!e.is_boolean()) return void(missing_.push_back(prefix_ + key));
                read.push_back(e.get<bool>());
            } else {
                if (!e.is_number_integer()) return void(missing_.push_back(prefix_ + key));
                read.push_back(e.get<T>());
            }
        }
        Pad(read, out);
        out = std::move(read);
    }

    template <typename T, typename F> void ObjectArray(const char* key, std::vector<T>& out, F&& readOne) {
        const Json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) return void(missing_.push_back(prefix_ + key));
        std::vector<T> read;
        for (size_t i = 0; i < v->size(); ++i) {
            T item = i < out.size() ? out[i] : T{};
            if ((*v)[i].is_object()) {
                Reader r((*v)[i], prefix_ + key + "[" + std::to_string(i) + "].", missing_);
                readOne(r, item);
            } else {
                missing_.push_back(prefix_ + key + "[" + std::to_string(i) + "]");
            }
            read.push_back(std::move(item));
        }
        Pad(read, out);
        out = std::move(read);
    }

    template <typename F> void Object(const char* key, F&& readOne) {
        const Json* v = Find(key);
        if (!v) return;
        if (!v->is_object()) return void(missing_.push_back(prefix_ + key));
        Reader r(*v, prefix_ + key + ".", missing_);
        readOne(r);
    }

  private:
    const Json* Find(const char* key) {
        auto it = obj_.find(key);
        if (it == obj_.end()) {
            missing_.push_back(prefix_ + key);
            return nullptr;
        }
        return &*it;
    }
    template <typename T> static void Pad(std::vector<T>& read, const std::vector<T>& fresh) {
        for (size_t i = read.size(); i < fresh.size(); ++i)
            read.push_back(fresh[i]);
    }

    const Json& obj_;
    std::string prefix_;
    std::vector<std::string>& missing_;
};

void ReadPanels(Reader& r, ShopPanelsData& p) {
    r.ScalarArray("panel", p.panel);
}

} // namespace

std::string SaveLoadData::ToJson() const {
    Json j;
    j["Settings"] = ToJ(Settings);
    j["TutorialsShown"] = TutorialsShown;
    j["PanelsStage"] = PanelsStage;
    j["margeStage"] = margeStage;
    j["ShopPanelsDataa"] = ToJArray(ShopPanelsDataa);
    j["ShopPanelsDataTwo"] = ToJArray(ShopPanelsDataTwo);
    j["shopStagesOpen"] = shopStagesOpen;
    j["Level"] = Level;
    j["Coins"] = Coins;
    j["ShopStage"] = ShopStage;
    j["ShopProgress"] = ShopProgress;
    j["LevelKey"] = LevelKey;
    j["Flowers"] = ToJArray(Flowers);
    j["lastFlower"] = ToJ(lastFlower);
    j["StandLevel"] = StandLevel;
    j["TotalEarningPerSecond"] = TotalEarningPerSecond;
    j["PuckLevelsComplite"] = PuckLevelsComplite;
    j["Skins"] = Skins;
    j["currentActiveKeys"] = currentActiveKeys;
    j["CurrentLevel"] = CurrentLevel;
    j["DateTime"] = DateTime;
    j["FirstGame"] = FirstGame;
    j["WateringStartTime"] = WateringStartTime;
    j["LeykaTime"] = LeykaTime;
    j["PrivacyAccepted"] = PrivacyAccepted;
    j["AdsPersonalization"] = AdsPersonalization;
    j["TutorAnalitics"] = TutorAnalitics;
    j["Technical"] = Technical;
    j["RateUsShowed"] = RateUsShowed;
    j["RateUsLastShowTime"] = RateUsLastShowTime;
    return j.dump();
}

SaveLoadData::ParseResult SaveLoadData::FromJson(const std::string& text, SaveLoadData& out) {
    ParseResult result;
    out = SaveLoadData{};
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        result.error = "the text is not valid JSON";
        return result;
    }
    if (!j.is_object()) {
        result.error = "the text is not a JSON object";
        return result;
    }
    Reader r(j, "", result.missing);
    r.Object("Settings", [&](Reader& s) {
        s.Scalar("SoundEnabled", out.Settings.SoundEnabled);
        s.Scalar("VibrationEnabled", out.Settings.VibrationEnabled);
    });
    r.ScalarArray("TutorialsShown", out.TutorialsShown);
    r.ScalarArray("PanelsStage", out.PanelsStage);
    r.ScalarArray("margeStage", out.margeStage);
    r.ObjectArray("ShopPanelsDataa", out.ShopPanelsDataa, ReadPanels);
    r.ObjectArray("ShopPanelsDataTwo", out.ShopPanelsDataTwo, ReadPanels);
    r.Scalar("shopStagesOpen", out.shopStagesOpen);
    r.Scalar("Level", out.Level);
    r.Scalar("Coins", out.Coins);
    r.Scalar("ShopStage", out.ShopStage);
    r.Scalar("ShopProgress", out.ShopProgress);
    r.Scalar("LevelKey", out.LevelKey);
    r.ObjectArray("Flowers", out.Flowers, [](Reader& f, ShopSaver& s) {
        f.Scalar("Type", s.Type);
        f.Scalar("Stage", s.Stage);
        f.Scalar("place", s.place);
        f.Scalar("earning", s.earning);
    });
    r.Object("lastFlower", [&](Reader& l) {
        l.Scalar("Type", out.lastFlower.Type);
        l.Scalar("Stage", out.lastFlower.Stage);
        l.Scalar("Earing", out.lastFlower.Earing);
    });
    r.Scalar("StandLevel", out.StandLevel);
    r.Scalar("TotalEarningPerSecond", out.TotalEarningPerSecond);
    r.Scalar("PuckLevelsComplite", out.PuckLevelsComplite);
    r.Scalar("Skins", out.Skins);
    r.Scalar("currentActiveKeys", out.currentActiveKeys);
    r.Scalar("CurrentLevel", out.CurrentLevel);
    r.Scalar("DateTime", out.DateTime);
    r.Scalar("FirstGame", out.FirstGame);
    r.Scalar("WateringStartTime", out.WateringStartTime);
    r.Scalar("LeykaTime", out.LeykaTime);
    r.Scalar("PrivacyAccepted", out.PrivacyAccepted);
    r.Scalar("AdsPersonalization", out.AdsPersonalization);
    r.Scalar("TutorAnalitics", out.TutorAnalitics);
    r.Scalar("Technical", out.Technical);
    r.Scalar("RateUsShowed", out.RateUsShowed);
    r.Scalar("RateUsLastShowTime", out.RateUsLastShowTime);
    result.ok = true;
    return result;
}

} // namespace game
