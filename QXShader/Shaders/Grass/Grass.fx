// The grass shader's programs (QXGrassShader): one source for the nine
// shader indices, chosen by their macros: VERTLIT (lighting per vertex, the
// vertex colour as its occlusion), SLOPE (blades fitted to the ground's
// slope; their orientation carries the lean, so it changes no code),
// BILLBOARD (blades turn to face the camera) and RENDER_DEPTH (the
// alpha-tested depth of the grass). Without VERTLIT the light is computed
// per pixel from the interpolated normal (the sun's values pass through the
// vertex stage, which holds them).
//
// Grass draws instanced. Stream 0 is the grass model; stream 1 one record of
// 14 half floats (28 bytes) per instance, as the grass manager writes them:
//   TEXCOORD1: x, y, z of the instance in the geometry's model space, brightness;
//   TEXCOORD2: the orientation's first row O00 O01 O02, then O21;
//   TEXCOORD3: its second row O10 O11 O12, then O22;
//   TEXCOORD4: O20, the scale offset.
// The orientation turns the blade about z and, for grass fitted to the slope,
// stands it on the ground's normal. The scale (1 + offset) applies to every
// axis with a uniform scale mask (1, 1, 1), to height only with (0, 0, 1).
// The brightness tints the texel grey.
//
// Registers. Vertex: WorldViewProj c0-c3, DirLightDirection c4 (towards the
// sun), DirLightColor c5, AmbientColor c6, ScaleMask c7, WindVector c8
// (world up in model space x, y; strength; phase), AlphaParam c9 (fade-in
// start and length, fade-out start and length, by view depth),
// AdditionalParam c10 (x: alpha factor), FogParam c11, FogNearColor c12,
// FogFarColor c13. Pixel: AlphaTestRef c0. Sampler: BaseSampler s0.

VARYING vec2 uv;
VARYING vec3 light;
VARYING vec3 ambientV;
VARYING vec3 sunV;
VARYING vec3 toSunV;
VARYING vec3 normalV;
VARYING vec3 tint;
VARYING float fade;
VARYING float fogAmount;
VARYING vec3 fogColour;
VARYING vec2 depthV;

#ifdef VSHADER
in vec4 POSITION;
in vec4 NORMAL;
in vec4 COLOR0;
in vec4 TEXCOORD0;
in vec4 TEXCOORD1;
in vec4 TEXCOORD2;
in vec4 TEXCOORD3;
in vec4 TEXCOORD4;
uniform vec4 WorldViewProj[4] : register(c0);
uniform vec4 DirLightDirection : register(c4);
uniform vec4 DirLightColor : register(c5);
uniform vec4 AmbientColor : register(c6);
uniform vec4 ScaleMask : register(c7);
uniform vec4 WindVector : register(c8);
uniform vec4 AlphaParam : register(c9);
uniform vec4 AdditionalParam : register(c10);
uniform vec4 FogParam : register(c11);
uniform vec4 FogNearColor : register(c12);

vec3 Turn(vec3 v) {
  return vec3(dot(TEXCOORD2.xyz, v), dot(TEXCOORD3.xyz, v), dot(vec3(TEXCOORD4.x, TEXCOORD2.w, TEXCOORD3.w), v));
}
vec4 Clip(vec3 p) {
  vec4 q = vec4(p, 1.0);
  return vec4(dot(q, WorldViewProj[0]), dot(q, WorldViewProj[1]), dot(q, WorldViewProj[2]), dot(q, WorldViewProj[3]));
}

vec4 VS() {
  vec3 scale = mix(vec3(1.0), vec3(1.0 + TEXCOORD4.y), ScaleMask.xyz);
  vec3 p = POSITION.xyz * scale;
  float height = p.z;
  // The wind bends a blade along world up, more the higher the vertex, its
  // phase shifted by where the blade stands.
  float offset = 0.01 * (TEXCOORD1.x + TEXCOORD1.y);
  vec2 sway = WindVector.xy * sin(WindVector.w + offset) * WindVector.z * 0.01 * max(height, 0.0);
#ifdef BILLBOARD
  vec4 clip = Clip(TEXCOORD1.xyz + vec3(sway, height));
  clip.x += p.x * length(WorldViewProj[0].xyz);
  clip.y += p.y * length(WorldViewProj[1].xyz);
#else
  p = Turn(p);
  p.xy += sway;
  vec4 clip = Clip(TEXCOORD1.xyz + p);
#endif
  uv = TEXCOORD0.xy;
#ifndef RENDER_DEPTH
  tint = vec3(TEXCOORD1.w);
  normalV = normalize(Turn(NORMAL.xyz));
  ambientV = AmbientColor.rgb;
  sunV = DirLightColor.rgb;
  toSunV = DirLightDirection.xyz;
  light = (AmbientColor.rgb + DirLightColor.rgb * max(dot(normalV, DirLightDirection.xyz), 0.0)) * COLOR0.rgb;
#endif
  // Fade in and out by view depth (a length of 0 fades nothing).
  float d = clip.w;
  float fadeIn = AlphaParam.y > 0.0 ? clamp((d - AlphaParam.x) / AlphaParam.y, 0.0, 1.0) : 1.0;
  float fadeOut = AlphaParam.w > 0.0 ? 1.0 - clamp((d - AlphaParam.z) / AlphaParam.w, 0.0, 1.0) : 1.0;
  fade = fadeIn * fadeOut * AdditionalParam.x;
#ifndef RENDER_DEPTH
  fogAmount = clamp(d * FogParam.y - FogParam.x, 0.0, 1.0);
  fogAmount = pow(fogAmount, max(FogParam.z, 0.0001)) * FogParam.w;
  fogColour = FogNearColor.rgb;
#endif
  depthV = clip.zw;
  return clip;
}
#endif

#ifdef PSHADER
uniform vec4 AlphaTestRef : register(c0);
uniform sampler2D BaseSampler : register(s0);

vec4 PS() {
  vec4 texel = texture(BaseSampler, uv);
  float alpha = texel.a * fade;
  if (alpha < AlphaTestRef.x) discard;
#ifdef RENDER_DEPTH
  float depth = depthV.x / max(depthV.y, 0.0001);
  return vec4(depth, depth, depth, 1.0);
#else
#ifdef VERTLIT
  vec3 lit = light;
#else
  vec3 lit = ambientV + sunV * max(dot(normalize(normalV), toSunV), 0.0);
#endif
  vec3 colour = texel.rgb * lit * tint;
  colour = mix(colour, fogColour, fogAmount);
  return vec4(colour, alpha);
#endif
}
#endif
