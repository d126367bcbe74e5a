// The editor visibility map of placed references.

#include "QRNShared/QRNForms/World/ReferenceEditorVisibility.h"

#include <unordered_map>

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraLight.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// Keyed by handle value and created on first use. Only translucent and hidden references have an
// entry; a missing one means shown.
std::unordered_map<uint32_t, ReferenceEditorVisibility>& VisibilityMap() {
  static std::unordered_map<uint32_t, ReferenceEditorVisibility> s_map;
  return s_map;
}

// The fade node bits: 0x200000 draws the root translucent, 0x1 culls it.
constexpr uint32_t kTranslucentBit = 0x200000, kHiddenBit = 0x1;

void Show3D(QRNObjectREFR& reference, ReferenceEditorVisibility state) {
  // Without 3D, or with a root that is not a fade node, nothing is drawn differently, but the
  // state set in the map remains.
  auto* fade = NiDynamicCast<QXFadeNode>(reference.Get3D());
  if (fade == nullptr) return;
  uint32_t flags = fade->GetFlags();
  if (state == ReferenceEditorVisibility::kTranslucent) {
    flags |= kTranslucentBit;
    fade->SetCurrentFade(0.4f);
  } else if (state == ReferenceEditorVisibility::kHidden) {
    flags |= kTranslucentBit | kHiddenBit;
    fade->SetCurrentFade(1.0f);
  } else {
    flags &= ~(kTranslucentBit | kHiddenBit);
  }
  // The render window hides what it hides anyway, whatever the state.
  const bool hidden = state == ReferenceEditorVisibility::kHidden || reference.IsEditorHidden();
  // The hidden bit is settled here, whatever the branches above did. Flags 0x200001 with state
  // translucent become 0x200000, or stay 0x200001 if the reference is hidden in the editor anyway.
  fade->SetFlags(hidden ? (flags | kHiddenBit) : (flags & ~kHiddenBit));
}

NiLight* LightOf(const QRNObjectREFR& reference) {
  const ExtraLightRecord* record = reference.GetExtraDataList().GetLight();
  return record != nullptr ? dynamic_cast<NiLight*>(static_cast<NiAVObject*>(record->m_light)) : nullptr;
}

void ShowLight(QRNObjectREFR& reference, ReferenceEditorVisibility state) {
  const QRNForm* base = reference.GetBaseObject();
  // Only references to light forms go further, so other references keep their extra data
  // untouched.
  if (base == nullptr || base->GetFormTypeByte() != kFormTypeLIGH) return;
  ShadowSceneNode* scene = ShadowSceneNode::Get(0);
  NiLight* light = LightOf(reference);
  if (state == ReferenceEditorVisibility::kHidden) {
    // The scene must let go of the light before the extra record is removed, because the record is
    // what LightOf finds it through.
    if (light != nullptr && scene != nullptr) scene->RemoveLight(light);
    reference.GetExtraDataList().RemoveLight();
    return;
  }
  // A light missing from the scene, or gone with its extra, is built again by its base.
  if (light == nullptr || (scene != nullptr && scene->FindLight(light) == nullptr)) reference.RefreshLight();
}

}  // namespace

ReferenceEditorVisibility GetReferenceEditorVisibility(const QXPointerHandle<QRNObjectREFR>& handle) {
  const auto found = VisibilityMap().find(handle.GetValue());
  return found != VisibilityMap().end() ? found->second : ReferenceEditorVisibility::kShown;
}

void SetReferenceEditorVisibility(const QXPointerHandle<QRNObjectREFR>& handle, ReferenceEditorVisibility state) {
  if (handle.IsNull()) return;
  if (state == ReferenceEditorVisibility::kShown) {
    VisibilityMap().erase(handle.GetValue());
  } else {
    VisibilityMap()[handle.GetValue()] = state;
  }
  // The map is already updated at this point, so the state is remembered even when the handle no
  // longer leads to a reference.
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  if (reference.Get() == nullptr) return;
  Show3D(*reference.Get(), state);
  ShowLight(*reference.Get(), state);
}

// Goes from shown to translucent to hidden and back to shown. A null handle is never stored, so it
// reads as shown and each call answers translucent.
ReferenceEditorVisibility CycleReferenceEditorVisibility(const QXPointerHandle<QRNObjectREFR>& handle) {
  const ReferenceEditorVisibility current = GetReferenceEditorVisibility(handle);
  const ReferenceEditorVisibility next = current == ReferenceEditorVisibility::kShown
                                             ? ReferenceEditorVisibility::kTranslucent
                                             : (current == ReferenceEditorVisibility::kTranslucent
                                                    ? ReferenceEditorVisibility::kHidden
                                                    : ReferenceEditorVisibility::kShown);
  SetReferenceEditorVisibility(handle, next);
  return next;
}

// Only forgets the entry; unlike setting kShown, it leaves the reference's 3D and light as they
// are.
void RemoveReferenceEditorVisibility(const QXPointerHandle<QRNObjectREFR>& handle) {
  if (!handle.IsNull()) VisibilityMap().erase(handle.GetValue());
}

// Counts the translucent and hidden references only, since shown ones are erased from the map.
uint32_t GetReferenceEditorVisibilityCount() { return uint32_t(VisibilityMap().size()); }
