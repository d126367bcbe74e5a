// The lighting shader's programs (QXLightingShader): one source for every
// technique, chosen by the macros of the program key. Covered: the base
// feature, vertex colours (VC), skinning (SKINNED), model-space normal maps
// (MODELSPACENORMALS), packed tangents, specular (SPECULAR), 0-7 point lights
// and the sun, the deferred shadow mask (DEFSHADOW: the sun's channel with
// SHADOW_DIR, the shadowed point lights' channels), fog, world-space lighting
// of the reflecting features (ENVMAP, EYE: their surfaces go to world space
// through World) and the landscape (LANDSCAPE: the base pair on s0 and s7,
// layer k's diffuse on s(k + 1) and normal on s(k + 8), blended over the base
// in order by the vertex's layer weights in TEXCOORD1 and TEXCOORD2.x); other
// features draw as the base feature.
//
// Registers. Vertex: WorldViewProj c0-c3 (the transposed world x view x
// projection), World c4-c6, EyePosition c7, FogParam c8 (near / (far - near),
// 1 / (far - near), power, greatest amount), FogNearColor c9, FogFarColor
// c10, TexcoordOffset c13 (offset U, V, scale U, V), Bones c22 on (three rows
// per bone). Pixel: PointLightPosition
// c0-c6 (position, radius), PointLightColor c7-c13, DirLightDirection c14
// (towards the sun), DirLightColor c15, DirectionalAmbient c16-c18 (per
// channel: axis weights and the average), MaterialData c19 (envmap fade,
// specular fade, alpha), EmitColor c20, SpecularColor c22 (colour, power),
// ShadowLightMaskSelect c23 (the mask channel of shadowed point light i in
// component i), VPOSOffset c24 (1 / width, 1 / height, 0.5 / width, 0.5 /
// height of the target), TintColor c25, LightingEffectParams c26 (sub-surface
// rolloff, rim power). Samplers: DiffuseSampler s0, NormalSampler s1,
// SpecularSampler s2, GlowSampler s3, SubSurfaceSampler s4 (the soft and rim
// colour), BackLightMaskSampler s5, Facegen0Sampler s9 (the face tint),
// Facegen1Sampler s10 (the face detail), ShadowMaskSampler s14 (1 lit, 0 in shadow; the sun in
// red, the point lights in the channels of their mask indices; stage 15 is
// the program records' mark of an absent sampler, so the mask takes the last
// usable stage, which the landscape features will have to leave it).
//
// Simple programs (no point lights, skinning, model-space normals, further
// lighting terms or feature) keep their constants in the first registers,
// which the batch renderer's simple-lit fast path writes directly. Vertex:
// WorldViewProj c0-c3, TexcoordOffset c4, and the fog at c8-c10 as above. Pixel: DirectionalAmbient c0-c2,
// DirLightDirection c3, DirLightColor c4, MaterialData c5, EmitColor c6.

#define SIMPLE_LIT
#if NUM_POINT_LIGHTS != 0 || NUM_POINT_SHADOW_LIGHTS != 0
#undef SIMPLE_LIT
#endif
#if defined(SKINNED) || defined(MODELSPACENORMALS) || defined(SPECULAR) || defined(SOFT_LIGHTING)
#undef SIMPLE_LIT
#endif
#if defined(SHADOW_DIR) || defined(DEFSHADOW) || defined(RIM_LIGHTING) || defined(BACK_LIGHTING)
#undef SIMPLE_LIT
#endif
#if defined(PROJECTED_UV) || defined(ANISO_LIGHTING) || defined(AMBIENT_SPECULAR) || defined(WORLD_MAP)
#undef SIMPLE_LIT
#endif
#if defined(ENVMAP) || defined(GLOWMAP) || defined(PARALLAX) || defined(FACEGEN) || defined(FACEGEN_RGB_TINT)
#undef SIMPLE_LIT
#endif
#if defined(HAIR) || defined(PARALLAX_OCC) || defined(MULTI_TEXTURE) || defined(LANDSCAPE) || defined(LODLANDSCAPE)
#undef SIMPLE_LIT
#endif
#if defined(TREE_ANIM) || defined(LODOBJECTS) || defined(MULTI_INDEX) || defined(SPARKLE) || defined(LODOBJECTSHD)
#undef SIMPLE_LIT
#endif
#if defined(EYE) || defined(CLOUD) || defined(INSTANCED) || defined(MULTI_LAYER_PARALLAX) || defined(LODLANDNOISE)
#undef SIMPLE_LIT
#endif
#if defined(LOD_LAND_BLEND)
#undef SIMPLE_LIT
#endif

