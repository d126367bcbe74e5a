#pragma once
// MiscStatManager: the registry of the player's named misc statistics, one
// ordered list: visible statistics are appended, hidden ones go before the
// first entry. Conditions and the editor's lists name a statistic by the
// CRC-32 of its name. The game misc module registers the set at start-up and
// clears it at shutdown. UI thread.

#include <cstdint>

namespace MiscStatManager {

// Visit callback: returning anything but 1 ends the walk.
class IMiscStatVisitor {
 public:
  virtual ~IMiscStatVisitor() = default;
  virtual uint32_t Visit(const char* name, const char* description, uint32_t category, uint32_t value,
                         bool visible) = 0;
};

// A new statistic (true), or for a name already registered its value
// replaced when update is set (false).
bool AddStat(uint32_t category, const char* name, const char* description, uint32_t value, bool visible,
             bool update);
// AddStat without updating.
bool RegisterStat(uint32_t category, const char* name, const char* description, uint32_t value, bool visible);
// Registers the game's 102 statistics (categories 0-5, value 0, each
// described by its name); start-up calls it once SetInitialized is set.
void RegisterAll();
// Visits every statistic in list order while the visitor answers 1; the last
// answer (1 for an empty list).
uint32_t ForEach(IMiscStatVisitor& visitor);
// The value of the statistic called name; false when there is none.
bool FindValueByName(const char* name, uint32_t& value);
// The name whose CRC-32 (as stored, no case change) is crc, or null.
const char* FindStatByCRC(uint32_t crc);
void SetInitialized(bool initialized);
bool IsInitialized();
// Drops every statistic and clears the initialised flag.
void Clear();

}  // namespace MiscStatManager
