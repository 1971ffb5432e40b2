// Shader sources. Flat faces come from per-face normals; patterns are computed from texture
// coordinates with screen-space smoothing so stripes stay crisp without mipmaps.
#include "platform/render/gl/gl_shaders.h"

namespace tf::shaders {

// Holds the GLSL for each pass as a vertex and fragment pair. The attribute locations and uniform
// names are a contract with the renderer and the mesh cache: locations must match the vertex array
// set-up, and uniforms are looked up by name. Only meshes read per-vertex data; the other passes
// build their corners from gl_VertexID and, apart from the sky, take the rest from per-instance
// attributes. Meshes and shadows use the same distance fog formula.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_model0;
layout(location = 4) in vec4 a_model1;
layout(location = 5) in vec4 a_model2;
layout(location = 6) in vec4 a_model3;
layout(location = 7) in vec4 a_color;
uniform mat4 u_viewProjection;
uniform vec4 u_uvScaleOffset;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out vec3 v_world;
void main() {
  mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
  vec4 world = model * vec4(a_position, 1.0);
  // Normals of a rotated and scaled model: divide by each axis's squared scale (no shear here).
  mat3 m = mat3(model);
  vec3 inv = vec3(1.0 / max(dot(m[0], m[0]), 1e-8), 1.0 / max(dot(m[1], m[1]), 1e-8), 1.0 / max(dot(m[2], m[2]), 1e-8));
  v_normal = m * (a_normal * inv);
  v_uv = a_uv * u_uvScaleOffset.xy + u_uvScaleOffset.zw;
  v_color = a_color;
  v_world = world.xyz;
  gl_Position = u_viewProjection * world;
}
)";

// Band returns 1 where the fraction of x is below 0.25 or above 0.75 and 0 between, blurred by
// about a pixel through fwidth. Pattern 1 uses it along v for stripes; pattern 2 combines both
// axes as a + b - 2ab, an exclusive or: 1 and 0 give 1, 1 and 1 give 0, which makes checks.
// u_lightDirection is the way the light travels, hence the minus. Fog from 20 to 60 is half
// strength at distance 40, and the 1e-3 floor prevents division by zero when both ends are equal.
const char* const kMeshFragment = R"(#version 300 es
precision highp float;
uniform int u_pattern;
uniform vec4 u_patternColor;
uniform int u_lit;
uniform vec3 u_lightDirection;
uniform vec3 u_lightColor;
uniform vec3 u_skyAmbient;
uniform vec3 u_groundAmbient;
uniform vec3 u_eye;
uniform vec3 u_fogColor;
uniform vec2 u_fogRange;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in vec3 v_world;
out vec4 o_color;
float Band(float x, float w) {
  float d = abs(fract(x) - 0.5);
  return smoothstep(0.25 - w, 0.25 + w, d);
}
void main() {
  vec4 base = v_color;
  if (u_pattern == 1) {
    base = mix(base, vec4(u_patternColor.rgb, base.a), Band(v_uv.y, fwidth(v_uv.y)));
  } else if (u_pattern == 2) {
    vec2 w = fwidth(v_uv);
    float a = Band(v_uv.x, w.x), b = Band(v_uv.y, w.y);
    base = mix(base, vec4(u_patternColor.rgb, base.a), a + b - 2.0 * a * b);
  }
  vec3 rgb = base.rgb;
  if (u_lit == 1) {
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    vec3 ambient = mix(u_groundAmbient, u_skyAmbient, n.y * 0.5 + 0.5);
    float diffuse = max(dot(n, -u_lightDirection), 0.0);
    rgb *= ambient + u_lightColor * diffuse;
  }
  float fog = clamp((length(v_world - u_eye) - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 1e-3), 0.0, 1.0);
  o_color = vec4(mix(rgb, u_fogColor, fog), base.a);
}
)";

// Vertex ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3), a triangle whose clipped part is exactly
// the screen.
const char* const kSkyVertex = R"(#version 300 es
out vec2 v_ndc;
void main() {
  // One triangle over the whole screen.
  vec2 p = vec2(float((gl_VertexID & 1) * 4 - 1), float((gl_VertexID & 2) * 2 - 1));
  v_ndc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Unprojects the pixel on the near and far planes and takes the direction between them. Below the
// horizon the clamp keeps the plain horizon colour; the exponent makes the top colour arrive
// early, so a dir.y of 0.25 already mixes in about 47 percent.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
uniform mat4 u_inverseViewProjection;
uniform vec3 u_top;
uniform vec3 u_horizon;
in vec2 v_ndc;
out vec4 o_color;
void main() {
  vec4 far = u_inverseViewProjection * vec4(v_ndc, 1.0, 1.0);
  vec4 near = u_inverseViewProjection * vec4(v_ndc, -1.0, 1.0);
  vec3 dir = normalize(far.xyz / far.w - near.xyz / near.w);
  float t = pow(clamp(dir.y, 0.0, 1.0), 0.55);
  o_color = vec4(mix(u_horizon, u_top, t), 1.0);
}
)";

