/*
 * Paints up to three stars from the left, so a count of 2 gives two won and one empty.
 */
#include "game/screens/StarsUIControl.h"

#include "engine/ui/UiImage.h"

namespace game {

void StarsUIControl::SetStars(int count) {
    for (int i = 0; i < 3 && static_cast<size_t>(i) < Stars.size(); ++i)
        if (pb::UiImage* image = Stars[static_cast<size_t>(i)].Get())
            (i < count ? StarIcon : StarBackgroundIcon).ApplyTo(*image);
}

} // namespace game
