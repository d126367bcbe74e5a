/*
 * Keeps the list of lights that touch one geometry and turns it, together with the scene node's
 * directional and shadow lights, into the light array of a render pass. While m_iFence is 0 or
 * more a refresh is open: lights before the fence are confirmed, those from it onward are left
 * over from earlier. AddLight moves lights in front of the fence, and EndRefresh then drops the
 * leftovers and closes the refresh. The counting methods and GetPassLights only read this state,
 * with m_uiShadowAccumFlags telling which shadow slots apply.
 */
#include "QXShader/QXShaderPropertyLightData.h"

#include "Platform/Gamebryo/NiGeometry.h"
#include "QXCore/QXAssert.h"
#include "QXShader/QXLight.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/QXShadowDirectionalLight.h"
#include "QXShader/QXShadowLight.h"
#include "QXShader/ShadowSceneNode.h"

#define QX_LIGHT_DATA_FILE "QXShader\\QXShaderPropertyLightData"

namespace {

// Shader flag 52 ("cloud LOD") lights the geometry with the node's secondary directional light.
constexpr uint32_t kCloudLODFlag = 52;

// A light without a kit light counts as hidden, so the null pointer is never asked for its cull
// state.
bool IsLightHidden(const QXLight* light) {
  const NiLight* kitLight = light->GetLight();
  return kitLight == nullptr || kitLight->GetAppCulled();
}

// With no property there is nothing to refuse the light, so it is accepted.
bool Accepts(const QXShaderProperty* property, QXLight* light) {
  return property == nullptr || property->AcceptsLight(light);
}

}  // namespace

uint32_t QXShaderPropertyLightData::AddLight(QXLight* light) {
  const uint32_t found = m_kLights.IndexOf(light);
  if (m_iFence < 0) {
    if (found != QXTArrayBase::kInvalidIndex) return found;
    m_bChanged = true;
    return m_kLights.Add(light);
  }
  const uint32_t fence = static_cast<uint32_t>(m_iFence);
  if (found != QXTArrayBase::kInvalidIndex) {
    // Already confirmed in this refresh: it keeps its place.
    if (found < fence) return found;
    // A leftover light is taken out and put back at the fence. With the list A, B, C and fence 1,
    // adding C gives A, C, B, fence 2 and index 1. The removal is at or after the fence, so the
    // fence stays a valid insert position.
    m_kLights.RemoveRange(found, 1);
  } else {
    m_bChanged = true;
  }
  m_kLights.InsertAt(fence, light);
  ++m_iFence;
  return fence;
}

void QXShaderPropertyLightData::RemoveLight(QXLight* light) {
  // During a refresh the call does nothing; a light that is not confirmed again is left to
  // EndRefresh.
  if (m_iFence >= 0) return;
  const uint32_t found = m_kLights.IndexOf(light);
  if (found == QXTArrayBase::kInvalidIndex) return;
  m_kLights.RemoveRange(found, 1);
  m_bChanged = true;
  QX_ASSERT_FILE(QX_LIGHT_DATA_FILE, !m_kLights.Contains(light), "apSSLight hasn't been removed");
}

void QXShaderPropertyLightData::EndRefresh(NiGeometry* geometry) {
  m_bChanged = m_iFence >= 0;
  if (m_iFence >= 0) {
    const uint32_t fence = static_cast<uint32_t>(m_iFence);
    // Walks backwards so that a removal doesn't shift the entries still to be checked. Dynamic
    // lights stay even when unconfirmed; the others are also told to forget the geometry.
    for (uint32_t i = m_kLights.GetSize(); i > fence; --i) {
      QXLight* light = m_kLights[i - 1];
      if (light->IsDynamic()) continue;
      RemoveGeometryFromLight(light, geometry);
      m_kLights.RemoveRange(i - 1, 1);
    }
  }
  m_iFence = -1;
}

void QXShaderPropertyLightData::DetachGeometry(NiGeometry* geometry) {
  auto* property = geometry != nullptr ? NiDynamicCast<QXShaderProperty>(geometry->GetShaderProperty()) : nullptr;
  // The geometry's property must point at this very object, otherwise the list would be cleared
  // for the wrong geometry.
  if (property == nullptr || property->GetLightData() != this) {
    QX_REPORT("We're trying to remove a geometry that doesn't belong to us.");
    return;
  }
  for (QXLight* light : m_kLights) RemoveGeometryFromLight(light, geometry);
  m_kLights.Clear(false);
  m_iFence = -1;
}

void QXShaderPropertyLightData::RemoveGeometryFromLight(QXLight* light, NiGeometry* geometry) {
  if (light != nullptr) light->RemoveGeometryNode(geometry);
}

