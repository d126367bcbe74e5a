#pragma once
// The editor's visibility state of placed references: one map for the whole
// editor from reference handle (value) to state, 0 shown (never stored), 1
// translucent, 2 hidden. Editor-only: nothing of it is saved. UI thread only.

#include <cstdint>

#include "QXSystem/QXPointerHandle.h"

class QRNObjectREFR;

enum class ReferenceEditorVisibility : uint32_t { kShown = 0, kTranslucent = 1, kHidden = 2 };

// The state of the reference of the handle; shown when it has no entry.
ReferenceEditorVisibility GetReferenceEditorVisibility(const QXPointerHandle<QRNObjectREFR>& handle);
// Stores a state that is not shown, replacing an older one; shown removes the
// entry. A resolving reference with 3D shows it: translucent fades its root
// to 0.4, hidden culls it, and a hidden light leaves the shadow scene and
// drops its light, which its base builds again once it is shown.
void SetReferenceEditorVisibility(const QXPointerHandle<QRNObjectREFR>& handle, ReferenceEditorVisibility state);
// Forgets the reference's entry (when it is marked deleted); the null handle does nothing.
void RemoveReferenceEditorVisibility(const QXPointerHandle<QRNObjectREFR>& handle);
// The number of references that are not shown.
uint32_t GetReferenceEditorVisibilityCount();
// The render window's hotkey: shown -> translucent -> hidden -> shown.
ReferenceEditorVisibility CycleReferenceEditorVisibility(const QXPointerHandle<QRNObjectREFR>& handle);
