// The water shader's programs (QXWaterShader): one source for every water
// key, chosen by its macros. The surface colour goes from the shallow to the
// deep colour with the water's depth (the vertex alpha with
// VERTEX_ALPHA_DEPTH, the scene depth behind the surface with DEPTH, else 0:
// shallow), refraction shows the scene behind it through the opacity,
// reflection (planar, or a cube map with CUBEMAP) is mixed in by the Fresnel
// term, and the sun adds a highlight (not in interiors). SPECULAR draws only
// the highlights of NUM_SPECULAR_LIGHTS point lights (added by the render
// state), UNDERWATER the refraction seen from below, LOD a flat surface,
// STENCIL nothing (colour writes are off), SIMPLE the shallow colour.
//
// Registers. Vertex: ModelViewProj c0-c3 (columns of world x view-projection),
// WorldMat c4-c6 (columns of world, camera-relative), QPosAdjust c7 (camera
// offset), ObjectUV c8 (x: 1 for the object's own UVs), NormalsScroll0 c9
// (u, v of layers 0 and 1), NormalsScroll1 c10 (layer 2), NormalsScale c11
// (the layers' UV scales), VSFogParam c12 (start / range, 1 / range),
// VSFogNearColor c13, VSFogFarColor c14 (w: the largest fog amount).
// Pixel: TextureProj c0-c3 (model to screen texture), EyePos c4
// (camera-relative), ShallowColor c5, DeepColor c6 (w: sun specular
// magnitude), ReflectionColor c7, FresnelRI c8 (x: Fresnel amount, w:
// specular power / 10), BlendRadius c9, PosAdjust c10, ReflectPlane c11,
// CameraData c12 (far, near, far - near, far x near), ProjData c13,
// VarAmounts c14 (reflection amount, opacity, refraction magnitude, noise
// falloff), FogParam c15, FogNearColor c16, FogFarColor c17, SunDir c18,
// SunColor c19, NumLights c20, LightPos c21-c28 (world position, radius),
// LightColor c29-c36, WaterParams c37, DepthControl c38, NormalsAmplitude
// c39 (the layers' amplitudes), VPOSOffset c40. Samplers: ReflectionSampler
// s0, RefractionSampler s1, DisplacementSampler s2, DepthSampler s3,
// CubeMapSampler s4, Normals01Sampler to Normals03Sampler s5-s7.

VARYING vec3 worldPosition;
VARYING vec4 modelPosition;
VARYING vec4 vertexColor;
VARYING vec2 normalUV0;
VARYING vec2 normalUV1;
VARYING vec2 normalUV2;
VARYING float viewDepth;
VARYING float fogAmount;

#ifdef VSHADER
in vec4 POSITION;
#ifdef NORMAL_TEXCOORD
in vec4 NORMAL;
in vec4 TEXCOORD0;
#endif
#ifdef VC
in vec4 COLOR0;
#endif
uniform vec4 ModelViewProj[4] : register(c0);
uniform vec4 WorldMat[3] : register(c4);
uniform vec4 QPosAdjust : register(c7);
uniform vec4 ObjectUV : register(c8);
uniform vec4 NormalsScroll0 : register(c9);
uniform vec4 NormalsScroll1 : register(c10);
uniform vec4 NormalsScale : register(c11);
uniform vec4 VSFogParam : register(c12);
uniform vec4 VSFogFarColor : register(c14);

vec4 VS() {
  vec4 p = vec4(POSITION.xyz, 1.0);
  modelPosition = p;
  worldPosition = vec3(dot(WorldMat[0], p), dot(WorldMat[1], p), dot(WorldMat[2], p));
  // The normal maps lie in world space, or on the object's own UVs.
  vec2 base = (worldPosition.xy + QPosAdjust.xy) / 1024.0;
#ifdef NORMAL_TEXCOORD
  if (ObjectUV.x > 0.5) base = TEXCOORD0.xy;
#endif
  normalUV0 = base * NormalsScale.x + NormalsScroll0.xy;
  normalUV1 = base * NormalsScale.y + NormalsScroll0.zw;
  normalUV2 = base * NormalsScale.z + NormalsScroll1.xy;
#ifdef VC
  vertexColor = COLOR0;
#else
  vertexColor = vec4(1.0);
#endif
  vec4 clip = vec4(dot(p, ModelViewProj[0]), dot(p, ModelViewProj[1]), dot(p, ModelViewProj[2]),
                   dot(p, ModelViewProj[3]));
  viewDepth = clip.w;
  fogAmount = clamp(length(worldPosition) * VSFogParam.y - VSFogParam.x, 0.0, 1.0) * VSFogFarColor.w;
  return clip;
}
#endif

