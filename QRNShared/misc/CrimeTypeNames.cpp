#include "QRNShared/misc/CrimeTypeNames.h"

#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"

namespace {

struct CrimeType {
  const char* setting;
  const char* defaultName;
};
constexpr CrimeType kCrimeTypes[kCrimeTypeCount] = {
    {"sCrimeTypeSteal", "Steal"},   {"sCrimeTypePickpocket", "Pickpocket"}, {"sCrimeTypeTrespass", "Trespass"},
    {"sCrimeTypeAttack", "Attack"}, {"sCrimeTypeMurder", "Murder"},         {"sCrimeTypeEscape", "Escape Jail"},
    {"sCrimeTypeWerewolf", "Werewolf Transformation"},
};

}  // namespace

const char* GetCrimeTypeName(int32_t index) {
  if (index < 0 || index >= kCrimeTypeCount) return nullptr;
  GameSettingCollection* settings = GameSettingCollection::GetSingleton();
  if (settings != nullptr) {
    if (Setting* setting = settings->Find(kCrimeTypes[index].setting)) {
      if (setting->GetString() != nullptr) return setting->GetString();
    }
  }
  return kCrimeTypes[index].defaultName;
}
