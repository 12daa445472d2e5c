#include "kits/analytics/JsonLinesFile.h"

#include "engine/core/Log.h"

#include <cerrno>
#include <cstring>
#include <fstream>

namespace pb::kits {

JsonLinesFile::JsonLinesFile(std::filesystem::path path, std::string owner)
    : path_(std::move(path)), owner_(std::move(owner)) {}

bool JsonLinesFile::Append(const std::vector<std::string>& lines) {
    if (lines.empty()) return true;
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) {
        Fail(ec.message());
        return false;
    }
    std::string text;
    for (const auto& line : lines)
        text.append(line).push_back('\n');
    // One write per batch, so a failure midway leaves at most one torn line behind.
    std::ofstream out(path_, std::ios::app | std::ios::binary);
    if (out) out.write(text.data(), std::streamsize(text.size()));
    if (out) out.flush();
    if (!out) {
        Fail(std::strerror(errno));
        return false;
    }
    return true;
}

void JsonLinesFile::Fail(const std::string& reason) {
    // A folder that cannot be written stays so for the session; one line says it all.
    if (errorLogged_) return;
    errorLogged_ = true;
    log::Error("{}: cannot write {}: {}", owner_, path_.string(), reason);
}

} // namespace pb::kits
