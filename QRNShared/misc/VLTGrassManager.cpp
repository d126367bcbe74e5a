#include "QRNShared/misc/VLTGrassManager.h"

#include <cstdio>

#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXShader/Shaders/QXGrassShader.h"

namespace {

SettingT<INISettingCollection> iGrassCellRadius(2, "iGrassCellRadius:Grass");

std::unique_ptr<VLTGrassManager> s_grassManager;

}  // namespace

VLTGrassManager* VLTGrassManager::GetSingleton() { return s_grassManager.get(); }

VLTGrassManager* VLTGrassManager::Create() {
  if (s_grassManager == nullptr) s_grassManager = std::make_unique<VLTGrassManager>();
  return s_grassManager.get();
}

void VLTGrassManager::Destroy() { s_grassManager.reset(); }

VLTGrassManager::VLTGrassManager() : m_cellRadius(iGrassCellRadius.GetInt()) {
  // Grass does not fade with distance: the fade-out starts past any view.
  QXGrassShader::SetAlphaParam(0.0f, 0.0f, 1.0e8f, 2.0e8f);
}

void VLTGrassManager::AddCellGrass(QRNObjectCELL* cell, bool) {
  if (cell == nullptr || cell->IsInterior()) return;
  m_grassCells.insert(cell);
}

void VLTGrassManager::RemoveCellGrass(QRNObjectCELL* cell) { m_grassCells.erase(cell); }

bool VLTGrassManager::FormatCacheFileName(char* buffer, size_t size, const char* folder, const char* worldEditorID,
                                          int32_t x, int32_t y) {
  if (buffer == nullptr || size == 0) return false;
  const int written = std::snprintf(buffer, size, "%s%sx%04dy%04d.gid", folder != nullptr ? folder : "",
                                    worldEditorID != nullptr ? worldEditorID : "", int(x), int(y));
  return written >= 0 && size_t(written) < size;
}
