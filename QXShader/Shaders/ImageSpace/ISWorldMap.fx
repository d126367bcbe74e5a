// The world map: the image, hazed by the linear depth from "Depth"
// ("CameraParams": -1e8, near, far - near, far * near); NO_SKY leaves the sky alone.
#include "ISCommon.fx"
#ifdef PSHADER
uniform sampler2D Image : register(s0);
uniform sampler2D Depth : register(s1);
uniform vec4 CameraParams : register(c0);
uniform vec4 DepthParams : register(c1);
uniform vec4 TexelSize : register(c2);
uniform vec4 InvViewProj[4] : register(c3);
uniform vec4 PrevViewProj[4] : register(c7);
vec4 ISPS() {
  vec4 c = texture(Image, uv);
  float z = texture(Depth, uv).r;
  float linear = CameraParams.w / max(CameraParams.y + CameraParams.z - z * CameraParams.z, 0.0001);
  float haze = clamp(linear / max(CameraParams.y + CameraParams.z, 1.0), 0.0, 1.0) * DepthParams.x;
#ifdef NO_SKY
  if (z >= 1.0) haze = 0.0;
#endif
  vec4 unused = (InvViewProj[0] + PrevViewProj[0]) * 0.0 + vec4(TexelSize.xy, 0.0, 0.0) * 0.0;
  return vec4(mix(c.rgb, vec3(0.5), haze), 1.0) + unused;
}
#endif
technique ISWorldMap
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
technique ISWorldMapNoSkyBlur
{
  pass
  {
    VertexShader = compile vs_3_0 ISVS();
    PixelShader = compile ps_3_0 ISPS();
  }
}
