// Double vision: the blurred image "Src1" twice, shifted by "doubleVisParams"
// xy either way, over the scene "Src0".
#include "ISCommon.fx"
#ifdef PSHADER
uniform sampler2D Src0 : register(s0);
uniform sampler2D Src1 : register(s1);
uniform vec4 blurParams : register(c0);
uniform vec4 doubleVisParams : register(c1);
vec4 ISPS() {
  vec2 shift = doubleVisParams.xy * 0.01;
  vec4 doubled = 0.5 * (texture(Src1, uv + shift) + texture(Src1, uv - shift));
  return mix(doubled, texture(Src0, uv), clamp(blurParams.x, 0.0, 1.0));
}
#endif
technique ISDoubleVision
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
