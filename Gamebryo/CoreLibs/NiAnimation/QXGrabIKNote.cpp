/*
 * Extends the base note with an arm, a gain and a state, and fills them from a text key such as
 * "GrabIK R 0.75 Start". Clone, stream and comparison handle the base fields first and then these
 * three. Load and save must keep the same field order.
 */
#include "Gamebryo/CoreLibs/NiAnimation/QXGrabIKNote.h"

#include <cstring>

#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"

const NiRTTI QXGrabIKNote::ms_RTTI("QXGrabIKNote", &QXAnimNote::ms_RTTI);

namespace {
constexpr int kMemoryContextAnimation = 60;
}  // namespace

NiObject* QXGrabIKNote::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextAnimation, false, __FILE__, __LINE__);
  return new QXGrabIKNote;
}

NiObject* QXGrabIKNote::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXGrabIKNote;
  CopyMembers(clone, process);
  clone->m_uiArm = m_uiArm;
  clone->m_fGain = m_fGain;
  clone->m_uiState = m_uiState;
  return clone;
}

void QXGrabIKNote::LoadBinary(NiStream& stream) {
  QXAnimNote::LoadBinary(stream);
  stream.Read(m_uiArm);
  stream.Read(m_fGain);
  stream.Read(m_uiState);
}

void QXGrabIKNote::SaveBinary(NiStream& stream) {
  QXAnimNote::SaveBinary(stream);
  stream.Write(m_uiArm);
  stream.Write(m_fGain);
  stream.Write(m_uiState);
}

bool QXGrabIKNote::IsEqual(NiObject* other) {
  if (!QXAnimNote::IsEqual(other)) return false;
  auto* note = static_cast<QXGrabIKNote*>(other);
  return m_uiArm == note->m_uiArm && m_fGain == note->m_fGain && m_uiState == note->m_uiState;
}

void QXGrabIKNote::GetViewerStrings(NiViewerStringsArray* strings) {
  QXAnimNote::GetViewerStrings(strings);
  if (!strings) return;
  const char* arm = m_uiArm == ARM_LEFT ? "Left" : (m_uiArm == ARM_RIGHT ? "Right" : "");
  strings->push_back(NiGetViewerString("Arm", arm));
  strings->push_back(NiGetViewerString("Gain", m_fGain));
  strings->push_back(NiGetViewerString("State", StateName(m_uiState)));
}

bool QXGrabIKNote::FromTextKey(const NiTextKey& key) {
  // The base runs first, so the time is taken even when the text is refused below.
  bool result = QXAnimNote::FromTextKey(key);
  const char* text = key.GetText();
  // A key without text or with another prefix is no error: the note just keeps its other fields
  // and the base's answer stands.
  if (!text || std::strncmp(text, "GrabIK", 6) != 0) return result;
  // "GrabIK", a blank, the arm at 7, a blank at 8, the gain at 9, a blank at 13, the state at 14.
  if (!result || text[6] != ' ') return false;
  // Any other letter leaves the arm unchanged, and parsing goes on.
  if (text[7] == 'R' || text[7] == 'L') {
    m_uiArm = text[7] == 'R' ? ARM_RIGHT : ARM_LEFT;
    result = true;
  }
  // Testing position 7 for the end of the text first keeps the look at position 8 inside the
  // string.
  if (text[7] == '\0' || text[8] != ' ') return false;
  if (!ParseGain(text + 9, m_fGain)) result = false;
  // A successful ParseGain proves that positions 9 to 12 hold characters, so position 13 is at
  // worst the terminator. That is why result is tested before it is read. The state is optional:
  // without it the note keeps its old one.
  if (result && text[13] == ' ') ParseState(text + 14, m_uiState);
  return result;
}
