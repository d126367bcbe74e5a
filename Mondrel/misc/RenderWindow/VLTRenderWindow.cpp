#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"

#include "QRNShared/ExtraData/MultiBoundMarkerData.h"

#include <algorithm>
#include <cstring>

#include "Gamebryo/CoreLibs/NiCollision/NiCollisionTraversals.h"
#include "Mondrel/misc/MainWindow/EditorPreferences.h"
#include "Platform/Win32/Win32Crt.h"
#include "Platform/Win32/Win32Dialog.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

VLTRenderWindow* g_renderWindow = nullptr;
VLTLandscapeColorState g_landscapeColors;
bool g_showPortals = false;

const char* const kModules[] = {"ReferenceEditModule", "LandscapeEditModule", "NavMeshEditModule",
                                "PrimitiveEditModule"};
const char* g_activeModule = kModules[0];

}  // namespace

VLTRenderWindow::VLTRenderWindow() { g_renderWindow = this; }

VLTRenderWindow::~VLTRenderWindow() {
  DestroyWindowNow();
  if (g_renderWindow == this) g_renderWindow = nullptr;
}

VLTRenderWindow* VLTRenderWindow::Get() { return g_renderWindow; }

void VLTRenderWindow::SetFarClipDistance(float distance) {
  if (!(distance >= 15000.0f)) distance = 15000.0f;
  if (distance > 300000.0f) distance = 300000.0f;
  EditorPreferences::Get().fClipDist.SetFloat(distance);
}

float VLTRenderWindow::GetFarClipDistance() { return EditorPreferences::Get().fClipDist.GetFloat(); }

void VLTRenderWindow::SetGridsToLoad(uint32_t count) {
  // The grid of loaded cells is sized from the setting when it is built.
  if (Setting* setting = INISettingCollection::GetSingleton()->Find("uGridsToLoad:General")) {
    setting->SetUnsigned(count);
  }
}

namespace {

bool SelectionBox(NiPoint3& centre, NiPoint3& halfSizes) {
  return g_renderWindow != nullptr && g_renderWindow->GetSelection().GetCentreAndExtents(centre, halfSizes);
}

}  // namespace

void VLTRenderWindow::UpdateSceneGraph() {
  if (m_pickRoot != nullptr) m_pickRoot->Update(0.0f);
}

void VLTRenderWindow::InstallSelectionBox() { MultiBoundMarkerData::SetSelectionBoxFunction(&SelectionBox); }

void VLTRenderWindow::Show(HWND owner, HINSTANCE instance) {
  if (m_window != nullptr) {
    ShowWindow(m_window, SW_SHOW);
    SetFocus(m_window);
    return;
  }
  // Picks through the view find particle systems too.
  NiCollisionTraversals::SetPickParticles(true);
  m_window = CreateDialogParamA(instance, MAKEINTRESOURCEA(176), owner, &VLTRenderWindow::WindowProc,
                                reinterpret_cast<LPARAM>(this));
}

void VLTRenderWindow::SetVisible(bool visible) {
  if (m_window != nullptr) ShowWindow(m_window, visible ? SW_SHOW : SW_HIDE);
}

void VLTRenderWindow::DestroyWindowNow() {
  if (m_window != nullptr && IsWindow(m_window)) DestroyWindow(m_window);
  m_window = nullptr;
}

void VLTRenderWindow::NotifyLoadBegin() { m_loading = true; }

void VLTRenderWindow::NotifyLoadEnd() { m_loading = false; }

// While a cell test runs, each idle frame steps it: nothing waits in the
// model loader and no key or mouse input is queued.
void VLTRenderWindow::UpdateFrame() {
  ++m_frames;
  QRN* world = QRN::GetSingletonOrNull();
  if (world == nullptr || !world->IsTestingCells()) return;
  if (ModelLoader* loader = ModelLoader::GetSingletonOrNull(); loader != nullptr && loader->IsBusy()) return;
  MSG waiting;
  if (PeekMessageA(&waiting, nullptr, WM_KEYDOWN, WM_CHAR, PM_NOREMOVE) ||
      PeekMessageA(&waiting, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE)) {
    return;
  }
  world->RunCellTest(0);
}

void VLTRenderWindow::PlaceCamera(const float* position) {
  if (position != nullptr) std::memcpy(m_camera, position, sizeof(m_camera));
}

bool VLTRenderWindow::GoToReference(const QXPointerHandle<QRNObjectREFR>& handle) {
  QXHandleRefPointer<QRNObjectREFR> reference;
  if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference)) return false;
  m_shownCell = reference->GetParentCell();
  m_selection.Clear(false);
  m_selection.AddReference(handle, false);
  const QRNPoint3& position = reference->GetPosition();
  const float camera[3] = {position.x, position.y, position.z};
  PlaceCamera(camera);
  return true;
}

VLTLandscapeColorState& VLTRenderWindow::GetLandscapeColors() { return g_landscapeColors; }

bool& VLTRenderWindow::ShowPortals() { return g_showPortals; }

INT_PTR CALLBACK VLTRenderWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrA(window, GWLP_USERDATA, lParam);
    return TRUE;
  }
  auto* self = reinterpret_cast<VLTRenderWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr) return FALSE;
  if (message >= WM_USER && message <= WM_USER + 28) {
    SetWindowLongPtrA(window, DWLP_MSGRESULT, self->HandleShellMessage(message, wParam, lParam));
    return TRUE;
  }
  if (message == WM_CLOSE) {
    ShowWindow(window, SW_HIDE);
    return TRUE;
  }
  if (message == WM_DESTROY && self->m_window == window) self->m_window = nullptr;
  return FALSE;
}

LRESULT VLTRenderWindow::HandleShellMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message - WM_USER) {
    case 13:  // move the camera to the position in lParam
      PlaceCamera(reinterpret_cast<const float*>(lParam));
      (void)wParam;
      return 0;
    case 10:  // refresh after a selection change
    case 23:  // start-up steps 5 and 6
      UpdateFrame();
      return 0;
    default:
      return 0;
  }
}

namespace EditModuleManager {
bool SelectModule(const char* name) {
  if (name == nullptr) return false;
  for (const char* module : kModules) {
    if (_stricmp(module, name) == 0) {
      g_activeModule = module;
      return true;
    }
  }
  return false;
}

const char* GetActiveModule() { return g_activeModule; }
}  // namespace EditModuleManager

void VLTRenderWindow::AddSimulatedReference(uint32_t handle) {
  if (handle != 0 && !IsSimulatedReference(handle)) m_simulatedReferences.push_back(handle);
}

void VLTRenderWindow::RemoveSimulatedReference(uint32_t handle) {
  m_simulatedReferences.erase(std::remove(m_simulatedReferences.begin(), m_simulatedReferences.end(), handle),
                              m_simulatedReferences.end());
}

bool VLTRenderWindow::IsSimulatedReference(uint32_t handle) const {
  return std::find(m_simulatedReferences.begin(), m_simulatedReferences.end(), handle) != m_simulatedReferences.end();
}

namespace {

bool InRenderWindowSimulatedSet(uint32_t handle) {
  const VLTRenderWindow* window = VLTRenderWindow::Get();
  return window != nullptr && window->IsSimulatedReference(handle);
}

}  // namespace

void VLTRenderWindow::InstallSimulatedReferences() {
  QRNObjectREFR::SetSimulatedReferenceQuery(&InRenderWindowSimulatedSet);
}

void VLTRenderWindow::ShowCell(QRNObjectCELL* cell) {
  if (cell == nullptr) return;
  m_shownCell = cell;
  m_selection.Clear(false);
}
