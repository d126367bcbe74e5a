// The particle shader's programs (QXParticleShader), chosen by the macros of
// the local technique: plain particles, GRAYSCALE_TO_COLOR and
// GRAYSCALE_TO_ALPHA palettes, and ENVCUBE with SNOW or RAIN for
// precipitation.
//
// Particles (no ENVCUBE): camera-facing quads; position (model space),
// NORMAL.xy the quad corner offset (world units), TEXCOORD0.xy the corner's
// texture coordinate within the first sub-texture, TEXCOORD0.z the
// sub-texture number (columns and rows from fVars4: 1/columns, 1/rows); the
// colour is Color1 with fVars3.w (the property's alpha) as its alpha.
//
// Precipitation (ENVCUBE): the shape's particles lie in a cube of the box
// size fVars2.x; each instance shifts them by fVars0.xyz (the instance offset
// plus the emitter's motion), wraps them into the box and centres the box on
// fVars1.xyz (camera-relative). TEXCOORD1.xy is the rotated corner offset,
// TEXCOORD1.zw the rotated centre offset (world units). Snow flakes face the
// camera; rain stretches each drop along Velocity (corner y along the fall,
// corner x across the screen). fVars1.w is the instance's opacity.
//
// ScaleAdjust.xy turns world-unit offsets at the particle's depth into clip
// offsets for the field of view. ColorScale.x scales the colour.
//
// Registers. Vertex: WorldViewProj c0-c3, fVars0 c4, fVars1 c5, fVars2 c6,
// fVars3 c7, fVars4 c8, Color1 c9, Color2 c10, Color3 c11, Velocity c12,
// Acceleration c13, ScaleAdjust c14, Wind c15. Pixel: ColorScale c0.
// Samplers: SourceTexture s0, GrayscaleTexture s1.

VARYING vec2 uv;
VARYING vec4 tint;

#ifdef VSHADER
in vec4 POSITION;
#ifdef ENVCUBE
in vec4 TEXCOORD0;
in vec4 TEXCOORD1;
#else
in vec4 NORMAL;
in vec4 TEXCOORD0;
#endif
uniform vec4 WorldViewProj[4] : register(c0);
uniform vec4 fVars0 : register(c4);
uniform vec4 fVars1 : register(c5);
uniform vec4 fVars2 : register(c6);
uniform vec4 fVars3 : register(c7);
uniform vec4 fVars4 : register(c8);
uniform vec4 Color1 : register(c9);
uniform vec4 Velocity : register(c12);
uniform vec4 ScaleAdjust : register(c14);

vec4 Project(vec3 p) {
  vec4 q = vec4(p, 1.0);
  return vec4(dot(q, WorldViewProj[0]), dot(q, WorldViewProj[1]), dot(q, WorldViewProj[2]), dot(q, WorldViewProj[3]));
}

vec4 VS() {
#ifdef ENVCUBE
  float box = fVars2.x;
  vec3 p = POSITION.xyz + fVars0.xyz;
  if (box > 0.0) p = p - box * floor(p / box) - vec3(0.5 * box);
  p += fVars1.xyz;
  vec2 corner = TEXCOORD1.xy + TEXCOORD1.zw;
#ifdef RAIN
  float speed = length(Velocity.xyz);
  vec3 fall = speed > 0.0 ? Velocity.xyz / speed : vec3(0.0, 0.0, -1.0);
  // Corner y runs along the fall (drops are streaks); corner x across the screen.
  p += fall * corner.y;
  corner.y = 0.0;
#endif
  vec4 clip = Project(p);
  clip.xy += corner * ScaleAdjust.xy;
  uv = TEXCOORD0.xy;
  tint = vec4(1.0, 1.0, 1.0, fVars1.w);
  return clip;
#else
  vec4 clip = Project(POSITION.xyz);
  clip.xy += NORMAL.xy * ScaleAdjust.xy;
  float columns = fVars4.x > 0.0 ? 1.0 / fVars4.x : 1.0;
  float cell = floor(TEXCOORD0.z + 0.5);
  uv = TEXCOORD0.xy + vec2(mod(cell, columns) * fVars4.x, floor(cell / columns) * fVars4.y);
  tint = vec4(Color1.rgb, Color1.a * fVars3.w);
  return clip;
#endif
}
#endif

#ifdef PSHADER
uniform vec4 ColorScale : register(c0);
uniform sampler2D SourceTexture : register(s0);
uniform sampler2D GrayscaleTexture : register(s1);

vec4 PS() {
  vec4 texel = texture(SourceTexture, uv);
  vec4 colour = texel * tint;
#ifdef GRAYSCALE_TO_COLOR
  colour.rgb = texture(GrayscaleTexture, vec2(texel.g, 0.5)).rgb * tint.rgb;
#endif
#ifdef GRAYSCALE_TO_ALPHA
  colour.a = texture(GrayscaleTexture, vec2(texel.a, 0.5)).a * tint.a;
#endif
  colour.rgb *= ColorScale.x;
  return colour;
}
#endif
