// The lighting shader's programs (QXLightingShader): one source for every
// technique, chosen by the macros of the program key. Covered: the base
// feature, vertex colours (VC), skinning (SKINNED), model-space normal maps
// (MODELSPACENORMALS), packed tangents, specular (SPECULAR), 0-7 point lights
// and the sun, the deferred shadow mask (DEFSHADOW: the sun's channel with
// SHADOW_DIR, the shadowed point lights' channels), fog, world-space lighting
// of the reflecting features (ENVMAP, EYE: their surfaces go to world space
// through World) and the landscape (LANDSCAPE: the base pair on s0 and s7,
// layer k's diffuse on s(k + 1) and normal on s(k + 8), blended over the base
// in order by the vertex's layer weights in TEXCOORD1 and TEXCOORD2.x). The
// further features: the environment cube map reflected about the surface
// normal (ENVMAP, EYE; the eye's normals point away from its eye centre,
// TEXCOORD1.x choosing the right eye), the height map's offset of the texture
// coordinates (PARALLAX: a fixed 0.04 depth; PARALLAX_OCC: a search of up to
// ParallaxOccData.y steps over ParallaxOccData.x), the inner layer seen
// through the diffuse alpha (MULTI_LAYER_PARALLAX), the parent LOD quad's
// textures blended in (LODLANDSCAPE; LODLANDNOISE scales by the noise; none
// of it is drawn inside the high-detail range, where the full land is), leaf
// sway (TREE_ANIM), the snow's sparkle (SPARKLE) and the projected colour on
// surfaces facing world up (PROJECTED_UV). Lighting terms: anisotropic
// lighting (ANISO_LIGHTING) lights across the grain of the surface (its U
// tangent T): the sun's term is sin(T, L) x clamp(N.L / 2 + 1/2) instead of
// N.L, and the specular term sin(T, H) instead of N.H; ambient specular
// (AMBIENT_SPECULAR) adds the ambient's specular tint x (1 - N.V)^power x the
// gloss. The LOD objects (LODOBJECTS, LODOBJECTSHD) and the instanced
// clouds (CLOUD, INSTANCED) draw as the lit surface. The world map's overlay
// (WORLD_MAP) lays its normal map over the surface's, tiled over world x and
// y, by WorldMapOverlayParameters[0] (U scale, V scale, U offset, V offset)
// and [1] (overlay strength, snow strength, the world-up facing where the
// snow form starts, the facing range over which it takes over). The
// landscape's LOD blend (LOD_LAND_BLEND) gives the detailed land way to its
// LOD texture (the blend texture on s14, scaled by 2 x the noise on s6, so
// grey leaves it) towards the edge of a square around the blend centre
// (LandBlendParams.zw, in the land's model x and y): from LODTexParams.y
// units of it (along x or y, whichever is further) over LODTexParams.w more,
// times the blend switch LODTexParams.z; a length of 0 blends nothing. The
// LOD texture covers a block of land whose texture runs north to south: the
// quad's corner lies at LandBlendParams.xy of it (east, north) and its
// texture coordinates, times LODTexParams.x, step across it. With the
// deferred shadow mask, which holds s14, the land draws without the blend.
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
// rolloff, rim power), EnvmapData c27 (scale, mask present), ParallaxOccData
// c28 (scale, steps), LODTexParams c29 (parent offset U, V, blend switch,
// blend; the landscape's: LOD texture step, blend start, blend switch, blend
// length), SparkleParams c30 (strength, tiling, power, unused),
// MultiLayerParallaxData c31 (thickness, refraction, inner U scale, inner V
// scale), ProjectedUVParams c33 (noise weight, slope weight, slope start,
// strength), ProjectedUVParams2 c34 (the projected colour; c32 is the program
// records' mark of an absent constant), AmbientSpecularTintAndFresnelPower
// c35 (the ambient's specular tint, fresnel power). Further vertex
// constants: TreeParams c11 (phase, time value, amplitude, speed),
// HighDetailRange c12, LeftEyeCenter c14, RightEyeCenter c15, TextureProj
// c16-c18 (model to world rows), WorldMapOverlayParameters c19-c20 (World
// c4-c6 comes with it), LandBlendParams c21. The pixel
// WorldMapOverlayParameters lie at c36-c37, its samplers
// WorldMapOverlayNormalSampler s9 and WorldMapOverlayNormalSnowSampler s10
// (the face's stages: no face is LOD geometry).
// Samplers: DiffuseSampler s0, NormalSampler s1,
// SpecularSampler s2, GlowSampler s3, SubSurfaceSampler s4 (the soft and rim
// colour), BackLightMaskSampler s5, Facegen0Sampler s9 (the face tint),
// Facegen1Sampler s10 (the face detail), EnvSampler s6 (a cube map),
// EnvMaskSampler s7, HeightSampler s8, MultiLayerParallaxSampler s11,
// LODParentDiffuseSampler s6, LODParentNormalSampler s7, LODNoiseSampler s8
// (s6 beside the landscape's layers), SparkleSampler s6,
// ProjectedNoiseSampler s13, ShadowMaskSampler s14 (1 lit, 0 in shadow; the sun in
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
#ifdef LODLANDSCAPE
VARYING vec4 highDetailPlace;  // from the high-detail range's centre (x, y), its half-sizes
#endif
#if defined(LOD_LAND_BLEND) && !defined(DEFSHADOW)
#define LAND_LOD_BLENDS
VARYING vec2 landLODUV;     // the land's own texture coordinates
VARYING vec4 landLODPlace;  // from the blend centre (x, y), the quad's corner in the LOD texture
#endif

