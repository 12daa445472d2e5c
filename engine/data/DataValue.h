#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pb {

/// A read-only view of one value of a parsed data file, carrying its path ("components[1].Pin.size")
/// for error messages. Valid while its document lives. Every As… throws DataError on a wrong type.
class DataValue {
  public:
    /// A missing value (also what Get returns for an absent key).
    DataValue() = default;

    /// True when the key was absent from the file.
    bool IsMissing() const { return node_ == nullptr; }
    /// Null or missing.
    bool IsNull() const;
    bool IsBool() const;
    bool IsNumber() const;
    bool IsInteger() const;
    bool IsString() const;
    bool IsArray() const;
    bool IsObject() const;

    bool AsBool() const;
    /// An integer (a number with a fraction is refused) that fits an int.
    int AsInt() const;
    int64_t AsInt64() const;
    float AsFloat() const;
    double AsDouble() const;
    std::string AsString() const;
    /// Exactly 2, 3 or 4 numbers.
    glm::vec2 AsVec2() const;
    glm::vec3 AsVec3() const;
    glm::vec4 AsVec4() const;
    /// "#RRGGBB", "#RRGGBBAA" or [r,g,b] / [r,g,b,a] with channels 0..1.
    glm::vec4 AsColour() const;
    /// Euler angles in degrees [x,y,z], applied z, then x, then y.
    glm::quat AsEulerRotation() const;

    /// Elements of an array or keys of an object; 0 for anything else.
    size_t Size() const;
    /// Element of an array; throws when this is not an array or `i` is out of range.
    DataValue At(size_t i) const;
    bool Has(std::string_view key) const;
    /// Member of an object, missing when absent; throws when this is not an object (or missing).
    DataValue Get(std::string_view key) const;
    /// Keys of an object in file order.
    std::vector<std::string> Keys() const;

    /// Where the value sits relative to the object being read, e.g. "transform.position".
    const std::string& path() const { return path_; }
    /// What the value is, for messages: "a string (\"5\")", "an array of 2", "nothing".
    std::string Describe() const;
    /// Throws a DataError about this value.
    [[noreturn]] void Fail(std::string_view problem) const;
    /// Throws "expected <what>, got <Describe()>".
    [[noreturn]] void Expected(std::string_view what) const;

  private:
    friend struct DataValueAccess;
    DataValue(const void* node, std::string path) : node_(node), path_(std::move(path)) {}

    const void* node_ = nullptr;
    std::string path_;
};

/// A parsed data file that owns its values. JSON with // and /* */ comments allowed.
class DataDocument {
  public:
    DataDocument() = default;
    /// Parses text; `name` is the file named in error messages.
    static DataDocument Parse(std::string_view text, std::string name);
    /// Reads and parses a file; a missing file or bad JSON throws DataError naming `name`.
    static DataDocument Load(const std::filesystem::path& file, std::string name);

    DataValue root() const;
    const std::string& name() const { return name_; }

  private:
    std::shared_ptr<const void> json_;
    std::string name_;
};

/// The loader's way in to the parsed nodes behind a DataValue (kept out of the public view).
struct DataValueAccess {
    static DataValue Make(const void* node, std::string path) { return DataValue(node, std::move(path)); }
    static const void* Node(const DataValue& v) { return v.node_; }
};

} // namespace pb
