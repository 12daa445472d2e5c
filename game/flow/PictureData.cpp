/*
 * Turns scene data into Picture values, refusing data of the wrong shape or with unknown keys.
 */
#include "game/flow/PictureData.h"

namespace game {

Picture ReadPicture(const pb::DataValue& v) {
    if (!v.IsObject()) v.Expected("a picture {\"sprite\", \"color\", \"glyph\"}");
    Picture p;
    // Keys are checked before values are read, so a misspelling such as "colour" is reported
    // instead of silently leaving the default tint.
    for (const std::string& key : v.Keys())
        if (key != "sprite" && key != "color" && key != "glyph")
            v.Get(key).Fail("is not a picture key (sprite, color, glyph)");
    // An absent key keeps the struct's default.
    if (v.Has("sprite")) p.sprite = v.Get("sprite").AsString();
    if (v.Has("color")) p.color = v.Get("color").AsColour();
    if (v.Has("glyph")) p.glyph = v.Get("glyph").AsString();
    return p;
}

std::vector<Picture> ReadPictures(const pb::DataValue& v) {
    if (!v.IsArray()) v.Expected("an array of pictures");
    std::vector<Picture> out;
    for (size_t i = 0; i < v.Size(); ++i) out.push_back(ReadPicture(v.At(i)));
    return out;
}

} // namespace game