VARYING vec2 uv;
VARYING vec3 surfacePosition;
VARYING vec3 normalV;
VARYING vec3 tangentV;
VARYING vec3 binormalV;
VARYING vec4 vertexColor;
VARYING vec3 eyeV;
VARYING vec4 fogV;
#ifdef LANDSCAPE
VARYING vec4 landWeights0;
VARYING vec4 landWeights1;
#endif

#if (defined(ENVMAP) || defined(EYE)) && !defined(SKINNED)
#define WORLD_SPACE_SURFACE
#endif

#ifdef VSHADER
in vec4 POSITION;
in vec4 TEXCOORD0;
#ifdef LANDSCAPE
in vec4 TEXCOORD1;
in vec4 TEXCOORD2;
#endif
#ifndef MODELSPACENORMALS
in vec4 NORMAL;
in vec4 BINORMAL;
#ifndef PACKED_TANGENT
in vec4 TANGENT;
#endif
#endif
#ifdef VC
in vec4 COLOR0;
#endif
#ifdef SKINNED
in vec4 BLENDWEIGHT;
in vec4 BLENDINDICES;
uniform vec4 Bones[180] : register(c22);
#endif
uniform vec4 WorldViewProj[4] : register(c0);
uniform vec4 EyePosition : register(c7);
uniform vec4 FogParam : register(c8);
uniform vec4 FogNearColor : register(c9);
uniform vec4 FogFarColor : register(c10);
#ifdef WORLD_SPACE_SURFACE
uniform vec4 World[3] : register(c4);
#endif
#ifdef SIMPLE_LIT
uniform vec4 TexcoordOffset : register(c4);
#else
uniform vec4 TexcoordOffset : register(c13);
#endif

#ifdef SKINNED
// Row r of bone b's 3 x 4 matrix applied to v.
vec3 BoneTransform(int b, vec4 v) {
  return vec3(dot(Bones[3 * b], v), dot(Bones[3 * b + 1], v), dot(Bones[3 * b + 2], v));
}
#endif

vec4 VS() {
  vec4 p = vec4(POSITION.xyz, 1.0);
  vec3 n = vec3(0.0, 0.0, 1.0);
  vec3 b = vec3(0.0);
  vec3 t = vec3(0.0);
#ifndef MODELSPACENORMALS
  n = NORMAL.xyz;
  b = BINORMAL.xyz;
#ifdef PACKED_TANGENT
  t = cross(BINORMAL.xyz, NORMAL.xyz);
#else
  t = TANGENT.xyz;
#endif
#endif
#ifdef SKINNED
  vec3 position = vec3(0.0);
  vec3 normal = vec3(0.0);
  vec3 binormal = vec3(0.0);
  vec3 tangent = vec3(0.0);
  for (int i = 0; i < 4; ++i) {
    int bone = int(BLENDINDICES[i] * 255.0 + 0.5);
    float weight = BLENDWEIGHT[i];
    position += weight * BoneTransform(bone, p);
    normal += weight * BoneTransform(bone, vec4(n, 0.0));
    binormal += weight * BoneTransform(bone, vec4(b, 0.0));
    tangent += weight * BoneTransform(bone, vec4(t, 0.0));
  }
  p = vec4(position, 1.0);
  n = normal;
  b = binormal;
  t = tangent;
#endif
  vec4 clip =
      vec4(dot(p, WorldViewProj[0]), dot(p, WorldViewProj[1]), dot(p, WorldViewProj[2]), dot(p, WorldViewProj[3]));
#ifdef WORLD_SPACE_SURFACE
  // The light vectors are in world space: so are the surface and its frame.
  p = vec4(dot(World[0], p), dot(World[1], p), dot(World[2], p), 1.0);
  n = vec3(dot(World[0].xyz, n), dot(World[1].xyz, n), dot(World[2].xyz, n));
  b = vec3(dot(World[0].xyz, b), dot(World[1].xyz, b), dot(World[2].xyz, b));
  t = vec3(dot(World[0].xyz, t), dot(World[1].xyz, t), dot(World[2].xyz, t));
#endif
  // Fog by the distance along the view (clip w): its amount and colour.
  float fog = min(pow(clamp(clip.w * FogParam.y - FogParam.x, 0.0, 1.0), FogParam.z), FogParam.w);
  fogV = vec4(mix(FogNearColor.rgb, FogFarColor.rgb, fog), fog);
  uv = TEXCOORD0.xy * TexcoordOffset.zw + TexcoordOffset.xy;
  surfacePosition = p.xyz;
  normalV = n;
  tangentV = t;
  binormalV = b;
#ifdef LANDSCAPE
  landWeights0 = TEXCOORD1;
  landWeights1 = TEXCOORD2;
#endif
#ifdef VC
  vertexColor = COLOR0;
#else
  vertexColor = vec4(1.0);
#endif
  eyeV = EyePosition.xyz - p.xyz;
  return clip;
}
#endif

