/*
 * Streams, clones and compares the common part of an animation note and the list that holds such
 * notes, and offers text helpers to the derived notes. Derived classes call the method here first
 * and then handle their own fields, which puts kind and time ahead of them in the stream. The list
 * is loaded in two steps: LoadBinary makes one empty slot per link and LinkObject fills the slots.
 * It holds its notes through counted pointers, so one note can sit in several lists.
 */
#include "Gamebryo/CoreLibs/NiAnimation/QXAnimNote.h"

#include <cstdlib>
#include <cstring>

#include "Platform/Gamebryo/NiStream.h"
#include "QXCore/Memory/MemoryContextTracker.h"

const NiRTTI QXAnimNote::ms_RTTI("QXAnimNote", &NiObject::ms_RTTI);
const NiRTTI QXAnimNotes::ms_RTTI("QXAnimNotes", &NiObject::ms_RTTI);

namespace {
constexpr int kMemoryContextAnimation = 60;
}  // namespace

NiObject* QXAnimNote::CreateClone(NiCloningProcess& process) {
  auto* clone = new QXAnimNote(m_uiKind);
  CopyMembers(clone, process);
  return clone;
}

void QXAnimNote::CopyMembers(QXAnimNote* clone, NiCloningProcess& process) {
  NiObject::CopyMembers(clone, process);
  clone->m_uiKind = m_uiKind;
  clone->m_fTime = m_fTime;
}

void QXAnimNote::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  stream.Read(m_uiKind);
  stream.Read(m_fTime);
}

void QXAnimNote::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.Write(m_uiKind);
  stream.Write(m_fTime);
}

bool QXAnimNote::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* note = static_cast<QXAnimNote*>(other);
  return m_uiKind == note->m_uiKind && m_fTime == note->m_fTime;
}

void QXAnimNote::GetViewerStrings(NiViewerStringsArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiGetViewerString("时间", m_fTime));
  if (m_uiKind == GRAB_IK) strings->push_back(NiGetViewerString("类型", "GrabIK"));
  strings->push_back(NiGetViewerString("类型", "AnimNote"));
}

bool QXAnimNote::FromTextKey(const NiTextKey& key) {
  m_fTime = key.GetTime();
  return true;
}

bool QXAnimNote::ParseGain(const char* text, float& gain) {
  // The fifth character stays zero and ends the string, so strtof sees just the four copied
  // characters even when more text follows.
  char digits[5] = {};
  for (int i = 0; i < 4; ++i) {
    // Stopping at the terminator keeps the loop from reading past the end of a shorter text.
    if (text[i] == '\0') return false;
    digits[i] = text[i];
  }
  // strtof also gives 0 for text that is no number, so a zero needs a second look: "0.00" is
  // accepted, while "abcd" is refused and gain keeps its old value.
  float value = std::strtof(digits, nullptr);
  // A zero counts as read only when the characters spell one.
  if (value == 0.0f && !std::strchr(digits, '0') && !std::strchr(digits, '-')) return false;
  gain = value;
  return true;
}

void QXAnimNote::ParseState(const char* text, uint32_t& state) {
  // This is a case-sensitive prefix test, so text after the word does not matter.
  if (std::strncmp(text, "Start", 5) == 0) {
    state = STATE_START;
  } else if (std::strncmp(text, "Stop", 4) == 0) {
    state = STATE_STOP;
  }
}

const char* QXAnimNote::StateName(uint32_t state) {
  switch (state) {
    case STATE_START: return "Start";
    case STATE_STOP: return "Stop";
    default: return "None";
  }
}

// --- QXAnimNotes --------------------------------------------------------------

NiObject* QXAnimNotes::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextAnimation, false, __FILE__, __LINE__);
  return new QXAnimNotes;
}

bool QXAnimNotes::Add(QXAnimNote* note) {
  // The count is stored in 16 bits, and a list of 65,536 notes would be written as 0. On false the
  // note has not been taken.
  if (m_kNotes.size() >= 0xFFFF) return false;
  m_kNotes.emplace_back(note);
  return true;
}

void QXAnimNotes::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  uint16_t count = 0;
  stream.Read(count);
  // A link takes 4 bytes, so a count the rest of the block cannot hold is refused before the list
  // is touched.
  if (count > stream.GetRemainingBlockBytes() / 4) {
    stream.MarkReadFailed();
    return;
  }
  m_kNotes.assign(count, QXAnimNotePtr());
  for (uint16_t i = 0; i < count; ++i) stream.ReadLinkID();
}

void QXAnimNotes::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  for (QXAnimNotePtr& note : m_kNotes) note = stream.GetObjectFromLinkIDAs<QXAnimNote>();
}

bool QXAnimNotes::RegisterStreamables(NiStream& stream) {
  if (!NiObject::RegisterStreamables(stream)) return false;
  // A note another list registered already stays registered; the rest still need it.
  for (QXAnimNotePtr& note : m_kNotes) {
    if (note) note->RegisterStreamables(stream);
  }
  return true;
}

void QXAnimNotes::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  // The cast loses nothing, since Add stops at 65,535 and a loaded count is 16 bits wide. Null
  // slots are written too, so the links match the count.
  stream.Write(static_cast<uint16_t>(m_kNotes.size()));
  for (const QXAnimNotePtr& note : m_kNotes) stream.SaveLinkID(note);
}

bool QXAnimNotes::IsEqual(NiObject* other) { return NiObject::IsEqual(other); }

void QXAnimNotes::GetViewerStrings(NiViewerStringsArray* strings) { NiObject::GetViewerStrings(strings); }
