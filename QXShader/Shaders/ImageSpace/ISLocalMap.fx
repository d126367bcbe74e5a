// The local map: the image with its outlines drawn ("TexelSize" one texel).
#include "ISCommon.fx"
#ifdef PSHADER
uniform sampler2D Image : register(s0);
uniform vec4 TexelSize : register(c0);
vec4 ISPS() {
  vec4 c = texture(Image, uv);
  float edge = abs(dot(texture(Image, uv + vec2(TexelSize.x, 0.0)).rgb - c.rgb, LUMINANCE)) +
               abs(dot(texture(Image, uv + vec2(0.0, TexelSize.y)).rgb - c.rgb, LUMINANCE));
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
