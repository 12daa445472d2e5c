#include "game/core/SaveLoadSystem.h"

#include "engine/core/Log.h"
#include "engine/data/KeyValueStore.h"

namespace game {

SaveLoadSystem::SaveLoadSystem(pb::KeyValueStore& store) : store_(store) {
    const std::string text = store_.GetString(DataKey, "");
    if (text.empty()) return;
    SaveLoadData loaded;
    const auto result = SaveLoadData::FromJson(text, loaded);
    if (!result.ok) {
        pb::log::Error("Saved record unreadable ({}); kept aside under \"{}\", starting fresh", result.error,
                       CorruptKey);
        store_.SetString(CorruptKey, text);
        store_.Flush();
        return;
    }
    if (!result.missing.empty()) {
        std::string fields;
        for (const auto& m : result.missing)
            fields += (fields.empty() ? "" : ", ") + m;
        pb::log::Warning("Saved record lacked or had unreadable fields, fresh values used: {}", fields);
    }
    data_ = std::move(loaded);
}

void SaveLoadSystem::Save() {
    store_.SetString(DataKey, data_.ToJson());
}

void SaveLoadSystem::ClearAll() {
    data_ = SaveLoadData{};
    Save();
}

} // namespace game
