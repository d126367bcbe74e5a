/*
 * Streams a ragdoll's list of parts. Loading takes two passes: LoadBinary reads the link ids and
 * remembers their count, and LinkObject later turns them into counted part pointers.
 */
#include "QXHavok/phxRagdollTemplate.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI phxRagdollTemplate::ms_RTTI("phxRagdollTemplate", &NiExtraData::ms_RTTI);

void phxRagdollTemplate::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  m_parts.clear();
  uint32_t count = 0;
  stream.Read(count);
  // A link id takes four bytes, so with 40 bytes left a count of 11 is refused. Dividing the
  // remainder avoids the overflow that multiplying the count could cause.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    stream.RefuseBlock("the part count passes the end of the block.");
    return;
  }
  m_linkCount = count;
  for (uint32_t i = 0; i < count; ++i) stream.ReadLinkID();
}

void phxRagdollTemplate::LinkObject(NiStream& stream) {
  NiExtraData::LinkObject(stream);
  for (uint32_t i = 0; i < m_linkCount; ++i) {
    // An id that resolves to nothing or to another type is skipped, so the list can end up shorter
    // than the stored count.
    if (auto* part = stream.GetObjectFromLinkIDAs<phxRagdollTemplateData>()) m_parts.emplace_back(part);
  }
  m_linkCount = 0;
}

bool phxRagdollTemplate::RegisterStreamables(NiStream& stream) {
  if (!NiExtraData::RegisterStreamables(stream)) return false;
  for (const NiPointer<phxRagdollTemplateData>& part : m_parts) part->RegisterStreamables(stream);
  return true;
}

void phxRagdollTemplate::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.Write(uint32_t(m_parts.size()));
  for (const NiPointer<phxRagdollTemplateData>& part : m_parts) stream.SaveLinkID(part);
}
