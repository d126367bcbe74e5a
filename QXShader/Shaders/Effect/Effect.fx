// The effect shader's programs (QXEffectShader): one source for every
// technique, chosen by the macros of the program key. Covered: vertex colours
// (VC), the base texture (TEXTURE) with its texture-coordinate offset and
// scale, skinning (SKINNED), view-angle falloff (FALLOFF), the greyscale
// palette (GRAYSCALE_TO_COLOR, GRAYSCALE_TO_ALPHA), texture alpha ignored
// (IGNORE_TEX_ALPHA), strip particle ribbons, whose vertices always carry
// their colours (STRIP_PARTICLES), the sub-texture of a particle atlas
// chosen by the vertex's sub-texture index (TEXCOORD_INDEX, INDEXED_TEXTURE;
// the SubTexOffset entry maps the particle's coordinates into the atlas
// before the material's offset and scale), soft edges against the scene depth (SOFT), the sun's
// and four point lights' effect lighting (LIGHTING), projected noise
// (PROJECTED_UV), membranes (MEMBRANE), the alpha test (ALPHA_TEST) and fog.
// Blending is the render state's. The material's alpha reaches the program
// through PropertyColor.a (the property's alpha, fade included), not through
// BaseColor.a. A membrane overlays another shader's geometry: its scrolled
// fill texture in the fill colour (PropertyColor; no BaseColor, no effect
// lighting), with the rim colour added where the surface turns away from the
// eye, to the power MembraneVars.x. Its normal comes from the vertices
// (NORMALS) or the model-space normal map (NormalSampler); EyePosition is in
// the vertices' space.
//
// Registers. Vertex, upload block: WorldViewProj c0-c3, World c4-c6,
// EyePosition c7, PosAdjust c8, MatProj c9-c11; set at once: FogParam c12,
// FogNearColor c13, FogFarColor c14, FalloffData c15 (start and stop
// cosines, start and stop opacities), TexcoordOffset c16 (offset U, V, scale
// U, V), SubTexOffset c17-c32, Bones c40 on. Pixel, upload block:
// PropertyColor c0, AlphaTestRef c1, MembraneRimColor c2, MembraneVars c3,
// PLightPositionX/Y/Z c4-c6 and PLightingRadiusInverseSquared c7 (one light
// per component), PLightColorR/G/B c8-c10, DLightColor c11, VPOSOffset c12;
// set at once: CameraData c13 (near, far - near, far x near, far x near /
// soft depth), BaseColor c14, BaseColorScale c15, LightingInfluence c16.
// Samplers: BaseSampler s0, NormalSampler s1, NoiseSampler s2, DepthSampler
// s3, GrayscaleSampler s4.

VARYING vec2 uv;
VARYING vec4 vertexColor;
VARYING vec3 modelPosition;
VARYING float falloff;
VARYING float fogAmount;
VARYING vec3 fogColour;
VARYING float viewDepth;
VARYING vec2 noiseUV;
VARYING vec3 membraneNormal;
VARYING vec3 eyeDirection;
VARYING vec2 mapUV;

#ifdef VSHADER
in vec4 POSITION;
#ifdef TEXCOORD
in vec4 TEXCOORD0;
#endif
#ifdef TEXCOORD_INDEX
in vec4 TEXCOORD1;
#endif
#ifdef NORMALS
in vec4 NORMAL;
#endif
#if defined(VC) || defined(STRIP_PARTICLES)
in vec4 COLOR0;
#endif
#ifdef SKINNED
in vec4 BLENDWEIGHT;
in vec4 BLENDINDICES;
uniform vec4 Bones[180] : register(c40);
#endif
uniform vec4 WorldViewProj[4] : register(c0);
uniform vec4 World[3] : register(c4);
uniform vec4 EyePosition : register(c7);
uniform vec4 MatProj[3] : register(c9);
uniform vec4 FogParam : register(c12);
uniform vec4 FogNearColor : register(c13);
uniform vec4 FalloffData : register(c15);
uniform vec4 TexcoordOffset : register(c16);
#ifdef INDEXED_TEXTURE
uniform vec4 SubTexOffset[16] : register(c17);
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
  modelPosition = p.xyz;
  uv = vec2(0.0);
  mapUV = vec2(0.0);
#ifdef TEXCOORD
  uv = TEXCOORD0.xy;
#if defined(INDEXED_TEXTURE) && defined(TEXCOORD_INDEX)
  vec4 subTexture = SubTexOffset[clamp(int(TEXCOORD1.x + 0.5), 0, 15)];
  uv = uv * subTexture.zw + subTexture.xy;
#endif
  uv = uv * TexcoordOffset.zw + TexcoordOffset.xy;
  mapUV = TEXCOORD0.xy;
#endif
#if defined(VC) || defined(STRIP_PARTICLES)
  vertexColor = COLOR0;
#else
  vertexColor = vec4(1.0);
#endif
  falloff = 1.0;
#ifdef FALLOFF
  // World space, relative to the camera (EyePosition is the eye in the same space).
  vec3 worldPosition = vec3(dot(World[0], p), dot(World[1], p), dot(World[2], p));
  vec3 worldNormal = normalize(vec3(dot(World[0].xyz, n), dot(World[1].xyz, n), dot(World[2].xyz, n)));
  float facing = abs(dot(worldNormal, normalize(EyePosition.xyz - worldPosition)));
  float range = FalloffData.x - FalloffData.y;
  float t = range != 0.0 ? clamp((FalloffData.x - facing) / range, 0.0, 1.0) : (facing >= FalloffData.x ? 0.0 : 1.0);
  falloff = mix(FalloffData.z, FalloffData.w, t);
