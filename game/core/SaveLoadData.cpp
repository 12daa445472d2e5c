/*
 * Turns a player's record into JSON text and back, so that damaged text costs as few fields as
 * possible. On reading, the output is first reset to a fresh record; text that is too deep,
 * unparsable or not an object stops there. Otherwise a Reader overwrites it field by field and
 * leaves fresh whatever it cannot use. Nested Readers share one result, which collects the paths
 * of missing, converted and replaced fields. The limits on values are applied last, over the
 * record as a whole.
 */
#include "game/core/SaveLoadData.h"

#include "engine/core/JsonNesting.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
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

// Starts from an explicit empty array, so an empty vector is written as [] and not as null, which
// ObjectArray would reject as the wrong kind.
template <typename T> Json ToJArray(const std::vector<T>& v) {
    Json a = Json::array();
    for (const auto& e : v)
        a.push_back(ToJ(e));
    return a;
}

/// Reads fields of one JSON object, noting what is absent and what had to be dropped or
/// replaced (a value of the wrong kind, or a number outside its field's range).
class Reader {
  public:
    // Keeps references to the JSON object and the result, so a Reader must not outlive either. The
    // prefix is the path to this object: under "Flowers[2]." the key Stage is reported as
    // Flowers[2].Stage.
    Reader(const Json& obj, std::string prefix, SaveLoadData::ParseResult& result)
        : obj_(obj), prefix_(std::move(prefix)), result_(result) {}

    // `out` must already hold its fresh value, because an absent key or an unusable value leaves
    // it untouched.
    template <typename T> void Scalar(const char* key, T& out) {
        const Json* v = Find(key);
        if (!v) return;
        Note(ReadValue(*v, out), key);
    }

