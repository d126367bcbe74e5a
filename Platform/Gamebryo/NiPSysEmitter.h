#pragma once
// NiPSysEmitter: the modifier that creates particles. Emission is driven by
// an emitter controller, which calls EmitParticles; the emitter's own update
// does nothing. A new particle's direction comes from the declination (angle
// from +Z) and the planar angle (about Z), its speed, life span and radius
// from the base values plus a variation (value + variation * (r - 0.5), r in
// [0, 1]); the position from the derived class.
#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiPSysModifier.h"
#include "Platform/Gamebryo/NiPoint3.h"

class NiPSysEmitter : public NiPSysModifier {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }

  // Adds up to count particles to the system's data (fewer when it is full);
  // ages holds count ages in seconds (null: all 0). Every modifier of the
  // system then initialises each new particle. Returns the number added.
  uint16_t EmitParticles(float time, uint16_t count, const float* ages);

  bool Update(float time, NiParticlesData* data) override;

  // The kit's random source: a number in [0, 1] (rand() / RAND_MAX by
  // default). Tests replace the integer source to pin the values.
  using RandomFunction = int (*)();
  static void SetRandomFunction(RandomFunction function);
  static int GetRandomMax();
  static float UnitRandom();
  static int RandomInteger();

  float m_fSpeed = 0.0f;
  float m_fSpeedVar = 0.0f;
  float m_fDeclination = 0.0f;
  float m_fDeclinationVar = 0.0f;
  float m_fPlanarAngle = 0.0f;
  float m_fPlanarAngleVar = 0.0f;
  NiColorA m_kInitialColor;
  float m_fRadius = 1.0f;
  float m_fRadiusVar = 0.0f;
  float m_fLifeSpan = 1.0f;
  float m_fLifeSpanVar = 0.0f;

  // Block: the modifier's, then the eleven values above (floats, the colour as four floats).
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;

 protected:
  NiPSysEmitter() = default;
  void CopyMembers(NiPSysEmitter* clone, NiCloningProcess& process);

  // The new particle's position (in the system's particle space) and velocity.
  virtual void ComputeInitialPositionAndVelocity(NiPoint3& position, NiPoint3& velocity) = 0;
  // The velocity from the angles and the speed.
  NiPoint3 ComputeInitialVelocity();
};
using NiPSysEmitterPtr = NiPointer<NiPSysEmitter>;
