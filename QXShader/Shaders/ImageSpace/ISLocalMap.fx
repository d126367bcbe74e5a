// The local map: the image with its outlines drawn ("TexelSize" one texel):
// a texel darkens by how far its luminance lies from its four neighbours',
// so an edge shows on both of its sides.
#include "ISCommon.fx"
#ifdef PSHADER
uniform sampler2D Image : register(s0);
uniform vec4 TexelSize : register(c0);
float Step(vec4 c, vec2 offset) { return abs(dot(texture(Image, uv + offset).rgb - c.rgb, LUMINANCE)); }
vec4 ISPS() {
  vec4 c = texture(Image, uv);
  float edge = Step(c, vec2(TexelSize.x, 0.0)) + Step(c, vec2(-TexelSize.x, 0.0)) +
               Step(c, vec2(0.0, TexelSize.y)) + Step(c, vec2(0.0, -TexelSize.y));
  return vec4(c.rgb * (1.0 - clamp(edge * 4.0, 0.0, 1.0)), 1.0);
}
#endif
technique ISLocalMap
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
