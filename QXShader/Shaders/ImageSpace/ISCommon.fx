// The full-screen pass every image-space shader draws: positions are given in
// screen coordinates; "GeometryOffset" moves the texture coordinates by half a
// texel of the output so that texels land on pixels. A file that needs its own
// vertex entry defines OWN_VS before including this one.
#ifdef VSHADER
in vec4 POSITION;
in vec4 TEXCOORD0;
VARYING vec2 uv;
uniform vec4 GeometryOffset : register(c0);
vec2 BaseUV() { return TEXCOORD0.xy + GeometryOffset.xy; }
vec4 ScreenPosition() { return vec4(POSITION.xy, 0.5, 1.0); }
#ifndef OWN_VS
vec4 ISVS() { uv = BaseUV(); return ScreenPosition(); }
#endif
#endif
#ifdef PSHADER
VARYING vec2 uv;
const vec3 LUMINANCE = vec3(0.2125, 0.7154, 0.0721);
#endif
