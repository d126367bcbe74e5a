// The sky statics: placed statics shown only in weathers that list their base object.

#include <algorithm>

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/Sky/Sky.h"
#include "QXShader/QXShaderProperty.h"

// The handle goes into the list first and is then tried through UpdateSkyStatic, which works by
// index and sets the model's visibility for the current weather. An entry that can't be updated is
// taken out again.
void Sky::AddSkyStatic(const QXPointerHandle<QRNObjectREFR>& handle) {
  QXHandleRefPointer<QRNObjectREFR> reference;
  if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference)) return;
  // Only statics are kept.
  const QRNForm* base = reference->GetBaseObject();
  if (base == nullptr || base->GetFormTypeByte() != kFormTypeSTAT) return;
  const uint32_t index = m_skyStatics.Add(handle);
  if (index != QXTArray<QXPointerHandle<QRNObjectREFR>>::kInvalidIndex && !UpdateSkyStatic(index)) {
    m_skyStatics.RemoveRange(index, 1);
  }
}

// Handles are compared without being resolved, so an entry whose reference no longer exists can
// still be removed.
void Sky::RemoveSkyStatic(const QXPointerHandle<QRNObjectREFR>& handle) {
  for (uint32_t i = 0; i < m_skyStatics.GetSize(); ++i) {
    if (m_skyStatics[i] == handle) {
      m_skyStatics.RemoveRange(i, 1);
      return;
    }
  }
}

void Sky::UpdateSkyStatics() {
  // The index moves on only when the entry stays, because after a removal another untested entry
  // stands at i.
  for (uint32_t i = 0; i < m_skyStatics.GetSize();) {
    if (UpdateSkyStatic(i)) {
      ++i;
    } else {
      m_skyStatics.RemoveRange(i, 1);
    }
  }
}

// The result tells whether the entry may stay in the list, not whether it is shown: a static the
// weather doesn't list is hidden but still returns true. False means that the handle no longer
// resolves or the reference has no model.
bool Sky::UpdateSkyStatic(uint32_t index) {
  QXHandleRefPointer<QRNObjectREFR> reference;
  if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(m_skyStatics[index], reference)) {
    return false;
  }
  NiAVObject* model = reference->Get3D();
  if (model == nullptr) return false;
  const QRNForm* base = reference->GetBaseObject();
  const uint32_t baseID = base != nullptr ? base->GetFormID() : 0;
  bool listed = false;
  if (m_currentWeather != nullptr && base != nullptr) {
    const std::vector<QRNForm*>& statics = m_currentWeather->GetSkyStatics();
    listed = std::any_of(statics.begin(), statics.end(),
                         [baseID](const QRNForm* form) { return form != nullptr && form->GetFormID() == baseID; });
  }
  // Shown at full fade in a weather that lists it, hidden otherwise.
  QXShaderProperty::SetFadeOnSubtree(model, listed ? 1.0f : 0.0f);
  model->SetActorAlpha(listed ? 1.0f : 0.0f);
  model->SetAppCulled(!listed);
  return true;
}
