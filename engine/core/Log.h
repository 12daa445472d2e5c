#pragma once
#include <cstddef>
#include <fmt/format.h>
#include <string>
#include <string_view>
#include <vector>

namespace pb::log {

enum class Level { Debug, Info, Warning, Error };

/// Earlier runs' log files kept beside the current one.
inline constexpr size_t kKeptLogFiles = 3;
/// A file this large moves up like a finished run's.
inline constexpr size_t kLogFileMaxBytes = 16u << 20;

/// Sends the log to stderr and, when `filePath` is not empty, to that file as well. An earlier
/// non-empty file there moves to "<stem>.1<ext>" (and so on, the oldest beyond kKeptLogFiles
/// dropped), so each run starts its own file.
void Init(const std::string& filePath);
/// Quiets stderr below `level` (the file keeps everything).
void SetConsoleLevel(Level level);
void Write(Level level, std::string_view message);

template <typename... A>
void Debug(fmt::format_string<A...> f, A&&... a) { Write(Level::Debug, fmt::format(f, std::forward<A>(a)...)); }
template <typename... A>
void Info(fmt::format_string<A...> f, A&&... a) { Write(Level::Info, fmt::format(f, std::forward<A>(a)...)); }
template <typename... A>
void Warning(fmt::format_string<A...> f, A&&... a) { Write(Level::Warning, fmt::format(f, std::forward<A>(a)...)); }
template <typename... A>
void Error(fmt::format_string<A...> f, A&&... a) { Write(Level::Error, fmt::format(f, std::forward<A>(a)...)); }

/// A web address fit for the log: any "user:password@" in it becomes "***@".
std::string RedactUrl(std::string_view url);

/// Records every message written while it lives (tests read the game's log lines through it).
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<std::string>& Lines() const { return lines_; }
    /// Lines holding `text`, whatever their level.
    bool Contains(std::string_view text) const;
    size_t Count(std::string_view text) const;
    /// Lines holding `text` written at exactly `level`.
    bool Contains(Level level, std::string_view text) const { return Count(level, text) > 0; }
    size_t Count(Level level, std::string_view text) const;
    void Clear() {
        lines_.clear();
        levels_.clear();
    }

private:
    friend void Write(Level, std::string_view);
    std::vector<std::string> lines_;
    std::vector<Level> levels_;
    Capture* previous_;
};

} // namespace pb::log
