/*
 * Composes the text of a data error from its parts and rebuilds it after each change of place or
 * added note, so what() can hand out a stored string.
 */
#include "engine/data/DataError.h"

namespace pb {

DataError::DataError(std::string field, std::string problem)
    : field_(std::move(field)), problem_(std::move(problem)) {
    Compose();
}

DataError::DataError(std::string file, std::string object, std::string field, std::string problem)
    : file_(std::move(file)), object_(std::move(object)), field_(std::move(field)),
      problem_(std::move(problem)) {
    Compose();
}

void DataError::SetPlaceIfUnknown(const std::string& file, const std::string& object) {
    // The file and object only make sense together: an inner file's error keeps its own place.
    if (!file_.empty()) return;
    file_ = file;
    object_ = object;
    Compose();
}

void DataError::AddNote(std::string note) {
    notes_.push_back(std::move(note));
    Compose();
}

void DataError::Compose() {
    message_ = file_.empty() ? std::string("<data>") : file_;
    message_ += ": ";
    // With file "x.json", object "lamp" and field "size" the text starts "x.json: object 'lamp',
    // field 'size': "; without a field, a colon follows the object instead of the comma.
    if (!object_.empty()) message_ += "object '" + object_ + "'" + (field_.empty() ? ": " : ", ");
    if (!field_.empty()) message_ += "field '" + field_ + "': ";
    message_ += problem_;
    for (const std::string& n : notes_)
        message_ += "\n  (" + n + ")";
}

} // namespace pb
