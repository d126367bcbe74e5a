// The cell's portal check and its collision display.

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXPointerHandle.h"

uint32_t QRNObjectCELL::CheckPortals() {
  const QRNForm* portalMarker = QRNBuiltInForms::Get(BuiltInForm::PortalMarker);
  if (portalMarker == nullptr) return 0;
  uint32_t broken = 0;
  for (uint32_t i = 0; i < GetReferenceCount(); ++i) {
    QRNObjectREFR* reference = GetReferenceAt(i);
    if (reference == nullptr || reference->GetBaseObject() != portalMarker) continue;
    for (uint32_t side = 0; side < 2; ++side) {
      ExtraRefHandle handle;
      reference->GetExtraDataList().GetPortalConnection(handle, side);
      if (MakeReferencePointerFromConstHandle(handle) != nullptr) continue;
      ++broken;
      ReportWarning(WarningCategory::Cells, "Portal %s (%08X) in cell '%s' has no room on side %u.",
                    reference->GetEditorID().c_str() != nullptr ? reference->GetEditorID().c_str() : "",
                    reference->GetFormID(), GetEditorID().c_str() != nullptr ? GetEditorID().c_str() : "", side);
    }
  }
  return broken;
}

void QRNObjectCELL::RefreshCollisionGeometry(phxWorld* world, bool show) {
  if (world == nullptr) return;
  world->SetDebugDisplay(GetCellChildNode(kCollisionNode), show);
}
