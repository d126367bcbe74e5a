#pragma once
// QXIMusicTrack: one playable piece of music as a music type drives it:
// started, paused, finished (at once or in the track's own way), updated
// while it plays, and ducked. The state is the track's playback state.
// UI thread (whoever plays music updates it from one thread).

#include <cstdint>

class QXIMusicTrack {
 public:
  enum State : uint32_t { kNotStarted = 0, kPlaying = 1, kPaused = 2, kFinishing = 3, kFinished = 4 };

  virtual ~QXIMusicTrack() = default;
  // Advances playback; called regularly while the track plays.
  virtual void Update() = 0;
  // Starts, or resumes after Pause.
  virtual void Play() = 0;
  virtual void Pause() = 0;
  // Ends the track: at once when immediate, else in the track's own way
  // (fadeSeconds where it fades).
  virtual void Finish(bool immediate, float fadeSeconds) = 0;
  // Seconds.
  virtual float GetDuration() = 0;
  // The track kind's type id.
  virtual uint32_t GetTypeHash() const = 0;
  virtual bool IsPlayable() const { return true; }
  virtual uint32_t GetState() const { return m_state; }
  // Lowers the volume by attenuation (hundredths of a dB); Unduck restores it.
  virtual void Duck(uint16_t attenuation) { (void)attenuation; }
  virtual void Unduck() {}

 protected:
  uint32_t m_state = kNotStarted;
};
