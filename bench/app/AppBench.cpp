// Start-up and memory of the whole program, measured on child processes in one run:
// - start-up: from spawning `pinbloom --headless --until-playable` to its "playable" line,
//   against spawning `pinbloom --help` to the end of its output (the floor every start pays);
// - peak resident memory of a headless level check and of a windowed (offscreen) run.
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRuns = 10;

struct Run {
    double ms = 0;      ///< spawn to the marker line (or to the end of output without one)
    long peakKb = 0;    ///< ru_maxrss of the child
    int status = -1;    ///< exit code
    bool marked = false;
    long softGlKb = 0;  ///< most seen resident in the software GL driver's libraries
};

/// Resident kB of the child's mappings of Mesa's software rasteriser (LLVM and the swrast
/// driver): code a phone's GPU driver does not carry, so it is told apart from the game's.
long SoftGlKb(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/smaps").c_str(), "r");
    if (!f) return 0;
    long kb = 0;
    bool soft = false;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        if (std::strchr(line, '-') && std::strchr(line, ' ') > std::strchr(line, '-') && line[0] != ' ' &&
            std::strncmp(line, "Rss:", 4) != 0 && std::isxdigit(static_cast<unsigned char>(line[0])))
            soft = std::strstr(line, "libLLVM") || std::strstr(line, "swrast_dri") || std::strstr(line, "libgallium");
        else if (soft && std::strncmp(line, "Rss:", 4) == 0)
            kb += std::atol(line + 4);
    }
    std::fclose(f);
    return kb;
}

/// Spawns `args`, reads its stdout until a line starting with `marker` (or EOF), then waits.
Run Spawn(const std::vector<std::string>& args, const char* marker, const std::vector<std::string>& env = {},
          bool sampleGl = false) {
    int out[2];
    if (pipe(out) != 0) return {};
    const auto t0 = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        if (FILE* devnull = std::fopen("/dev/null", "w")) dup2(fileno(devnull), STDERR_FILENO);
        for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    Run r;
    std::string line;
    char buf[4096];
    // Reads to the end of the child's output, noting the marker's time; the driver's share of
    // memory is sampled while the child lives.
    for (bool open = true; open;) {
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, 200) > 0) {
            const ssize_t n = read(out[0], buf, sizeof buf);
            open = n > 0;
            for (ssize_t i = 0; i < n; ++i) {
                if (buf[i] != '\n') {
                    line += buf[i];
                    continue;
                }
                if (marker && !r.marked && line.rfind(marker, 0) == 0) {
                    r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
                    r.marked = true;
                }
                line.clear();
            }
        }
        if (sampleGl) r.softGlKb = std::max(r.softGlKb, SoftGlKb(pid));
    }
    if (!r.marked) r.ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.peakKb = usage.ru_maxrss;
    return r;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

std::string TempDir() {
    char name[] = "/tmp/pinbloom-bench-XXXXXX";
    const char* d = mkdtemp(name);
    return d ? d : "/tmp";
}

} // namespace

int main() {
    const std::string exe = PINBLOOM_EXE;
    const std::string data = TempDir();

    // A returning player: the first run answers the start-up dialogs and writes the record.
    Spawn({exe, "--headless", "--until-playable", "--data-dir", data}, "playable");
    std::vector<double> help, playable;
    for (int i = 0; i < kRuns; ++i) { // interleaved, so neither side always runs warm
        help.push_back(Spawn({exe, "--help"}, nullptr).ms);
        const Run r = Spawn({exe, "--headless", "--until-playable", "--data-dir", data}, "playable");
        if (!r.marked) {
            std::printf("startup: no playable frame reached (exit %d)\n", r.status);
            return 1;
        }
        playable.push_back(r.ms);
    }
    const double floor = Median(help), first = Median(playable);
    std::printf("startup first_playable_ms=%.1f help_ms=%.1f ratio=%.1f (median of %d, headless)\n", first, floor,
                first / floor, kRuns);

    const std::string checkData = TempDir(), windowData = TempDir();
    const Run check = Spawn({exe, "--headless", "--check-levels", "--data-dir", checkData}, nullptr);
    std::printf("peak_rss headless_check_levels_mb=%.1f (exit %d)\n", double(check.peakKb) / 1024, check.status);
    // Windowed frames run on wall time, so a replay is not exact there: the first level shown
    // for five seconds' worth of frames stands for a windowed session.
    const Run window = Spawn({exe, "--frames", "300", "--width", "540", "--height", "960", "--data-dir", windowData},
                             nullptr, {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy", "LP_NUM_THREADS=2"}, true);
    std::printf("peak_rss windowed_offscreen_540x960_300_frames_mb=%.1f without_software_gl_libraries_mb=%.1f "
                "(exit %d)\n",
                double(window.peakKb) / 1024, double(window.peakKb - window.softGlKb) / 1024, window.status);
    for (const std::string& d : {data, checkData, windowData}) std::filesystem::remove_all(d);
    return 0;
}
