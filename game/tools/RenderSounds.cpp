/*
 * Renders the game's clips to WAV files, reads those files back, measures them and holds the
 * results against fixed bounds. RunRenderSounds drives the steps in that order, since measuring
 * works from the files on disk and not from the samples in memory. Writing and measuring both walk
 * pb::MakeGameClips and build the same path from the clip's name, which is how a measure finds its
 * file. SoundMeasure then carries the numbers to both the table and the bounds check.
 */
#include "game/tools/RenderSounds.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/Loudness.h"
#include "engine/core/Log.h"
#include "game/core/sounds/GameSounds.h"

#include <cmath>
#include <cstdio>
#include <fmt/format.h>
#include <fstream>

namespace game {

bool RenderSoundFiles(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // A directory error marks the run as failed but doesn't end it: the loop still tries each
    // clip, so every file that can't be written is logged.
    bool ok = !ec;
    for (const pb::GameClip& clip : pb::MakeGameClips()) {
        const std::filesystem::path file = dir / (clip.name + ".wav");
        if (!pb::SaveWav(clip.render(), file.string())) {
            pb::log::Error("render-sounds: cannot write {}", file.string());
            ok = false;
        }
    }
    return ok;
}

std::vector<SoundMeasure> MeasureSoundFiles(const std::filesystem::path& dir) {
    namespace ms = pb::measure;
    std::vector<SoundMeasure> out;
    for (const pb::GameClip& clip : pb::MakeGameClips()) {
        const std::optional<pb::AudioClipData> wav = pb::LoadWav((dir / (clip.name + ".wav")).string());
        if (!wav) continue;
        SoundMeasure m;
        m.name = clip.name;
        m.family = pb::FamilyName(clip.family);
        // The music family alone decides looping, which selects the loudness method below and
        // whether the join is measured.
        m.loop = clip.family == pb::SoundFamily::Music;
        m.seconds = wav->duration();
        m.peakDb = ms::SamplePeakDb(wav->samples);
        m.truePeakDb = ms::TruePeakDb(wav->samples);
        m.dcOffset = ms::DcOffset(wav->samples);
        m.loudness = m.loop ? ms::IntegratedLufs(wav->samples, wav->sampleRate, true)
                            : ms::MomentaryMaxLufs(wav->samples, wav->sampleRate);
        m.target = pb::FamilyLoudness(clip.family);
        m.joinBend = m.loop ? ms::LoopJoinBend(wav->samples) : 0;
        out.push_back(m);
    }
    return out;
}

std::string BoundsMissed(const SoundMeasure& m) {
    std::string why;
    // The tests are written as !(value <= bound) so that a NaN measure, which compares false,
    // counts as a miss.
    if (!(m.truePeakDb <= SoundBounds::kTruePeakDb))
        why += fmt::format("true peak {:.2f} dBTP over {} dBTP\n", m.truePeakDb, SoundBounds::kTruePeakDb);
    if (!(std::fabs(m.dcOffset) <= SoundBounds::kDcOffset))
        why += fmt::format("DC offset {:.5f} over {}\n", m.dcOffset, SoundBounds::kDcOffset);
    // The distance counts both ways: with a target of -16, -19 passes at exactly 3 LU, while -19.5
    // and -12.5 both miss at 3.5.
    if (!(std::fabs(m.loudness - m.target) <= SoundBounds::kLoudnessLu))
        why += fmt::format("loudness {:.1f} LUFS, more than {} LU from the {} target {}\n", m.loudness,
                           SoundBounds::kLoudnessLu, m.family, m.target);
    if (m.loop && !(m.joinBend <= SoundBounds::kJoinBend))
        why += fmt::format("the loop's join bends {:.2f} times its usual most: a click\n", m.joinBend);
    return why;
}

std::string MeasuresTable(const std::vector<SoundMeasure>& measures) {
    std::string t = "| sound | family | seconds | peak (dBFS) | true peak (dBTP) | DC offset | loudness (LUFS) | "
                    "target (LUFS) |\n|---|---|---|---|---|---|---|---|\n";
    for (const SoundMeasure& m : measures)
        t += fmt::format("| {}{} | {} | {:.2f} | {:.1f} | {:.1f} | {:.5f} | {:.1f} | {:.0f} |\n", m.name,
                         m.loop ? fmt::format(" (loop, join {:.2f})", m.joinBend) : "", m.family, m.seconds,
                         m.peakDb, m.truePeakDb, m.dcOffset, m.loudness, m.target);
    return t;
}

int RunRenderSounds(const std::filesystem::path& dir) {
    // Stops before measuring, so files left from an earlier run can't stand in for ones that
    // failed to write.
    if (!RenderSoundFiles(dir)) return 1;
    const std::vector<SoundMeasure> measures = MeasureSoundFiles(dir);
    const std::string table = MeasuresTable(measures);
    // The temporary stream closes at the end of this statement, so the table is flushed before
    // anything is printed.
    std::ofstream(dir / "measures.md") << table;
    std::printf("%s", table.c_str());
    int code = 0;
    for (const SoundMeasure& m : measures)
        if (const std::string why = BoundsMissed(m); !why.empty()) {
            // Each reason already ends in a newline, so the format adds none.
            std::printf("render-sounds: %s: %s", m.name.c_str(), why.c_str());
            code = 1;
        }
    std::printf("render-sounds: %zu clip(s) written to %s\n", measures.size(), dir.string().c_str());
    std::fflush(stdout);
    return code;
}

} // namespace game
