#include <cstdlib>

// Every test program starts with the repository's content reachable and audio kept silent,
// whether it runs under ctest, from an IDE or by hand.
namespace {
const bool g_environment = [] {
    setenv("PINBLOOM_SOURCE_DIR", PINBLOOM_SOURCE_DIR, 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();
} // namespace
