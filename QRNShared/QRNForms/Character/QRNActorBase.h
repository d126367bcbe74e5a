#pragma once
// QRNActorBase: the base object of actors (the NPC form) as far as the
// dialogue tools need it: its own voice type and the list of voice types it
// can speak with. Set only by code until the actor forms read their records.

#include <cstdint>
#include <vector>

#include "QRNShared/QRNForms/Objects/QRNKeptBoundObject.h"

class VLTVoiceType;

class QRNActorBase : public QRNKeptBoundObject {
 public:
  explicit QRNActorBase(uint8_t formType) : QRNKeptBoundObject(formType) {}

  VLTVoiceType* GetVoiceType() const { return m_voiceType; }
  void SetVoiceType(VLTVoiceType* voiceType) { m_voiceType = voiceType; }

  // Appends the voice types this actor base speaks with that are not in the
  // list yet: its own voice type when set. The list does not own them.
  virtual void GetVoiceTypes(std::vector<VLTVoiceType*>& out) const;

 private:
  VLTVoiceType* m_voiceType = nullptr;
};
