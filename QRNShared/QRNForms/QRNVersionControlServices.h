#pragma once
// QRNVersionControlServices: what the form model asks of the editor's
// version control (the network users, the three side files of each master
// and the check-in pass). The editor's version-control code installs one
// object at start-up; without one, or with "bUseVersionControl:General" off,
// forms are only marked altered when they change.
//
// The side files (QRNBitArrayFile) and the check-in pass (QRNVersionControl)
// belong to the editor; the form model only handles them through these calls.
// UI thread only.

#include <cstdint>

class PerforceClient;
class QRNBitArrayFile;
class QRNFile;
class QRNForm;
class QRNVersionControl;

// The three side files of a master: check-out user (a byte per form index),
// version (a nibble per form index), ID in use (a bit per form index).
enum class QRNSideFile : uint32_t { kCheckOut = 0, kVersion = 1, kID = 2 };

class QRNVersionControlServices {
 public:
  // The user slot of the region generator.
  static constexpr uint8_t kRegionUser = 255;
  // The don't-ask-again bits.
  static constexpr uint32_t kDontAskUndoOther = 0x1;
  static constexpr uint32_t kDontAskCheckInUnowned = 0x2;
  static constexpr uint32_t kDontAskAlterOutsidePlugin = 0x4;

  QRNVersionControlServices() = default;
  virtual ~QRNVersionControlServices() = default;
  QRNVersionControlServices(const QRNVersionControlServices&) = delete;
  QRNVersionControlServices& operator=(const QRNVersionControlServices&) = delete;

  // The current user's slot, 1 to 254.
  virtual uint8_t GetCurrentUser() const = 0;
  // The name of the user in slot (1 to 254); null for a slot without a user.
  virtual const char* GetUserName(uint32_t slot) const = 0;
  // Today's day (bits 0-7) and month count (bits 8-15) as stamps carry them.
  virtual uint32_t GetDateStamp() const = 0;
  // The stamps these services make (MakeFormStamp, MakeUserStamp): by default
  // composed from GetDateStamp and GetCurrentUser.
  virtual uint32_t GetFormStamp(uint32_t previousStamp) const {
    return ComposeFormStamp(GetDateStamp(), previousStamp, GetCurrentUser());
  }
  virtual uint32_t GetUserStamp(uint8_t user) const { return ComposeUserStamp(GetDateStamp(), user); }

  // The master's side file, opened and cached on first use; opened tells
  // whether this call opened it (the caller then closes it). Null when it
  // cannot be opened.
  virtual QRNBitArrayFile* OpenSideFile(QRNFile* master, QRNSideFile which, bool* opened) = 0;
  virtual void CloseSideFile(QRNBitArrayFile* sideFile) = 0;
  // Entries by form index (the low 24 bits of the form ID); entries past the
  // end read as 0 and are not written.
  virtual uint8_t GetCheckOutEntry(QRNBitArrayFile* sideFile, uint32_t index) = 0;
  virtual void SetCheckOutEntry(QRNBitArrayFile* sideFile, uint32_t index, uint8_t user) = 0;
  virtual uint8_t GetVersionEntry(QRNBitArrayFile* sideFile, uint32_t index) = 0;
  virtual void SetVersionEntry(QRNBitArrayFile* sideFile, uint32_t index, uint8_t version) = 0;
  virtual bool GetIDEntry(QRNBitArrayFile* sideFile, uint32_t index) = 0;
  virtual void SetIDEntry(QRNBitArrayFile* sideFile, uint32_t index, bool present) = 0;

  // The check-in pass: its files in order (null past the end), opening a
  // master for the pass, and writing the record built by QRNForm::SaveData
  // into the open master in place.
  virtual QRNFile* GetPassFile(QRNVersionControl* pass, uint32_t index) = 0;
  virtual bool OpenPassFile(QRNVersionControl* pass, QRNFile* master) = 0;
  virtual bool WriteFormToMaster(QRNVersionControl* pass, QRNForm* form) = 0;
  // The master the current check-in works on, or null.
  virtual QRNFile* GetCheckInMasterFile() const = 0;
  // Replaces the cell's record and its children groups in the open master
  // by data (length bytes in file layout, count records and groups); false
  // when the master cannot take them, and then it is left as it was.
  virtual bool ReplaceFormData(QRNVersionControl* pass, QRNForm* cell, const uint8_t* data, uint32_t length,
                               uint32_t count) {
    (void)pass, (void)cell, (void)data, (void)length, (void)count;
    return false;
  }

  // The network folder of the shared masters, ending in a separator; empty
  // when none is set.
  virtual const char* GetNetworkDataFolder() const { return ""; }
  // Copies a data file (the network master over the local one), keeping its
  // last-write time; false when it could not be copied.
  virtual bool CopyDataFile(const char* source, const char* target);

  // The don't-ask-again word (process-wide; yes-to-all answers set its bits).
  bool IsDontAskSet(uint32_t bit) const { return (m_dontAskFlags & bit) != 0; }
  void SetDontAsk(uint32_t bit) { m_dontAskFlags |= bit; }
  uint32_t GetDontAskFlags() const { return m_dontAskFlags; }
  void SetDontAskFlags(uint32_t flags) { m_dontAskFlags = flags; }

  // The installed services (not owned), or null.
  static QRNVersionControlServices* Get() { return s_installed; }
  static void Install(QRNVersionControlServices* services) { s_installed = services; }
  // The network flag: the version-control network (its shared side files)
  // is reachable. Off until the editor's version control connects.
  static bool IsNetworkOn() { return s_networkOn; }
  static void SetNetworkOn(bool on) { s_networkOn = on; }
  // Version control is in force: the setting is on and services are installed.
  static bool IsVersionControlOn();
  // The editor's Perforce client (one per process; connected or not): the
  // game data's way to the depot.
  static PerforceClient& GetPerforceClient();

  // The stamp of a form the current user takes: day | month count << 8 |
  // old byte 2 (the last user) | current user << 24. The installed services
  // answer (GetFormStamp); without them today's local date and user 0.
  static uint32_t MakeFormStamp(uint32_t oldStamp);
  // The acting user's stamp without a check-out: day | month count << 8 |
  // user << 16 (GetUserStamp of the installed services, else as above).
  static uint32_t MakeUserStamp(uint8_t user);

  // The one layout of the stamps. dateStamp gives day (bits 0-7) and month
  // count (bits 8-15); the rest of it is ignored.
  static uint32_t ComposeFormStamp(uint32_t dateStamp, uint32_t previousStamp, uint8_t currentUser) {
    return (dateStamp & 0xFFFF) | (previousStamp & 0x00FF0000) | uint32_t(currentUser) << 24;
  }
  static uint32_t ComposeUserStamp(uint32_t dateStamp, uint8_t user) {
    return (dateStamp & 0xFFFF) | uint32_t(user) << 16;
  }
  // Day (bits 0-7) and month count (bits 8-15) of a date: the month plus 12
  // per year over a ten-year cycle named by the year's last digit (a year
  // ending in 4 is the first, one ending in 3 the tenth). lastYearDigit
  // outside 0-9 counts no years.
  static uint32_t MakeDateStamp(uint32_t month, uint32_t day, uint32_t lastYearDigit);
  // MakeDateStamp of today's local date.
  static uint32_t GetLocalDateStamp();

 private:
  uint32_t m_dontAskFlags = 0;
  static inline QRNVersionControlServices* s_installed = nullptr;
  static inline bool s_networkOn = false;
};
