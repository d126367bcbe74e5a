#pragma once
// Version-control users: the network folder that holds "MondrelNetwork.ini",
// the user slots 1 to 254 of its section "已用", the fixed slot 255 of the
// region generator, and the date part of the version-control stamps.

#include <cstdint>

class QRNForm;

class VersionControlUser {
 public:
  // Copies the name; with version control on takes the user's slot (claiming
  // the first free one when the user has none) and loads the slot table.
  // The date stamp is computed in every case.
  explicit VersionControlUser(const char* name);
  // Entry 0 of the table (the own user) destroys every other entry with it.
  ~VersionControlUser();
  VersionControlUser(const VersionControlUser&) = delete;
  VersionControlUser& operator=(const VersionControlUser&) = delete;

  uint8_t GetSlot() const { return m_slot; }
  const char* GetName() const { return m_name; }

  // The own user (entry 0), or null.
  static VersionControlUser* GetOwnUser();
  // Creates the own user (entry 0); replaces an earlier one.
  static VersionControlUser* CreateOwnUser(const char* name);
  static void DestroyOwnUser();
  // Entry slot of the table (null for a free slot).
  static VersionControlUser* GetUser(uint32_t slot);

  // Day of the month and the month count of the stamps, and both as the
  // date part of a stamp (day | month count << 8).
  static uint8_t GetStampDay();
  static uint8_t GetStampMonthCount();
  static uint32_t GetStampDate();
  // Computes day and month count from a "mm/dd/yy" date.
  static void ComputeDateStamp(const char* date, uint8_t* day, uint8_t* monthCount);
  // The date the stamps carry from now on, as "mm/dd/yy" (a user's
  // construction sets today's).
  static void SetStampDate(const char* date);

 private:
  friend void LoadUserSlots();
  VersionControlUser(uint8_t slot, const char* name);

  uint8_t m_slot = 0;
  char* m_name = nullptr;
};

// Start-up: makes sure a network location is known. False when start-up must stop.
bool CheckVersionControlNetworkLocation();
// Fills user-table entries 1 to 255 from the network INI.
void LoadUserSlots();
// "NONE" for 0, "the Region system" for 255, the user's name, else "UNKNOWN".
const char* GetUserSlotName(uint32_t slot);
// The stamps of the users' date (QRNVersionControlServices' layout; a null
// user is slot 0): day | month count << 8 | (bits 16-23 of the previous
// stamp) | slot << 24.
uint32_t MakeFormStamp(const VersionControlUser* user, uint32_t previousStamp);
// day | month count << 8 | slot << 16, for a user or a slot (255 the region system).
uint32_t MakeUserStamp(const VersionControlUser* user);
uint32_t MakeSlotStamp(uint8_t slot);
// The network INI: sNetwork Path + "\MondrelNetwork.ini".
void GetNetworkINIPath(char* out, uint32_t size);
