/*
 * Turns a string into a single mesh with one textured quad per glyph and queues it for drawing.
 * The size query and the drawing both go through the same rebuild, which returns early while the
 * shaping inputs match the last build. Colours and outline are left out of that comparison, so
 * changing them costs no new layout.
 */
#include "engine/render/TextMesh.h"

#include "engine/scene/Transform.h"

namespace pb {

void TextMesh::Rebuild() {
    // Holds the string as shown, not the source `text`, so a changed translation also triggers a
    // rebuild.
    const Shape want{shown_.Of(text, translate), size, wrapWidth, lineSpacing, align, valign, bold};
    if (hasBuilt_ && want == built_) return;
    built_ = want;
    hasBuilt_ = true;
    auto font = Font::Default(bold);
    MeshData data;
    if (font) {
        TextStyle style;
        style.size = size;
        style.align = align;
        style.valign = valign;
        style.wrap = wrapWidth > 0;
        style.lineSpacing = lineSpacing;
        // Share of the wrap box left of the origin: centred text wrapped at 4 gets a box from x =
        // -2 to 2.
        const float anchorX = align == HAlign::Left ? 0.0f : align == HAlign::Center ? 0.5f : 1.0f;
        const TextLayout layout = LayoutText(*font, built_.text, style, {-wrapWidth * anchorX, 0}, {wrapWidth, 0});
        textSize_ = layout.size;
        const glm::vec3 n(0, 0, -1);
        for (const PlacedGlyph& g : layout.glyphs) {
            const uint32_t a = data.AddVertex({g.min.x, g.min.y, 0}, n, {g.uvMin.x, g.uvMax.y});
            data.AddVertex({g.max.x, g.min.y, 0}, n, {g.uvMax.x, g.uvMax.y});
            data.AddVertex({g.max.x, g.max.y, 0}, n, {g.uvMax.x, g.uvMin.y});
            data.AddVertex({g.min.x, g.max.y, 0}, n, {g.uvMin.x, g.uvMin.y});
            // This order makes cross(b - a, c - a) point to -z, in line with the normal.
            data.AddTriangle(a, a + 2, a + 1);
            data.AddTriangle(a, a + 3, a + 2);
        }
        material_.mainTexture = font->atlas();
    }
    if (mesh_)
        mesh_->SetData(std::move(data));
    else
        mesh_ = MakeMesh(std::move(data), "TextMesh");
}

glm::vec2 TextMesh::textSize() {
    Rebuild();
    return textSize_;
}

void TextMesh::Collect(RenderQueue& queue, const Camera&) {
    Rebuild();
    if (!mesh_ || mesh_->data().indices.empty()) return;
    material_.shading = Shading::Text;
    material_.transparent = true;
    material_.doubleSided = true;
    material_.outlineColor = outlineColor;
    // The outline is given as a share of the em; the atlas measures distance in its own pixels.
    material_.outlineWidth = std::min(outlineWidth * Font::kBaseSize * 0.5f / float(Font::kPadding), 0.45f);
    queue.Add(*mesh_, material_, transform().localToWorld(), color, sortingOrder);
}

} // namespace pb