#ifdef PSHADER
#ifndef SIMPLE_LIT
uniform vec4 PointLightPosition[7] : register(c0);
uniform vec4 PointLightColor[7] : register(c7);
#endif
#ifdef SIMPLE_LIT
uniform vec4 DirectionalAmbient[3] : register(c0);
uniform vec4 DirLightDirection : register(c3);
uniform vec4 DirLightColor : register(c4);
uniform vec4 MaterialData : register(c5);
uniform vec4 EmitColor : register(c6);
#else
uniform vec4 DirLightDirection : register(c14);
uniform vec4 DirLightColor : register(c15);
uniform vec4 DirectionalAmbient[3] : register(c16);
uniform vec4 MaterialData : register(c19);
uniform vec4 EmitColor : register(c20);
#endif
uniform vec4 SpecularColor : register(c22);
uniform sampler2D DiffuseSampler : register(s0);
#ifdef LANDSCAPE
// The landscape binds its textures on fixed stages: the base pair on 0 and 7, the layers after each.
uniform sampler2D NormalSampler : register(s7);
uniform sampler2D LandDiffuse0 : register(s1);
uniform sampler2D LandDiffuse1 : register(s2);
uniform sampler2D LandDiffuse2 : register(s3);
uniform sampler2D LandDiffuse3 : register(s4);
uniform sampler2D LandDiffuse4 : register(s5);
uniform sampler2D LandNormal0 : register(s8);
uniform sampler2D LandNormal1 : register(s9);
uniform sampler2D LandNormal2 : register(s10);
uniform sampler2D LandNormal3 : register(s11);
uniform sampler2D LandNormal4 : register(s12);
#else
uniform sampler2D NormalSampler : register(s1);
#endif
uniform sampler2D SpecularSampler : register(s2);
#ifdef GLOWMAP
uniform sampler2D GlowSampler : register(s3);
#endif
#if defined(FACEGEN_RGB_TINT) || defined(HAIR)
uniform vec4 TintColor : register(c25);
#endif
#if defined(SOFT_LIGHTING) || defined(RIM_LIGHTING)
uniform vec4 LightingEffectParams : register(c26);
uniform sampler2D SubSurfaceSampler : register(s4);
#endif
#ifdef BACK_LIGHTING
uniform sampler2D BackLightMaskSampler : register(s5);
#endif
#ifdef FACEGEN
uniform sampler2D Facegen0Sampler : register(s9);
uniform sampler2D Facegen1Sampler : register(s10);
#endif
#ifdef DEFSHADOW
uniform vec4 ShadowLightMaskSelect : register(c23);
uniform vec4 VPOSOffset : register(c24);
uniform sampler2D ShadowMaskSampler : register(s14);
#endif

