/*
 * Turns a head-aiming animation note into its gain and state, from a text key or from a stream.
 * The base note handles its own fields first in each method, and this class then adds the gain and
 * the state, in that order for both reading and writing. A clone is a separate note with the same
 * values.
 */
#include "Gamebryo/CoreLibs/NiAnimation/QXLookIKNote.h"

#include <cstring>

#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"

const NiRTTI QXLookIKNote::ms_RTTI("QXLookIKNote", &QXAnimNote::ms_RTTI);

namespace {
constexpr int kMemoryContextAnimation = 60;
}  // namespace

NiObject* QXLookIKNote::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextAnimation, false, __FILE__, __LINE__);
  return new QXLookIKNote;
}

NiObject* QXLookIKNote::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXLookIKNote;
  CopyMembers(clone, process);
  clone->m_fGain = m_fGain;
  clone->m_uiState = m_uiState;
  return clone;
}

void QXLookIKNote::LoadBinary(NiStream& stream) {
  QXAnimNote::LoadBinary(stream);
  stream.Read(m_fGain);
  stream.Read(m_uiState);
}

void QXLookIKNote::SaveBinary(NiStream& stream) {
  QXAnimNote::SaveBinary(stream);
  stream.Write(m_fGain);
  stream.Write(m_uiState);
}

bool QXLookIKNote::IsEqual(NiObject* other) {
  if (!QXAnimNote::IsEqual(other)) return false;
  auto* note = static_cast<QXLookIKNote*>(other);
  return m_fGain == note->m_fGain && m_uiState == note->m_uiState;
}

void QXLookIKNote::GetViewerStrings(NiViewerStringsArray* strings) {
  QXAnimNote::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiGetViewerString("Gain", m_fGain));
  strings->push_back(NiGetViewerString("State", StateName(m_uiState)));
}

// Parses by fixed columns. In "LookIK 0.50 Start" the gain fills 7 to 10, so a longer gain such as
// "10.50" would push the blank off column 11. The state is read only after a valid gain; with no
// blank at 11 it keeps its earlier value and the result stays true.
bool QXLookIKNote::FromTextKey(const NiTextKey& key) {
  bool result = QXAnimNote::FromTextKey(key);
  const char* text = key.GetText();
  if (!text || std::strncmp(text, "LookIK", 6) != 0) return result;
  // "LookIK" is followed by a blank, the gain at 7, a blank at 11 and the state at 12.
  if (!result || text[6] != ' ') return false;
  if (!ParseGain(text + 7, m_fGain)) result = false;
  if (result && text[11] == ' ') ParseState(text + 12, m_uiState);
  return result;
}
