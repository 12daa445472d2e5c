#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace game {

/// What the meter reads off one rendered clip (a WAV file, as the game plays it: 16-bit mono).
struct SoundMeasure {
    std::string name;
    std::string family;
    double seconds = 0;
    double peakDb = 0;     ///< sample peak, dBFS
    double truePeakDb = 0; ///< 4x oversampled peak, dBTP
    double dcOffset = 0;   ///< mean sample, fraction of full scale
    double loudness = 0;   ///< LUFS: the loudest 400 ms of an effect, the integrated loudness of music
    double target = 0;     ///< the family's loudness, LUFS
    double joinBend = 0;   ///< music only: the loop's join (measure::LoopJoinBend); 0 for effects
    bool loop = false;
};

/// What every clip must meet.
struct SoundBounds {
    static constexpr double kTruePeakDb = -1;
    static constexpr double kDcOffset = 0.001; ///< -60 dBFS
    static constexpr double kLoudnessLu = 3;
    static constexpr double kJoinBend = 1.5;
};

/// Writes every sound and the music as `<name>.wav` into `dir`, rendered as the game renders
/// them; false when a file cannot be written.
bool RenderSoundFiles(const std::filesystem::path& dir);
/// Reads the files back and measures them, in the game's clip order; a file missing or
/// unreadable is left out.
std::vector<SoundMeasure> MeasureSoundFiles(const std::filesystem::path& dir);
/// Why `m` misses the bounds, one reason a line; empty when it meets them.
std::string BoundsMissed(const SoundMeasure& m);
/// A markdown table, one row a clip.
std::string MeasuresTable(const std::vector<SoundMeasure>& measures);

/// --render-sounds DIR: the files, then their measures printed and written to DIR/measures.md;
/// 1 when a file could not be written or a clip misses its bounds.
int RunRenderSounds(const std::filesystem::path& dir);

} // namespace game