// Lays a square flat in the xz plane, reaching one radius from the centre each way, and lifts it
// by 0.015 to clear the ground.
const char* const kShadowVertex = R"(#version 300 es
layout(location = 0) in vec4 a_centerRadius;
uniform mat4 u_viewProjection;
out vec2 v_corner;
out vec3 v_world;
void main() {
  vec2 c = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
  vec3 world = a_centerRadius.xyz + vec3(c.x, 0.0, c.y) * a_centerRadius.w + vec3(0.0, 0.015, 0.0);
  v_corner = c;
  v_world = world;
  gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

// Fades from full opacity at 0.15 of the radius to nothing at the edge, so the square's corners,
// at length 1.41, stay invisible. Fog lowers the alpha instead of tinting the colour.
const char* const kShadowFragment = R"(#version 300 es
precision highp float;
uniform float u_opacity;
uniform vec3 u_eye;
uniform vec2 u_fogRange;
in vec2 v_corner;
in vec3 v_world;
out vec4 o_color;
void main() {
  float r = length(v_corner);
  float fog = clamp((length(v_world - u_eye) - u_fogRange.x) / max(u_fogRange.y - u_fogRange.x, 1e-3), 0.0, 1.0);
  float a = u_opacity * (1.0 - smoothstep(0.15, 1.0, r)) * (1.0 - fog);
  o_color = vec4(0.05, 0.06, 0.12, a);
}
)";

// The w component is the full edge length: size 2 puts the corners 1 unit from the centre along
// each camera axis.
const char* const kParticleVertex = R"(#version 300 es
layout(location = 0) in vec4 a_positionSize;
layout(location = 1) in vec4 a_color;
uniform mat4 u_viewProjection;
uniform vec3 u_cameraRight;
uniform vec3 u_cameraUp;
out vec2 v_corner;
out vec4 v_color;
void main() {
  vec2 c = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
  vec3 world = a_positionSize.xyz + (u_cameraRight * c.x + u_cameraUp * c.y) * (a_positionSize.w * 0.5);
  v_corner = c;
  v_color = a_color;
  gl_Position = u_viewProjection * vec4(world, 1.0);
}
)";

// Solid up to 0.55 of the half size, then fading to a round edge.
const char* const kParticleFragment = R"(#version 300 es
precision mediump float;
in vec2 v_corner;
in vec4 v_color;
out vec4 o_color;
void main() {
  float a = 1.0 - smoothstep(0.55, 1.0, length(v_corner));
  o_color = vec4(v_color.rgb, v_color.a * a);
}
)";

// Rotates each corner about the rectangle's centre, in radians. Positions are pixels with y
// growing upward: (400,300) in an 800 by 600 viewport lands on clip (0,0).
const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec4 a_rect;
layout(location = 1) in vec4 a_uvRect;
layout(location = 2) in vec4 a_color;
layout(location = 3) in uint a_texture;
layout(location = 4) in float a_rotation;
uniform vec2 u_viewport;
out vec2 v_uv;
out vec4 v_color;
flat out uint v_texture;
void main() {
  vec2 c = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1));
  vec2 center = (a_rect.xy + a_rect.zw) * 0.5;
  vec2 p = mix(a_rect.xy, a_rect.zw, c) - center;
  float s = sin(a_rotation), k = cos(a_rotation);
  p = vec2(k * p.x - s * p.y, s * p.x + k * p.y) + center;
  // The quad's top edge samples the atlas row nearest the atlas's top (v grows downward).
  v_uv = vec2(mix(a_uvRect.x, a_uvRect.z, c.x), mix(a_uvRect.w, a_uvRect.y, c.y));
  v_color = a_color;
  v_texture = a_texture;
  gl_Position = vec4(p / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Texture 1 scales only alpha by the red channel, so glyphs keep the quad's colour; 2 multiplies
// all four channels; other values draw the plain colour.
const char* const kUiFragment = R"(#version 300 es
precision mediump float;
uniform sampler2D u_font;
uniform sampler2D u_sprites;
in vec2 v_uv;
in vec4 v_color;
flat in uint v_texture;
out vec4 o_color;
void main() {
  vec4 c = v_color;
  if (v_texture == 1u) c.a *= texture(u_font, v_uv).r;
  else if (v_texture == 2u) c *= texture(u_sprites, v_uv);
  o_color = c;
}
)";

}  // namespace tf::shaders
