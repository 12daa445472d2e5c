#pragma once
#include <exception>
#include <string>
#include <vector>

namespace pb {

/// A problem in a data file, told as file, object (a path of names), field and what was wrong.
class DataError : public std::exception {
  public:
    /// A problem found inside one value; the loader fills in the file and object as it unwinds.
    DataError(std::string field, std::string problem);
    DataError(std::string file, std::string object, std::string field, std::string problem);

    const char* what() const noexcept override { return message_.c_str(); }
    const std::string& file() const { return file_; }
    const std::string& object() const { return object_; }
    const std::string& field() const { return field_; }
    const std::string& problem() const { return problem_; }

    /// Names the file and object, unless an inner part of the load already named them.
    void SetPlaceIfUnknown(const std::string& file, const std::string& object);
    /// Adds a line of context, such as which file used the template that failed.
    void AddNote(std::string note);

  private:
    void Compose();

    std::string file_;
    std::string object_;
    std::string field_;
    std::string problem_;
    std::vector<std::string> notes_;
    std::string message_;
};

} // namespace pb
