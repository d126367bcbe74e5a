// The world manager's image space modifier instances.

#include "QRNShared/FileIO/QRN.h"

#include "Platform/Win32/Win32Time.h"
#include "QXShader/ImageSpaceManager.h"

// Adds at the front, so the newest instance is applied first and popped first. Null is ignored,
// and pushing one instance twice gives two entries.
void QRN::PushImageSpaceModifierInstance(ImageSpaceModifierInstance* instance) {
  if (instance != nullptr) m_imageSpaceModifierInstances.emplace_front(instance);
}

NiPointer<ImageSpaceModifierInstance> QRN::PopImageSpaceModifierInstance() {
  if (m_imageSpaceModifierInstances.empty()) return nullptr;
  NiPointer<ImageSpaceModifierInstance> instance = m_imageSpaceModifierInstances.front();
  m_imageSpaceModifierInstances.pop_front();
  return instance;
}

void QRN::ApplyImageSpaceModifierInstances() {
  ImageSpaceManager* manager = ImageSpaceManager::GetSingleton();
  if (manager == nullptr) return;
  manager->UpdateData();
  // Each instance decides from its strengths whether it plays this frame.
  for (const NiPointer<ImageSpaceModifierInstance>& instance : m_imageSpaceModifierInstances) instance->Apply();
  manager->NormalizeData();
}

// The tick count wraps to 0 after about 49.7 days; an unsigned difference of two readings stays
// right across one wrap.
uint32_t QRN::GetTimeMilliseconds() { return uint32_t(GetTickCount()); }

// Erases just the first match from the front, so an instance pushed twice keeps its older entry.
// False means it was not in the list.
bool QRN::RemoveImageSpaceModifierInstance(ImageSpaceModifierInstance* instance) {
  for (auto it = m_imageSpaceModifierInstances.begin(); it != m_imageSpaceModifierInstances.end(); ++it) {
    if (*it == instance) {
      m_imageSpaceModifierInstances.erase(it);
      return true;
    }
  }
  return false;
}
