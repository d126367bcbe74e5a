/*
 * Gives each particle a colour and an alpha from its age as a fraction of its life span, and on
 * mesh particles copies that alpha into the mesh's material. Attaching to a system decides whether
 * mesh set-up is needed, and the next update that has a colour array carries it out before any
 * material is written. ComputeColor works out the colour and the alpha separately: the colour
 * fractions steer r, g and b, while the fade fractions alone decide the alpha.
 */
#include "QXShader/QXPSysSimpleColorModifier.h"

#include "Platform/Gamebryo/NiMeshPSysData.h"
#include "Platform/Gamebryo/NiPSysMeshUpdateModifier.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiViewerStrings.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXAssert.h"
#include "QXShader/QXShaderUtil.h"

namespace {
constexpr int kMemoryContextShaders = 58;

// Linear and not clamped: g of 0 gives the first colour, 1 the second. ComputeColor calls it only
// with t between the two fractions, which keeps g in that range.
NiColorA Blend(const NiColorA& from, const NiColorA& to, float g) {
  return NiColorA(from.r + (to.r - from.r) * g, from.g + (to.g - from.g) * g, from.b + (to.b - from.b) * g,
                  from.a + (to.a - from.a) * g);
}

void ColorString(NiViewerStringsArray* strings, const char* name, const NiColorA& color) {
  strings->push_back(NiFormatViewerString("%s = (%g, %g, %g, %g)", name, color.r, color.g, color.b, color.a));
}
}  // namespace

const NiRTTI QXPSysSimpleColorModifier::ms_RTTI("QXPSysSimpleColorModifier", &NiPSysModifier::ms_RTTI);

NiObject* QXPSysSimpleColorModifier::CreateObject() {
  MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
  return new QXPSysSimpleColorModifier;
}

NiColorA QXPSysSimpleColorModifier::ComputeColor(float t) const {
  const Fractions& f = m_kFractions;
  const NiColorA& c1 = m_akColors[0];
  const NiColorA& c2 = m_akColors[1];
  const NiColorA& c3 = m_akColors[2];
  const float o = f.m_fColor2Start - f.m_fColor1End;
  const float p = f.m_fColor3Start - f.m_fColor2End;
  NiColorA result = c2;
  // With colour 1 end 0.2 and colour 2 start 0.4, t of 0.1 gives colour 1 and t of 0.3 an even mix
  // of colours 1 and 2. Equal fractions skip this branch, which avoids dividing by zero and means
  // colour 1 is not shown at all. If the fractions are reversed, t below the start is also below
  // the end, so the blend is not reached.
  if (o != 0.0f && t < f.m_fColor2Start) {
    result = t < f.m_fColor1End ? c1 : Blend(c1, c2, (t - f.m_fColor1End) / o);
  } else if (p != 0.0f && t > f.m_fColor2End) {
    result = t > f.m_fColor3Start ? c3 : Blend(c2, c3, (t - f.m_fColor2End) / p);
  }
  // Every branch below sets the alpha, so the one blended above is discarded. Fade out is tested
  // first and wins where the two fades overlap; a fraction of 0 switches its fade off. With fade
  // out 0.8, t of 0.9 gives an alpha halfway between those of colours 2 and 3.
  if (f.m_fFadeOut != 0.0f && t > f.m_fFadeOut) {
    result.a = c2.a + (c3.a - c2.a) * (t - f.m_fFadeOut) / (1.0f - f.m_fFadeOut);
  } else if (f.m_fFadeIn != 0.0f && t < f.m_fFadeIn) {
    result.a = c1.a + (c2.a - c1.a) * t / f.m_fFadeIn;
  } else {
    result.a = c2.a;
  }
  return result;
}

bool QXPSysSimpleColorModifier::Update(float, NiParticlesData* data) {
  NiColorA* colors = data ? data->GetParticleColors() : nullptr;
  // Without a colour array there is nothing to write, and a pending mesh set-up stays pending for
  // a later update.
  if (colors == nullptr) return true;
  // Has to happen before the material writes below: meshes still sharing a material would all end
  // up with the alpha written last.
  if (m_bMeshSetupPending) {
    SetUpMeshes();
    m_bMeshSetupPending = false;
  }
  const NiParticleInfo* info = data->GetParticleInfo();
  for (uint16_t i = 0; i < data->GetNumParticles(); ++i) {
    // A particle without a life span counts as at its end.
    const float t = info[i].m_fLifeSpan > 0.0f ? info[i].m_fAge / info[i].m_fLifeSpan : 1.0f;
    colors[i] = ComputeColor(t);
  }
  // A second pass, as it reads the alphas the loop above has just stored.
  if (auto* meshes = NiDynamicCast<NiMeshPSysData>(data)) {
    for (uint16_t i = 0; i < meshes->GetNumParticles(); ++i) {
      QXShaderUtil::SetMaterialFloatRecursive(meshes->GetParticleMesh(i), colors[i].a, false);
    }
  }
  return true;
}

void QXPSysSimpleColorModifier::SetSystemPointer(NiParticleSystem* target) {
  NiPSysModifier::SetSystemPointer(target);
  // Recomputed on each attach, so a null target or a system without mesh data clears an earlier
  // request. The data is looked at only here; mesh data given to the system later does not start a
  // set-up by itself.
  m_bMeshSetupPending = target != nullptr && NiDynamicCast<NiMeshPSysData>(target->GetModelData()) != nullptr;
}

