#pragma once
// QXPackedAdditionalGeometryData: the kit's additional vertex data, packed
// for the device, with the index of the shader declaration that reads it.
// The process-wide shader declaration table (by declaration index) lives here
// too; the main library's shutdown releases it.

#include <cstdint>

#include "Platform/Gamebryo/NiAdditionalGeometryData.h"

class QXPackedAdditionalGeometryData : public NiAdditionalGeometryData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The model-stream create function: empty data with the packed flag set.
  static NiObject* CreateObject();

  QXPackedAdditionalGeometryData() { SetPacked(true); }
  ~QXPackedAdditionalGeometryData() override = default;

  uint16_t GetShaderDeclarationIndex() const { return m_uiShaderDeclarationIndex; }
  void SetShaderDeclarationIndex(uint16_t index) { m_uiShaderDeclarationIndex = index; }
  // A second stored value (kept, compared and cloned; nothing reads it).
  uint16_t GetSecondValue() const { return m_usSecondValue; }
  void SetSecondValue(uint16_t value) { m_usSecondValue = value; }

  // Shader declaration table (any thread). Set takes a reference on the
  // declaration and releases the one it replaces; Get answers null for an
  // empty or unknown index.
  static void SetShaderDeclaration(uint16_t index, NiRefObject* declaration);
  static NiRefObject* GetShaderDeclaration(uint16_t index);
  static uint32_t GetShaderDeclarationCount();
  // Releases every entry and empties the table (the main library's shutdown).
  static void ReleaseShaderDeclarations();

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  uint16_t m_uiShaderDeclarationIndex = 0;
  uint16_t m_usSecondValue = 0;
};

using QXPackedAdditionalGeometryDataPtr = NiPointer<QXPackedAdditionalGeometryData>;
