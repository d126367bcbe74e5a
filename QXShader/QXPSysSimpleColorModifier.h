#pragma once
// QXPSysSimpleColorModifier: colours particles over their life with three
// colours (birth, middle, death) and fades their alpha in and out. On mesh
// particles each mesh's material alpha follows its particle; the first update
// after attaching to such a system gives every mesh's shader properties
// materials of their own, so one particle's alpha leaves the others alone.
// Block: the modifier's, then fade in, fade out, colour 1 end, colour 2
// start, colour 2 end, colour 3 start (fractions of life) and the three
// colours (r, g, b, a each).
#include "Platform/Gamebryo/NiColor.h"
#include "Platform/Gamebryo/NiPSysModifier.h"

class QXPSysSimpleColorModifier : public NiPSysModifier {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  static NiObject* CreateObject();

  QXPSysSimpleColorModifier() = default;

  bool Update(float time, NiParticlesData* data) override;
  // Marks the mesh set-up pending when the system's data is mesh particle data.
  void SetSystemPointer(NiParticleSystem* target) override;

  struct Fractions {
    float m_fFadeIn = 0.0f;
    float m_fFadeOut = 0.0f;
    float m_fColor1End = 0.0f;
    float m_fColor2Start = 0.0f;
    float m_fColor2End = 0.0f;
    float m_fColor3Start = 0.0f;
  };
  const Fractions& GetFractions() const { return m_kFractions; }
  void SetFractions(const Fractions& fractions) { m_kFractions = fractions; }
  const NiColorA& GetColor(int which) const { return m_akColors[which]; }
  void SetColor(int which, const NiColorA& color) { m_akColors[which] = color; }
  bool IsMeshSetupPending() const { return m_bMeshSetupPending; }

  // The colour and alpha at a fraction t of a particle's life.
  NiColorA ComputeColor(float t) const;

  void LoadBinary(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;

 private:
  void SetUpMeshes();

  NiColorA m_akColors[3];
  Fractions m_kFractions;
  bool m_bMeshSetupPending = false;
};
