#include "QRNShared/misc/VLTGrassManager.h"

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
