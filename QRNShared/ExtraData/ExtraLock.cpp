// The lock extra and the lock difficulty classes (see ExtraLock.h).

#include "QRNShared/ExtraData/ExtraLock.h"

#include "QRNShared/QRNForms/Gameplay/GameSettingUnits.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"

namespace {

// The lock settings: the levelled-lock multiplier, the six level names and
// the six classes' highest levels, in the order they are registered.
constexpr GameSettingTableEntry kLockLevelGameSettings[] = {
    FloatGameSetting("fLeveledLockMult", 1.5f),
    TextGameSetting("sLockLevelNameVeryEasy", "Very Easy"),
    TextGameSetting("sLockLevelNameEasy", "Easy"),
    TextGameSetting("sLockLevelNameAverage", "Average"),
    TextGameSetting("sLockLevelNameHard", "Hard"),
    TextGameSetting("sLockLevelNameVeryHard", "Very Hard"),
    TextGameSetting("sLockLevelNameImpossible", "Requires Key"),
    IntGameSetting("iLockLevelMaxVeryEasy", 0),
    IntGameSetting("iLockLevelMaxEasy", 25),
    IntGameSetting("iLockLevelMaxAverage", 50),
    IntGameSetting("iLockLevelMaxHard", 75),
    IntGameSetting("iLockLevelMaxVeryHard", 100),
    IntGameSetting("iLockLevelMaxImpossible", 255),
};
static_assert(IsGameSettingTableSound(kLockLevelGameSettings));
// Indexes into the table above: the multiplier is entry 0, the six names are 1 to 6 and the six
// maxima 7 to 12. Adding or moving an entry means adjusting both constants.
constexpr size_t kFirstLockLevelName = 1;
constexpr size_t kFirstLockLevelMaximum = 7;

// The registered setting of a table entry; its table default while none is
// registered (a bare test program).
int32_t LockLevelMaximum(uint32_t levelClass) {
  // The class is not checked here; callers pass 0 to 5. Class 3 reads entry 7 + 3 = 10,
  // iLockLevelMaxHard.
  const GameSettingTableEntry& entry = kLockLevelGameSettings[kFirstLockLevelMaximum + levelClass];
  const Setting* setting = GameSettingCollection::GetSingleton()->Find(entry.name);
  return setting != nullptr ? setting->GetInt() : static_cast<int32_t>(entry.bits);
}

}  // namespace

int32_t GetLockLevelClass(int32_t level) {
  // The first class whose maximum is not below the level wins, so the maxima need to ascend. With
  // the table's defaults, level 60 fails 0, 25 and 50 and passes 75, giving class 3; a negative
  // level gives class 0.
  for (uint32_t levelClass = 0; levelClass < 5; ++levelClass) {
    if (level <= LockLevelMaximum(levelClass)) return static_cast<int32_t>(levelClass);
  }
  // Whatever exceeds the fifth maximum lands here, so the sixth maximum plays no part in choosing
  // the class.
  return 5;
}

int32_t GetLockLevelClassMaximum(int32_t levelClass) {
  if (levelClass < 0 || levelClass > 5) return 0;
  const int32_t maximum = LockLevelMaximum(static_cast<uint32_t>(levelClass));
  // Only class 5 is cut to an unsigned byte: 255 stays 255, but a setting of 256 would come back
  // as 0.
  return levelClass == 5 ? static_cast<uint8_t>(maximum) : maximum;
}

int32_t GetLockRecordLevelClass(const LockRecord* record) {
  // A null record gets class 0, the same answer as a level at or below the first maximum.
  return record != nullptr ? GetLockLevelClass(record->m_level) : 0;
}

bool ExtraLock::IsNotEqual(const QXExtraData* other) const {
  const LockRecord* mine = m_record.get();
  const LockRecord* theirs = static_cast<const ExtraLock*>(other)->m_record.get();
  // With a record missing, the extras are equal only if both lack one; this also guards the
  // dereferences below.
  if (mine == nullptr || theirs == nullptr) return mine != theirs;
  // Levels count by class, not by number: under the default maxima 30 and 45 are both class 2 and
  // compare equal, while 50 and 51 differ. The result therefore depends on the current settings.
  return mine->m_flags != theirs->m_flags || mine->m_key != theirs->m_key ||
         mine->m_further[0] != theirs->m_further[0] || mine->m_further[1] != theirs->m_further[1] ||
         GetLockRecordLevelClass(mine) != GetLockRecordLevelClass(theirs);
}

const char* GetLockLevelClassName(int32_t levelClass) {
  if (levelClass < 0 || levelClass > 5) return "";
  const GameSettingTableEntry& entry = kLockLevelGameSettings[kFirstLockLevelName + size_t(levelClass)];
  const Setting* setting = GameSettingCollection::GetSingleton()->Find(entry.name);
  // The text belongs to the setting or the table, so the caller must not free it.
  return setting != nullptr && setting->GetString() != nullptr ? setting->GetString() : entry.text;
}

std::span<const GameSettingTableEntry> LockLevelGameSettings() { return kLockLevelGameSettings; }
