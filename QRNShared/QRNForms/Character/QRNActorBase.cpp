#include "QRNShared/QRNForms/Character/QRNActorBase.h"

#include <algorithm>

void QRNActorBase::GetVoiceTypes(std::vector<VLTVoiceType*>& out) const {
  if (m_voiceType != nullptr && std::find(out.begin(), out.end(), m_voiceType) == out.end()) {
    out.push_back(m_voiceType);
  }
}
