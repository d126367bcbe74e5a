#include "QRNShared/QRNForms/Gameplay/VLTDefaultObjectManager.h"

VLTDefaultObjectManager::VLTDefaultObjectManager() : QRNPlaceholderForm(kFormTypeDOBJ) {}

VLTDefaultObjectManager* VLTDefaultObjectManager::GetSingleton() {
  if (s_instance == nullptr) {
    s_instance = new VLTDefaultObjectManager();
  }
  return s_instance;
}

void VLTDefaultObjectManager::DestroySingleton() {
  delete s_instance;
  s_instance = nullptr;
}

void VLTDefaultObjectManager::InitFormData() {
  QRNPlaceholderForm::InitFormData();
  for (QRNForm*& object : m_objects) {
    object = nullptr;
  }
  m_defaultLandscapeTextureSet = nullptr;
  m_defaultCombatStyle = nullptr;
}
