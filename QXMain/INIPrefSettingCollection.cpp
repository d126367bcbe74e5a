#include "QXMain/INIPrefSettingCollection.h"

#include <new>

INIPrefSettingCollection* INIPrefSettingCollection::GetSingleton() {
  // Never destroyed: static settings remove themselves during static destruction.
  alignas(INIPrefSettingCollection) static unsigned char storage[sizeof(INIPrefSettingCollection)];
  static INIPrefSettingCollection* instance = new (storage) INIPrefSettingCollection();
  return instance;
}
