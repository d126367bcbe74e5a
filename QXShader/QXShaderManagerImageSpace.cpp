// The shader manager's hold of the frame's image-space values.

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QXCore/QXReadWriteLock.h"
#include "QXShader/DebugTextureViewer.h"
#include "QXShader/ImageSpaceData.h"
#include "QXShader/ImageSpaceEffect.h"
#include "QXShader/ImageSpaceManager.h"
#include "QXShader/QXShaderManager.h"

namespace {

// The frame's values before the image-space manager exists (and after it is gone).
const float* s_pBaseData = nullptr;
const float* s_pOverrideData = nullptr;
// Handed out by GetImageSpaceLock; the functions here do not take it, so locking is left to their
// callers.
QXReadWriteLock s_imageSpaceLock;
ImageSpaceManager* s_pManager = nullptr;
DebugTextureViewer* s_pViewer = nullptr;

// Built on first use, so it does not depend on the order in which static objects are initialised.
ImageSpaceData& Data() {
  static ImageSpaceData s_data;
  return s_data;
}

}  // namespace

// The manager takes over the frame's values once it is made.
ImageSpaceData& QXShaderManager::GetImageSpaceData() {
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  return manager != nullptr ? manager->GetData() : Data();
}

// Keeps the pointer, not the values, so the array must outlive its use here. It is stored even
// while a manager exists, as CreateImageSpaceManager hands it to a new one.
void QXShaderManager::SetImageSpaceBaseData(const float* base) {
  s_pBaseData = base;
  if (ImageSpaceManager* manager = ImageSpaceManager::GetSingleton()) manager->SetBaseData(base);
}

void QXShaderManager::SetImageSpaceOverrideData(const float* overrideData) {
  s_pOverrideData = overrideData;
  if (ImageSpaceManager* manager = ImageSpaceManager::GetSingleton()) manager->SetOverrideData(overrideData);
}

const float* QXShaderManager::GetImageSpaceBaseData() {
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  if (manager != nullptr) return manager->GetBaseData();
  return s_pBaseData != nullptr ? s_pBaseData : ImageSpaceManager::GetDefaultBaseData();
}

QXReadWriteLock& QXShaderManager::GetImageSpaceLock() { return s_imageSpaceLock; }

void QXShaderManager::UpdateImageSpaceData() {
  if (ImageSpaceManager* manager = ImageSpaceManager::GetSingleton()) {
    manager->UpdateData();
    return;
  }
  // Without a manager the override wins when set, then the base, then the default; setting the
  // override to null goes back to the base.
  ImageSpaceManager::FillData(Data(), s_pOverrideData != nullptr ? s_pOverrideData : GetImageSpaceBaseData());
}

void QXShaderManager::ApplyImageSpaceModifier(const float multiply[16], const float add[12], const float extra[18],
                                              float strength) {
  ImageSpaceData& data = GetImageSpaceData();
  // Works on the current values in place. The strength goes with multiply and add; extra is passed
  // on without it.
  data.ApplyModifierValues(multiply, add, strength);
  data.AccumulateModifierExtras(extra);
}

void QXShaderManager::NormalizeImageSpaceData() { GetImageSpaceData().Normalize(); }

void QXShaderManager::CreateImageSpaceManager(NiDX9Renderer* renderer) {
  if (s_pManager != nullptr) return;
  // The four-tap down-samples read A16B16G16R16F with linear filtering where the device can.
  bool filtering = false;
  // With no renderer or device, filtering stays off.
  if (renderer != nullptr && renderer->GetD3DDevice() != nullptr) {
    IDirect3D9* direct3D = nullptr;
    if (SUCCEEDED(renderer->GetD3DDevice()->GetDirect3D(&direct3D))) {
      constexpr DWORD kQueryFilter = 0x00020000;
      filtering = SUCCEEDED(direct3D->CheckDeviceFormat(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8,
                                                        kQueryFilter, D3DRTYPE_TEXTURE, D3DFMT_A16B16G16R16F));
      // GetDirect3D added a reference to the interface, which has to be given back.
      direct3D->Release();
    }
  }
  // Set before the manager is constructed, so the answer is in place when its constructor runs.
  ImageSpaceManager::SetFloatFilteringSupported(filtering);
  s_pManager = new ImageSpaceManager;
  // Values set before the manager existed are carried over, and the update comes after both so
  // that it can use them.
  s_pManager->SetBaseData(s_pBaseData);
  s_pManager->SetOverrideData(s_pOverrideData);
  s_pManager->UpdateData();
}

void QXShaderManager::DestroyImageSpaceManager() {
  delete s_pManager;
  // Cleared so that GetImageSpaceEffect answers null and a later CreateImageSpaceManager makes a
  // new manager.
  s_pManager = nullptr;
}

ImageSpaceEffect* QXShaderManager::GetImageSpaceEffect(int32_t index) {
  return s_pManager != nullptr ? s_pManager->GetEffect(index) : nullptr;
}

DebugTextureViewer* QXShaderManager::GetDebugTextureViewer() {
  // Made on first request and kept until DestroyDebugTextureViewer, after which earlier pointers
  // are dead and the next request makes another.
  if (s_pViewer == nullptr) s_pViewer = new DebugTextureViewer;
  return s_pViewer;
}

void QXShaderManager::DestroyDebugTextureViewer() {
  delete s_pViewer;
  s_pViewer = nullptr;
}
