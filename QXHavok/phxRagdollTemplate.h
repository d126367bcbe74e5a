#pragma once
// phxRagdollTemplate ("phxRagdollTemplate" in model files): extra data
// listing the parts of a ragdoll (phxRagdollTemplateData), each held by a
// reference. Block: the extra data's name, u32 count, count links.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiExtraData.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXHavok/phxRagdollTemplateData.h"

class phxRagdollTemplate : public NiExtraData {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  phxRagdollTemplate() : NiExtraData(NiFixedString("")) {}
  static NiObject* CreateObject() { return new phxRagdollTemplate(); }

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;

  uint32_t GetPartCount() const { return uint32_t(m_parts.size()); }
  phxRagdollTemplateData* GetPart(uint32_t index) const { return m_parts[index]; }
  void AddPart(phxRagdollTemplateData* part) { m_parts.emplace_back(part); }

 private:
  std::vector<NiPointer<phxRagdollTemplateData>> m_parts;
  uint32_t m_linkCount = 0;
};
