// The cell's local map file: its name and folder, and saving a rendered map.

#include <cstdio>

#include "Platform/D3D9/D3DX9.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {
constexpr const char* kTexturesFolder = ".\\Data\\Textures\\";
constexpr const char* kMapsFolder = ".\\Data\\Textures\\Maps\\";
}  // namespace

bool QRNObjectCELL::GetLocalMapPath(char* folder, uint32_t folderSize, char* fileName, uint32_t fileNameSize) const {
  if (folder == nullptr || fileName == nullptr || folderSize == 0 || fileNameSize == 0) return false;
  folder[0] = '\0';
  fileName[0] = '\0';
  int folderLength = 0;
  int nameLength = 0;
  if (IsInterior()) {
    folderLength = std::snprintf(folder, folderSize, "%s", kMapsFolder);
    nameLength = std::snprintf(fileName, fileNameSize, "%s.dds", GetFormEditorID());
  } else {
    const QRNWorldSpace* worldSpace = GetWorldSpace();
    if (worldSpace == nullptr) return false;
    folderLength = std::snprintf(folder, folderSize, "%s%s\\", kMapsFolder, worldSpace->GetFormEditorID());
    nameLength = std::snprintf(fileName, fileNameSize, "%s.%02i.%02i.dds", worldSpace->GetFormEditorID(),
                               static_cast<int>(GetGridX()), static_cast<int>(GetGridY()));
  }
  if (folderLength < 0 || uint32_t(folderLength) >= folderSize || nameLength < 0 ||
      uint32_t(nameLength) >= fileNameSize) {
    folder[0] = '\0';
    fileName[0] = '\0';
    return false;
  }
  return true;
}

bool QRNObjectCELL::SaveLocalMap(IDirect3DBaseTexture9* texture) const {
  if (texture == nullptr) return false;
  char folder[MAX_PATH];
  char fileName[MAX_PATH];
  if (!GetLocalMapPath(folder, sizeof(folder), fileName, sizeof(fileName))) return false;
  // An existing folder makes CreateDirectoryA fail harmlessly.
  CreateDirectoryA(kTexturesFolder, nullptr);
  CreateDirectoryA(kMapsFolder, nullptr);
  CreateDirectoryA(folder, nullptr);
  char path[2 * MAX_PATH];
  std::snprintf(path, sizeof(path), "%s%s", folder, fileName);
  return SUCCEEDED(D3DXSaveTextureToFileA(path, D3DXIFF_DDS, texture, nullptr));
}
