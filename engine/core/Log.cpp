/*
 * Sends every log line through one shared spdlog logger whose first sink is stderr; Init may add a
 * file sink behind it. Write hands a message first to the active Capture, if there is one, and
 * then to the logger, so tests also see lines that stderr filters out. Captures nest through a
 * saved pointer and must end in the reverse order of their creation.
 */
#include "engine/core/Log.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>

namespace pb::log {
namespace {

// The innermost living Capture, or null; while it lives, an outer one records nothing.
Capture* g_capture = nullptr;

// Built on the first call, so messages written before Init still reach stderr.
std::shared_ptr<spdlog::logger>& Logger() {
    static std::shared_ptr<spdlog::logger> logger = [] {
        auto console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        auto l = std::make_shared<spdlog::logger>("pinbloom", console);
        l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
        // The logger lets debug lines through and each sink filters for itself: the file can hold
        // them while stderr starts at info.
        l->set_level(spdlog::level::debug);
        console->set_level(spdlog::level::info);
        return l;
    }();
    return logger;
}

spdlog::level::level_enum ToSpd(Level level) {
    switch (level) {
    case Level::Debug: return spdlog::level::debug;
    case Level::Info: return spdlog::level::info;
    case Level::Warning: return spdlog::level::warn;
    case Level::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

} // namespace

// Each successful call adds another file sink, so a second call would write to both files.
void Init(const std::string& filePath) {
    auto& logger = Logger();
    if (filePath.empty()) return;
    try {
        // Every run starts a fresh file and the earlier ones move up (name.1.log ... name.N.log),
        // so a quick --print-save never wipes the log of the run that went wrong.
        auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(filePath, kLogFileMaxBytes,
                                                                           kKeptLogFiles, true);
        file->set_level(spdlog::level::debug);
        file->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
        // Must go behind the console sink, since SetConsoleLevel changes whichever sink is at the
        // front.
        logger->sinks().push_back(file);
        // Debug lines may wait in the buffer until a line of info or higher flushes them.
        logger->flush_on(spdlog::level::info);
    } catch (const spdlog::spdlog_ex& e) {
        logger->warn("Cannot open log file {}: {}", filePath, e.what());
    }
}

void SetConsoleLevel(Level level) {
    auto& sinks = Logger()->sinks();
    if (!sinks.empty()) sinks.front()->set_level(ToSpd(level));
}

void Write(Level level, std::string_view message) {
    if (g_capture) {
        g_capture->lines_.emplace_back(message);
        g_capture->levels_.push_back(level);
    }
    // The message goes in as an argument, so braces inside it are not read as format fields.
    Logger()->log(ToSpd(level), "{}", message);
}

std::string RedactUrl(std::string_view url) {
    const size_t scheme = url.find("://");
    const size_t start = scheme == std::string_view::npos ? 0 : scheme + 3;
    const size_t end = std::min(url.find_first_of("/?#", start), url.size());
    // The last '@' of the authority ends the user info (a password may hold an '@' itself).
    const size_t at = url.substr(start, end - start).rfind('@');
    if (at == std::string_view::npos) return std::string(url);
    return std::string(url.substr(0, start)) + "***" + std::string(url.substr(start + at));
}

Capture::Capture() : previous_(g_capture) { g_capture = this; }
Capture::~Capture() { g_capture = previous_; }

bool Capture::Contains(std::string_view text) const { return Count(text) > 0; }

size_t Capture::Count(std::string_view text) const {
    size_t n = 0;
    for (const auto& l : lines_) n += l.find(text) != std::string::npos;
    return n;
}

size_t Capture::Count(Level level, std::string_view text) const {
    size_t n = 0;
    // Write fills both vectors together and Clear empties both, so index i means the same message
    // in each.
    for (size_t i = 0; i < lines_.size(); ++i) n += levels_[i] == level && lines_[i].find(text) != std::string::npos;
    return n;
}

} // namespace pb::log
