#pragma once
// The XAudio2 back end's listener: the base fields plus the positional
// calculation's listener record, in its coordinates (x, z, y). Audio thread.

#include "QXAudio/QXAudioListener.h"

#include "Platform/XAudio2/X3DAudio.h"

class QXXAudio2Listener : public QXAudioListener {
 public:
  void ClearRecordPosition() override { m_record.Position = X3DAUDIO_VECTOR(); }
  void SetPosition(const NiPoint3& position) override;
  void SetOrientation(const NiPoint3& front, const NiPoint3& up) override;
  void SetVelocity(const NiPoint3& velocity);

  const X3DAUDIO_LISTENER& GetRecord() const { return m_record; }

 private:
  X3DAUDIO_LISTENER m_record;
};

// Engine coordinates (z up) to the calculation's (y up) and back.
inline X3DAUDIO_VECTOR ToX3DAudio(const NiPoint3& point) { return {point.x, point.z, point.y}; }
inline NiPoint3 FromX3DAudio(const X3DAUDIO_VECTOR& vector) { return NiPoint3(vector.x, vector.z, vector.y); }
