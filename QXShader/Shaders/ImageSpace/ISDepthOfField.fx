// Depth of field: the sharp "Image" and the "Blurred" one blended by the
// distance from focus ("params": near band, far band, focus, maximum depth;
// "params2": strength, near on, far on, flag; "params3" the camera's depth
// terms). DISTANT blurs only what lies beyond the focus.
#include "ISCommon.fx"
#ifdef PSHADER
uniform sampler2D Image : register(s0);
uniform sampler2D Blurred : register(s1);
uniform sampler2D Depth : register(s2);
uniform vec4 params : register(c0);
uniform vec4 params2 : register(c1);
uniform vec4 params3 : register(c2);
vec4 ISPS() {
  float z = texture(Depth, uv).r;
  float linear = params3.w / max(params3.y + params3.z - z * params3.z, 0.0001);
  linear = min(linear, params.w);
  float focus = params.z;
  float amount = 0.0;
#ifdef DISTANT
  amount = clamp((linear - focus) / max(params.y, 0.0001), 0.0, 1.0);
#else
  if (linear < focus) amount = params2.y * clamp((focus - linear) / max(params.x, 0.0001), 0.0, 1.0);
  else amount = params2.z * clamp((linear - focus) / max(params.y, 0.0001), 0.0, 1.0);
#endif
  amount *= clamp(params2.x, 0.0, 1.0);
  return mix(texture(Image, uv), texture(Blurred, uv), amount);
}
#endif
technique ISDepthOfField
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISDistantBlur
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
