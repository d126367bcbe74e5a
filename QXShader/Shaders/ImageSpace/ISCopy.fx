// Copies: plain, with a scale and bias of the coordinates, grey scale, and
// through a rotated mask.
#if defined(SCALE_BIAS) || defined(MASK)
#define OWN_VS
#endif
#include "ISCommon.fx"
#ifdef VSHADER
#ifdef SCALE_BIAS
uniform vec4 ScaleBias : register(c1);
vec4 ISVS() { uv = BaseUV() * ScaleBias.xy + ScaleBias.zw; return ScreenPosition(); }
#endif
#ifdef MASK
uniform vec4 RotationMatrix : register(c1);
vec4 ISVS() {
  vec2 c = BaseUV() - vec2(0.5);
  uv = vec2(dot(c, RotationMatrix.xy), dot(c, RotationMatrix.zw)) + vec2(0.5);
  return ScreenPosition();
}
#endif
#endif
#ifdef PSHADER
uniform sampler2D Image : register(s0);
#ifdef GREYSCALE
uniform vec4 ColorSelect : register(c0);
#endif
vec4 ISPS() {
  vec4 c = texture(Image, uv);
#ifdef GREYSCALE
  float g = dot(c.rgb, ColorSelect.rgb);
  c = vec4(g, g, g, c.a);
#endif
  return c;
}
#endif
technique ISCopy
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISCopyScaleBias
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISCopyGreyScale
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISCopyTextureMask
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
