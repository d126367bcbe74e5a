/*
 * Keeps an in-memory list of named statistics that is filled from a fixed table and then read by
 * name, by name checksum or by a visitor. Every insertion goes through AddStat, which keeps names
 * unique and puts hidden entries in front of visible ones. The list and the initialized flag are
 * shared by all the functions, and Clear resets both. There is no locking, so callers must not
 * change the list while another reads it.
 */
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
  // The deque is allocated once and never deleted, so no destructor runs at exit. Adding at either
  // end of a deque leaves its elements where they are, so a pointer from Find stays valid until
  // Clear.
  static auto* statistics = new std::deque<Statistic>;
  return *statistics;
}

// Changed only by SetInitialized and Clear. RegisterAll does not touch it, so the caller must set
// it after registering.
bool s_initialized = false;

struct Registration {
  uint32_t category;
  const char* name;
  bool visible;
};

// The registered set in registration order; hidden rows end up at the front
// of the list in reverse order.
constexpr Registration kRegistrations[] = {
    {0, "Locations Discovered", true}, {0, "Dungeons Cleared", true}, {0, "Days Passed", true},
    {0, "Hours Slept", true}, {0, "Hours Waiting", true}, {0, "Standing Stones Found", true},
    {0, "Gold Found", true}, {0, "Most Gold Carried", true}, {0, "Chests Looted", true},
    {0, "Skill Increases", true}, {0, "Skill Books Read", true}, {0, "Food Eaten", true},
    {0, "Training Sessions", true}, {0, "Books Read", true}, {0, "Horses Owned", true},
    {0, "Houses Owned", true}, {0, "Stores Invested In", true}, {0, "Barters", true},
    {0, "Persuasions", true}, {0, "Bribes", true}, {0, "Intimidations", true},
    {0, "Diseases Contracted", true}, {0, "Days as a Vampire", false}, {0, "Days as a Werewolf", false},
    {0, "Necks Bitten", false}, {0, "Vampirism Cures", false}, {0, "Werewolf Transformations", false},
    {0, "Mauls", false},
    {1, "Quests Completed", true}, {1, "Misc Objectives Completed", true}, {1, "Main Quests Completed", true},
    {1, "Side Quests Completed", true}, {1, "Wardens Quests Completed", true},
    {1, "Ember Lodge Quests Completed", true}, {1, "Scriptorium Quests Completed", true},
    {1, "Tallow Guild Quests Completed", true}, {1, "Quiet Hand Quests Completed", true},
    {1, "Border War Quests Completed", true}, {1, "Questlines Completed", true},
    {2, "People Killed", true}, {2, "Animals Killed", true}, {2, "Creatures Killed", true},
    {2, "Undead Killed", true}, {2, "Wyrms Killed", true}, {2, "Automatons Killed", true},
    {2, "Favorite Weapon", true}, {2, "Critical Strikes", true}, {2, "Sneak Attacks", true},
    {2, "Backstabs", true}, {2, "Weapons Disarmed", true}, {2, "Brawls Won", true},
    {2, "Bunnies Slaughtered", true},
    {3, "Spells Learned", true}, {3, "Favorite Spell", true}, {3, "Favorite School", true},
    {3, "Dragon Souls Collected", true}, {3, "Words Of Power Learned", true},
    {3, "Words Of Power Unlocked", true}, {3, "Shouts Learned", true}, {3, "Shouts Unlocked", true},
    {3, "Shouts Mastered", true}, {3, "Times Shouted", true}, {3, "Favorite Shout", true},
    {4, "Soul Gems Used", true}, {4, "Souls Trapped", true}, {4, "Magic Items Made", true},
    {4, "Weapons Improved", true}, {4, "Weapons Made", true}, {4, "Armor Improved", true},
    {4, "Armor Made", true}, {4, "Potions Mixed", true}, {4, "Potions Used", true},
    {4, "Poisons Mixed", true}, {4, "Poisons Used", true}, {4, "Ingredients Harvested", true},
    {4, "Ingredients Eaten", true}, {4, "Glowcaps Found", true}, {4, "Wings Plucked", true},
    {5, "Total Lifetime Bounty", true}, {5, "Largest Bounty", true}, {5, "Locks Picked", true},
    {5, "Pockets Picked", true}, {5, "Items Pickpocketed", true}, {5, "Times Jailed", true},
    {5, "Days Jailed", true}, {5, "Fines Paid", true}, {5, "Jail Escapes", true},
    {5, "Items Stolen", true}, {5, "Assaults", true}, {5, "Murders", true},
    {5, "Horses Stolen", true}, {5, "Trespasses", true},
    {5, "Bounty: Tarnwick Vale", false}, {5, "Bounty: Greyfen", false}, {5, "Bounty: Harrowmere", false},
    {5, "Bounty: Cold Reach", false}, {5, "Bounty: Saltmarch", false}, {5, "Bounty: Ashenhold", false},
    {5, "Bounty: Wyrmspine", false}, {5, "Bounty: Lowmoor", false}, {5, "Bounty: Stonebridge", false},
    {5, "Bounty: Northwatch", false},
};
// Adding or removing a row means changing this number as well. Of the 102 rows 16 are hidden, so
// after RegisterAll on an empty list "Bounty: Northwatch" is at index 0, "Days as a Vampire" at 15
// and "Locations Discovered" at 16.
static_assert(sizeof(kRegistrations) / sizeof(kRegistrations[0]) == 102, "the registered set has 102 rows");

Statistic* Find(const char* name) {
  // A null name matches nothing, which lets FindValueByName pass its argument on unchecked.
  if (name == nullptr) return nullptr;
  for (Statistic& statistic : Statistics()) {
    if (statistic.name == name) return &statistic;
  }
  return nullptr;
}

}  // namespace

namespace MiscStatManager {

// True means a new statistic was inserted. For a name already present the result is false even
// when update changes the value, and the stored description, category and visibility stay as they
// were: adding "Gold Found" again with value 50 and update set stores 50 and returns false.
bool AddStat(uint32_t category, const char* name, const char* description, uint32_t value, bool visible,
             bool update) {
  if (name == nullptr || name[0] == '\0') return false;
  if (Statistic* existing = Find(name)) {
    if (update) existing->value = value;
    return false;
  }
  Statistic statistic;
  // Letter case is kept because FindStatByCRC computes its checksum over the name exactly as
  // stored.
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

// Never updates, so registering a name again leaves its current value alone.
bool RegisterStat(uint32_t category, const char* name, const char* description, uint32_t value, bool visible) {
  return AddStat(category, name, description, value, visible, false);
}

void RegisterAll() {
  // The name doubles as the description. A second call without Clear inserts nothing and resets no
  // value; to start again from 0, call Clear first.
  for (const Registration& row : kRegistrations) RegisterStat(row.category, row.name, row.name, 0, row.visible);
}

// A visitor returns 1 to go on; any other result ends the walk and is passed to the caller, so 1
// comes back when the whole list was visited or is empty. The visitor must not add or clear
// statistics, since that would invalidate the iterator of this loop.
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
  // On a miss value is left untouched, so a caller may preset a default.
  if (statistic == nullptr) return false;
  value = statistic->value;
  return true;
}

// Recomputes the checksum of each name until one matches, so the cost grows with the list. If two
// names shared a checksum, the one nearer the front would win. The pointer belongs to the stored
// name and should not be held past Clear.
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
  // Reset with the list, so that the flag does not claim a filled list after its entries are gone.
  s_initialized = false;
}

}  // namespace MiscStatManager
