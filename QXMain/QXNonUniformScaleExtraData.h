#pragma once
// QXNonUniformScaleExtraData: a separate scale per axis for a node
// (default name "QXNUScale").

#include "Platform/Gamebryo/NiExtraData.h"
#include "Platform/Gamebryo/NiPoint3.h"

class QXNonUniformScaleExtraData : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // A new object for the stream (its name comes from the block).
  static NiObject* CreateObject();
  // "QXNUScale".
  static const NiFixedString& GetDefaultName();

  QXNonUniformScaleExtraData() : NiExtraData(GetDefaultName()) {}

  const NiPoint3& GetScale() const { return m_kScale; }
  void SetScale(const NiPoint3& scale) { m_kScale = scale; }

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 private:
  NiPoint3 m_kScale{1.0f, 1.0f, 1.0f};
};
