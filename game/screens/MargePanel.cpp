/*
 * Writes a flower's name into the panel's label, if present.
 */
#include "game/screens/MargePanel.h"

#include "engine/ui/UiText.h"

namespace game {

void MargePanel::SetFlowerName(const std::string& name) {
    if (pb::UiText* text = FlowerName.Get()) text->text = name;
}

} // namespace game
