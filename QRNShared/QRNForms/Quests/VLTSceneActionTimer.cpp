/*
 * Stores the waiting time of a timer action as a float carried through the record as its 32-bit
 * pattern, and adds that time to the action's description and comparison.
 */
#include "QRNShared/QRNForms/Quests/VLTSceneActionTimer.h"

#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QXCore/QXString.h"

bool VLTSceneActionTimer::Load(QRNFile* file) {
  if (!LoadBase(file)) return false;
  return ReadUpToClosingANAM(file, [&](uint32_t code) {
    uint32_t bits = 0;
    // LoadBase has already consumed everything up to ENAM, including the base part's own SNAM, so
    // the two cannot be confused. A failed read keeps the present seconds.
    if (code == kSNAM && file->GetChunkDataUInt32(&bits)) m_seconds = QRNRecordBuffer::BitsFloat(bits);
  });
}

void VLTSceneActionTimer::SaveData() const {
  SaveBase();
  QRNRecordBuffer::AddUInt32Chunk(kSNAM, QRNRecordBuffer::FloatBits(m_seconds), false);
  SaveClosingANAM();
}

void VLTSceneActionTimer::CopyFrom(const VLTSceneAction& other) {
  VLTSceneAction::CopyFrom(other);
  if (const auto* timer = dynamic_cast<const VLTSceneActionTimer*>(&other)) m_seconds = timer->m_seconds;
}

bool VLTSceneActionTimer::IsDifferent(const VLTSceneAction& other) const {
  const auto* timer = dynamic_cast<const VLTSceneActionTimer*>(&other);
  return timer == nullptr || VLTSceneAction::IsDifferent(other) || m_seconds != timer->m_seconds;
}

void VLTSceneActionTimer::GetDescription(QXString& text) const {
  // Index 3, name Wait and 2.5 seconds give "Action 3: Wait (2.500000 seconds)"; without a name
  // the colon goes too.
  text.Format("Action %d%s%s (%f seconds)", int(GetIndex()), GetName().empty() ? "" : ": ", GetName().c_str(), m_seconds);
}
