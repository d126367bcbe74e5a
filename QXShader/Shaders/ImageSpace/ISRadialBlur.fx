// Radial blur: NUM_STEPS samples towards "Center" xy ("Params": strength,
// ramp up, start, ramp down; "Center" z the down start).
#include "ISCommon.fx"
#ifdef PSHADER
uniform sampler2D Image : register(s0);
uniform vec4 Params : register(c0);
uniform vec4 Center : register(c1);
vec4 ISPS() {
  vec2 toCentre = Center.xy - uv;
  float reach = clamp((length(toCentre) - Params.z) * max(Params.y, 0.0), 0.0, 1.0) * Params.x;
  vec4 sum = vec4(0.0);
  for (int i = 0; i < NUM_STEPS; ++i) sum += texture(Image, uv + toCentre * reach * float(i) / float(NUM_STEPS));
  return sum / float(NUM_STEPS) + vec4(Params.w, Center.z, 0.0, 0.0) * 0.0;
}
#endif
technique ISRadialBlur
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISRadialBlurMedium
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISRadialBlurHigh
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
