/*
 * Parses JSON into a tree that the document owns and reads it through light views made of a node
 * pointer and a path. Navigation with Get and At extends the path, and the As… readers check the
 * type before converting. A failed check ends in Fail, which throws a DataError carrying that
 * path. Views don't keep the tree alive, so the document or a copy of it must outlive them.
 */
#include "engine/data/DataValue.h"

#include "engine/core/JsonNesting.h"
#include "engine/core/MathUtil.h"
#include "engine/data/DataError.h"

#include <fmt/format.h>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace pb {

using Json = nlohmann::ordered_json;

namespace {

// The header holds nodes as void pointers to stay free of the JSON library. The cast is valid only
// for nodes of this exact Json type, which is what Parse builds; the ordered variant also keeps
// keys in file order.
const Json* J(const void* node) {
    return static_cast<const Json*>(node);
}

std::string Shorten(std::string s) {
    constexpr size_t kMax = 40;
    if (s.size() > kMax) s = s.substr(0, kMax) + "…";
    return s;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

bool DataValue::IsNull() const {
    return !node_ || J(node_)->is_null();
}
bool DataValue::IsBool() const {
    return node_ && J(node_)->is_boolean();
}
bool DataValue::IsNumber() const {
    return node_ && J(node_)->is_number();
}
bool DataValue::IsString() const {
    return node_ && J(node_)->is_string();
}
bool DataValue::IsArray() const {
    return node_ && J(node_)->is_array();
}
bool DataValue::IsObject() const {
    return node_ && J(node_)->is_object();
}

// Judges the value and not its spelling: 3.0 and 1e3 are integers, 3.5 is not.
bool DataValue::IsInteger() const {
    if (!IsNumber()) return false;
    const Json& j = *J(node_);
    if (j.is_number_integer()) return true;
    const double d = j.get<double>();
    // Outside the 64-bit range (or NaN) the cast itself is undefined: such a number is no int.
    if (!(d >= -9223372036854775808.0 && d < 9223372036854775808.0)) return false;
    return d == static_cast<double>(static_cast<int64_t>(d));
}

std::string DataValue::Describe() const {
    if (!node_) return "nothing";
    const Json& j = *J(node_);
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return j.get<bool>() ? "a boolean (true)" : "a boolean (false)";
    case Json::value_t::string:
        return "a string (\"" + Shorten(j.get<std::string>()) + "\")";
    case Json::value_t::array:
        return fmt::format("an array of {}", j.size());
    case Json::value_t::object:
        return "an object";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return "a number (" + j.dump() + ")";
    default:
        return "an unreadable value";
    }
}

// Only the field is known here; the file and object stay empty until SetPlaceIfUnknown names them.
void DataValue::Fail(std::string_view problem) const {
    throw DataError(path_, std::string(problem));
}

void DataValue::Expected(std::string_view what) const {
    Fail(fmt::format("expected {}, got {}", what, Describe()));
}

bool DataValue::AsBool() const {
    if (!IsBool()) Expected("true or false");
    return J(node_)->get<bool>();
}

// Accepts whole numbers written as floats too, so "2.0" reads as 2. Numbers that are whole but too
// large get their own message instead of "expected an integer".
int64_t DataValue::AsInt64() const {
    if (!IsInteger()) Expected("an integer");
    const Json& j = *J(node_);
    // The parser stores non-negative integers as unsigned, and one above the int64 maximum would
    // turn negative in the final conversion.
    if (j.is_number_unsigned() &&
        j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        Fail(fmt::format("the integer {} is too large", j.dump()));
    if (j.is_number_float()) {
        const double d = j.get<double>();
        // A little tighter than the 2^63 bound (about 9.223e18) in IsInteger: 9.21e18 counts as an
        // integer there but is refused here.
        if (d < -9.2e18 || d > 9.2e18) Fail(fmt::format("the integer {} is too large", j.dump()));
        return static_cast<int64_t>(d);
    }
    return j.get<int64_t>();
}

// Narrows in a second step, so 3000000000 passes AsInt64 and is refused here instead of wrapping.
int DataValue::AsInt() const {
    const int64_t v = AsInt64();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        Fail(fmt::format("the integer {} does not fit an int", v));
    return static_cast<int>(v);
}

double DataValue::AsDouble() const {
    if (!IsNumber()) Expected("a number");
    return J(node_)->get<double>();
}

float DataValue::AsFloat() const {
    return static_cast<float>(AsDouble());
}

std::string DataValue::AsString() const {
    if (!IsString()) Expected("a string");
    return J(node_)->get<std::string>();
}

namespace {

// Reads each element through At, so a wrong one is reported by its own path, such as
// "position[1]", and not as a fault of the whole array.
template <int N> glm::vec<N, float> ReadVector(const DataValue& v) {
    if (!v.IsArray() || v.Size() != N) v.Expected(fmt::format("an array of {} numbers", N));
    glm::vec<N, float> out(0.0f);
    for (int i = 0; i < N; ++i)
        out[i] = v.At(i).AsFloat();
    return out;
}

} // namespace

glm::vec2 DataValue::AsVec2() const {
    return ReadVector<2>(*this);
}
glm::vec3 DataValue::AsVec3() const {
    return ReadVector<3>(*this);
}
glm::vec4 DataValue::AsVec4() const {
    return ReadVector<4>(*this);
}

glm::quat DataValue::AsEulerRotation() const {
    // Checked ahead of AsVec3 so that the message speaks of Euler angles; a non-number inside the
    // array is still reported by AsVec3.
    if (!IsArray() || Size() != 3) Expected("Euler angles in degrees [x,y,z]");
    return EulerToQuat(AsVec3());
}

// Both forms start from all ones, so a colour given without alpha is opaque.
glm::vec4 DataValue::AsColour() const {
    constexpr std::string_view kWhat = "a colour \"#RRGGBB\", \"#RRGGBBAA\", [r,g,b] or [r,g,b,a]";
    if (IsString()) {
        const std::string s = AsString();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') Expected(kWhat);
        glm::vec4 c(1.0f);
        // Takes two digits per channel from just after the '#': "#FF8000" gives 255/255 = 1,
        // 128/255 = about 0.502 and 0. The length check above ensures that s[i + 1] exists.
        for (size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
            const int hi = HexDigit(s[i]), lo = HexDigit(s[i + 1]);
            if (hi < 0 || lo < 0) Expected(kWhat);
            c[static_cast<int>(k)] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return c;
    }
    if (!IsArray() || (Size() != 3 && Size() != 4)) Expected(kWhat);
    glm::vec4 c(1.0f);
    for (size_t i = 0; i < Size(); ++i) {
        const DataValue ch = At(i);
        const float f = ch.AsFloat();
        // Reports through the element, so the path names the channel. Values such as 255 are
        // refused, not scaled.
        if (f < 0.0f || f > 1.0f) ch.Expected("a colour channel from 0 to 1");
        c[static_cast<int>(i)] = f;
    }
    return c;
}

// Scalars give 0 here, although the JSON library itself counts a scalar as one element.
size_t DataValue::Size() const {
    if (!node_) return 0;
    const Json& j = *J(node_);
    return j.is_array() || j.is_object() ? j.size() : 0;
}

DataValue DataValue::At(size_t i) const {
    if (!IsArray()) Expected("an array");
    const Json& j = *J(node_);
    if (i >= j.size()) Fail(fmt::format("needs an element [{}], has {}", i, j.size()));
    return DataValue(&j[i], fmt::format("{}[{}]", path_, i));
}

// A key whose value is null counts as present; use IsNull on the result of Get to treat null and
// absent alike.
bool DataValue::Has(std::string_view key) const {
    if (!IsObject()) return false;
    const Json& j = *J(node_);
    return j.find(key) != j.end();
}

// An absent key still yields a view with its full path, so a later AsInt can say "expected an
// integer, got nothing" about the right field. Calling Get on that missing view throws.
DataValue DataValue::Get(std::string_view key) const {
    if (!IsObject()) Expected("an object");
    const Json& j = *J(node_);
    auto it = j.find(key);
    std::string path = path_.empty() ? std::string(key) : path_ + "." + std::string(key);
    return DataValue(it == j.end() ? nullptr : &*it, std::move(path));
}

std::vector<std::string> DataValue::Keys() const {
    std::vector<std::string> out;
    if (!IsObject()) return out;
    for (auto& [k, v] : J(node_)->items())
        out.push_back(k);
    return out;
}

namespace {

// The parser reports how far it read; the fault is at the last character it read that is not
// white space (it may have read on to the next line).
std::pair<size_t, size_t> LineAndColumn(std::string_view text, size_t bytesRead) {
    size_t pos = std::min(bytesRead, text.size());
    if (pos > 0) --pos;
    while (pos > 0 && (text[pos] == '\n' || text[pos] == '\r' || text[pos] == ' ' || text[pos] == '\t'))
        --pos;
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < pos; ++i)
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    return {line, pos - lineStart + 1};
}

// Drops the parser's own position, because Parse already states the one from LineAndColumn.
std::string ParseReason(const std::string& what) {
    // "[json.exception.parse_error.101] parse error at line 3, column 5: syntax error while …"
    const size_t column = what.find("column ");
    const size_t colon = column == std::string::npos ? what.find("]: ") : what.find(": ", column);
    if (colon == std::string::npos) return what;
    return what.substr(colon + 2);
}

} // namespace

DataDocument DataDocument::Parse(std::string_view text, std::string name) {
    DataDocument doc;
    doc.name_ = std::move(name);
    // Runs before the parser, so text nested too deeply never becomes a tree.
    if (JsonNestedDeeperThan(text))
        throw DataError(doc.name_, "", "",
                        fmt::format("nested deeper than {} levels of arrays and objects", kMaxJsonNesting));
    try {
        // The flags ask for exceptions on bad input and for comments to be skipped. The pointer
        // becomes a shared_ptr to void but still destroys a Json, as it keeps the deleter it was
        // created with.
        doc.json_ = std::make_shared<const Json>(Json::parse(text.begin(), text.end(), nullptr, true, true));
    } catch (const Json::parse_error& e) {
        const auto [line, column] = LineAndColumn(text, e.byte);
        throw DataError(
            doc.name_, "", "",
            fmt::format("invalid JSON at line {}, column {}: {}", line, column, ParseReason(e.what())));
    } catch (const Json::out_of_range&) {
        // Raised apart from parse_error for numbers no double can hold, such as 1e999; it has no
        // byte position to report.
        throw DataError(doc.name_, "", "", "invalid JSON: a number is out of range");
    }
    return doc;
}

DataDocument DataDocument::Load(const std::filesystem::path& file, std::string name) {
    std::error_code ec;
    // The error code overload doesn't throw, so a folder or an unreachable path is also reported
    // as not found.
    if (!std::filesystem::is_regular_file(file, ec))
        throw DataError(name, "", "", fmt::format("file not found ({})", file.string()));
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file that could not be opened. An empty file passes, since streaming nothing marks
    // `text` as failed and not `in`; Parse then rejects it as invalid JSON.
    if (!in) throw DataError(name, "", "", fmt::format("cannot read the file ({})", file.string()));
    return Parse(text.str(), std::move(name));
}

// The root's path is empty, so its members read "size" and not ".size". A default-constructed
// document gives a missing value.
DataValue DataDocument::root() const {
    return DataValueAccess::Make(json_.get(), "");
}

} // namespace pb