#if (defined(ENVMAP) || defined(EYE)) && !defined(SKINNED)
#define WORLD_SPACE_SURFACE
#endif
#if defined(ENVMAP) || defined(EYE)
#define REFLECTS_ENVIRONMENT
#endif
#if defined(PARALLAX) || defined(PARALLAX_OCC) || defined(MULTI_LAYER_PARALLAX)
#define TANGENT_VIEW
#endif
#ifdef PROJECTED_UV
VARYING vec3 worldNormalV;
VARYING vec2 projectedUV;
#endif
#ifdef WORLD_MAP
VARYING vec2 overlayUV;
VARYING float overlaySnow;
#endif

#ifdef VSHADER
in vec4 POSITION;
in vec4 TEXCOORD0;
#ifdef LANDSCAPE
in vec4 TEXCOORD1;
in vec4 TEXCOORD2;
#endif
#ifdef EYE
in vec4 TEXCOORD1;
uniform vec4 LeftEyeCenter : register(c14);
uniform vec4 RightEyeCenter : register(c15);
#endif
#ifdef TREE_ANIM
uniform vec4 TreeParams : register(c11);
#endif
#ifdef PROJECTED_UV
uniform vec4 TextureProj[3] : register(c16);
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
#if defined(WORLD_SPACE_SURFACE) || defined(WORLD_MAP) || defined(LODLANDSCAPE)
uniform vec4 World[3] : register(c4);
#endif
#ifdef LODLANDSCAPE
// The fully detailed land's rectangle: centre x, y and half-sizes, world units from the camera offset.
uniform vec4 HighDetailRange : register(c12);
#endif
#ifdef WORLD_MAP
uniform vec4 WorldMapOverlayParameters[2] : register(c19);
#endif
#ifdef LAND_LOD_BLENDS
uniform vec4 LandBlendParams : register(c21);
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
#ifdef EYE
  // An eye is a sphere about its centre: its normals point away from it.
  vec3 fromCentre = p.xyz - (TEXCOORD1.x > 0.5 ? RightEyeCenter.xyz : LeftEyeCenter.xyz);
  if (dot(fromCentre, fromCentre) > 0.0) n = normalize(fromCentre);
#endif
#ifdef TREE_ANIM
  // Leaves sway sideways (model y) by the amplitude, weighted by the vertex
  // colour's alpha, at their node's phase and the scene's time value.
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
#ifdef LODLANDSCAPE
  highDetailPlace = vec4(dot(World[0], p) - HighDetailRange.x, dot(World[1], p) - HighDetailRange.y, HighDetailRange.zw);
#endif
#ifdef WORLD_MAP
  {
    // The overlay tiles over world x and y; its snow form takes over where
    // the surface turns to face world up.
    vec3 mapPosition = vec3(dot(World[0], p), dot(World[1], p), dot(World[2], p));
    vec3 mapNormal = vec3(dot(World[0].xyz, n), dot(World[1].xyz, n), dot(World[2].xyz, n));
    float facing = dot(mapNormal, mapNormal) > 0.0 ? normalize(mapNormal).z : 0.0;
    overlayUV = mapPosition.xy * WorldMapOverlayParameters[0].xy + WorldMapOverlayParameters[0].zw;
    overlaySnow = clamp((facing - WorldMapOverlayParameters[1].z) / max(WorldMapOverlayParameters[1].w, 0.0001), 0.0,
                        1.0) *
                  clamp(WorldMapOverlayParameters[1].y, 0.0, 1.0);
  }
