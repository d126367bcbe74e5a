// The separable Gaussian blur: TEXTAP taps along one axis ("BlurOffsets":
// offset in texture coordinates, weight). With BRIGHTPASS the taps keep only
// what lies above the bloom threshold ("BlurBrightPass" threshold and scale)
// relative to the average luminance (at least 1); "BlurScale" z and w carry the colour range C and 1/C.
#include "ISCommon.fx"
#ifdef PSHADER
uniform sampler2D Image : register(s0);
#ifdef BRIGHTPASS
uniform sampler2D AvgLum : register(s1);
uniform vec4 BlurBrightPass : register(c0);
#endif
uniform vec4 BlurScale : register(c1);
uniform vec4 BlurOffsets[15] : register(c2);
vec4 ISPS() {
  vec4 sum = vec4(0.0);
#ifdef BRIGHTPASS
  // Colour range 0 stores linear values, as the tone map reads them. The
  // threshold is relative to the frame's average once that is above full
  // intensity; a darker frame is not brightened for it.
  float range = BlurScale.z > 0.0 ? BlurScale.z : 1.0;
  float average = max(texture(AvgLum, vec2(0.5)).r * range, 1.0);
#endif
  for (int i = 0; i < TEXTAP; ++i) {
    vec4 c = texture(Image, uv + BlurOffsets[i].xy);
#ifdef BRIGHTPASS
    c.rgb = max(c.rgb * range / average - vec3(BlurBrightPass.x), vec3(0.0)) * BlurBrightPass.y / range;
#endif
    sum += c * BlurOffsets[i].z;
  }
  return sum;
}
#endif
technique ISBlur3
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISBlur5
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISBlur7
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISBlur9
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISBlur11
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISBlur13
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISBlur15
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISNonHDRBlur3
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISNonHDRBlur5
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISNonHDRBlur7
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISNonHDRBlur9
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISNonHDRBlur11
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISNonHDRBlur13
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISNonHDRBlur15
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISBrightPassBlur3
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISBrightPassBlur5
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISBrightPassBlur7
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISBrightPassBlur9
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISBrightPassBlur11
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISBrightPassBlur13
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISBrightPassBlur15
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
