#pragma once
// QXLightingShaderDeclarations: the lighting shader's 34 vertex declarations,
// one stream each: 0-31 by 2 x attribute bits (Vc, Sk, Msn, Pt) + precision
// (0 full floats, 1 half floats), 32 the landscape's, 33 the eye's. Entries
// are (kit shader parameter, kit type) pairs; the Direct3D objects are made
// when the renderer has a device (at once, or on the first request).
// Render thread.

#include <cstdint>
#include <vector>

#include "QXShader/Shaders/QXKitDeclaration.h"

class IDirect3DVertexDeclaration9;

class QXLightingShaderDeclarations {
 public:
  static constexpr uint32_t kCount = 34;
  static constexpr int32_t kLandscape = 32;
  static constexpr int32_t kEye = 33;

  using Entry = QXKitDeclarationEntry;

  QXLightingShaderDeclarations();
  ~QXLightingShaderDeclarations();
  QXLightingShaderDeclarations(const QXLightingShaderDeclarations&) = delete;
  QXLightingShaderDeclarations& operator=(const QXLightingShaderDeclarations&) = delete;

  const std::vector<Entry>& GetEntries(uint32_t index) const;
  // The Direct3D declaration (not counted), or null without a device or index.
  IDirect3DVertexDeclaration9* GetDeclaration(uint32_t index);
  // Releases the Direct3D objects (made again on request).
  void ReleaseAll();
  // A one-stream Direct3D declaration of entries (owned by the caller), or
  // null without a device; entries of unknown parameters are left out.
  static IDirect3DVertexDeclaration9* CreateDeclaration(const std::vector<Entry>& entries);

 private:
  std::vector<Entry> m_akEntries[kCount];
  IDirect3DVertexDeclaration9* m_apDeclarations[kCount] = {};
};
