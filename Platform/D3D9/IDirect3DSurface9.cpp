/*
 * Describes surfaces of every kind but gives memory of its own only to offscreen plain ones, which
 * are the only ones LockRect accepts. A lock returns a pointer straight into m_bytes, and m_locked
 * allows one lock at a time until UnlockRect.
 */
#include "Platform/D3D9/IDirect3DSurface9.h"

#include "Platform/D3D9/D3D9Format.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/D3D9/IDirect3DBaseTexture9.h"
#include "Platform/D3D9/IDirect3DTexture9.h"

IDirect3DSurface9::IDirect3DSurface9(IDirect3DDevice9* device, D3DPOOL pool, Kind kind, D3DFORMAT format, UINT width,
                                     UINT height)
    : IDirect3DResource9(device, pool), m_kind(kind), m_format(format), m_width(width), m_height(height) {
  if (kind == Kind::kOffscreenPlain) {
    m_rowPitch = D3D9Format::RowPitch(format, width);
    m_bytes.assign(static_cast<size_t>(m_rowPitch) * D3D9Format::RowCount(format, height), 0);
  }
}

IDirect3DSurface9::~IDirect3DSurface9() {
  // Device() is still valid here, as the base destructor releases it only after this body.
  Device()->ForgetSurface(this);
  if (m_baseTexture != nullptr) m_baseTexture->Release();
}

HRESULT IDirect3DSurface9::GetDesc(D3DSURFACE_DESC* pDesc) {
  if (pDesc == nullptr) return D3DERR_INVALIDCALL;
  *pDesc = D3DSURFACE_DESC{m_format, D3DRTYPE_SURFACE, m_usage, GetPool(), m_multiSample, 0, m_width, m_height};
  return D3D_OK;
}

HRESULT IDirect3DSurface9::LockRect(D3DLOCKED_RECT* pLockedRect, const RECT* pRect, DWORD) {
  if (pLockedRect == nullptr || m_kind != Kind::kOffscreenPlain || m_locked) return D3DERR_INVALIDCALL;
  size_t offset = 0;
  if (pRect != nullptr) {
    // The right and bottom edges are exclusive, and empty rectangles are refused. Ruling out
    // negative edges first keeps the casts to size_t below from wrapping.
    if (pRect->left < 0 || pRect->top < 0 || pRect->right > static_cast<LONG>(m_width) ||
        pRect->bottom > static_cast<LONG>(m_height) || pRect->left >= pRect->right || pRect->top >= pRect->bottom)
      return D3DERR_INVALIDCALL;
    // With a row pitch of 256 for 64 texels, a texel takes 4 bytes, so left 3 and top 2 give 2 *
    // 256 + 3 * 4 = 524.
    offset = static_cast<size_t>(pRect->top) * m_rowPitch +
             static_cast<size_t>(pRect->left) * (D3D9Format::RowPitch(m_format, m_width) / m_width);
  }
  pLockedRect->Pitch = static_cast<INT>(m_rowPitch);
  pLockedRect->pBits = m_bytes.data() + offset;
  m_locked = true;
  return D3D_OK;
}

HRESULT IDirect3DSurface9::UnlockRect() {
  if (!m_locked) return D3DERR_INVALIDCALL;
  m_locked = false;
  return D3D_OK;
}
