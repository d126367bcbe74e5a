// Noise: three scrolled reads of "NoiseMap" blended by amplitude
// (SCROLL_AND_BLEND), or the normal map of a height noise (NORMALMAP).
#include "ISCommon.fx"
#ifdef PSHADER
uniform sampler2D NoiseMap : register(s0);
uniform vec4 fTexScroll0 : register(c0);
uniform vec4 fTexScroll1 : register(c1);
uniform vec4 fTexScroll2 : register(c2);
uniform vec4 fNoiseScale : register(c3);
uniform vec4 fTexScale : register(c4);
uniform vec4 fAmplitude : register(c5);
vec4 ISPS() {
#ifdef SCROLL_AND_BLEND
  float h = texture(NoiseMap, uv * fTexScale.x + fTexScroll0.xy).r * fAmplitude.x +
            texture(NoiseMap, uv * fTexScale.y + fTexScroll1.xy).g * fAmplitude.y +
            texture(NoiseMap, uv * fTexScale.z + fTexScroll2.xy).b * fAmplitude.z;
  return vec4(vec3(h * fNoiseScale.x), 1.0);
#else
  vec2 texel = vec2(1.0 / 256.0);
  float dx = texture(NoiseMap, uv + vec2(texel.x, 0.0)).r - texture(NoiseMap, uv - vec2(texel.x, 0.0)).r;
  float dy = texture(NoiseMap, uv + vec2(0.0, texel.y)).r - texture(NoiseMap, uv - vec2(0.0, texel.y)).r;
  vec3 n = normalize(vec3(-dx * fNoiseScale.x, -dy * fNoiseScale.x, 1.0));
  return vec4(n * 0.5 + vec3(0.5), 1.0) + (fTexScroll0 + fTexScroll1 + fTexScroll2 + fTexScale + fAmplitude) * 0.0;
#endif
}
#endif
technique ISNoiseScrollAndBlend
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISNoiseNormalmap
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