int32_t QXShaderPropertyLightData::CountShadowLights(QXShaderProperty* property) const {
  ShadowSceneNode* node = QXShaderManager::GetShadowSceneNode(0);
  if (node == nullptr) return 0;
  // One entry per slot is enough, since a slot adds at most one light. A light that holds several
  // slots is counted once.
  QXLight* counted[kShadowSlotCount] = {};
  int32_t count = 0;
  for (uint32_t slot = 0; slot < kShadowSlotCount; ++slot) {
    if ((m_uiShadowAccumFlags & (1u << slot)) == 0) continue;
    QXLight* light = node->GetShadowSlotLight(slot);
    if (light == nullptr || !light->IsShadowLight()) continue;
    auto* shadow = static_cast<QXShadowLight*>(light);
    if (!shadow->IsDualParabolic() && !shadow->IsFrustumLight() && !shadow->IsParabolicLight()) continue;
    if (!Accepts(property, light)) continue;
    bool seen = false;
    for (int32_t i = 0; i < count; ++i) seen = seen || counted[i] == light;
    if (!seen) counted[count++] = light;
  }
  return count;
}

int32_t QXShaderPropertyLightData::CountEnabledLights() const {
  int32_t count = 0;
  for (QXLight* light : m_kLights) {
    // The same test GetPassLights applies to the geometry's own lights.
    if (light->GetVisibilityState() != QXLight::kCulled && !IsLightHidden(light)) ++count;
  }
  return count;
}

uint32_t QXShaderPropertyLightData::GetPassLights(QXLight** out, uint32_t max, int32_t& shadowLightCount,
                                                  ShadowSceneNode* node, QXShaderProperty* property,
                                                  bool useShadowSlots, bool& useSunShadow, bool forceSlots,
                                                  uint32_t forceMask) const {
  shadowLightCount = 0;
  if (out == nullptr || max == 0 || node == nullptr) return 0;
  // The directional light comes first.
  QXShadowDirectionalLight* sunShadow = node->GetSunShadowLight();
  // useSunShadow picks the sun on entry, but flag 52 overrides either choice.
  QXLight* directional = useSunShadow ? static_cast<QXLight*>(sunShadow) : node->GetSunLight();
  if (property != nullptr && property->GetFlag(kCloudLODFlag)) directional = node->GetSecondaryDirectionalLight();
  uint32_t count = 0;
  if (directional == nullptr) {
    // A pass list never carries a null light: the list starts with the next one.
    QX_REPORT("One directional light (sunlight) is assumed by the lighting property.");
  } else {
    out[count++] = directional;
  }
  uint32_t splits = 0;
  if (useSunShadow) {
    if (sunShadow == nullptr) {
      QX_REPORT("Missing shadow directional light");
    } else {
      splits = sunShadow->GetShadowMapCount();
    }
  }
  // The shadow lights whose maps the geometry was drawn into.
  if (useShadowSlots) {
    bool sunMet = false;
    QXLight* previous = nullptr;
    // The range grows with the sun's shadow maps: 3 maps give slots 0 to 10, none gives 0 to 7. A
    // forced slot skips the accumulation test; slot < 32 keeps the shift within the mask's width.
    for (uint32_t slot = 0; slot <= splits + 7 && count < max; ++slot) {
      if (!(forceSlots && slot < 32 && (forceMask & (1u << slot)) != 0)) {
        if (slot > kMaxAccumBit) {
          QX_ASSERT_FILE(QX_LIGHT_DATA_FILE, false, "Shadows : invalid shadow accum flag");
          continue;
        }
        if ((m_uiShadowAccumFlags & (1u << slot)) == 0) continue;
      }
      if (slot >= kShadowSlotCount) continue;
      QXLight* light = node->GetShadowSlotLight(slot);
      if (light == nullptr) continue;
      // The directional light already leads the array, so its slot only proves that the geometry
      // is in its shadow map.
      if (light == directional) {
        sunMet = true;
        continue;
      }
      // Comparing with the last light written keeps one that fills neighbouring slots from being
      // added again.
      if (light == previous || !Accepts(property, light)) continue;
      out[count++] = light;
      ++shadowLightCount;
      previous = light;
    }
    // On return the flag stays true only if the directional light's slot was met. With max 1 the
    // directional light fills the array, the loop never runs and the flag becomes false.
    useSunShadow = useSunShadow && sunMet;
  }
  // Then the geometry's own lights, in list order.
  for (QXLight* light : m_kLights) {
    if (count >= max) break;
    if (light->GetVisibilityState() == QXLight::kCulled || IsLightHidden(light)) continue;
    out[count++] = light;
  }
  return count;
}
