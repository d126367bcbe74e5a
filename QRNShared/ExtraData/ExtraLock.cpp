// The lock extra and the lock difficulty classes (see ExtraLock.h).

#include "QRNShared/ExtraData/ExtraLock.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"

namespace {

// The game settings of the six classes' highest levels, with their registered defaults.
struct LockLevelSetting {
  const char* m_name;
  int32_t m_default;
};
constexpr LockLevelSetting kLockLevelSettings[6] = {
    {"iLockLevelMaxVeryEasy", 0}, {"iLockLevelMaxEasy", 25},      {"iLockLevelMaxAverage", 50},
    {"iLockLevelMaxHard", 75},    {"iLockLevelMaxVeryHard", 100}, {"iLockLevelMaxImpossible", 255},
};

int32_t LockLevelMaximum(uint32_t levelClass) {
  const LockLevelSetting& entry = kLockLevelSettings[levelClass];
  const Setting* setting = GameSettingCollection::GetSingleton()->Find(entry.m_name);
  return setting != nullptr ? setting->GetInt() : entry.m_default;
}

}  // namespace

int32_t GetLockLevelClass(int32_t level) {
  for (uint32_t levelClass = 0; levelClass < 5; ++levelClass) {
    if (level <= LockLevelMaximum(levelClass)) return static_cast<int32_t>(levelClass);
  }
  return 5;
}

int32_t GetLockLevelClassMaximum(int32_t levelClass) {
  if (levelClass < 0 || levelClass > 5) return 0;
  const int32_t maximum = LockLevelMaximum(static_cast<uint32_t>(levelClass));
  return levelClass == 5 ? static_cast<uint8_t>(maximum) : maximum;
}

int32_t GetLockRecordLevelClass(const LockRecord* record) {
  return record != nullptr ? GetLockLevelClass(record->m_level) : 0;
}

bool ExtraLock::IsNotEqual(const QXExtraData* other) const {
  const LockRecord* mine = m_record.get();
  const LockRecord* theirs = static_cast<const ExtraLock*>(other)->m_record.get();
  if (mine == nullptr || theirs == nullptr) return mine != theirs;
  return mine->m_flags != theirs->m_flags || mine->m_key != theirs->m_key ||
         mine->m_further[0] != theirs->m_further[0] || mine->m_further[1] != theirs->m_further[1] ||
         GetLockRecordLevelClass(mine) != GetLockRecordLevelClass(theirs);
}

namespace {

// The highest lock level of each level name.
constexpr GameSettingTableEntry kLockLevelGameSettings[] = {
    IntGameSetting("iLockLevelMaxVeryEasy", 0),
    IntGameSetting("iLockLevelMaxEasy", 25),
    IntGameSetting("iLockLevelMaxAverage", 50),
    IntGameSetting("iLockLevelMaxHard", 75),
    IntGameSetting("iLockLevelMaxVeryHard", 100),
    IntGameSetting("iLockLevelMaxImpossible", 255),
};
static_assert(IsGameSettingTableSound(kLockLevelGameSettings));

}  // namespace

std::span<const GameSettingTableEntry> LockLevelGameSettings() { return kLockLevelGameSettings; }