#ifdef PSHADER
uniform vec4 TextureProj[4] : register(c0);
uniform vec4 EyePos : register(c4);
uniform vec4 ShallowColor : register(c5);
uniform vec4 DeepColor : register(c6);
uniform vec4 ReflectionColor : register(c7);
uniform vec4 FresnelRI : register(c8);
uniform vec4 PosAdjust : register(c10);
uniform vec4 CameraData : register(c12);
uniform vec4 VarAmounts : register(c14);
uniform vec4 FogNearColor : register(c16);
uniform vec4 SunDir : register(c18);
uniform vec4 SunColor : register(c19);
uniform vec4 NumLights : register(c20);
uniform vec4 LightPos[8] : register(c21);
uniform vec4 LightColor[8] : register(c29);
uniform vec4 NormalsAmplitude : register(c39);
uniform vec4 VPOSOffset : register(c40);
uniform sampler2D ReflectionSampler : register(s0);
uniform sampler2D RefractionSampler : register(s1);
uniform sampler2D DisplacementSampler : register(s2);
uniform sampler2D DepthSampler : register(s3);
uniform samplerCube CubeMapSampler : register(s4);
uniform sampler2D Normals01Sampler : register(s5);
uniform sampler2D Normals02Sampler : register(s6);
uniform sampler2D Normals03Sampler : register(s7);

vec3 SurfaceNormal() {
  vec2 tilt = (texture(Normals01Sampler, normalUV0).xy * 2.0 - 1.0) * NormalsAmplitude.x +
              (texture(Normals02Sampler, normalUV1).xy * 2.0 - 1.0) * NormalsAmplitude.y +
              (texture(Normals03Sampler, normalUV2).xy * 2.0 - 1.0) * NormalsAmplitude.z;
#ifdef WADING
  tilt += texture(DisplacementSampler, normalUV0).xy * 2.0 - 1.0;
#endif
  return normalize(vec3(tilt, 1.0));
}

// Screen texture coordinates of this fragment (top-left origin).
vec2 ScreenUV() {
  vec4 p = vec4(dot(TextureProj[0], modelPosition), dot(TextureProj[1], modelPosition), 0.0,
                dot(TextureProj[3], modelPosition));
  vec2 uv = p.xy / max(p.w, 0.0001);
  return vec2(uv.x, 1.0 - uv.y);
}

vec4 PS() {
#if defined(STENCIL)
  return vec4(0.0);
#elif defined(SIMPLE)
  return vec4(ShallowColor.rgb, 1.0);
#else
  vec3 normal = SurfaceNormal();
  vec3 view = normalize(EyePos.xyz - worldPosition);
  vec3 mirrored = reflect(-view, normal);
  vec2 screen = ScreenUV();
  vec2 wobble = normal.xy * VarAmounts.z * 0.05;
#ifdef SPECULAR
  vec3 total = vec3(0.0);
  vec3 at = worldPosition + PosAdjust.xyz;
  for (int i = 0; i < NUM_SPECULAR_LIGHTS; ++i) {
    if (float(i) >= NumLights.x) break;
    vec3 toLight = LightPos[i].xyz - at;
    float attenuation = clamp(1.0 - length(toLight) / max(LightPos[i].w, 0.0001), 0.0, 1.0);
    float highlight = pow(clamp(dot(mirrored, toLight / max(length(toLight), 0.0001)), 0.0, 1.0), max(FresnelRI.w * 10.0, 1.0));
    total += LightColor[i].rgb * attenuation * highlight;
  }
  return vec4(total, 1.0);
#elif defined(UNDERWATER)
  vec3 below = texture(RefractionSampler, screen + wobble).rgb;
  return vec4(mix(below, DeepColor.rgb, 0.5), 1.0);
#else
  float depth = 0.0;
#if defined(VERTEX_ALPHA_DEPTH)
  depth = clamp(vertexColor.a, 0.0, 1.0);
#elif defined(DEPTH)
  float sceneZ = texture(DepthSampler, gl_FragCoord.xy * VPOSOffset.xy).r;
  float sceneDepth = CameraData.w / max(CameraData.x - sceneZ * CameraData.z, 0.0001);
  depth = 1.0 - exp(-max(sceneDepth - viewDepth, 0.0) * 0.01);
#endif
  vec3 colour = mix(ShallowColor.rgb, DeepColor.rgb, depth);
#ifdef REFRACTIONS
  vec3 behind = texture(RefractionSampler, screen + wobble).rgb;
  colour = mix(behind, colour, clamp(max(depth, VarAmounts.y), 0.0, 1.0));
#endif
  vec3 reflected = ReflectionColor.rgb;
#ifdef REFLECTIONS
#ifdef CUBEMAP
  reflected *= texture(CubeMapSampler, mirrored).rgb;
#else
  reflected *= texture(ReflectionSampler, screen + wobble).rgb;
#endif
#endif
  float facing = clamp(dot(normal, view), 0.0, 1.0);
  float fresnel = FresnelRI.x + (1.0 - FresnelRI.x) * pow(1.0 - facing, 5.0);
  colour = mix(colour, reflected, clamp(fresnel * VarAmounts.x, 0.0, 1.0));
#ifndef INTERIOR
  float sun = pow(clamp(dot(mirrored, SunDir.xyz / max(length(SunDir.xyz), 0.0001)), 0.0, 1.0), max(FresnelRI.w * 10.0, 1.0));
  colour += SunColor.rgb * sun * DeepColor.w;
#endif
  colour = mix(colour, FogNearColor.rgb, fogAmount);
  return vec4(colour, 1.0);
#endif
#endif
}
#endif