#endif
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
#ifdef PROJECTED_UV
  // The projection runs down world z: its noise takes world x and y.
  vec3 worldPosition = vec3(dot(TextureProj[0], p), dot(TextureProj[1], p), dot(TextureProj[2], p));
  worldNormalV = vec3(dot(TextureProj[0].xyz, n), dot(TextureProj[1].xyz, n), dot(TextureProj[2].xyz, n));
  projectedUV = worldPosition.xy / 512.0;
#endif
  uv = TEXCOORD0.xy * TexcoordOffset.zw + TexcoordOffset.xy;
  surfacePosition = p.xyz;
  normalV = n;
  tangentV = t;
  binormalV = b;
#ifdef LANDSCAPE
  landWeights0 = TEXCOORD1;
  landWeights1 = TEXCOORD2;
#endif
#ifdef LAND_LOD_BLENDS
  landLODUV = TEXCOORD0.xy;
  landLODPlace = vec4(p.xy - LandBlendParams.zw, LandBlendParams.xy);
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
#ifdef AMBIENT_SPECULAR
uniform vec4 AmbientSpecularTintAndFresnelPower : register(c35);
#endif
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
#ifdef REFLECTS_ENVIRONMENT
uniform vec4 EnvmapData : register(c27);
uniform samplerCube EnvSampler : register(s6);
uniform sampler2D EnvMaskSampler : register(s7);
#endif
#if defined(PARALLAX) || defined(PARALLAX_OCC)
uniform sampler2D HeightSampler : register(s8);
#endif
#ifdef PARALLAX_OCC
uniform vec4 ParallaxOccData : register(c28);
#endif
#ifdef MULTI_LAYER_PARALLAX
uniform vec4 MultiLayerParallaxData : register(c31);
uniform sampler2D MultiLayerParallaxSampler : register(s11);
#endif
#ifdef LAND_LOD_BLENDS
uniform vec4 LODTexParams : register(c29);
uniform sampler2D LandLODSampler : register(s14);
uniform sampler2D LODNoiseSampler : register(s6);
#endif
#ifdef LODLANDSCAPE
uniform vec4 LODTexParams : register(c29);
uniform sampler2D LODParentDiffuseSampler : register(s6);
uniform sampler2D LODParentNormalSampler : register(s7);
#ifdef LODLANDNOISE
uniform sampler2D LODNoiseSampler : register(s8);
#endif
#endif
#ifdef SPARKLE
uniform vec4 SparkleParams : register(c30);
uniform sampler2D SparkleSampler : register(s6);
#endif
#ifdef PROJECTED_UV
uniform vec4 ProjectedUVParams : register(c33);
uniform vec4 ProjectedUVParams2 : register(c34);
uniform sampler2D ProjectedNoiseSampler : register(s13);
#endif
#ifdef WORLD_MAP
uniform vec4 WorldMapOverlayParameters[2] : register(c36);
uniform sampler2D WorldMapOverlayNormalSampler : register(s9);
uniform sampler2D WorldMapOverlayNormalSnowSampler : register(s10);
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
#ifdef LODLANDSCAPE
  // Inside the high-detail range the full land is drawn instead.
  if (abs(highDetailPlace.x) < highDetailPlace.z && abs(highDetailPlace.y) < highDetailPlace.w) discard;
#endif
  vec2 texUV = uv;
#ifdef TANGENT_VIEW
  // The view in the surface's tangent frame: x along U, y along V, z out of it.
  vec3 toEye = normalize(eyeV);
  vec3 viewT = vec3(dot(toEye, tangentV), dot(toEye, binormalV), dot(toEye, normalize(normalV)));
#endif
#ifdef PARALLAX
  texUV += viewT.xy * (texture(HeightSampler, uv).r * 0.04 - 0.02);
