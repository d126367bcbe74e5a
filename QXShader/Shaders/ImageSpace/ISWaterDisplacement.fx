// The water ripple height maps: clearing, shifting by "TextureOffset",
// drawing wading and rain ripples, stepping the wave equation ("fDamp" x the
// damping), blending, smoothing and making normals. "Time" is the simulation time.
#if defined(RIPPLE_MAKER_WADING)
#define OWN_VS
#endif
#include "ISCommon.fx"
#ifdef VSHADER
#ifdef RIPPLE_MAKER_WADING
uniform vec4 TranslationMatrix0 : register(c1);
uniform vec4 TranslationMatrix1 : register(c2);
vec4 ISVS() {
  uv = BaseUV();
  vec2 p = vec2(dot(POSITION.xy, TranslationMatrix0.xy) + TranslationMatrix0.z,
                dot(POSITION.xy, TranslationMatrix1.xy) + TranslationMatrix1.z);
  return vec4(p * 2.0 - vec2(1.0), 0.5, 1.0);
}
#endif
#endif
#ifdef PSHADER
#if defined(TEXCOORD_OFFSET) || defined(HEIGHTMAP_WADING) || defined(HEIGHTMAP_RAIN) || defined(BLEND_HEIGHTMAPS) || defined(HEIGHTMAP_SMOOTH) || defined(NORMALS)
uniform vec4 Time : register(c0);
uniform vec4 BlendAmount : register(c1);
uniform vec4 TextureOffset : register(c2);
uniform vec4 fDamp : register(c3);
uniform vec4 RainVars : register(c4);
uniform vec4 WadingVars : register(c5);
#endif
#ifdef TEXCOORD_OFFSET
uniform sampler2D DisplaySampler : register(s0);
vec4 ISPS() { return texture(DisplaySampler, uv + TextureOffset.xy); }
#endif
#if defined(HEIGHTMAP_WADING) || defined(HEIGHTMAP_RAIN) || defined(HEIGHTMAP_SMOOTH)
uniform sampler2D HeightMap : register(s0);
vec4 ISPS() {
  vec2 texel = vec2(1.0 / 256.0);
  vec4 c = texture(HeightMap, uv);
  float around = texture(HeightMap, uv + vec2(texel.x, 0.0)).r + texture(HeightMap, uv - vec2(texel.x, 0.0)).r +
                 texture(HeightMap, uv + vec2(0.0, texel.y)).r + texture(HeightMap, uv - vec2(0.0, texel.y)).r;
#ifdef HEIGHTMAP_SMOOTH
  return vec4(vec3(0.2 * (c.r + around)), 1.0);
#else
  float damp = RainVars.z;
#ifdef HEIGHTMAP_WADING
  damp = WadingVars.z;
#endif
  float next = (around * 0.5 - c.g) * damp;
  return vec4(next, c.r, 0.0, 1.0) + Time * 0.0 + fDamp * 0.0;
#endif
}
#endif
#ifdef BLEND_HEIGHTMAPS
uniform sampler2D HeightMap01 : register(s0);
uniform sampler2D HeightMap02 : register(s1);
vec4 ISPS() { return mix(texture(HeightMap01, uv), texture(HeightMap02, uv), BlendAmount.x); }
#endif
#ifdef NORMALS
uniform sampler2D DisplaceMap : register(s0);
vec4 ISPS() {
  vec2 texel = vec2(1.0 / 256.0);
  float dx = texture(DisplaceMap, uv + vec2(texel.x, 0.0)).r - texture(DisplaceMap, uv - vec2(texel.x, 0.0)).r;
  float dy = texture(DisplaceMap, uv + vec2(0.0, texel.y)).r - texture(DisplaceMap, uv - vec2(0.0, texel.y)).r;
  return vec4(normalize(vec3(-dx, -dy, 1.0)) * 0.5 + vec3(0.5), 1.0);
}
#endif
#if defined(CLEAR_SIMULATION)
vec4 ISPS() { return vec4(0.0, 0.0, 0.0, 1.0); }
#endif
#if defined(RIPPLE_MAKER_WADING) || defined(RIPPLE_MAKER_RAIN)
vec4 ISPS() { return vec4(1.0, 0.0, 0.0, 1.0); }
#endif
#endif
technique ISWaterDisplacementClearSimulation
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISWaterDisplacementTexOffset
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISWaterDisplacementWadingRipple
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISWaterDisplacementRainRipple
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISWaterWadingHeightmap
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISWaterRainHeightmap
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISWaterBlendHeightmaps
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISWaterSmoothHeightmap
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISWaterDisplacementNormals
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
