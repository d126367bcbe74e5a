#pragma once
// AttackActionTable: the animation system's names of the attack actions by
// action id (the ids a weapon's attack animation byte stores). A fixed table;
// any thread.

#include <cstdint>

class AttackActionTable {
 public:
  struct Entry {
    uint8_t m_id;
    const char* m_name;
  };

  // The action's name ("AttackLeft" for 26, ...); null for an id not in the table.
  static const char* GetActionName(uint32_t id);
  // The entries in id order; index below GetCount().
  static uint32_t GetCount();
  static const Entry& GetEntry(uint32_t index);
};
