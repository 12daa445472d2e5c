// The content tables, read through their own loaders: a bad table must end in a DataError that
// names it, never in a crash or an out-of-range read. The first byte picks the table.
#include "engine/core/Log.h"
#include "engine/data/DataError.h"
#include "game/garden/ShopPanels.h"
#include "game/levels/LevelNumbersFlowers.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

const std::string& TableFile() {
    static const std::string file =
        (std::filesystem::temp_directory_path() / ("pinbloom-fuzz-table-" + std::to_string(getpid()) + ".json")).string();
    return file;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    pb::log::SetConsoleLevel(pb::log::Level::Error);
    std::atexit([] { std::remove(TableFile().c_str()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    if (std::FILE* f = std::fopen(TableFile().c_str(), "wb")) {
        std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    try {
        switch (data[0] % 3) {
        case 0: {
            const auto table = game::LevelNumbersFlowers::Load(TableFile());
            for (const auto& e : table->Levels)
                if (e.Type < 0 || e.Type > 3 || e.StagesPucks < 1) std::abort(); // accepted out of range
            break;
        }
        case 1: {
            const auto panels = game::ShopPanels::Load(TableFile(), "fuzz");
            if (panels->Panel.empty()) std::abort();
            for (const auto& row : panels->Panel)
                if (!(row.Cost > 0 && row.Cost <= game::ShopPanels::kMaxCost) || row.EarningsSpeed <= 0) std::abort();
            break;
        }
        default:
            if (game::LoadFlowerNames(TableFile(), "fuzz").size() < size_t(game::kFlowerNameCount)) std::abort();
        }
    } catch (const pb::DataError&) {
    }
    return 0;
}
