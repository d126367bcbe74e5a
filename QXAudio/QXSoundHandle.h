#pragma once
// The caller's handle of a sound it plays: the sound's ID and the last
// request made through it. A plain value owned by one caller, not
// synchronised. Every operation posts a message and returns at once; the
// queries read the state the audio thread published in its last pass. A
// handle without a sound (ID 0xFFFFFFFF) does nothing and answers false/0.

#include <cstdint>

class NiAVObject;
class QXISoundCategory;

class QXSoundHandle {
 public:
  enum LocalState : uint32_t { kStateNone = 0, kStatePlay = 1, kStateStop = 2, kStatePause = 3 };

  QXSoundHandle() = default;

  bool Play();
  bool Pause();
  bool Stop();
  // Posts the release and empties the handle.
  bool Release();
  // Mute, play, then a fade to 0 over the milliseconds.
  bool FadeInPlay(uint32_t milliseconds);
  // A fade to attenuation (hundredths of a dB) with no end action.
  bool FadeTo(uint16_t attenuation, uint32_t milliseconds);
  // A fade to 4000 that ends in the release; empties the handle.
  bool FadeOutAndRelease(uint32_t milliseconds);
  bool SetPosition(float x, float y, float z);
  // Position and follow; a null object does nothing.
  bool SetObjectToFollow(NiAVObject* object);
  bool Seek(uint32_t milliseconds);
  // Nothing for a null category.
  bool SetCategory(QXISoundCategory* category, uint32_t fadeMilliseconds);

  bool IsPlaying() const;
  bool IsValid() const;
  uint32_t GetDuration() const;         // milliseconds
  uint32_t GetPlaybackPosition() const;  // milliseconds

  uint32_t GetSoundID() const { return m_soundID; }
  bool HasSound() const { return m_soundID != kNoSound; }
  uint32_t GetLocalState() const { return m_localState; }
  // When set, IsPlaying answers from the local state.
  void SetStateAssumed(bool assumed) { m_stateAssumed = assumed ? 1 : 0; }
  // The build operations: no sound, no local state, nothing assumed.
  void Clear();
  void Assign(uint32_t soundID);

 private:
  static constexpr uint32_t kNoSound = 0xFFFFFFFF;

  // The published state of the sound; false without one.
  bool ReadState(uint32_t& duration, uint8_t& playing, uint32_t& position) const;

  uint32_t m_soundID = kNoSound;
  uint8_t m_stateAssumed = 0;
  uint32_t m_localState = kStateNone;
};
