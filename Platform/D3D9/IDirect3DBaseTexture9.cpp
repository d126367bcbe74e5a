/*
 * Keeps each texture level in system memory and mirrors it to a GL texture when the device has a
 * context. Allocate lays out the levels and must run before the other calls. A lock hands out a
 * pointer into a level's bytes, and a writable unlock marks the level stale and uploads it at
 * once. GetGLTexture uploads whatever is still pending, so levels that were never locked reach GL
 * there. With no GL texture, the same calls work on the system copy alone.
 */
#include "Platform/D3D9/IDirect3DBaseTexture9.h"

#include "Platform/D3D9/D3D9Format.h"
#include "Platform/D3D9/D3D9GLContext.h"
#include "Platform/D3D9/IDirect3DDevice9.h"

#include <algorithm>

// Halves the largest side, rounding down, until it reaches 1. For 640 that is 320, 160, 80, 40,
// 20, 10, 5, 2, 1, so ten levels. The 1u in the maximum makes all-zero sizes give one level.
UINT IDirect3DBaseTexture9::FullChainLength(UINT width, UINT height, UINT depth) {
  UINT largest = std::max({width, height, depth, 1u});
  UINT levels = 1;
  while (largest > 1) {
    largest /= 2;
    ++levels;
  }
  return levels;
}

IDirect3DBaseTexture9::~IDirect3DBaseTexture9() {
  Device()->ForgetTexture(this);
  // The context is asked for again because the name can only be deleted through it.
  if (m_glTexture != 0 && Device()->GetGLContext() != nullptr) Device()->GetGLContext()->DeleteTexture(m_glTexture);
}

void IDirect3DBaseTexture9::Allocate(UINT width, UINT height, UINT depth, UINT levels, UINT faces, DWORD usage,
                                     D3DFORMAT format) {
  m_format = format;
  m_usage = usage;
  m_faces = faces;
  m_levels = levels == 0 ? FullChainLength(width, height, depth) : levels;
  m_levelData.resize(static_cast<size_t>(m_faces) * m_levels);
  for (UINT face = 0; face < m_faces; ++face) {
    for (UINT i = 0; i < m_levels; ++i) {
      // Levels are stored face by face, the index that GetLevel and LevelAt repeat; the three must
      // change together.
      Level& level = m_levelData[static_cast<size_t>(face) * m_levels + i];
      // Short sides stop at 1 while long ones keep halving: level 7 of a 256x64 texture is 2x1.
      level.width = std::max(width >> i, 1u);
      level.height = std::max(height >> i, 1u);
      level.depth = std::max(depth >> i, 1u);
      level.rowPitch = D3D9Format::RowPitch(format, level.width);
      level.slicePitch = level.rowPitch * D3D9Format::RowCount(format, level.height);
      level.bytes.assign(static_cast<size_t>(level.slicePitch) * level.depth, 0);
    }
  }
  D3D9GLContext* gl = Device()->GetGLContext();
  // Textures in other pools get no GL name here and live in system memory only.
  if (gl != nullptr && (GetPool() == D3DPOOL_MANAGED || GetPool() == D3DPOOL_DEFAULT))
    m_glTexture = gl->CreateTexture(GetType(), format, m_levels);
  // A render target's levels are GL's from the start: its (cleared) storage
  // is made now, and later draws are never overwritten by the system copy.
  if (m_glTexture != 0 && (usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL)) != 0) GetGLTexture();
}

const IDirect3DBaseTexture9::Level* IDirect3DBaseTexture9::GetLevel(UINT face, UINT level) const {
  if (face >= m_faces || level >= m_levels) return nullptr;
  return &m_levelData[static_cast<size_t>(face) * m_levels + level];
}

IDirect3DBaseTexture9::Level* IDirect3DBaseTexture9::LevelAt(UINT face, UINT level) {
  if (face >= m_faces || level >= m_levels) return nullptr;
  return &m_levelData[static_cast<size_t>(face) * m_levels + level];
}

HRESULT IDirect3DBaseTexture9::LockLevel(UINT face, UINT level, const D3DBOX* box, DWORD flags,
                                         D3DLOCKED_BOX* locked) {
  Level* data = LevelAt(face, level);
  // A level takes one lock at a time, even when the boxes would not overlap.
  if (data == nullptr || locked == nullptr || data->locked) return D3DERR_INVALIDCALL;
  UINT left = 0, top = 0, front = 0;
  if (box != nullptr) {
    // Right, Bottom and Back are exclusive, so they may equal the level's size, and an empty box
    // is refused.
    if (box->Left >= box->Right || box->Top >= box->Bottom || box->Front >= box->Back ||
        box->Right > data->width || box->Bottom > data->height || box->Back > data->depth)
      return D3DERR_INVALIDCALL;
    left = box->Left;
    top = box->Top;
    front = box->Front;
  }
  size_t offset = static_cast<size_t>(front) * data->slicePitch;
  if (D3D9Format::IsBlockCompressed(m_format)) {
    if (left % 4 != 0 || top % 4 != 0) return D3DERR_INVALIDCALL;
    // Pitches count rows of 4x4 blocks here, hence the division by 4. With 16-byte blocks, left 8
    // and top 4 give one rowPitch plus 2 * 16 bytes.
    offset += static_cast<size_t>(top / 4) * data->rowPitch + static_cast<size_t>(left / 4) * D3D9Format::Find(m_format)->blockBytes;
  } else {
    offset += static_cast<size_t>(top) * data->rowPitch + static_cast<size_t>(left) * (D3D9Format::Find(m_format)->bitsPerPixel / 8);
  }
  data->locked = true;
  // Remembered until the unlock, which has no flags argument and must know whether the lock was
  // read-only.
  data->lockFlags = flags;
  locked->RowPitch = static_cast<INT>(data->rowPitch);
  locked->SlicePitch = static_cast<INT>(data->slicePitch);
  locked->pBits = data->bytes.data() + offset;
  return D3D_OK;
}

HRESULT IDirect3DBaseTexture9::UnlockLevel(UINT face, UINT level) {
  Level* data = LevelAt(face, level);
  if (data == nullptr || !data->locked) return D3DERR_INVALIDCALL;
  data->locked = false;
  if ((data->lockFlags & D3DLOCK_READONLY) == 0) {
    data->uploaded = false;
    // The whole level is sent, even if only a box of it was locked.
    if (m_glTexture != 0) Upload(face, level);
  }
  return D3D_OK;
}

void IDirect3DBaseTexture9::Upload(UINT face, UINT level) {
  Level& data = *LevelAt(face, level);
  Device()->GetGLContext()->UploadLevel(m_glTexture, GetType(), face, level, m_format, data.width, data.height,
                                        data.depth, data.bytes.data(), data.rowPitch);
  data.uploaded = true;
}

unsigned IDirect3DBaseTexture9::GetGLTexture() {
  if (m_glTexture == 0) return 0;
  for (UINT face = 0; face < m_faces; ++face)
    for (UINT level = 0; level < m_levels; ++level)
      if (!LevelAt(face, level)->uploaded) Upload(face, level);
  return m_glTexture;
}