#endif
#ifdef PARALLAX_OCC
  {
    // Steps along the view ray under the surface, down to the depth scale,
    // until the height map rises above the ray.
    int steps = clamp(int(ParallaxOccData.y + 0.5), 1, 32);
    vec2 stepUV = -viewT.xy / max(viewT.z, 0.05) * ParallaxOccData.x / float(steps);
    float stepDepth = 1.0 / float(steps);
    float depth = 0.0;
    vec2 at = uv;
    for (int i = 0; i < 32; ++i) {
      if (i >= steps || 1.0 - texture(HeightSampler, at).r <= depth) break;
      at += stepUV;
      depth += stepDepth;
    }
    texUV = at;
  }
#endif
  vec4 base = texture(DiffuseSampler, texUV);
#ifdef MULTI_LAYER_PARALLAX
  {
    // The inner layer lies the thickness below, seen along the refracted view
    // where the outer layer's alpha lets it through.
    vec2 innerUV = texUV * MultiLayerParallaxData.zw -
                   viewT.xy / max(viewT.z, 0.05) * MultiLayerParallaxData.x * MultiLayerParallaxData.y;
    vec3 inner = texture(MultiLayerParallaxSampler, innerUV).rgb;
    base.rgb = mix(inner, base.rgb, base.a);
  }
#endif
#ifdef LODLANDSCAPE
  // The parent quad's texture over this quad's quarter of it, by the blend.
  vec2 parentUV = texUV * 0.5 + LODTexParams.xy;
  float parentBlend = clamp(LODTexParams.w, 0.0, 1.0) * LODTexParams.z;
  base.rgb = mix(base.rgb, texture(LODParentDiffuseSampler, parentUV).rgb, parentBlend);
#ifdef LODLANDNOISE
  // Grey noise (0.5) leaves the colour as it is.
  base.rgb *= 2.0 * texture(LODNoiseSampler, texUV).r;
#endif
#endif
#if defined(FACEGEN_RGB_TINT) || defined(HAIR)
  base.rgb *= TintColor.rgb;
#endif
#ifdef FACEGEN
  // Detail and tint are both centred on grey: 0.5 leaves the texel as it is.
  base.rgb *= 4.0 * texture(Facegen1Sampler, texUV).rgb * texture(Facegen0Sampler, texUV).rgb;
#endif
  vec4 normalMap = texture(NormalSampler, texUV);
#ifdef LODLANDSCAPE
  normalMap = mix(normalMap, texture(LODParentNormalSampler, parentUV), parentBlend);
#endif
#ifdef LANDSCAPE
  // Each layer over what lies below it, by its weight.
  base = mix(base, texture(LandDiffuse0, texUV), landWeights0.x);
  base = mix(base, texture(LandDiffuse1, texUV), landWeights0.y);
  base = mix(base, texture(LandDiffuse2, texUV), landWeights0.z);
  base = mix(base, texture(LandDiffuse3, texUV), landWeights0.w);
  base = mix(base, texture(LandDiffuse4, texUV), landWeights1.x);
  normalMap = mix(normalMap, texture(LandNormal0, texUV), landWeights0.x);
  normalMap = mix(normalMap, texture(LandNormal1, texUV), landWeights0.y);
  normalMap = mix(normalMap, texture(LandNormal2, texUV), landWeights0.z);
  normalMap = mix(normalMap, texture(LandNormal3, texUV), landWeights0.w);
  normalMap = mix(normalMap, texture(LandNormal4, texUV), landWeights1.x);
#endif
#ifdef LAND_LOD_BLENDS
  {
    // Away from the blend centre the land gives way to its LOD texture.
    vec2 across = landLODPlace.zw + landLODUV * LODTexParams.x;
    vec3 lodColour = texture(LandLODSampler, vec2(across.x, 1.0 - across.y)).rgb * 2.0 * texture(LODNoiseSampler, texUV).r;
    vec2 place = abs(landLODPlace.xy);
    float away = LODTexParams.w > 0.0 ? clamp((max(place.x, place.y) - LODTexParams.y) / LODTexParams.w, 0.0, 1.0) : 0.0;
    base.rgb = mix(base.rgb, lodColour, away * LODTexParams.z);
  }
