#include "game/core/SaveLoadSystem.h"

#include "engine/core/Log.h"
#include "engine/data/KeyValueStore.h"

namespace game {

namespace {

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

} // namespace

SaveLoadSystem::SaveLoadSystem(pb::KeyValueStore& store) : store_(store) {
    std::string text = store_.GetString(DataKey, "");
    stored_ = text;
    loaded_ = text;
    if (text.empty() && store_.Has(DataKey)) {
        // A row that is not a text (an edited store): the record may still be in it, and the
        // save that follows would overwrite it, so whatever it holds is kept aside first.
        loaded_ = store_.GetAnyAsText(DataKey);
        if (!loaded_.empty()) KeepLoadedTextAside("is not stored as a text");
        text = loaded_;
    }
    if (text.empty()) return;
    SaveLoadData loaded;
    const auto result = SaveLoadData::FromJson(text, loaded);
    if (!result.ok) {
        KeepLoadedTextAside("unreadable (" + result.error + "), starting fresh");
        return;
    }
    if (!result.replaced.empty()) {
        // The next save rewrites the record: the original must survive it.
        KeepLoadedTextAside("had fields that could not be kept as they were: " + Joined(result.replaced));
    }
    if (!result.converted.empty()) {
        // The values are kept; the next save writes them in their own type, so the text as it
        // was is kept too.
        KeepLoadedTextAside("had values in another JSON type, read as the same values: " + Joined(result.converted));
    }
    if (!result.missing.empty())
        pb::log::Warning("Saved record lacked fields, fresh values used: {}", Joined(result.missing));
    data_ = std::move(loaded);
}

bool SaveLoadSystem::SaveFailing() const {
    return failing_ || !store_.IsOpen() || store_.IsReadOnly();
}

void SaveLoadSystem::KeepLoadedTextAside(const std::string& why) {
    pb::log::Error("Saved record {}; the original text is kept under \"{}\"", why, CorruptKey);
    // At most one copy is made, though each call logs; a start without a stored text has nothing
    // to keep.
    if (keptAside_ || loaded_.empty()) return;
    keptAside_ = true;
    store_.SetString(CorruptKey, loaded_);
    store_.Flush();
}

bool SaveLoadSystem::Save() {
    if (storedDataKnown_ && !failing_ && data_ == storedData_) return true;
    std::string text = data_.ToJson();
    const bool wasFailing = failing_;
    // The first save after loading may find its text already stored; remembering the record then
    // makes later calls cheap.
    if (text == stored_) {
        if (wasFailing) pb::log::Info("The record is saved again");
        failing_ = false;
        storedData_ = data_;
        storedDataKnown_ = true;
        return true;
    }
    failing_ = !store_.SetString(DataKey, text);
    if (failing_) {
        if (!wasFailing) pb::log::Error("The record could not be saved; it is kept in memory and saved again later");
        return false;
    }
    if (wasFailing) pb::log::Info("The record is saved again");
    stored_ = std::move(text);
    storedData_ = data_;
    storedDataKnown_ = true;
    ++writes_;
    return true;
}

void SaveLoadSystem::ClearAll() {
    data_ = SaveLoadData{};
    stored_.clear();
    // With the stored text and record both forgotten, Save attempts a write even if nothing
    // changed.
    storedDataKnown_ = false;
    Save();
}

} // namespace game
