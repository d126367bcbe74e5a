// The cell's portal check and its collision display.

#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXHavok/phxWorld.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXPointerHandle.h"

uint32_t QRNObjectCELL::CheckPortals() { return DetectBrokenPortals(); }

void QRNObjectCELL::RefreshCollisionGeometry(phxWorld* world, bool show) {
  if (world == nullptr) return;
  // The cell's world holds the cell's collision (references whose 3D is not
  // yet under the cell's nodes included): all of it follows the switch.
  world->SetDebugDisplay(nullptr, show);
}
