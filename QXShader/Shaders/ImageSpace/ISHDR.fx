// HDR: down-samples (DOWNSAMPLE taps of "BlurOffsets" in texels, scaled by
// "BlurScale"; LUM to luminance; LUMCLAMP clamps to "Param" x; DOWNADAPT
// blends the previous adapted luminance "Adapt" towards this one by "Param" z
// when brighter, w when darker) and the tone map (BLEND): the scene "Blend"
// in linear units (stored times C) keeps its exposure; the adapted luminance
// "Avg" is not applied to it, since scaling by the frame's average pushed a
// lit object on a dark background to white and a land under a bright sky to
// black. The scene is mapped with Reinhard's operator, keeping "Param" y (the
// squared inverse of the white point) of its highlights: y 0 is the plain
// operator, y 1 leaves the scene as it is. The bloom "Image" is added; then saturation
// "Cinematic" x, tint "Tint" (colour, amount), brightness "Cinematic" w,
// contrast "Cinematic" z around 0.5 and, with FADE, the fade colour.
// A down-sample writes alpha "BlurScale" z when it is above 0, else 1.
#include "ISCommon.fx"
#ifdef PSHADER
uniform sampler2D Image : register(s0);
uniform vec4 ColorRange : register(c0);
uniform vec4 Param : register(c1);
#ifdef DOWNSAMPLE
uniform vec4 BlurScale : register(c3);
uniform vec4 BlurOffsets[16] : register(c4);
#ifdef DOWNADAPT
uniform sampler2D Adapt : register(s1);
#endif
vec4 ISPS() {
  vec4 sum = vec4(0.0);
  for (int i = 0; i < DOWNSAMPLE; ++i) sum += texture(Image, uv + BlurOffsets[i].xy * BlurScale.xy) * BlurOffsets[i].z;
  float alpha = BlurScale.z > 0.0 ? BlurScale.z : 1.0;
#ifdef LUM
  float l = dot(sum.rgb, LUMINANCE);
#ifdef LUMCLAMP
  if (Param.x > 0.0) l = min(l, Param.x);
#endif
  sum = vec4(l, l, l, alpha);
#endif
#ifdef DOWNADAPT
  float now = dot(sum.rgb, LUMINANCE);
  float before = texture(Adapt, vec2(0.5)).r;
  float a = mix(before, now, now > before ? Param.z : Param.w);
  sum = vec4(a, a, a, alpha);
#endif
#if !defined(LUM) && !defined(DOWNADAPT)
#ifdef LUMCLAMP
  if (Param.x > 0.0) sum.rgb = min(sum.rgb, vec3(Param.x));
#endif
  sum.a = alpha;
#endif
  return sum;
}
#endif
#ifdef BLEND
uniform sampler2D Blend : register(s1);
uniform sampler2D Avg : register(s2);
uniform vec4 Cinematic : register(c20);
uniform vec4 Tint : register(c21);
#ifdef FADE
uniform vec4 Fade : register(c22);
#endif
vec4 ISPS() {
  float range = ColorRange.x > 0.0 ? ColorRange.x : 1.0;
  vec3 scene = texture(Blend, uv).rgb * range;
  vec3 mapped = scene * (vec3(1.0) + scene * max(Param.y, 0.0)) / (vec3(1.0) + scene);
  mapped += texture(Image, uv).rgb * range;
  float grey = dot(mapped, LUMINANCE);
  mapped = mix(vec3(grey), mapped, Cinematic.x);
  mapped = mix(mapped, Tint.rgb * grey, Tint.a);
  mapped *= Cinematic.w;
  mapped = (mapped - vec3(0.5)) * Cinematic.z + vec3(0.5);
#ifdef FADE
  mapped = mix(mapped, Fade.rgb, Fade.a);
#endif
  return vec4(mapped, 1.0);
}
#endif
#endif
technique ISHDRTonemapBlendCinematic
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISHDRTonemapBlendCinematicFade
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISHDRDownSample16
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISHDRDownSample4
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISHDRDownSample16Lum
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISHDRDownSample4RGB2Lum
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISHDRDownSample4LumClamp
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISHDRDownSample4LightAdapt
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISHDRDownSample16LumClamp
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISHDRDownSample16LightAdapt
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
