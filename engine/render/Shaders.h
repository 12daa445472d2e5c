/*
 * Holds the shader sources for world meshes, world text and the screen-space interface. The mesh
 * vertex shader supplies the same four varyings that the lit, unlit and text fragment shaders
 * declare, so one vertex stage serves all three; the interface has its own pair. Attribute
 * locations and uniform names are a contract with the code that binds them, and a varying renamed
 * in one stage must be renamed in the other. Both text paths treat the red channel as a distance
 * and use fwidth to keep the edge about a pixel wide at any scale.
 */
#pragma once
// GLSL ES 3.00 sources of the GLES backend (internal to the render module).

namespace pb::shaders {

// Mesh attributes: 0 position, 1 normal, 2 uv, 3 vertex colour; per instance 4..7 model
// matrix, 8 colour.
inline constexpr const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProj;
out vec3 vWorldPos;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorldPos = world.xyz;
    // The inverse transpose keeps normals right under non-uniform scale (squashed balls).
    vNormal = transpose(inverse(mat3(aModel))) * aNormal;
    vUv = aUv;
    vColor = aColor * aTint;
    gl_Position = uViewProj * world;
}
)";

// The light term is wrapped so that shading reaches past the point where the surface turns from
// the light: with uWrap 0.5, a dot product of 0 gives 0.5 / 1.5 = 0.33, which the smoothing curve
// lowers to about 0.26, and darkness starts at -0.5. The highlight fades in while that dot product
// goes from 0 to 0.2, so it cannot appear on the far side. Normals are flipped on back faces to
// light double-sided surfaces properly. Emission blends towards the plain base colour, and at 1
// lighting has no effect.
inline constexpr const char* kLitFragment = R"(#version 300 es
precision highp float;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform vec3 uCameraPos;
uniform vec3 uToLight;
uniform vec3 uKeyColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform vec3 uRimColor;
uniform float uWrap;
uniform vec4 uSurface; // specular, shininess, rim, emission
out vec4 fragColor;
void main() {
    vec4 base = texture(_MainTex, vUv) * vColor;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uCameraPos - vWorldPos);
    float ndl = dot(n, uToLight);
    float diffuse = clamp((ndl + uWrap) / (1.0 + uWrap), 0.0, 1.0);
    diffuse = diffuse * diffuse * (3.0 - 2.0 * diffuse);
    vec3 ambient = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    vec3 h = normalize(uToLight + v);
    float highlight = pow(max(dot(n, h), 0.0), uSurface.y) * uSurface.x * smoothstep(0.0, 0.2, ndl);
    float fresnel = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0) * uSurface.z;
    vec3 lit = base.rgb * (ambient + uKeyColor * diffuse) + uKeyColor * highlight
             + mix(uRimColor, base.rgb, 0.35) * fresnel * (0.4 + 0.6 * ambient);
    fragColor = vec4(mix(lit, base.rgb, uSurface.w), base.a);
}
)";

// Declares the position and normal inputs without reading them, which keeps its interface in line
// with the mesh vertex shader. The result is the texture times the vertex colour and instance
// tint, with no lighting.
inline constexpr const char* kUnlitFragment = R"(#version 300 es
precision highp float;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
out vec4 fragColor;
void main() {
    fragColor = texture(_MainTex, vUv) * vColor;
}
)";

// Glyphs from a signed-distance atlas: the edge sits at 0.5; the outline widens it outward.
inline constexpr const char* kTextFragment = R"(#version 300 es
precision highp float;
in vec3 vWorldPos;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D _MainTex;
uniform vec4 uOutlineColor;
uniform float uOutlineWidth;
out vec4 fragColor;
void main() {
    float d = texture(_MainTex, vUv).r;
    float w = max(fwidth(d) * 0.75, 1e-4);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float outer = smoothstep(0.5 - uOutlineWidth - w, 0.5 - uOutlineWidth + w, d);
    vec4 c = vec4(vColor.rgb, vColor.a * fill);
    if (uOutlineWidth > 0.0) c = vec4(mix(uOutlineColor.rgb, vColor.rgb, fill), max(c.a, uOutlineColor.a * outer));
    if (c.a < 0.003) discard;
    fragColor = c;
}
)";

// Maps positions from 0..uScreen to clip space without flipping y, so (0, 0) lands at the lower
// left corner and, on a 1080 by 1920 screen, (540, 960) lands in the centre. Everything else
// passes through for the fragment shader. The mode is interpolated like the other values, which is
// why that shader adds 0.5 before truncating: 1.9999 still reads as 2. The corners of one shape
// must therefore carry the same mode.
inline constexpr const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aColor2;
layout(location = 4) in vec2 aLocal;
layout(location = 5) in vec4 aShape;
layout(location = 6) in vec2 aMode;
layout(location = 7) in vec2 aFill;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec4 vColor2;
out vec2 vLocal;
out vec4 vShape;
out vec2 vMode;
out vec2 vFill;
void main() {
    vFill = aFill;
    vUv = aUv;
    vColor = aColor;
    vColor2 = aColor2;
    vLocal = aLocal;
    vShape = aShape;
    vMode = aMode;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Modes: 0 sprite (texture × tint), 1 rounded rectangle from its distance, 2 distance-field text,
// 3 ellipse. A radial fill below 1 cuts a pie from 12 o'clock.
inline constexpr const char* kUiFragment = R"(#version 300 es
precision highp float;
in vec2 vUv;
in vec4 vColor;
in vec4 vColor2;
in vec2 vLocal;
in vec4 vShape;
in vec2 vMode;
in vec2 vFill;
uniform sampler2D uTexture;
out vec4 fragColor;
const float kTau = 6.28318530718;
void main() {
    int mode = int(vMode.x + 0.5);
    if (mode == 2) {
        float d = texture(uTexture, vUv).r;
        float w = max(fwidth(d) * 0.75, 1e-4);
        float fill = smoothstep(0.5 - w, 0.5 + w, d);
        float outer = smoothstep(0.5 - vShape.x - w, 0.5 - vShape.x + w, d);
        vec4 c = vec4(vColor.rgb, vColor.a * fill);
        if (vShape.x > 0.0) c = vec4(mix(vColor2.rgb, vColor.rgb, fill), max(c.a, vColor2.a * outer));
        fragColor = c;
        return;
    }
    vec4 c = texture(uTexture, vUv) * vColor;
    if (mode == 1) {
        vec2 q = abs(vLocal) - vShape.xy + vShape.z;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vShape.z;
        float soft = max(vMode.y, 1e-3);
        if (vShape.w > 0.0) {
            float inside = clamp(0.5 - (d + vShape.w) / soft, 0.0, 1.0);
            c = mix(vColor2, c, inside);
        }
        c.a *= clamp(0.5 - d / soft, 0.0, 1.0);
    } else if (mode == 3) {
        float d = (length(vLocal / vShape.xy) - 1.0) * min(vShape.x, vShape.y);
        float soft = max(vMode.y, 1e-3);
        if (vShape.w > 0.0) c = mix(vColor2, c, clamp(0.5 - (d + vShape.w) / soft, 0.0, 1.0));
        c.a *= clamp(0.5 - d / soft, 0.0, 1.0);
    }
    if (vFill.x < 1.0) {
        float a = atan(vLocal.x * vFill.y, vLocal.y);
        if (a < 0.0) a += kTau;
        float r = length(vLocal);
        float end = vFill.x * kTau;
        c.a *= clamp((end - a) * r + 0.5, 0.0, 1.0) * clamp(a * r + 0.5, 0.0, 1.0);
    }
    fragColor = c;
}
)";

} // namespace pb::shaders
