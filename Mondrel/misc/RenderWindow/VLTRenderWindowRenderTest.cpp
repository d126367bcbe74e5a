// The render window's side of a cell's render test: its camera is moved to
// each view and one frame is drawn and measured there (the draw calls and
// primitives the device counts during the frame, the shadow scene's lights
// left after culling).

#include <cstdint>

#include "Mondrel/misc/RenderWindow/NiWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindowCamera.h"
#include "Platform/D3D9/D3D9StreamState.h"
#include "Platform/D3D9/IDirect3DDevice9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/RenderTestLimits.h"
#include "QXShader/ShadowSceneNode.h"

namespace {

// What the device has drawn since it was made; zeros without a device.
D3D9StreamState::Statistics DeviceStatistics() {
  NiDX9Renderer* renderer = NiDX9Renderer::GetRenderer();
  IDirect3DDevice9* device = renderer != nullptr ? renderer->GetD3DDevice() : nullptr;
  return device != nullptr ? device->GetStreamState().m_statistics : D3D9StreamState::Statistics();
}

uint32_t Clamped(uint64_t value) { return value > UINT32_MAX ? UINT32_MAX : uint32_t(value); }

}  // namespace

void VLTRenderWindow::InstallRenderTestCamera() {
  RenderTestCamera camera;
  camera.m_get = &GetRenderTestCameraView;
  camera.m_set = &SetRenderTestCameraView;
  camera.m_renderFrame = &RenderTestFrame;
  QRNObjectCELL::SetRenderTestCamera(camera);
}

bool VLTRenderWindow::GetRenderTestCameraView(NiPoint3& position, NiMatrix3& rotation) {
  const VLTRenderWindow* window = Get();
  if (window == nullptr || window->m_cameraRig == nullptr) return false;
  position = window->m_cameraRig->GetPosition();
  rotation = window->m_cameraRig->GetRotation();
  return true;
}

void VLTRenderWindow::SetRenderTestCameraView(const NiPoint3& position, const NiMatrix3& rotation) {
  VLTRenderWindow* window = Get();
  if (window == nullptr || window->m_cameraRig == nullptr) return;
  // The camera node alone moves: a view of the test loads no other cells.
  window->m_cameraRig->GetNode()->SetTranslate(position);
  window->m_camera[0] = position.x;
  window->m_camera[1] = position.y;
  window->m_camera[2] = position.z;
  window->SetCameraRotation(rotation);
}

bool VLTRenderWindow::RenderTestFrame(QRNObjectCELL* cell, RenderTestLimits& measured) {
  VLTRenderWindow* window = Get();
  if (window == nullptr) return false;
  const D3D9StreamState::Statistics before = DeviceStatistics();
  if (!window->DrawFrame(cell)) return false;
  const D3D9StreamState::Statistics after = DeviceStatistics();
  measured.m_geometryCount = Clamped(after.m_drawCalls - before.m_drawCalls);
  measured.m_triangleCount = Clamped(after.m_primitives - before.m_primitives);
  const ShadowSceneNode* shadow = ShadowSceneNode::Get(0);
  measured.m_activeLights = shadow != nullptr ? shadow->CountVisibleLights() : 0;
  return true;
}
