#pragma once
#include "engine/data/DataValue.h"
#include "engine/data/LoadContext.h"
#include "game/flow/Picture.h"

#include <vector>

namespace game {

/// A picture in scene data: {"sprite": "rounded", "color": "#FFC83D", "glyph": "★"}, every
/// key optional; any other key is refused with its path.
Picture ReadPicture(const pb::DataValue& v);
/// An array of pictures.
std::vector<Picture> ReadPictures(const pb::DataValue& v);

/// A schema field reader that fills `member` with a picture.
template <typename T>
auto PictureField(Picture T::*member) {
    return [member](T& owner, const pb::DataValue& v, pb::LoadContext&) { owner.*member = ReadPicture(v); };
}

} // namespace game
