/*
 * Keeps the won skins as bits of one saved integer and draws skins at random from the won or the
 * unwon ones. Both draws first collect the matching indices below Count, so the result fits the
 * current balls scheme. Without a game the mask reads as 0 and no skin counts as won.
 */
#include "game/screens/Skins.h"

#include "engine/core/Random.h"
#include "engine/scene/World.h"
#include "game/core/GameC.h"
#include "game/levels/Ball.h"

#include <cstdint>
#include <vector>

namespace game {

namespace {

constexpr int kChooseRange = 100'000'000;

uint32_t Bit(int index) {
    // The modulo keeps the shift below 32, where it is defined; index 33 therefore shares its bit
    // with index 1.
    return 1u << (static_cast<uint32_t>(index) % 32u);
}

int Mask() {
    GameC* game = GameC::Instance();
    return game ? game->SaveLoadSystem().Data().Skins : 0;
}

std::vector<int> Indices(bool won) {
    std::vector<int> out;
    for (int i = 0; i < Skins::Count(); ++i)
        if (Skins::IsSkinOpen(i) == won) out.push_back(i);
    return out;
}

// GetNewSkin indexes its list with the result, so it relies on `to` being excluded.
int Draw(int from, int to) {
    GameC* game = GameC::Instance();
    return game ? game->world().random().Range(from, to) : from;
}

} // namespace

int Skins::Count() {
    return Ball::BallsScheme ? static_cast<int>(Ball::BallsScheme->Skins.size()) : 0;
}

bool Skins::IsSkinOpen(int index) {
    return (static_cast<uint32_t>(Mask()) & Bit(index)) != 0;
}

void Skins::OpenSkin(int index) {
    GameC* game = GameC::Instance();
    if (!game) return;
    SaveLoadData& record = game->SaveLoadSystem().Data();
    record.Skins = static_cast<int>(static_cast<uint32_t>(record.Skins) | Bit(index));
    game->SaveLoadSystem().Save();
}

int Skins::GetNewSkin() {
    const std::vector<int> closed = Indices(false);
    if (closed.empty()) return -1;
    return closed[static_cast<size_t>(Draw(0, static_cast<int>(closed.size())))];
}

int Skins::ChooseSkin() {
    const std::vector<int> won = Indices(true);
    if (won.empty()) return -1;
    // The wide draw is folded onto the list: with three won skins, a draw of 7 picks entry 1.
    return won[static_cast<size_t>(Draw(0, kChooseRange)) % won.size()];
}

} // namespace game
