// Refraction: the scene "Src0" read through the refraction normals "Src1",
// tinted ("Tint" colour, strength in w).
#include "ISCommon.fx"
#ifdef PSHADER
uniform sampler2D Src0 : register(s0);
uniform sampler2D Src1 : register(s1);
uniform vec4 Tint : register(c0);
vec4 ISPS() {
  vec4 normal = texture(Src1, uv);
  vec2 shift = (normal.xy * 2.0 - vec2(1.0)) * normal.a * 0.05;
  vec4 scene = texture(Src0, uv + shift);
  return vec4(mix(scene.rgb, scene.rgb * Tint.rgb, Tint.a * normal.a), scene.a);
}
#endif
technique ISRefraction
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
