#pragma once
// QXShaderPropertyLightData: the lights that reach one geometry, owned by the
// geometry's shader property and kept in step with the lights' own geometry
// lists (QXLight). A refresh (BeginRefresh ... EndRefresh) confirms the lights
// that still reach the geometry and drops the static ones that do not. The
// pass builders ask it for a pass's ordered lights: the sun first, then the
// shadow lights the geometry was drawn into, then the others. Changed only
// under the shadow scene node's locks by its update; read by the thread that
// builds passes.

#include <cstdint>

#include "QXCore/QXTArray.h"

class NiGeometry;
class QXLight;
class QXShaderProperty;
class ShadowSceneNode;

class QXShaderPropertyLightData {
 public:
  // Shadow-accumulation bits 0-13 are valid; slots 0-9 name shadow slots.
  static constexpr uint32_t kMaxAccumBit = 13;
  static constexpr uint32_t kShadowSlotCount = 10;

  QXShaderPropertyLightData() = default;
  QXShaderPropertyLightData(const QXShaderPropertyLightData&) = delete;
  QXShaderPropertyLightData& operator=(const QXShaderPropertyLightData&) = delete;

  // Starts a refresh: the insertion position (fence) goes to 0.
  void BeginRefresh() { m_iFence = 0; }
  // During a refresh a listed light moves to the fence and a new one is
  // inserted there (the fence advances); outside one a new light is appended.
  // The light's index in the list.
  uint32_t AddLight(QXLight* light);
  // Outside a refresh only: removes light (marking the data changed).
  void RemoveLight(QXLight* light);
  // Ends a refresh: the static lights not confirmed lose geometry from their
  // lists and leave this list; dynamic ones stay.
  void EndRefresh(NiGeometry* geometry);
  // Every light loses geometry (whose property must own this data) and the list is emptied.
  void DetachGeometry(NiGeometry* geometry);
  // Removes geometry's node from light's geometry list.
  static void RemoveGeometryFromLight(QXLight* light, NiGeometry* geometry);

  // Distinct point and spot shadow lights of the flagged shadow slots that property accepts.
  int32_t CountShadowLights(QXShaderProperty* property) const;
  // Lights visible (state not 255) whose NiLight is not hidden.
  int32_t CountEnabledLights() const;
  // Fills out (room for max entries) with a pass's lights, the directional
  // light first; shadowLightCount gets the shadow lights taken from the
  // slots; useSunShadow stays true only when the sun's shadow light was met
  // in an examined slot. The number of entries (at least 1 when max > 0).
  uint32_t GetPassLights(QXLight** out, uint32_t max, int32_t& shadowLightCount, ShadowSceneNode* node,
                         QXShaderProperty* property, bool useShadowSlots, bool& useSunShadow, bool forceSlots,
                         uint32_t forceMask) const;

  uint32_t GetLightCount() const { return m_kLights.GetSize(); }
  QXLight* GetLightAt(uint32_t index) const { return index < m_kLights.GetSize() ? m_kLights[index] : nullptr; }
  bool HasLight(QXLight* light) const { return m_kLights.Contains(light); }
  int32_t GetFence() const { return m_iFence; }
  uint32_t GetShadowAccumFlags() const { return m_uiShadowAccumFlags; }
  void SetShadowAccumFlags(uint32_t flags) { m_uiShadowAccumFlags = flags; }
  bool IsChanged() const { return m_bChanged; }
  void SetChanged(bool changed) { m_bChanged = changed; }

 private:
  QXTArray<QXLight*> m_kLights;
  int32_t m_iFence = -1;
  uint32_t m_uiShadowAccumFlags = 0;
  bool m_bChanged = false;
};
