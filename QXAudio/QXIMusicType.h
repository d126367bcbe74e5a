#pragma once
// QXIMusicType: what a music player asks of a music type: play its next
// track, update, pause, duck and finish it, and start over (Reset).
// UI thread.

#include <cstdint>

class QXIMusicType {
 public:
  enum State : uint32_t { kReady = 0, kPlaying = 1, kPaused = 2, kFinishing = 3, kFinished = 4 };

  virtual void Update() = 0;
  virtual void PlayNextTrack() = 0;
  virtual void Pause() = 0;
  virtual void Finish(bool immediate) = 0;
  virtual void Duck(uint16_t attenuation) { (void)attenuation; }
  virtual void Unduck() {}
  virtual void Reset() {}
  virtual ~QXIMusicType() = default;
  virtual const char* GetDebugName() const { return "N/A"; }

  uint32_t GetState() const { return m_state; }

 protected:
  uint32_t m_state = kReady;
};
