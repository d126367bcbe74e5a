// Tint masks: sixteen masks ("TintMask0" - "TintMask15") each tinting with
// its colour ("Color"[i], alpha the strength), added over black.
#include "ISCommon.fx"
#ifdef PSHADER
uniform vec4 Color[16] : register(c0);
uniform sampler2D TintMask0 : register(s0);
uniform sampler2D TintMask1 : register(s1);
uniform sampler2D TintMask2 : register(s2);
uniform sampler2D TintMask3 : register(s3);
uniform sampler2D TintMask4 : register(s4);
uniform sampler2D TintMask5 : register(s5);
uniform sampler2D TintMask6 : register(s6);
uniform sampler2D TintMask7 : register(s7);
uniform sampler2D TintMask8 : register(s8);
uniform sampler2D TintMask9 : register(s9);
uniform sampler2D TintMask10 : register(s10);
uniform sampler2D TintMask11 : register(s11);
uniform sampler2D TintMask12 : register(s12);
uniform sampler2D TintMask13 : register(s13);
uniform sampler2D TintMask14 : register(s14);
uniform sampler2D TintMask15 : register(s15);
vec4 ISPS() {
  vec3 c = vec3(0.0);
  c += Color[0].rgb * Color[0].a * texture(TintMask0, uv).r;
  c += Color[1].rgb * Color[1].a * texture(TintMask1, uv).r;
  c += Color[2].rgb * Color[2].a * texture(TintMask2, uv).r;
  c += Color[3].rgb * Color[3].a * texture(TintMask3, uv).r;
  c += Color[4].rgb * Color[4].a * texture(TintMask4, uv).r;
  c += Color[5].rgb * Color[5].a * texture(TintMask5, uv).r;
  c += Color[6].rgb * Color[6].a * texture(TintMask6, uv).r;
  c += Color[7].rgb * Color[7].a * texture(TintMask7, uv).r;
  c += Color[8].rgb * Color[8].a * texture(TintMask8, uv).r;
  c += Color[9].rgb * Color[9].a * texture(TintMask9, uv).r;
  c += Color[10].rgb * Color[10].a * texture(TintMask10, uv).r;
  c += Color[11].rgb * Color[11].a * texture(TintMask11, uv).r;
  c += Color[12].rgb * Color[12].a * texture(TintMask12, uv).r;
  c += Color[13].rgb * Color[13].a * texture(TintMask13, uv).r;
  c += Color[14].rgb * Color[14].a * texture(TintMask14, uv).r;
  c += Color[15].rgb * Color[15].a * texture(TintMask15, uv).r;
  return vec4(c, 1.0);
}
#endif
technique ISAlphaBlend
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
