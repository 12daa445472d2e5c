// --level-sheet: the start frame of every level in one picture.
#include "game/tools/LevelTools.h"

#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/tools/LevelReplay.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "game/flow/PlaingState.h"
#include "game/services/KitServices.h"
#include "game/tools/ContactSheet.h"
#include "kits/consent/ConsentKit.h"

#include <fmt/format.h>

namespace game {

using namespace replay;

int RunLevelSheet(pb::World& world, const std::string& file, const std::function<bool()>& runFrame) {
    GameC* game = GameC::Instance();
    auto* render = world.GetSystem<pb::RenderSystem>();
    if (!game) {
        Print("level-sheet: the game is not set up (no GameC)");
        return 1;
    }
    pb::Image probe;
    // A frame must have been drawn before one can be read back.
    if (!runFrame() || !render || !render->backend().ReadPixels(probe)) {
        Print("level-sheet: nothing is drawn headless; run it in a window or with SDL_VIDEODRIVER=offscreen");
        return 1;
    }
    if (KitServices* kits = world.GetSystem<KitServices>()) kits->consent().SetAutoAnswer(pb::kits::AutoAnswer::AcceptAll);
    const SaveLoadData saved = game->SaveLoadSystem().Data();
    const std::vector<int> levels = AllLevels();
    // Eight to a row, each a sixth of a 1080-wide portrait frame.
    constexpr int kColumns = 8, kCellWidth = 180, kCellHeight = 320;
    ContactSheet sheet(kCellWidth, kCellHeight, kColumns);
    int missing = 0;
    for (int level : levels) {
        if (!Settle(world, runFrame)) break;
        RequestLevel(*game, level);
        bool playing = false;
        for (int i = 0; i < Frames(world, kStartSeconds) && !playing; ++i) {
            if (!runFrame()) return 1;
            playing = State::CurrentIs<PlaingState>();
        }
        // The start frame as the player first sees it: the board framed and its first frame drawn.
        for (int i = 0; i < Frames(world, kSheetSettleSeconds); ++i)
            if (!runFrame()) return 1;
        pb::Image frame;
        if (!playing || !render->backend().ReadPixels(frame)) {
            Print(fmt::format("level-sheet: level {} did not reach play; its cell stays empty", level));
            ++missing;
        }
        sheet.Add(frame);
    }
    game->SaveLoadSystem().Data() = saved;
    game->SetCoins(saved.Coins);
    game->SetLevel(saved.Level);
    const pb::Image picture = sheet.Compose();
    if (picture.empty() || !picture.WritePng(file)) {
        Print(fmt::format("level-sheet: no picture written to {}", file));
        return 1;
    }
    Print(fmt::format("level-sheet: {} level(s) in {} ({}x{})", sheet.count(), file, picture.width, picture.height));
    return missing > 0 ? 1 : 0;
}
} // namespace game
