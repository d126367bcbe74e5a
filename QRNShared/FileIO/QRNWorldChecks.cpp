// The world manager's collision display switch and its broken-portal check.

#include "Platform/Win32/Win32Window.h"
#include "QXMain/MessageHandler.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/misc/GridCellArray.h"
#include "QXHavok/phxWorldM.h"

phxWorld* QRN::GetCurrentPhysicsWorld() {
  if (m_currentInterior != nullptr && m_currentInterior->GetPhysicsWorld() != nullptr) {
    return m_currentInterior->GetPhysicsWorld();
  }
  if (phxWorld* exterior = QRNObjectCELL::GetExteriorPhysicsWorld()) return exterior;
  if (m_exteriorPhysicsWorld == nullptr) m_exteriorPhysicsWorld = new phxWorld(hkpWorldCinfo{});
  return m_exteriorPhysicsWorld;
}

void QRN::RefreshCollisionGeometry() {
  phxWorld* world = GetCurrentPhysicsWorld();
  // One answer for every cell: the flag flips with the first of them.
  const bool show = !world->IsDebugDisplayOn();
  SetCollisionGeometryShown(show);
  if (m_currentInterior != nullptr) {
    m_currentInterior->RefreshCollisionGeometry(world, show);
    return;
  }
  bool any = false;
  const uint32_t dimension = m_grid != nullptr ? GetGridDimension() : 0;
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      QRNObjectCELL* cell = m_grid->GetCell(i, j);
      if (cell != nullptr && cell->GetLoadState() == QRNObjectCELL::kLoadStateActive) {
        cell->RefreshCollisionGeometry(world, show);
        any = true;
      }
    }
  }
  // Without a loaded cell the display flag still follows the switch.
  if (!any) world->SetDebugDisplay(nullptr, show);
}

uint32_t QRN::DetectBrokenPortals() {
  const int answer = ShowMessageBox("Yes = all cells. No = loaded area only.", "Detect broken portals", MB_YESNO);
  uint32_t broken = 0;
  if (answer == IDYES) {
    QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
    const uint32_t count = handler != nullptr ? handler->GetInteriorCellCount() : 0;
    for (uint32_t index = 0; index < count; ++index) {
      if (QRNObjectCELL* cell = handler->GetInteriorCellAt(index)) broken += cell->DetectBrokenPortals();
    }
    return broken;
  }
  if (answer != IDNO) return 0;
  if (m_currentInterior != nullptr) return m_currentInterior->DetectBrokenPortals();
  const uint32_t dimension = m_grid != nullptr ? GetGridDimension() : 0;
  for (uint32_t i = 0; i < dimension; ++i) {
    for (uint32_t j = 0; j < dimension; ++j) {
      if (QRNObjectCELL* cell = m_grid->GetCell(i, j)) broken += cell->DetectBrokenPortals();
    }
  }
  return broken;
}
