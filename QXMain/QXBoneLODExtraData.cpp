/*
 * Holds pairs of distance and bone name and streams them as a count followed by the pairs. The
 * table keeps names as QXFixedString but the stream takes NiFixedString, so registering and saving
 * each convert from the same text.
 */
#include "QXMain/QXBoneLODExtraData.h"

#include "Platform/Gamebryo/NiStream.h"

const NiRTTI QXBoneLODExtraData::ms_RTTI("QXBoneLODExtraData", &NiExtraData::ms_RTTI);

const NiFixedString& QXBoneLODExtraData::GetDefaultName() {
  static const NiFixedString name("QXBoneLOD");
  return name;
}

NiObject* QXBoneLODExtraData::CreateObject() {
  auto* data = new QXBoneLODExtraData;
  data->SetName(NiFixedString());
  return data;
}

// An index past the end is ignored, so SetEntryCount has to make room first. A null name is stored
// as the empty string.
void QXBoneLODExtraData::SetEntry(uint32_t index, uint32_t distance, const char* boneName) {
  if (index >= m_kEntries.GetSize()) return;
  m_kEntries[index].m_uiDistance = distance;
  m_kEntries[index].m_kBoneName = boneName ? boneName : "";
}

void QXBoneLODExtraData::LoadBinary(NiStream& stream) {
  NiExtraData::LoadBinary(stream);
  uint32_t count = 0;
  // A failed read or a count of 0 leaves the table as it was.
  if (!stream.Read(count)) return;
  // Each entry takes 8 bytes in the block: a count past what is left is corrupt.
  if (count == 0) return;
  // With 40 bytes left, a count of 6 is refused before anything is allocated. Dividing the
  // remainder, not multiplying the count, keeps a huge count from overflowing.
  if (count > stream.GetRemainingBlockBytes() / 8 || !m_kEntries.SetSize(count)) {
    stream.MarkReadFailed();
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    NiFixedString name;
    if (!stream.Read(m_kEntries[i].m_uiDistance) || !stream.LoadFixedString(name)) {
      // Drops the half-read entry and those after it: a failure at index 2 leaves the two complete
      // ones.
      m_kEntries.SetSize(i);
      return;
    }
    m_kEntries[i].m_kBoneName = name.c_str() ? name.c_str() : "";
  }
}

bool QXBoneLODExtraData::RegisterStreamables(NiStream& stream) {
  if (!NiExtraData::RegisterStreamables(stream)) return false;
  for (uint32_t i = 0; i < m_kEntries.GetSize(); ++i) {
    // The temporary suffices because equal text interns to the same string, which SaveBinary
    // builds again.
    stream.RegisterFixedString(NiFixedString(m_kEntries[i].m_kBoneName.c_str()));
  }
  return true;
}

void QXBoneLODExtraData::SaveBinary(NiStream& stream) {
  NiExtraData::SaveBinary(stream);
  stream.Write(m_kEntries.GetSize());
  for (uint32_t i = 0; i < m_kEntries.GetSize(); ++i) {
    stream.Write(m_kEntries[i].m_uiDistance);
    stream.SaveFixedString(NiFixedString(m_kEntries[i].m_kBoneName.c_str()));
  }
}

void QXBoneLODExtraData::GetViewerStrings(NiViewerStringsArray* strings) {
  NiExtraData::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back("--- QXBoneLODExtraData ---");
  strings->push_back(NiGetViewerString(" BoneLOD COUNT", m_kEntries.GetSize()));
  for (uint32_t i = 0; i < m_kEntries.GetSize(); ++i) {
    strings->push_back(NiGetViewerString(" BoneLODIndex", i));
    strings->push_back(NiGetViewerString(" Distance", m_kEntries[i].m_uiDistance));
    const char* name = m_kEntries[i].m_kBoneName.c_str();
    strings->push_back(name ? NiGetViewerString(" BoneName", name) : std::string(" BoneName = NULL"));
  }
}
