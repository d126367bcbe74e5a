#pragma once
// QXDistantTreeShaderProperty: the shader property of distant-tree geometry
// (shader-table entry 4), made by the distant-tree LOD code. Its one pass
// (pass type 7) draws with the distant-tree shader; the water views' modes
// 26 and 27 take the base's utility pass instead, and its extra pass draws
// the trees into depth. Render thread once attached.

#include <cstdint>

#include "Platform/Gamebryo/NiTexture.h"
#include "QXShader/QXShaderProperty.h"

class QXDistantTreeShaderProperty : public QXShaderProperty {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  QXDistantTreeShaderProperty();
  ~QXDistantTreeShaderProperty() override;

  // Kit operations.
  NiObject* CreateClone(NiCloningProcess& process) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

  // Shader property operations.
  // Null for another solo fade node and the shadow-map modes 12-17; the
  // utility pass for modes 26 and 27; otherwise the one distant-tree pass,
  // made once and never rebuilt.
  QXRenderPass** GetRenderPasses(NiGeometry* geometry, int32_t renderMode, QXShaderAccumulator* accumulator) override;
  // The depth pass (0x4A80002F), made on the first call and kept.
  QXRenderPass* GetExtraPass(NiGeometry* geometry) override;
  // The visitor's answer for the texture (1, go on, without one).
  int32_t ForEachTexture(ForEachVisitor& visitor) override {
    return m_spTexture != nullptr ? visitor.Visit(m_spTexture) : 1;
  }
  int32_t GetShaderTableIndex() const override { return 4; }
  NiTexture* GetBaseTexture() const override { return m_spTexture; }

  // The property's texture (counted; null at construction).
  NiTexture* GetTexture() const { return m_spTexture; }
  void SetTexture(NiTexture* texture) { m_spTexture = texture; }
  uint32_t GetReservedValue() const { return m_uiReserved; }

 private:
  uint32_t m_uiReserved = 75;
  NiTexturePtr m_spTexture;
  QXRenderPass* m_pExtraPass = nullptr;
  bool m_bExtraPassMade = false;
};

using QXDistantTreeShaderPropertyPtr = NiPointer<QXDistantTreeShaderProperty>;
