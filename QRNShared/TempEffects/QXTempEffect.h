#pragma once
// QXTempEffect: the base of the short-lived scene effects (decals and their
// kin) that the decal manager keeps until they report that they are done.
// Counted through the scene-graph kit's reference count. An effect is built
// by Initialize, which may run on the model loader's thread, and placed in
// the scene by Attach on the UI thread; Update ages it each frame.

#include <cstdint>

#include "Platform/Gamebryo/NiPointer.h"
#include "Platform/Gamebryo/NiRTTI.h"
#include "Platform/Gamebryo/NiRefObject.h"

class QXTempEffect : public NiRefObject {
 public:
  // lifetime in seconds; owner: the creator's value, not used here.
  QXTempEffect(float lifetime, uint32_t owner);
  ~QXTempEffect() override;

  // The run-time type record (no base): every effect kind derives its own from it.
  static const NiRTTI ms_RTTI;
  virtual const NiRTTI* GetRTTI() const { return &ms_RTTI; }

  // Builds what the effect shows and marks it initialised (the base builds nothing).
  virtual void Initialize();
  // Places the built effect in the scene (nothing in the base). UI thread.
  virtual void Attach();
  // Ages the effect by seconds; true while its age has not passed its lifetime.
  virtual bool Update(float seconds);

  float GetLifetime() const { return m_lifetime; }
  uint32_t GetOwner() const { return m_owner; }
  float GetAge() const { return m_age; }
  bool IsInitialized() const { return m_initialized; }
  // Unique among the effects made: taken from a counter that starts at 1 and never hands out 0xFFFFFFFF.
  uint32_t GetID() const { return m_id; }

  // The table of live effects by identifier, permanent ones apart. Track
  // holds a count on the effect until Release drops it; Find answers null
  // for an identifier not tracked in that half. Any thread.
  static void Track(QXTempEffect* effect, bool permanent);
  static QXTempEffect* Find(uint32_t id, bool permanent);
  // True when the effect was tracked there (and is now dropped).
  static bool Release(uint32_t id, bool permanent);
  // Takes the effect tracked under id out of that half and hands it to out
  // (dropping what out held); true when it was there. Without one, out and
  // the table stay as they were.
  static bool Take(uint32_t id, bool permanent, NiPointer<QXTempEffect>& out);
  // Drops every tracked effect of both halves: the program's shutdown does
  // this before its static objects go.
  static void ReleaseAll();
  static uint32_t GetTrackedCount(bool permanent);

 protected:
  void SetInitialized(bool initialized) { m_initialized = initialized; }
  void SetAge(float age) { m_age = age; }
  void SetLifetime(float lifetime) { m_lifetime = lifetime; }

 private:
  float m_lifetime;
  uint32_t m_owner;
  float m_age = 0.0f;
  bool m_initialized = false;
  uint32_t m_id;
};
