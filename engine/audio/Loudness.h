#pragma once
#include <cstddef>
#include <vector>

namespace pb {

/// Measures of a rendered clip, the ones a mixing engineer reads off a meter (BS.1770 / EBU R 128
/// loudness, true peak, DC offset). Levels are in dB relative to full scale (1.0).
namespace measure {

/// The largest sample, dBFS (-inf for silence).
double SamplePeakDb(const std::vector<float>& samples);
/// The largest value of the signal between samples too, read from a 4x oversampled copy
/// (BS.1770's true peak), dBTP.
double TruePeakDb(const std::vector<float>& samples);
/// The mean of the samples (a constant offset from zero), as a fraction of full scale.
double DcOffset(const std::vector<float>& samples);
/// The loudest 400 ms of the clip, K-weighted (BS.1770's momentary loudness at its maximum,
/// windows every 10 ms, the clip set in silence so a short sound fills one window), LUFS.
/// The loudness of a one-shot sound as a player hears it.
double MomentaryMaxLufs(const std::vector<float>& samples, int sampleRate);
/// BS.1770's gated integrated loudness (400 ms blocks, 75 % overlap, gates at -70 LUFS and
/// 10 LU under the mean), LUFS; `looped` reads the clip as a loop, its end flowing into its
/// start. The loudness of music.
double IntegratedLufs(const std::vector<float>& samples, int sampleRate, bool looped = false);
/// How hard a loop's end meets its start: the bend of the waveform (second difference) across
/// the join, over the bend that 999 in 1000 of its other samples stay below. A clean join
/// reads about 0..1; a click reads far above.
double LoopJoinBend(const std::vector<float>& samples);

} // namespace measure

} // namespace pb