    // One bad element loses that element only: it keeps its fresh value.
    template <typename T> void ScalarArray(const char* key, std::vector<T>& out) {
        const Json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) return Replaced(key);
        std::vector<T> read;
        for (size_t i = 0; i < v->size(); ++i) {
            // Element i starts from the fresh element at the same index, or from T{} past the
            // fresh length. A bad value keeps that start and still takes its place, so later
            // elements stay at their own index.
            T value = i < out.size() ? out[i] : T{};
            Note(ReadValue((*v)[i], value), std::string(key) + "[" + std::to_string(i) + "]");
            read.push_back(value);
        }
        // A shorter saved array gets its tail from the fresh record: with three values saved and
        // five fresh ones, elements 3 and 4 are the fresh ones. A longer saved array keeps its
        // extra elements.
        Pad(read, out);
        out = std::move(read);
    }

    // Works like ScalarArray, but readOne fills each item through a nested Reader, so a broken
    // field costs that field alone, and an element that is not an object keeps its whole starting
    // item.
    template <typename T, typename F> void ObjectArray(const char* key, std::vector<T>& out, F&& readOne) {
        const Json* v = Find(key);
        if (!v) return;
        if (!v->is_array()) return Replaced(key);
        std::vector<T> read;
        for (size_t i = 0; i < v->size(); ++i) {
            T item = i < out.size() ? out[i] : T{};
            const std::string name = std::string(key) + "[" + std::to_string(i) + "]";
            if ((*v)[i].is_object()) {
                Reader r((*v)[i], prefix_ + name + ".", result_);
                readOne(r, item);
            } else {
                Replaced(name);
            }
            read.push_back(std::move(item));
        }
        Pad(read, out);
        out = std::move(read);
    }

    // When the whole object is absent only its own key is noted as missing, not the fields inside,
    // as readOne never runs.
    template <typename F> void Object(const char* key, F&& readOne) {
        const Json* v = Find(key);
        if (!v) return;
        if (!v->is_object()) return Replaced(key);
        Reader r(*v, prefix_ + key + ".", result_);
        readOne(r);
    }

  private:
    enum class Read { Exact, Converted, Bad };

    // A bool from a JSON bool; an integer from a JSON integer that fits the field. The same
    // value in another JSON type is read too (7.0 or "7" for 7, 0 and 1 or "true" for a flag):
    // an edited or foreign text keeps its values. Anything else leaves `out` as it was.
    template <typename T> static Read ReadValue(const Json& v, T& out) {
        if constexpr (std::is_same_v<T, bool>) {
            if (v.is_boolean()) {
                out = v.get<bool>();
                return Read::Exact;
            }
            if (v.is_number() && (v.get<double>() == 0.0 || v.get<double>() == 1.0)) {
                out = v.get<double>() == 1.0;
                return Read::Converted;
            }
            if (v.is_string() && (v.get_ref<const std::string&>() == "true" || v.get_ref<const std::string&>() == "false")) {
                out = v.get_ref<const std::string&>() == "true";
                return Read::Converted;
            }
            return Read::Bad;
        } else {
            // The parser stores non-negative integers as unsigned and negative ones as signed, so
            // this branch takes the former. The comparison is made in 64 bits before narrowing:
            // 3000000000 for a 32-bit int exceeds 2147483647 and is Bad, instead of wrapping to a
            // negative number.
            if (v.is_number_unsigned()) {
                const auto u = v.get<uint64_t>();
                if (u > uint64_t(std::numeric_limits<T>::max())) return Read::Bad;
                out = T(u);
                return Read::Exact;
            }
            if (v.is_number_integer()) return InRange<T>(v.get<int64_t>(), out) ? Read::Exact : Read::Bad;
            if (v.is_number_float()) {
                const double d = v.get<double>();
                // 2^63 bounds the 64-bit fields exactly; a double past it (or NaN) fails the test.
                if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0) || d != std::trunc(d)) return Read::Bad;
                // The cast is defined only for doubles within the 64-bit range, which is why the
                // test above comes first. There 7.5 fails too, as it differs from its truncation
                // 7.
                return InRange<T>(int64_t(d), out) ? Read::Converted : Read::Bad;
            }
            if (v.is_string()) {
                const std::string& text = v.get_ref<const std::string&>();
                int64_t i = 0;
                const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), i);
                // The whole string must be the number: "7" passes, "7 coins" stops early, and " 7"
                // or "+7" fails since from_chars skips neither spaces nor a plus sign.
                if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return Read::Bad;
                return InRange<T>(i, out) ? Read::Converted : Read::Bad;
            }
            return Read::Bad;
        }
    }
    template <typename T> static bool InRange(int64_t i, T& out) {
        if (i < int64_t(std::numeric_limits<T>::min()) || i > int64_t(std::numeric_limits<T>::max())) return false;
        out = T(i);
        return true;
    }
    void Note(Read read, const std::string& key) {
        if (read == Read::Bad) Replaced(key);
        if (read == Read::Converted) result_.converted.push_back(prefix_ + key);
    }

    const Json* Find(const char* key) {
        auto it = obj_.find(key);
        if (it == obj_.end()) {
            result_.missing.push_back(prefix_ + key);
            return nullptr;
        }
        return &*it;
    }
    void Replaced(const std::string& key) { result_.replaced.push_back(prefix_ + key); }
    template <typename T> static void Pad(std::vector<T>& read, const std::vector<T>& fresh) {
        for (size_t i = read.size(); i < fresh.size(); ++i)
            read.push_back(fresh[i]);
    }

    const Json& obj_;
    std::string prefix_;
    SaveLoadData::ParseResult& result_;
};

// Deeper than any record the game writes (four levels); refusing deeper texts before parsing
// keeps a hostile text from costing the parser unbounded memory and stack.
constexpr int kMaxDepth = 32;

// T is deduced from the field and the bound alike, so the bound must have the field's exact type.
// The name is copied into the list, which lets callers pass a pointer into a temporary string.
template <typename T> void AtLeast(T& value, T low, const char* name, std::vector<std::string>& changed) {
    if (value >= low) return;
    value = low;
    changed.push_back(name);
}

template <typename T> void Within(T& value, T low, T high, const std::string& name, std::vector<std::string>& changed) {
    if (value >= low && value <= high) return;
    value = std::clamp(value, low, high);
    changed.push_back(name);
}

