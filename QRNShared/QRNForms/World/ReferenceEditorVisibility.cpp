// The editor visibility map of placed references.

#include "QRNShared/QRNForms/World/ReferenceEditorVisibility.h"

#include <unordered_map>

namespace {

std::unordered_map<uint32_t, ReferenceEditorVisibility>& VisibilityMap() {
  static std::unordered_map<uint32_t, ReferenceEditorVisibility> s_map;
  return s_map;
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
}

void RemoveReferenceEditorVisibility(const QXPointerHandle<QRNObjectREFR>& handle) {
  if (!handle.IsNull()) VisibilityMap().erase(handle.GetValue());
}

uint32_t GetReferenceEditorVisibilityCount() { return uint32_t(VisibilityMap().size()); }