#endif
  membraneNormal = n;
  eyeDirection = EyePosition.xyz - p.xyz;
  noiseUV = vec2(0.0);
#ifdef PROJECTED_UV
  noiseUV = vec2(dot(MatProj[0], p), dot(MatProj[1], p)) * 0.01;
#endif
  vec4 clip = vec4(dot(p, WorldViewProj[0]), dot(p, WorldViewProj[1]), dot(p, WorldViewProj[2]), dot(p, WorldViewProj[3]));
  viewDepth = clip.w;
  fogAmount = clamp(clip.w * FogParam.y - FogParam.x, 0.0, 1.0);
  fogAmount = pow(fogAmount, max(FogParam.z, 0.0001)) * FogParam.w;
  fogColour = FogNearColor.rgb;
  return clip;
}
#endif

#ifdef PSHADER
uniform vec4 PropertyColor : register(c0);
uniform vec4 AlphaTestRef : register(c1);
uniform vec4 MembraneRimColor : register(c2);
uniform vec4 MembraneVars : register(c3);
uniform vec4 PLightPositionX : register(c4);
uniform vec4 PLightPositionY : register(c5);
uniform vec4 PLightPositionZ : register(c6);
uniform vec4 PLightingRadiusInverseSquared : register(c7);
uniform vec4 PLightColorR : register(c8);
uniform vec4 PLightColorG : register(c9);
uniform vec4 PLightColorB : register(c10);
uniform vec4 DLightColor : register(c11);
uniform vec4 VPOSOffset : register(c12);
uniform vec4 CameraData : register(c13);
uniform vec4 BaseColor : register(c14);
uniform vec4 BaseColorScale : register(c15);
uniform vec4 LightingInfluence : register(c16);
uniform sampler2D BaseSampler : register(s0);
uniform sampler2D NormalSampler : register(s1);
uniform sampler2D NoiseSampler : register(s2);
uniform sampler2D DepthSampler : register(s3);
uniform sampler2D GrayscaleSampler : register(s4);

vec4 PS() {
  vec4 texel = vec4(1.0);
#ifdef TEXTURE
  texel = texture(BaseSampler, uv);
#endif
#ifdef IGNORE_TEX_ALPHA
  texel.a = 1.0;
#endif
  vec4 colour = texel * vertexColor;
#ifdef MEMBRANE
  vec3 tint = vec3(1.0);
#else
  vec3 tint = BaseColor.rgb;
#endif
#ifdef GRAYSCALE_TO_COLOR
  colour.rgb = texture(GrayscaleSampler, vec2(texel.g, 0.5)).rgb * tint * BaseColorScale.x;
#else
  colour.rgb *= tint;
#endif
#ifdef GRAYSCALE_TO_ALPHA
  colour.a = texture(GrayscaleSampler, vec2(texel.a, 0.5)).a * vertexColor.a;
#endif
#if defined(LIGHTING) && !defined(MEMBRANE)
  vec4 dx = PLightPositionX - modelPosition.x;
  vec4 dy = PLightPositionY - modelPosition.y;
  vec4 dz = PLightPositionZ - modelPosition.z;
  vec4 attenuation = clamp(1.0 - (dx * dx + dy * dy + dz * dz) * PLightingRadiusInverseSquared, 0.0, 1.0);
  vec3 light = DLightColor.rgb + vec3(dot(PLightColorR, attenuation), dot(PLightColorG, attenuation),
                                      dot(PLightColorB, attenuation));
  colour.rgb *= mix(vec3(1.0), light, LightingInfluence.x);
#endif
#ifdef PROJECTED_UV
  colour.rgb *= texture(NoiseSampler, noiseUV).rgb;
#endif
  colour *= PropertyColor;
#ifdef MEMBRANE
#ifdef NORMALS
  vec3 surfaceNormal = normalize(membraneNormal);
#else
  vec3 surfaceNormal = normalize(texture(NormalSampler, mapUV).xyz * 2.0 - 1.0);
#endif
  float rim = clamp(1.0 - abs(dot(surfaceNormal, normalize(eyeDirection))), 0.0, 1.0);
  colour.rgb += MembraneRimColor.rgb * pow(rim, max(MembraneVars.x, 0.0001));
#endif
  colour.a *= falloff;
#ifdef SOFT
  // Linear depths of the scene and of this fragment; the edge fades over the soft depth.
  float sceneZ = texture(DepthSampler, gl_FragCoord.xy * VPOSOffset.xy).r;
  float sceneDepth = CameraData.z / max(CameraData.x + CameraData.y * (1.0 - sceneZ), 0.0001);
  colour.a *= clamp((sceneDepth - viewDepth) * CameraData.w / max(CameraData.z, 0.0001), 0.0, 1.0);
#endif
#ifdef ALPHA_TEST
  if (colour.a < AlphaTestRef.x) discard;
#endif
  colour.rgb = mix(colour.rgb, fogColour, fogAmount);
  return colour;
}
#endif
