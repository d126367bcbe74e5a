// The cell's local map file: its name and folder, and saving a rendered map.

#include <cstdio>
#include <cstring>

#include "Platform/D3D9/D3DX9.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"

namespace {
constexpr const char* kTexturesFolder = ".\\Data\\Textures\\";
constexpr const char* kMapsFolder = ".\\Data\\Textures\\Maps\\";
}  // namespace

bool QRNObjectCELL::GetLocalMapPath(char* folder, uint32_t folderSize, char* fileName, uint32_t fileNameSize) const {
  if (folder == nullptr || fileName == nullptr || folderSize == 0 || fileNameSize == 0) return false;
  folder[0] = '\0';
  fileName[0] = '\0';
  char full[2 * MAX_PATH];
  const bool named = IsInterior() ? GetInteriorLocalMapName(full, sizeof(full)) : GetExteriorLocalMapName(full, sizeof(full));
  if (!named || !GetLocalMapFolder(folder, folderSize)) {
    folder[0] = '\0';
    return false;
  }
  // The full name is the folder followed by the file's own name.
  const char* name = full + std::strlen(folder);
  if (std::strlen(name) >= fileNameSize) {
    folder[0] = '\0';
    return false;
  }
  std::snprintf(fileName, fileNameSize, "%s", name);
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
