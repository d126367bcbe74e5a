// The utility shader's programs (QXUtilityShader): depth, shadow-map,
// shadow-mask, normal, debug, greyscale and fog-of-war passes, chosen by the
// macros of the technique descriptor.
//
// Registers. Vertex: WorldViewProj c0-c3 (transposed), WorldView c4-c6,
// World c7-c9, TexcoordOffset c10 (offset U, V, scale U, V), EyePos c11,
// HighDetailRange c12, ParabolaParam c13 (1 / radius, hemisphere sign),
// ShadowFadeParam c14 (x: the fade distance squared), TreeParams c15, Bones
// c16 on (three rows per bone). Pixel: AlphaTestRef c0, RefractionPower c1,
// DebugColor c2, ShadowMapProj c3-c8 (the columns of model to shadow-map
// texture space; a directional mask has three per split), ShadowSampleParam
// c9 (x, y: the depth bias of split 0 and 1; z, w: texel sizes),
// ShadowLightParam c10 (x: a paraboloid light's radius), SplitDistances c11.
// Samplers: BaseSampler s0,
// NormalSampler s1, ShadowMapSampler s2.
//
// Outputs: a shadow map holds the caster's depth (0 near, 1 far) in red; a
// shadow mask holds 0 where the receiver is in the light's shadow and 1
// where it is lit, in every channel (the pass's colour write mask picks the
// light's channel); a depth render holds the depth; a normal render the
// normal mapped to 0..1.

#if defined(RENDER_SHADOWMASK) || defined(RENDER_SHADOWMASKSPOT) || defined(RENDER_SHADOWMASKPB) || defined(RENDER_SHADOWMASKDPB)
#define ANY_SHADOWMASK 1
#endif

VARYING vec2 uv;
VARYING vec4 vertexColor;
VARYING vec3 normalV;
VARYING vec4 modelPosition;
VARYING vec2 depthV;

#ifdef VSHADER
in vec4 POSITION;
#ifdef TEXTURE
in vec4 TEXCOORD0;
#endif
#ifdef NORMALS
in vec4 NORMAL;
#endif
#ifdef VC
in vec4 COLOR0;
#endif
#ifdef SKINNED
in vec4 BLENDWEIGHT;
in vec4 BLENDINDICES;
uniform vec4 Bones[180] : register(c16);
#endif
uniform vec4 WorldViewProj[4] : register(c0);
uniform vec4 WorldView[3] : register(c4);
uniform vec4 TexcoordOffset : register(c10);
uniform vec4 ParabolaParam : register(c13);
#ifdef TREE_ANIM
uniform vec4 TreeParams : register(c15);
#endif

#ifdef SKINNED
vec3 BoneTransform(int b, vec4 v) {
  return vec3(dot(Bones[3 * b], v), dot(Bones[3 * b + 1], v), dot(Bones[3 * b + 2], v));
}
#endif

vec4 VS() {
  vec4 p = vec4(POSITION.xyz, 1.0);
  vec3 n = vec3(0.0, 0.0, 1.0);
#ifdef NORMALS
  n = NORMAL.xyz;
#endif
#ifdef TREE_ANIM
  // The leaves' sway, as the lighting shader draws it.
#ifdef VC
  float leafWeight = COLOR0.a;
#else
  float leafWeight = 1.0;
#endif
  p.y += TreeParams.z * leafWeight * sin(TreeParams.x + TreeParams.y * TreeParams.w);
#endif
#ifdef SKINNED
  vec3 position = vec3(0.0);
  vec3 normal = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    int bone = int(BLENDINDICES[i] * 255.0 + 0.5);
    position += BLENDWEIGHT[i] * BoneTransform(bone, p);
    normal += BLENDWEIGHT[i] * BoneTransform(bone, vec4(n, 0.0));
  }
  p = vec4(position, 1.0);
  n = normal;
#endif
#ifdef TEXTURE
  uv = TEXCOORD0.xy * TexcoordOffset.zw + TexcoordOffset.xy;
#else
  uv = vec2(0.0);
#endif
#ifdef VC
  vertexColor = COLOR0;
#else
  vertexColor = vec4(1.0);
#endif
#ifdef RENDER_NORMAL
  normalV = vec3(dot(WorldView[0].xyz, n), dot(WorldView[1].xyz, n), dot(WorldView[2].xyz, n));
#else
  normalV = n;
#endif
  modelPosition = p;
  vec4 clip = vec4(dot(p, WorldViewProj[0]), dot(p, WorldViewProj[1]), dot(p, WorldViewProj[2]), dot(p, WorldViewProj[3]));
#ifdef RENDER_SHADOWMAP_PB
  // Paraboloid: the hemisphere around the light's view axis onto the disc.
  vec3 v = clip.xyz;
  float len = max(length(v), 0.0001);
  vec3 d = v / len;
  clip = vec4(d.x / (1.0 + abs(d.z)), d.y / (1.0 + abs(d.z)), len * ParabolaParam.x, 1.0);
