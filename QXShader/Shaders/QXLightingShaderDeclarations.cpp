/*
 * Builds 34 lists of vertex elements in the constructor and turns each into a Direct3D declaration
 * kept for reuse. The list index is also the lookup key, so code that picks a declaration by
 * attribute bits and precision must use the constructor's formula. GetDeclaration fills empty
 * slots; ReleaseAll empties them but leaves the lists, so a released declaration can be built
 * again.
 */
#include "QXShader/Shaders/QXLightingShaderDeclarations.h"

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/IDirect3DVertexDeclaration9.h"

namespace {

constexpr uint8_t kFloat1 = 0, kFloat2 = 1, kFloat3 = 2, kFloat4 = 3, kColor = 4, kHalf2 = 15, kHalf4 = 16;

}  // namespace

QXLightingShaderDeclarations::QXLightingShaderDeclarations() {
  for (uint32_t attributes = 0; attributes < 16; ++attributes) {
    for (uint32_t precision = 0; precision < 2; ++precision) {
      // Direct3D 9 has no three-component half type, so half-precision positions take four
      // components.
      const uint8_t position = precision == 0 ? kFloat3 : kHalf4;
      const uint8_t vector = precision == 0 ? kFloat4 : kHalf4;
      // Attributes 5 (bits 1 and 4) at precision 1 give slot 2 x 5 + 1 = 11, holding parameters 0,
      // 4 and 5; bit 4 leaves out 3, 14 and 13.
      std::vector<Entry>& entries = m_akEntries[2 * attributes + precision];
      entries.push_back({0, position});
      if (attributes & 2) {
        entries.push_back({1, vector});
        entries.push_back({2, kColor});
      }
      if (attributes & 1) entries.push_back({4, vector});
      entries.push_back({5, precision == 0 ? kFloat2 : kHalf2});
      if ((attributes & 4) == 0) {
        if (attributes & 8) {
          entries.push_back({3, vector});
          entries.push_back({14, vector});
        } else {
          entries.push_back({3, position});
          entries.push_back({14, position});
          entries.push_back({13, position});
        }
      }
    }
  }
  m_akEntries[kLandscape] = {{0, kHalf4}, {3, kHalf4}, {4, kColor}, {5, kHalf2},
                             {13, kHalf4}, {14, kHalf4}, {64, kColor}, {65, kColor}};
  m_akEntries[kEye] = {{0, kFloat3}, {1, kFloat4}, {2, kColor}, {5, kFloat2},
                       {3, kFloat3}, {14, kFloat3}, {13, kFloat3}, {64, kFloat1}};
  for (uint32_t i = 0; i < kCount; ++i) GetDeclaration(i);
}

QXLightingShaderDeclarations::~QXLightingShaderDeclarations() { ReleaseAll(); }

const std::vector<QXLightingShaderDeclarations::Entry>& QXLightingShaderDeclarations::GetEntries(uint32_t index) const {
  static const std::vector<Entry> s_none;
  return index < kCount ? m_akEntries[index] : s_none;
}

IDirect3DVertexDeclaration9* QXLightingShaderDeclarations::GetDeclaration(uint32_t index) {
  if (index >= kCount) return nullptr;
  if (m_apDeclarations[index] != nullptr) return m_apDeclarations[index];
  // A null result leaves the slot empty, so the next request tries again.
  m_apDeclarations[index] = CreateKitDeclaration(m_akEntries[index]);
  return m_apDeclarations[index];
}

void QXLightingShaderDeclarations::ReleaseAll() {
  for (IDirect3DVertexDeclaration9*& declaration : m_apDeclarations) {
    if (declaration != nullptr) declaration->Release();
    declaration = nullptr;
  }
}

IDirect3DVertexDeclaration9* QXLightingShaderDeclarations::CreateDeclaration(const std::vector<Entry>& entries) {
  return CreateKitDeclaration(entries);
}
