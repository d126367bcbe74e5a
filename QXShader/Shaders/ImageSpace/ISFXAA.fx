// Anti-aliasing: where the luminance of the neighbours ("Offsets1" corners)
// differs, blend along the edge ("Offsets2" reach) from the three views of the input.
#include "ISCommon.fx"
#ifdef PSHADER
uniform sampler2D Src0 : register(s0);
uniform sampler2D Src1 : register(s1);
uniform sampler2D Src2 : register(s2);
uniform vec4 Offsets0 : register(c0);
uniform vec4 Offsets1 : register(c1);
uniform vec4 Offsets2 : register(c2);
uniform vec4 Offsets3 : register(c3);
vec4 ISPS() {
  vec4 centre = texture(Src0, uv);
  float nw = dot(texture(Src1, uv + Offsets1.xy).rgb, LUMINANCE);
  float se = dot(texture(Src1, uv + Offsets1.zw).rgb, LUMINANCE);
  float ne = dot(texture(Src1, uv + vec2(Offsets1.z, Offsets1.y)).rgb, LUMINANCE);
  float sw = dot(texture(Src1, uv + vec2(Offsets1.x, Offsets1.w)).rgb, LUMINANCE);
  vec2 direction = vec2((sw + se) - (nw + ne), (nw + sw) - (ne + se));
  float strength = max(abs(direction.x), abs(direction.y));
  if (strength < 0.0625) return centre;
  direction = clamp(direction / strength, vec2(-1.0), vec2(1.0)) * Offsets0.xy;
  vec4 a = texture(Src2, uv + direction * 0.5);
  vec4 b = texture(Src2, uv - direction * 0.5);
  vec4 far = 0.25 * (texture(Src2, uv + direction * Offsets3.z / Offsets2.z) + texture(Src2, uv - direction));
  return mix(0.5 * (a + b), far + 0.25 * (a + b), 0.5);
}
#endif
technique ISFXAA
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