#endif
  depthV = vec2(clip.z, clip.w);
  return clip;
}
#endif

#ifdef PSHADER
uniform vec4 AlphaTestRef : register(c0);
uniform vec4 DebugColor : register(c2);
uniform vec4 ShadowMapProj[6] : register(c3);
uniform vec4 ShadowSampleParam : register(c9);
uniform vec4 ShadowLightParam : register(c10);
uniform vec4 SplitDistances : register(c11);
uniform sampler2D BaseSampler : register(s0);
uniform sampler2D ShadowMapSampler : register(s2);

#ifdef ANY_SHADOWMASK
// 1 where the point is lit, 0 in shadow: its depth in the map against the map's depth.
float Visibility(vec3 t, float bias) {
  if (t.x < 0.0 || t.x > 1.0 || t.y < 0.0 || t.y > 1.0) return 1.0;
  // The shadow lights' texture projections count v up the map.
  float stored = texture(ShadowMapSampler, vec2(t.x, 1.0 - t.y)).r;
  return t.z - bias > stored ? 0.0 : 1.0;
}
#endif

vec4 PS() {
  vec4 base = vec4(1.0);
#if defined(ALPHA_TEST) || defined(RENDER_BASE_TEXTURE) || defined(DEBUG_SHADOWSPLIT)
  base = texture(BaseSampler, uv);
#endif
#ifdef ALPHA_TEST
  if (base.a * vertexColor.a < AlphaTestRef.x) discard;
#endif
#if defined(RENDER_SHADOWMAP)
  float depth = depthV.x / max(depthV.y, 0.0001);
#ifdef RENDER_SHADOWMAP_CLAMPED
  depth = clamp(depth, 0.0, 1.0);
#endif
  return vec4(depth, depth, depth, 1.0);
#elif defined(ANY_SHADOWMASK)
  vec4 p = vec4(modelPosition.xyz, 1.0);
  float visible = 1.0;
#ifdef RENDER_SHADOWMASK
  int split = depthV.y < SplitDistances.x ? 0 : 1;
  vec3 t = vec3(dot(ShadowMapProj[3 * split], p), dot(ShadowMapProj[3 * split + 1], p), dot(ShadowMapProj[3 * split + 2], p));
  visible = Visibility(t, split == 0 ? ShadowSampleParam.x : ShadowSampleParam.y);
#elif defined(RENDER_SHADOWMASKPB) || defined(RENDER_SHADOWMASKDPB)
  // The point in the light's view, looked up with the paraboloid mapping the
  // map was written with: the direction onto the disc, the distance over
  // the radius as the depth.
  vec3 v = vec3(dot(ShadowMapProj[0], p), dot(ShadowMapProj[1], p), dot(ShadowMapProj[2], p));
  float len = max(length(v), 0.0001);
  vec3 d = v / len;
  vec2 disc = d.xy / (1.0 + abs(d.z));
  vec3 t = vec3(0.5 * disc.x + 0.5, 0.5 * disc.y + 0.5, len / max(ShadowLightParam.x, 0.0001));
#ifdef RENDER_SHADOWMASKDPB
  // Front hemisphere in the map's upper half; the back one, seen with its
  // up axis turned over, in the lower half.
  t.y = d.z >= 0.0 ? 0.75 + 0.25 * disc.y : 0.25 - 0.25 * disc.y;
#endif
  visible = Visibility(t, ShadowSampleParam.x);
#else
  vec4 q = vec4(dot(ShadowMapProj[0], p), dot(ShadowMapProj[1], p), dot(ShadowMapProj[2], p), dot(ShadowMapProj[3], p));
  visible = q.w > 0.0 ? Visibility(q.xyz / q.w, ShadowSampleParam.x) : 1.0;
#endif
  return vec4(visible);
#elif defined(RENDER_DEPTH)
  float depth = depthV.x / max(depthV.y, 0.0001);
  return vec4(depth, depth, depth, 1.0);
#elif defined(RENDER_NORMAL)
  return vec4(normalize(normalV) * 0.5 + 0.5, 1.0);
#elif defined(DEBUG_SHADOWSPLIT)
  return depthV.y < SplitDistances.x ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(0.0, 1.0, 0.0, 1.0);
#elif defined(DEBUG_COLOR)
  return DebugColor;
#elif defined(GRAYSCALE_MASK)
  return vec4(base.a);
#elif defined(RENDER_BASE_TEXTURE)
  return base * vertexColor;
#elif defined(LOCALMAP_FOGOFWAR)
  return vec4(0.0, 0.0, 0.0, 1.0);
#else
  return vec4(1.0);
#endif
}
#endif
