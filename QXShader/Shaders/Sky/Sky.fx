// The sky shader's programs (QXSkyShader): one source for the twelve shader
// indices, chosen by their macros. The vertex colour's red, green and blue
// weigh the three blend colours (the dome's three sky colours; the sun's,
// the moons' or the stars' colour in the first, with their alpha), so the
// sun quads' red vertices take the sun's colour; textured pieces (TEX)
// multiply that by their texture; clouds (CLOUDS) take the vertex colour
// tinted by the blend colour, blended into a second
// texture (TEXLERP) or faded by the blend value (TEXFADE); HORIZFADE fades
// toward the horizon, MOONMASK writes the moons' alpha only, DITHER breaks
// up banding with the small noise map, OCCLUSION draws black.
//
// Registers. Vertex: WorldViewProj c0-c3 (columns of world x
// view-projection), World c4-c6, BlendColor c7-c9 (the sky colours, or the
// blend colour in c7), EyePosition c10 (camera-relative), TexCoordOff c11
// (the cloud layer's offset), VParams c12 (x: colour range). Pixel: PParams
// c0 (x: blend value, y: sky brightness). Samplers: BaseSampler s0,
// BlendSampler s1, NoiseGradSampler s2.

VARYING vec2 uv;
VARYING vec4 colour;
VARYING float height;

#ifdef VSHADER
in vec4 POSITION;
in vec4 COLOR0;
in vec4 TEXCOORD0;
uniform vec4 WorldViewProj[4] : register(c0);
uniform vec4 World[3] : register(c4);
uniform vec4 BlendColor[3] : register(c7);
uniform vec4 EyePosition : register(c10);
uniform vec4 TexCoordOff : register(c11);

vec4 VS() {
  vec4 p = vec4(POSITION.xyz, 1.0);
  uv = TEXCOORD0.xy;
#ifdef CLOUDS
  uv += TexCoordOff.xy;
  colour = COLOR0 * BlendColor[0];
#else
  colour = vec4(BlendColor[0].rgb * COLOR0.r + BlendColor[1].rgb * COLOR0.g + BlendColor[2].rgb * COLOR0.b,
                COLOR0.a * BlendColor[0].a);
#endif
  vec3 world = vec3(dot(World[0], p), dot(World[1], p), dot(World[2], p));
  vec3 fromEye = world - EyePosition.xyz;
  height = fromEye.z / max(length(fromEye), 0.0001);
  return vec4(dot(p, WorldViewProj[0]), dot(p, WorldViewProj[1]), dot(p, WorldViewProj[2]), dot(p, WorldViewProj[3]));
}
#endif

#ifdef PSHADER
uniform vec4 PParams : register(c0);
uniform sampler2D BaseSampler : register(s0);
uniform sampler2D BlendSampler : register(s1);
uniform sampler2D NoiseGradSampler : register(s2);

vec4 PS() {
#ifdef OCCLUSION
  return vec4(0.0, 0.0, 0.0, 1.0);
#else
  vec4 result = colour;
#ifdef TEX
  vec4 texel = texture(BaseSampler, uv);
#ifdef TEXLERP
  texel = mix(texel, texture(BlendSampler, uv), clamp(PParams.x, 0.0, 1.0));
#endif
  result *= texel;
#endif
#ifdef TEXFADE
  result.a *= clamp(PParams.x, 0.0, 1.0);
#endif
#ifdef HORIZFADE
  result.a *= clamp(height * 4.0, 0.0, 1.0);
#endif
  result.rgb *= 1.0 + PParams.y;
#ifdef DITHER
  result.rgb += (texture(NoiseGradSampler, gl_FragCoord.xy / 4.0).r - 0.5) / 255.0;
#endif
  return result;
#endif
}
#endif
