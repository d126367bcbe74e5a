#include "QRNShared/misc/MiscStatManager.h"

#include "QXCore/QXCRC32.h"
#include "QXSystem/QXFixedString.h"

#include <deque>

namespace {

struct Statistic {
  QXFixedString name;
  QXFixedString description;
  uint32_t value = 0;
  uint32_t category = 0;
  bool visible = true;
};

// Kept until exit (its strings must not outlive the string pool's teardown).
std::deque<Statistic>& Statistics() {
  static auto* statistics = new std::deque<Statistic>;
  return *statistics;
}

bool s_initialized = false;

Statistic* Find(const char* name) {
  if (name == nullptr) return nullptr;
  for (Statistic& statistic : Statistics()) {
    if (statistic.name == name) return &statistic;
  }
  return nullptr;
}

}  // namespace

namespace MiscStatManager {

bool AddStat(uint32_t category, const char* name, const char* description, uint32_t value, bool visible,
             bool update) {
  if (name == nullptr || name[0] == '\0') return false;
  if (Statistic* existing = Find(name)) {
    if (update) existing->value = value;
    return false;
  }
  Statistic statistic;
  statistic.name.AssignCaseSensitive(name);
  statistic.description.AssignCaseSensitive(description != nullptr ? description : "");
  statistic.value = value;
  statistic.category = category;
  statistic.visible = visible;
  if (visible) {
    Statistics().push_back(std::move(statistic));
  } else {
    Statistics().push_front(std::move(statistic));
  }
  return true;
}

bool RegisterStat(uint32_t category, const char* name, const char* description, uint32_t value, bool visible) {
  return AddStat(category, name, description, value, visible, false);
}

uint32_t ForEach(IMiscStatVisitor& visitor) {
  uint32_t result = 1;
  for (const Statistic& statistic : Statistics()) {
    result = visitor.Visit(statistic.name.c_str(), statistic.description.c_str(), statistic.category,
                           statistic.value, statistic.visible);
    if (result != 1) break;
  }
  return result;
}

bool FindValueByName(const char* name, uint32_t& value) {
  const Statistic* statistic = Find(name);
  if (statistic == nullptr) return false;
  value = statistic->value;
  return true;
}

const char* FindStatByCRC(uint32_t crc) {
  for (const Statistic& statistic : Statistics()) {
    uint32_t nameCRC = 0;
    CalculateCRC32ForString(nameCRC, statistic.name.c_str(), CRC32StringMode::AsIs);
    if (nameCRC == crc) return statistic.name.c_str();
  }
  return nullptr;
}

void SetInitialized(bool initialized) { s_initialized = initialized; }
bool IsInitialized() { return s_initialized; }

void Clear() {
  Statistics().clear();
  s_initialized = false;
}

}  // namespace MiscStatManager