void ReadPanels(Reader& r, ShopPanelsData& p) {
    r.ScalarArray("panel", p.panel);
}

} // namespace

// The key spellings are the saved format. Renaming one here or in FromJson alone makes the field
// count as missing on the next load, where it falls back to its fresh value. A new field needs a
// line in both methods to be kept.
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
    // The reset comes before every check, so a refused text still leaves a complete fresh record
    // in `out`, and the Reader finds its fallback values in place.
    out = SaveLoadData{};
    if (pb::JsonNestedDeeperThan(text, kMaxDepth)) {
        result.error = "the text is nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return result;
    }
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        result.error = "the text is not valid JSON";
        return result;
    }
    if (!j.is_object()) {
        result.error = "the text is not a JSON object";
        return result;
    }
    Reader r(j, "", result);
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
    // Runs after the last field is read and reports into the same list, so a Coins of -5, a valid
    // integer to the Reader, becomes 0 and is listed under replaced.
    out.ClampToPlayable(result.replaced);
    // Set even when fields were missing or replaced: ok means that the text was a JSON object, not
    // that it was intact.
    result.ok = true;
    return result;
}

void SaveLoadData::ClampToPlayable(std::vector<std::string>& changed) {
    AtLeast(Level, 1, "Level", changed);
    AtLeast(Coins, 0, "Coins", changed);
    Within(currentActiveKeys, 0, kMaxKeys, "currentActiveKeys", changed);
    // The upper end is the number of entries in ShopPanelsDataa, so that array must have its final
    // size by now. With four entries, a stored 9 becomes 4 and a 0 becomes 1.
    Within(shopStagesOpen, 1, int(ShopPanelsDataa.size()), "shopStagesOpen", changed);
    AtLeast(PuckLevelsComplite, 0, "PuckLevelsComplite", changed);
    AtLeast(ShopStage, 0, "ShopStage", changed);
    AtLeast(ShopProgress, 0, "ShopProgress", changed);
    AtLeast(LevelKey, 0, "LevelKey", changed);
    AtLeast(TotalEarningPerSecond, 0, "TotalEarningPerSecond", changed);
    Within(LeykaTime, 0, kMaxBoostMinutes, "LeykaTime", changed);
    AtLeast(RateUsLastShowTime, -1, "RateUsLastShowTime", changed);
    for (size_t i = 0; i < PanelsStage.size(); ++i)
        AtLeast(PanelsStage[i], 0, ("PanelsStage[" + std::to_string(i) + "]").c_str(), changed);
    // Builds the same paths as the Reader, such as ShopPanelsDataa[0].panel[2], so both kinds of
    // repair read alike in the list.
    auto counts = [&](std::vector<ShopPanelsData>& tabs, const char* name) {
        for (size_t t = 0; t < tabs.size(); ++t)
            for (size_t n = 0; n < tabs[t].panel.size(); ++n)
                AtLeast(tabs[t].panel[n], 0,
                        (std::string(name) + "[" + std::to_string(t) + "].panel[" + std::to_string(n) + "]").c_str(),
                        changed);
    };
    counts(ShopPanelsDataa, "ShopPanelsDataa");
    counts(ShopPanelsDataTwo, "ShopPanelsDataTwo");
    // A negative value is raised to 0 in place; the flower itself stays in the list, so no index
    // shifts.
    for (size_t i = 0; i < Flowers.size(); ++i) {
        const std::string name = "Flowers[" + std::to_string(i) + "]";
        AtLeast(Flowers[i].earning, 0, (name + ".earning").c_str(), changed);
        AtLeast(Flowers[i].Stage, 0, (name + ".Stage").c_str(), changed);
    }
    AtLeast(lastFlower.Type, 0, "lastFlower.Type", changed);
    AtLeast(lastFlower.Stage, 0, "lastFlower.Stage", changed);
    AtLeast(lastFlower.Earing, 0, "lastFlower.Earing", changed);
}

} // namespace game
