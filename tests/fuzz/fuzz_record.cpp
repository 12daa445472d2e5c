// The saved record comes back from the device's store, where anything may have happened to
// it: reading it must never crash, and whatever it reads as must survive a save and a reload.
#include "game/core/SaveLoadData.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    game::SaveLoadData read;
    if (!game::SaveLoadData::FromJson(text, read).ok) return 0;
    game::SaveLoadData again;
    const std::string saved = read.ToJson();
    if (!game::SaveLoadData::FromJson(saved, again).ok || !(again == read) || again.ToJson() != saved) std::abort();
    return 0;
}
