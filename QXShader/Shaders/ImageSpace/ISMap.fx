// The map look: the image with its edges darkened ("CameraPos" xy one texel).
#include "ISCommon.fx"
#ifdef PSHADER
uniform sampler2D Src0 : register(s0);
uniform vec4 CameraPos : register(c0);
vec4 ISPS() {
  vec4 c = texture(Src0, uv);
  float dx = dot(texture(Src0, uv + vec2(CameraPos.x, 0.0)).rgb - texture(Src0, uv - vec2(CameraPos.x, 0.0)).rgb, LUMINANCE);
  float dy = dot(texture(Src0, uv + vec2(0.0, CameraPos.y)).rgb - texture(Src0, uv - vec2(0.0, CameraPos.y)).rgb, LUMINANCE);
  return vec4(c.rgb * (1.0 - clamp(abs(dx) + abs(dy), 0.0, 1.0)), 1.0);
}
#endif
technique ISMap
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
