// Forms dragged from the Object Window or the Cell View onto the render
// window: the drop query and the drop itself go to the active edit module.

#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModule.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowEditModuleManager.h"
#include "Platform/Gamebryo/NiCamera.h"
#include "Platform/Win32/Win32Window.h"

bool VLTRenderWindow::AnswerDropQuery() {
  VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  return module != nullptr && module->CanAcceptDrop(ObjectWindow::GetDragGroup().GetObjects());
}

void VLTRenderWindow::TakeDrop(const POINT* screenPoint) {
  VLTRenderWindowEditModule* module = VLTRenderWindowEditModuleManager::Get().GetActiveModule();
  if (screenPoint == nullptr || module == nullptr || m_window == nullptr || m_viewCamera == nullptr) return;
  POINT point = *screenPoint;
  ScreenToClient(m_window, &point);
  SetActiveWindow(m_window);
  NiPoint3 origin(0.0f, 0.0f, 0.0f), direction(0.0f, 0.0f, 0.0f);
  RECT client = {};
  GetClientRect(m_window, &client);
  if (!m_viewCamera->WindowPointToRay(point.x, point.y, origin, direction, client.right - client.left,
                                      client.bottom - client.top))
    return;
  // The group is the drag's: the module reads it, the drag ends with it.
  const std::vector<QRNForm*> group = ObjectWindow::GetDragGroup().GetObjects();
  module->OnDrop(group, origin, direction);
  m_flags |= kFlagMemory;
  UpdateFrame();
}
