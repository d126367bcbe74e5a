// The distant-tree shader's programs (QXDistantTreeShader): index 0 the
// trees' colour, index 1 (RENDER_DEPTH) their alpha-tested depth.
//
// Trees draw instanced. Stream 0 is the billboard (positions and texture
// coordinates); stream 1 one record of two FLOAT16_4 per tree:
//   TEXCOORD1: x, y, z of the tree in the geometry's model space, scale;
//   TEXCOORD2: the tree type's rectangle in the atlas: u, v of its corner, its width and height.
// Every tree samples the worldspace's one tree atlas.
//
// Registers. Vertex: WorldViewProj c0-c3, FogParam c4, FogNearColor c5,
// FogFarColor c6, DiffuseDir c7 (towards the sun). Pixel: DiffuseColor c0,
// AmbientColor c1. Sampler: Diffuse s0.

VARYING vec2 uv;
VARYING float sunFacing;
VARYING float fogAmount;
VARYING vec3 fogColour;
VARYING vec2 depthV;

#ifdef VSHADER
in vec4 POSITION;
in vec4 TEXCOORD0;
in vec4 TEXCOORD1;
in vec4 TEXCOORD2;
uniform vec4 WorldViewProj[4] : register(c0);
uniform vec4 FogParam : register(c4);
uniform vec4 FogNearColor : register(c5);
uniform vec4 DiffuseDir : register(c7);

vec4 VS() {
  vec4 p = vec4(POSITION.xyz * TEXCOORD1.w + TEXCOORD1.xyz, 1.0);
  vec4 clip = vec4(dot(p, WorldViewProj[0]), dot(p, WorldViewProj[1]), dot(p, WorldViewProj[2]), dot(p, WorldViewProj[3]));
  uv = TEXCOORD2.xy + TEXCOORD0.xy * TEXCOORD2.zw;
  // A billboard has no normal of its own: the crown is lit as far as the sun stands above it.
  sunFacing = max(DiffuseDir.z, 0.0);
  fogAmount = clamp(clip.w * FogParam.y - FogParam.x, 0.0, 1.0);
  fogAmount = pow(fogAmount, max(FogParam.z, 0.0001)) * FogParam.w;
  fogColour = FogNearColor.rgb;
  depthV = clip.zw;
  return clip;
}
#endif

#ifdef PSHADER
uniform vec4 DiffuseColor : register(c0);
uniform vec4 AmbientColor : register(c1);
uniform sampler2D Diffuse : register(s0);

vec4 PS() {
  vec4 texel = texture(Diffuse, uv);
#ifdef RENDER_DEPTH
  float depth = depthV.x / max(depthV.y, 0.0001);
  return vec4(depth, depth, depth, texel.a);
#else
  vec3 colour = texel.rgb * (AmbientColor.rgb + DiffuseColor.rgb * sunFacing);
  colour = mix(colour, fogColour, fogAmount);
  return vec4(colour, texel.a);
#endif
}
#endif
