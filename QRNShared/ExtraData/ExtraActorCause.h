#pragma once
// ExtraActorCause (extra type 93): a counted actor-cause object (null at
// construction); the count is dropped through ActorCauseRecord::Release. Two
// extras never count as different.

#include "QRNShared/AI/ActorCause.h"
#include "QRNShared/ExtraData/ExtraDataTypes.h"
#include "QRNShared/ExtraData/QXExtraData.h"

class ExtraActorCause : public QXExtraData {
 public:
  static constexpr uint8_t kExtraType = kExtraActorCause;
  ExtraActorCause() : QXExtraData(kExtraActorCause) {}
  ~ExtraActorCause() override { SetCause(nullptr); }
  ActorCauseRecord* GetCause() const { return m_cause; }
  // Counts the new object, then releases the old one.
  void SetCause(ActorCauseRecord* cause) {
    if (cause == m_cause) return;
    if (cause != nullptr) cause->AddRef();
    if (m_cause != nullptr) m_cause->Release();
    m_cause = cause;
  }

 private:
  ActorCauseRecord* m_cause = nullptr;
};
