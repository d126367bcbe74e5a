#pragma once
// QXAnimNote: a timed record an animation carries for the game's inverse
// kinematics, parsed from a text key of the animation. The base holds the
// kind and the time; QXLookIKNote and QXGrabIKNote add their fields.
// QXAnimNotes: a list of notes, stored in model files like any block.
//
// Stream: a note writes u32 kind and f32 time, then its class's fields; the
// list writes u16 count and one link per note.

#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiAnimationKey.h"
#include "Platform/Gamebryo/NiObject.h"

class QXAnimNote : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  enum Kind : uint32_t { NONE = 0, GRAB_IK = 1, LOOK_IK = 2 };
  // Start/stop state of the IK notes.
  enum State : uint32_t { STATE_NONE = 0, STATE_START = 1, STATE_STOP = 2 };

  uint32_t GetKind() const { return m_uiKind; }
  float GetTime() const { return m_fTime; }
  void SetTime(float time) { m_fTime = time; }

  NiObject* CreateClone(NiCloningProcess& process) override;
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  // Takes the note's fields from a text key; the base takes the time and answers true.
  virtual bool FromTextKey(const NiTextKey& key);

 protected:
  explicit QXAnimNote(uint32_t kind) : m_uiKind(kind) {}
  void CopyMembers(QXAnimNote* clone, NiCloningProcess& process);

  // The gain: the four characters at text as a number. False when fewer
  // than four characters are left or they do not read as a number.
  static bool ParseGain(const char* text, float& gain);
  // State from "Start" or "Stop" at text (unchanged otherwise).
  static void ParseState(const char* text, uint32_t& state);
  static const char* StateName(uint32_t state);

  uint32_t m_uiKind;
  float m_fTime = 0.0f;
};

using QXAnimNotePtr = NiPointer<QXAnimNote>;

class QXAnimNotes : public NiObject {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXAnimNotes() = default;

  uint16_t GetCount() const { return static_cast<uint16_t>(m_kNotes.size()); }
  // The note at index, or null.
  QXAnimNote* GetAt(uint16_t index) const {
    return index < m_kNotes.size() ? static_cast<QXAnimNote*>(m_kNotes[index]) : nullptr;
  }
  // Appends note (counted); false when the list holds 65,535 notes.
  bool Add(QXAnimNote* note);

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 private:
  std::vector<QXAnimNotePtr> m_kNotes;
};

using QXAnimNotesPtr = NiPointer<QXAnimNotes>;
