#include "QRNShared/misc/VLTGrassManager.h"

namespace {

std::unique_ptr<VLTGrassManager> s_grassManager;

}  // namespace

VLTGrassManager* VLTGrassManager::GetSingleton() { return s_grassManager.get(); }

VLTGrassManager* VLTGrassManager::Create() {
  if (s_grassManager == nullptr) s_grassManager = std::make_unique<VLTGrassManager>();
  return s_grassManager.get();
}

void VLTGrassManager::Destroy() { s_grassManager.reset(); }