void QXPSysSimpleColorModifier::SetUpMeshes() {
  NiParticleSystem* system = GetSystemPointer();
  NiGeometryData* modelData = system ? system->GetModelData() : nullptr;
  if (modelData == nullptr) {
    QX_REPORT("Particle systems should always have geometry data");
    return;
  }
  auto* meshes = NiDynamicCast<NiMeshPSysData>(modelData);
  if (meshes == nullptr) return;
  // Meshes can be held in three places: the pools, the system's mesh update modifiers and the
  // particles themselves. Each is visited, since a mesh left out could still share its material
  // with another.
  for (uint32_t pool = 0; pool < meshes->GetPoolCount(); ++pool) {
    for (const NiAVObjectPtr& mesh : meshes->GetPool(pool)) QXShaderUtil::MakeMaterialsUniqueRecursive(mesh);
  }
  for (uint32_t i = 0; i < system->GetModifierCount(); ++i) {
    auto* update = NiDynamicCast<NiPSysMeshUpdateModifier>(system->GetModifierAt(i));
    if (update == nullptr) continue;
    for (uint32_t m = 0; m < update->GetMeshCount(); ++m) QXShaderUtil::MakeMaterialsUniqueRecursive(update->GetMeshAt(m));
  }
  for (uint16_t i = 0; i < meshes->GetNumParticles(); ++i) {
    QXShaderUtil::MakeMaterialsUniqueRecursive(meshes->GetParticleMesh(i));
  }
}

void QXPSysSimpleColorModifier::LoadBinary(NiStream& stream) {
  NiPSysModifier::LoadBinary(stream);
  // The fields are read one by one in the order SaveBinary writes them; changing one side alone
  // would shift every later value in the stream.
  stream.Read(m_kFractions.m_fFadeIn);
  stream.Read(m_kFractions.m_fFadeOut);
  stream.Read(m_kFractions.m_fColor1End);
  stream.Read(m_kFractions.m_fColor2Start);
  stream.Read(m_kFractions.m_fColor2End);
  stream.Read(m_kFractions.m_fColor3Start);
  for (NiColorA& color : m_akColors) stream.Read(color);
}

void QXPSysSimpleColorModifier::SaveBinary(NiStream& stream) {
  NiPSysModifier::SaveBinary(stream);
  stream.Write(m_kFractions.m_fFadeIn);
  stream.Write(m_kFractions.m_fFadeOut);
  stream.Write(m_kFractions.m_fColor1End);
  stream.Write(m_kFractions.m_fColor2Start);
  stream.Write(m_kFractions.m_fColor2End);
  stream.Write(m_kFractions.m_fColor3Start);
  for (const NiColorA& color : m_akColors) stream.Write(color);
}

bool QXPSysSimpleColorModifier::IsEqual(NiObject* other) {
  if (!NiPSysModifier::IsEqual(other)) return false;
  auto* color = static_cast<QXPSysSimpleColorModifier*>(other);
  // The pending flag is left out: it is run-time state and is not streamed either.
  const Fractions& a = m_kFractions;
  const Fractions& b = color->m_kFractions;
  return a.m_fFadeIn == b.m_fFadeIn && a.m_fFadeOut == b.m_fFadeOut && a.m_fColor1End == b.m_fColor1End &&
         a.m_fColor2Start == b.m_fColor2Start && a.m_fColor2End == b.m_fColor2End &&
         a.m_fColor3Start == b.m_fColor3Start && m_akColors[0] == color->m_akColors[0] &&
         m_akColors[1] == color->m_akColors[1] && m_akColors[2] == color->m_akColors[2];
}

void QXPSysSimpleColorModifier::GetViewerStrings(NiViewerStringsArray* strings) {
  NiPSysModifier::GetViewerStrings(strings);
  if (!strings) return;
  strings->push_back(NiFormatViewerString("--- %s ---", ms_RTTI.GetName()));
  const Fractions& f = m_kFractions;
  // Fractions are shown as percentages, so 0.25 appears as 25.
  strings->push_back(NiFormatViewerString("%s = %g", "Color 1 End Pct", f.m_fColor1End * 100.0f));
  strings->push_back(NiFormatViewerString("%s = %g", "Color 2 Start Pct", f.m_fColor2Start * 100.0f));
  strings->push_back(NiFormatViewerString("%s = %g", "Color 2 End Pct", f.m_fColor2End * 100.0f));
  strings->push_back(NiFormatViewerString("%s = %g", "Color 3 Start Pct", f.m_fColor3Start * 100.0f));
  strings->push_back(NiFormatViewerString("%s = %g", "Fade In Pct", f.m_fFadeIn * 100.0f));
  strings->push_back(NiFormatViewerString("%s = %g", "Fade Out Pct", f.m_fFadeOut * 100.0f));
  ColorString(strings, "Color 1", m_akColors[0]);
  ColorString(strings, "Color 2", m_akColors[1]);
  ColorString(strings, "Color 3", m_akColors[2]);
}

NiObject* QXPSysSimpleColorModifier::CreateClone(NiCloningProcess& process) {
  QXPSysSimpleColorModifier* clone = nullptr;
  {
    MemoryContextTracker tracker(kMemoryContextShaders, false, __FILE__, __LINE__);
    clone = new QXPSysSimpleColorModifier;
  }
  // The pending flag is not among the members copied below; SetSystemPointer decides it for the
  // clone according to the system it is attached to.
  CopyMembers(clone, process);
  for (int i = 0; i < 3; ++i) clone->m_akColors[i] = m_akColors[i];
  clone->m_kFractions = m_kFractions;
  return clone;
}
