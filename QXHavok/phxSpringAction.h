#pragma once
// phxSpringAction: the wrapper of the kit's spring between a point of body A
// and a point of body B (phxBinaryAction). Its record (64 bytes): the
// 16-byte header, position A in A's space (4 x f32), position B in B's
// space (4 x f32), rest length (1.0), strength (1000.0), damping (0.1), then
// the bytes on compression and on extension (1 each by default) and two
// zero bytes. The 11 float words are in the stream's byte order; the two
// boolean bytes keep their places in either order.

#include "QXHavok/phxBinaryAction.h"

struct phxSpringActionCinfo : phxActionCinfo {
  float m_positionAinA[4] = {0, 0, 0, 0};
  float m_positionBinB[4] = {0, 0, 0, 0};
  float m_restLength = 1.0f;
  float m_strength = 1000.0f;
  float m_damping = 0.1f;
  uint8_t m_onCompression = 1;
  uint8_t m_onExtension = 1;
};

class phxSpringAction : public phxBinaryAction {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static constexpr uint32_t kCinfoSize = 64;
  phxSpringAction() = default;
  static NiObject* CreateObject() { return new phxSpringAction(); }

  uint32_t GetCinfoSize() const override { return kCinfoSize; }
  void CreateHavokObject(void* cinfo) override;

 protected:
  phxActionCinfo* NewCinfo() const override { return MakeScrapCinfo<phxSpringActionCinfo>(); }
  void FillCinfo(phxActionCinfo& info) const override;
  void ReadFields(NiStream& stream, phxActionCinfo& info, bool swapped) override;
  void WriteFields(NiStream& stream, const phxActionCinfo& info, bool swapped) const override;
  phxAction* NewWrapper() const override { return new phxSpringAction(); }
  void CopyRecord(const phxActionCinfo& from, phxActionCinfo& to) const override {
    CopyRecordAs<phxSpringActionCinfo>(from, to);
  }
  // Both positions (all four components) scale; the rest length does not.
  void ScaleRecord(phxActionCinfo& info, float scale) const override;
};

// Scales count floats by scale.
void phxScaleFloats(float* values, uint32_t count, float scale);