vec4 PS() {
  // The pixel's own texel of the deferred shadow mask.
  vec4 shadowMask = vec4(1.0);
#ifdef DEFSHADOW
  shadowMask = texture(ShadowMaskSampler, (gl_FragCoord.xy - 0.5) * VPOSOffset.xy + VPOSOffset.zw);
#endif
  float sunShadow = 1.0;
#ifdef SHADOW_DIR
  sunShadow = shadowMask.r;
#endif
  vec4 base = texture(DiffuseSampler, uv);
#if defined(FACEGEN_RGB_TINT) || defined(HAIR)
  base.rgb *= TintColor.rgb;
#endif
#ifdef FACEGEN
  // Detail and tint are both centred on grey: 0.5 leaves the texel as it is.
  base.rgb *= 4.0 * texture(Facegen1Sampler, uv).rgb * texture(Facegen0Sampler, uv).rgb;
#endif
  vec4 normalMap = texture(NormalSampler, uv);
#ifdef LANDSCAPE
  // Each layer over what lies below it, by its weight.
  base = mix(base, texture(LandDiffuse0, uv), landWeights0.x);
  base = mix(base, texture(LandDiffuse1, uv), landWeights0.y);
  base = mix(base, texture(LandDiffuse2, uv), landWeights0.z);
  base = mix(base, texture(LandDiffuse3, uv), landWeights0.w);
  base = mix(base, texture(LandDiffuse4, uv), landWeights1.x);
  normalMap = mix(normalMap, texture(LandNormal0, uv), landWeights0.x);
  normalMap = mix(normalMap, texture(LandNormal1, uv), landWeights0.y);
  normalMap = mix(normalMap, texture(LandNormal2, uv), landWeights0.z);
  normalMap = mix(normalMap, texture(LandNormal3, uv), landWeights0.w);
  normalMap = mix(normalMap, texture(LandNormal4, uv), landWeights1.x);
#endif
  vec3 mapped = normalMap.xyz * 2.0 - 1.0;
#ifdef MODELSPACENORMALS
  vec3 n = normalize(mapped);
#else
  vec3 n = normalize(tangentV * mapped.x + binormalV * mapped.y + normalize(normalV) * mapped.z);
#endif
  vec4 n4 = vec4(n, 1.0);
  vec3 light = vec3(dot(DirectionalAmbient[0], n4), dot(DirectionalAmbient[1], n4), dot(DirectionalAmbient[2], n4));
  float sunFacing = dot(n, DirLightDirection.xyz);
  light += DirLightColor.rgb * max(sunFacing, 0.0) * sunShadow;
#if defined(SOFT_LIGHTING) || defined(RIM_LIGHTING)
  vec3 subSurface = texture(SubSurfaceSampler, uv).rgb;
#endif
#ifdef SOFT_LIGHTING
  // Light wrapping past the terminator by the rolloff, beyond the plain term.
  float rolloff = max(LightingEffectParams.x, 0.0);
  float wrapped = clamp((sunFacing + rolloff) / (1.0 + rolloff), 0.0, 1.0) - max(sunFacing, 0.0);
  light += DirLightColor.rgb * subSurface * max(wrapped, 0.0) * sunShadow;
#endif
#ifdef RIM_LIGHTING
  // Edges seen at a grazing angle catch the sun.
  float facing = clamp(dot(n, normalize(eyeV)), 0.0, 1.0);
  light += DirLightColor.rgb * subSurface * pow(1.0 - facing, max(LightingEffectParams.y, 0.0001)) * sunShadow;
#endif
#ifdef BACK_LIGHTING
  // The sun through the surface from behind, by the mask.
  light += DirLightColor.rgb * texture(BackLightMaskSampler, uv).rgb * max(-sunFacing, 0.0) * sunShadow;
#endif
#if NUM_POINT_LIGHTS != 0
  for (int i = 0; i < NUM_POINT_LIGHTS; ++i) {
    vec3 toLight = PointLightPosition[i].xyz - surfacePosition;
    float distance = length(toLight);
    float radius = max(PointLightPosition[i].w, 0.0001);
    float attenuation = clamp(1.0 - (distance * distance) / (radius * radius), 0.0, 1.0);
    float shadow = 1.0;
#if defined(DEFSHADOW) && NUM_POINT_SHADOW_LIGHTS != 0
    if (i < NUM_POINT_SHADOW_LIGHTS) shadow = shadowMask[clamp(int(ShadowLightMaskSelect[i] + 0.5), 0, 3)];
#endif
    light += PointLightColor[i].rgb * attenuation * max(dot(n, toLight / max(distance, 0.0001)), 0.0) * shadow;
  }
#endif
  vec3 colour = base.rgb * light;
#ifdef SPECULAR
#ifdef MODELSPACENORMALS
  float gloss = texture(SpecularSampler, uv).r;
#else
  float gloss = normalMap.a;
#endif
  vec3 halfway = normalize(DirLightDirection.xyz + normalize(eyeV));
  colour += SpecularColor.rgb * DirLightColor.rgb * pow(max(dot(n, halfway), 0.0), max(SpecularColor.w, 1.0)) *
            gloss * MaterialData.y * sunShadow;
#endif
  colour *= vertexColor.rgb;
  colour += EmitColor.rgb;
#ifdef GLOWMAP
  colour += texture(GlowSampler, uv).rgb;
#endif
  colour = mix(colour, fogV.rgb, fogV.a);
  return vec4(colour, base.a * vertexColor.a * MaterialData.z);
}
#endif