#endif
#ifdef WORLD_MAP
  {
    // The overlay's normals over the surface's, by the overlay's strength.
    vec4 overlay = mix(texture(WorldMapOverlayNormalSampler, overlayUV),
                       texture(WorldMapOverlayNormalSnowSampler, overlayUV), overlaySnow);
    normalMap.xyz = mix(normalMap.xyz, overlay.xyz, clamp(WorldMapOverlayParameters[1].x, 0.0, 1.0));
  }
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
#ifdef ANISO_LIGHTING
  // Across the grain: the sine of the angle between grain and light, half on
  // the terminator and fading out behind the surface.
  vec3 grain = dot(tangentV, tangentV) > 0.0 ? normalize(tangentV) : vec3(0.0);
  float grainLight = dot(grain, DirLightDirection.xyz);
  float sunTerm = sqrt(max(1.0 - grainLight * grainLight, 0.0)) * clamp(sunFacing * 0.5 + 0.5, 0.0, 1.0);
#else
  float sunTerm = max(sunFacing, 0.0);
#endif
  light += DirLightColor.rgb * sunTerm * sunShadow;
#if defined(SOFT_LIGHTING) || defined(RIM_LIGHTING)
  vec3 subSurface = texture(SubSurfaceSampler, texUV).rgb;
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
  light += DirLightColor.rgb * texture(BackLightMaskSampler, texUV).rgb * max(-sunFacing, 0.0) * sunShadow;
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
#if defined(SPECULAR) || defined(AMBIENT_SPECULAR)
#ifdef MODELSPACENORMALS
  float gloss = texture(SpecularSampler, texUV).r;
#else
  float gloss = normalMap.a;
#endif
#endif
#ifdef SPECULAR
  vec3 halfway = normalize(DirLightDirection.xyz + normalize(eyeV));
#ifdef ANISO_LIGHTING
  float grainHalf = dot(grain, halfway);
  float specularTerm = sqrt(max(1.0 - grainHalf * grainHalf, 0.0));
#else
  float specularTerm = max(dot(n, halfway), 0.0);
#endif
  colour += SpecularColor.rgb * DirLightColor.rgb * pow(specularTerm, max(SpecularColor.w, 1.0)) * gloss *
            MaterialData.y * sunShadow;
#endif
#ifdef AMBIENT_SPECULAR
  {
    // The ambient's specular tint at grazing angles.
    float viewFacing = clamp(dot(n, normalize(eyeV)), 0.0, 1.0);
    colour += AmbientSpecularTintAndFresnelPower.rgb *
              pow(1.0 - viewFacing, max(AmbientSpecularTintAndFresnelPower.w, 1.0)) * gloss;
  }
#endif
#ifdef SPARKLE
  {
    // Glints where the fine normals of the sparkle texture face the sun's
    // half-way vector.
    vec3 fine = texture(SparkleSampler, texUV * SparkleParams.y).xyz * 2.0 - 1.0;
    vec3 glint = normalize(tangentV * fine.x + binormalV * fine.y + normalize(normalV) * fine.z);
    vec3 sparkleHalf = normalize(DirLightDirection.xyz + normalize(eyeV));
    colour += DirLightColor.rgb * SparkleParams.x * pow(max(dot(glint, sparkleHalf), 0.0), max(SparkleParams.z, 1.0)) *
              sunShadow;
  }
#endif
#ifdef PROJECTED_UV
  {
    // The projected colour, lit as the surface, on what faces world up.
    float upFacing = normalize(worldNormalV).z;
    float noise = texture(ProjectedNoiseSampler, projectedUV).r;
    float amount = clamp(clamp(upFacing * ProjectedUVParams.y + ProjectedUVParams.z, 0.0, 1.0) * ProjectedUVParams.w -
                             ProjectedUVParams.x * (1.0 - noise),
                         0.0, 1.0);
    colour = mix(colour, ProjectedUVParams2.rgb * light, amount);
  }
#endif
#ifdef REFLECTS_ENVIRONMENT
  {
    // The environment seen in the mirror direction, by the mask (or whole
    // without one), the scale and the distance fade.
    vec3 mirrored = reflect(-normalize(eyeV), n);
    float envMask = mix(1.0, texture(EnvMaskSampler, texUV).r, EnvmapData.y);
    colour += texture(EnvSampler, mirrored).rgb * envMask * EnvmapData.x * MaterialData.x;
  }
#endif
  colour *= vertexColor.rgb;
  colour += EmitColor.rgb;
#ifdef GLOWMAP
  colour += texture(GlowSampler, texUV).rgb;
#endif
  colour = mix(colour, fogV.rgb, fogV.a);
  return vec4(colour, base.a * vertexColor.a * MaterialData.z);
}
#endif
