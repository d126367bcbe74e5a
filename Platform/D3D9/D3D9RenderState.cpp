/*
 * Fills the render and sampler state tables with their starting values, reads the
 * alpha-to-coverage switches back out of the render states, and maps Direct3D's sparse sampler
 * numbers to rows of the sampler table.
 */
#include "Platform/D3D9/D3D9RenderState.h"

#include <cstring>

D3D9RenderState::D3D9RenderState() {
  // The header gives this array no initializer, so states not set below, such as alpha test and
  // blending, start at 0, which is off.
  std::memset(m_renderStates, 0, sizeof(m_renderStates));
  // Direct3D 9's defaults for a device with a depth buffer.
  DWORD* rs = m_renderStates;
  rs[D3DRS_ZENABLE] = 1;
  rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
  rs[D3DRS_SHADEMODE] = 2;
  rs[D3DRS_ZWRITEENABLE] = 1;
  rs[D3DRS_LASTPIXEL] = 1;
  rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
  rs[D3DRS_CULLMODE] = D3DCULL_CCW;
  rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
  rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
  // Float states are stored as their bit pattern; a plain 1 here would read back as a tiny
  // denormal.
  rs[D3DRS_FOGEND] = kD3DFloatOne;
  rs[D3DRS_FOGDENSITY] = kD3DFloatOne;
  rs[D3DRS_STENCILFAIL] = rs[D3DRS_STENCILZFAIL] = rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
  rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_STENCILMASK] = rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFFu;
  rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
  rs[D3DRS_CLIPPING] = rs[D3DRS_LIGHTING] = rs[D3DRS_COLORVERTEX] = 1;
  rs[D3DRS_POINTSIZE] = kD3DFloatOne;
  rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
  rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
  rs[D3DRS_MULTISAMPLEANTIALIAS] = 1;
  rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFFu;
  rs[D3DRS_COLORWRITEENABLE] = rs[D3DRS_COLORWRITEENABLE1] = rs[D3DRS_COLORWRITEENABLE2] =
      rs[D3DRS_COLORWRITEENABLE3] = 0xF;
  rs[D3DRS_BLENDOP] = rs[D3DRS_BLENDOPALPHA] = 1;
  rs[D3DRS_CCW_STENCILFAIL] = rs[D3DRS_CCW_STENCILZFAIL] = rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
  rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
  rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFFu;
  rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
  rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
  for (DWORD* sampler : m_samplerStates) {
    // The loop variable is a pointer, so sizeof(sampler) would not give the row's size.
    std::memset(sampler, 0, sizeof(DWORD) * kD3DSamplerStateCount);
    sampler[D3DSAMP_ADDRESSU] = sampler[D3DSAMP_ADDRESSV] = sampler[D3DSAMP_ADDRESSW] = 1;
    // D3DSAMP_MIPFILTER stays 0 (D3DTEXF_NONE), so mipmapping starts off.
    sampler[D3DSAMP_MAGFILTER] = sampler[D3DSAMP_MINFILTER] = 1;
    sampler[D3DSAMP_MAXANISOTROPY] = 1;
  }
}

bool D3D9RenderState::IsAlphaToCoverageOn() const {
  // Either switch alone is enough; clearing one leaves the other in force.
  return m_renderStates[D3DRS_ADAPTIVETESS_Y] == kD3DFourCCAlphaToCoverage ||
         m_renderStates[D3DRS_POINTSIZE] == kD3DFourCCAlphaToMask;
}

int D3D9RenderState::SamplerIndex(DWORD sampler) {
  if (sampler < 16) return static_cast<int>(sampler);
  // 256 maps to 16 and 260 to 20, the table's last row.
  if (sampler >= D3DDMAPSAMPLER && sampler <= D3DVERTEXTEXTURESAMPLER0 + 3)
    return static_cast<int>(16 + sampler - D3DDMAPSAMPLER);
  return -1;
}
