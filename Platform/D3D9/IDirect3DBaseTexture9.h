#pragma once
// What 2D, cube and volume textures share: their format, usage and mip
// chain, the texels of every level of every face in system memory, level
// locking, and the GL texture they are copied to.
//
// Textures of the managed and default pools get a GL texture when the
// device has a context; a level is copied to it when it is unlocked after a
// lock without D3DLOCK_READONLY (levels never locked are copied when the GL
// texture is first asked for). System-memory and scratch textures, and every
// texture of a device without a context, live in system memory only.

#include "Platform/D3D9/IDirect3DResource9.h"

#include <cstdint>
#include <vector>

class IDirect3DBaseTexture9 : public IDirect3DResource9 {
 public:
  DWORD GetLevelCount() const { return m_levels; }
  D3DFORMAT GetFormat() const { return m_format; }
  DWORD GetUsage() const { return m_usage; }
  // Faces: 6 for cube textures, else 1.
  UINT GetFaceCount() const { return m_faces; }

  // Size of one level of one face: texels, bytes per row (of blocks), bytes
  // per depth slice, and the data itself (tightly packed; the texture owns it).
  struct Level {
    UINT width = 0;
    UINT height = 0;
    UINT depth = 0;
    UINT rowPitch = 0;
    UINT slicePitch = 0;
    std::vector<uint8_t> bytes;
    bool locked = false;
    DWORD lockFlags = 0;
    bool uploaded = false;
  };
  // Null for a face or level out of range.
  const Level* GetLevel(UINT face, UINT level) const;

  // The GL texture name, copying any level not yet copied; 0 when the
  // texture lives in system memory only.
  unsigned GetGLTexture();

  // Mip levels of a full chain for a size (1 + log2 of the largest side).
  static UINT FullChainLength(UINT width, UINT height, UINT depth);

 protected:
  IDirect3DBaseTexture9(IDirect3DDevice9* device, D3DPOOL pool) : IDirect3DResource9(device, pool) {}
  ~IDirect3DBaseTexture9() override;

  // Allocates the levels (`levels` 0 for a full chain) and the GL texture.
  // The caller has checked the arguments.
  void Allocate(UINT width, UINT height, UINT depth, UINT levels, UINT faces, DWORD usage, D3DFORMAT format);
  // Locks a box of one level (null for the whole level). Block formats lock
  // whole 4 x 4 blocks: the box must start on a block edge.
  HRESULT LockLevel(UINT face, UINT level, const D3DBOX* box, DWORD flags, D3DLOCKED_BOX* locked);
  HRESULT UnlockLevel(UINT face, UINT level);
  Level* LevelAt(UINT face, UINT level);

 private:
  void Upload(UINT face, UINT level);

  D3DFORMAT m_format = D3DFMT_UNKNOWN;
  DWORD m_usage = 0;
  UINT m_levels = 0;
  UINT m_faces = 1;
  std::vector<Level> m_levelData;  // face-major: face * m_levels + level
  unsigned m_glTexture = 0;
};
