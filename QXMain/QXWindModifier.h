#pragma once
// QXWindModifier: a particle modifier that pushes particles with the engine's
// global wind, one vector shared by every wind modifier (set from the weather
// and the render window). It runs at order 4000.
#include "Platform/Gamebryo/NiPSysModifier.h"
#include "Platform/Gamebryo/NiPoint3.h"

// The scene's wind as the editor's previews set it: strength 0..1 (the
// global wind is (0, 100 x strength, 0) turned about Z by angle, radians).
void SetSceneWindVector(float strength, float angle);

class QXWindModifier : public NiPSysModifier {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXWindModifier();

  // Sets the global wind to 100 * speed * (-sin angle, cos angle, 0); angle in radians. Update thread only.
  static void SetWind(float speed, float angle);
  static const NiPoint3& GetWind();

  float GetStrength() const { return m_fStrength; }
  void SetStrength(float strength) { m_fStrength = strength; }

  // Every live particle gains wind * strength * (time - its last update), a negative span counting as 0.
  bool Update(float time, NiParticlesData* data) override;

  // Block: the modifier's, then the strength (float).
  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  float m_fStrength = 1.0f;
};
