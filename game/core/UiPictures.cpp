#include "game/core/UiPictures.h"

#include "engine/render/Color.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureGen.h"
#include "engine/scene/Resources.h"

namespace game {

void AddUiPictures(pb::Resources& resources) {
    // A soft dawn sky behind the game's name; small, since linear filtering keeps it smooth.
    pb::TextureDef def;
    def.mipmaps = false;
    resources.Set<pb::Texture>(
        "ui/loading_sky",
        pb::MakeTexture(pb::texgen::VerticalGradient(8, 256, pb::Hex(0xFFC3D8), pb::Hex(0x8FC9F2)), def,
                        "ui/loading_sky"));
}

} // namespace game
