// The blood splatter shader's programs (QXBloodSplatterShader): screen-space
// quads (position, texture coordinate 0). The splatter is multiplied into
// the frame (blending ZERO, SRCCOLOR): its colour where its alpha map covers
// it, white elsewhere, so the frame shows through. The flare is added (ONE,
// ONE): the flare texture times the flare's opacity. Alpha.x is the opacity
// (the property's alpha times its alpha source, for the flare also times the
// flare alpha multiplier).
//
// Registers. Vertex: WorldViewProj c0-c3, LightLoc c4, Ctrl c5. Pixel:
// Alpha c0. Samplers: BloodColor s0, BloodAlpha s1, FlareColor s2,
// FlareHDR s3 (the adapted luminance or the flare texture; not read here).

VARYING vec2 uv;

#ifdef VSHADER
in vec4 POSITION;
in vec4 TEXCOORD0;
uniform vec4 WorldViewProj[4] : register(c0);

vec4 Transform() {
  vec4 p = vec4(POSITION.xyz, 1.0);
  uv = TEXCOORD0.xy;
  return vec4(dot(p, WorldViewProj[0]), dot(p, WorldViewProj[1]), dot(p, WorldViewProj[2]), dot(p, WorldViewProj[3]));
}

vec4 SplatterVS() { return Transform(); }
vec4 FlareVS() { return Transform(); }
#endif

#ifdef PSHADER
uniform vec4 Alpha : register(c0);
uniform sampler2D BloodColor : register(s0);
uniform sampler2D BloodAlpha : register(s1);
uniform sampler2D FlareColor : register(s2);

vec4 SplatterPS() {
  float cover = clamp(texture(BloodAlpha, uv).a * Alpha.x, 0.0, 1.0);
  return vec4(mix(vec3(1.0), texture(BloodColor, uv).rgb, cover), 1.0);
}

vec4 FlarePS() { return vec4(texture(FlareColor, uv).rgb * Alpha.x, 1.0); }
#endif

technique Splatter
{
  pass
  {
    VertexShader = compile vs_3_0 SplatterVS();
    PixelShader = compile ps_3_0 SplatterPS();
  }
}

technique Flare
{
  pass
  {
    VertexShader = compile vs_3_0 FlareVS();
    PixelShader = compile ps_3_0 FlarePS();
  }
}
