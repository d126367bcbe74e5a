#pragma once
// VLTBaseAlias: a named slot of a quest that the game fills with one
// reference (VLTRefAlias) or one location (VLTLocAlias) when the quest
// starts. Both kinds share the name, the owner quest, the alias ID (unique
// within the quest), the flag word and the fill type; each kind reads and
// writes its own run of sub-records inside the quest's record, from its
// ALST/ALLS opener to ALED. The force-into map (one entry per alias at most)
// says into which other alias of the quest an alias's target is also put.
// UI thread only.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXSystem/QXFixedString.h"

class QRNCondition;
class QRNFile;
class QRNQuest;
struct AliasFormSlot;
class VLTLocAlias;
class VLTRefAlias;

class VLTBaseAlias {
 public:
  // AliasFlags.
  static constexpr uint32_t kFlagReservesTarget = 0x1;
  static constexpr uint32_t kFlagOptional = 0x2;
  static constexpr uint32_t kFlagQuestObject = 0x4;
  static constexpr uint32_t kFlagAllowReuse = 0x8;
  static constexpr uint32_t kFlagAllowDead = 0x10;
  static constexpr uint32_t kFlagEssential = 0x40;
  static constexpr uint32_t kFlagAllowDisabled = 0x80;
  static constexpr uint32_t kFlagStoresText = 0x100;
  static constexpr uint32_t kFlagAllowReserved = 0x200;
  static constexpr uint32_t kFlagForcedByOtherAlias = 0x800;
  static constexpr uint32_t kFlagAllowDestroyed = 0x1000;
  static constexpr int32_t kNoAlias = -1;

  VLTBaseAlias() = default;
  VLTBaseAlias(QRNQuest* quest, int32_t aliasID) : m_quest(quest), m_aliasID(aliasID) {}
  // Removes the alias's force-into entry.
  virtual ~VLTBaseAlias();
  VLTBaseAlias(const VLTBaseAlias&) = delete;
  VLTBaseAlias& operator=(const VLTBaseAlias&) = delete;

  // Takes the other alias's data when it is of this class (nothing otherwise).
  virtual void CopyFrom(const VLTBaseAlias* other) = 0;
  // True for a null alias, one of another class, or any data that differs (the owner quest is not compared).
  virtual bool IsDifferent(const VLTBaseAlias* other) const = 0;
  // Writes the alias's sub-records into the record being saved.
  virtual void Save() const = 0;
  // The fill type a save and a load give back: the chosen one, unless its fill data is too incomplete
  // for the record to say it (the reader then takes conditions for a search and nothing for a forced fill).
  virtual uint16_t GetFillTypeAfterReload() const = 0;
  // Reads from the opener (the file's current sub-record) to ALED; true
  // with ALED current. False keeps what was read; the file then stands on
  // the sub-record that ended the alias (or at the end of the record).
  virtual bool Load(QRNFile* file) = 0;
  // After all data files are loaded: resolves the stored forms and checks the fill.
  virtual void InitItem(QRNQuest* quest) = 0;
  // The class tag: the address of a word that belongs to the class.
  virtual const void* GetAliasType() const = 0;
  // A new alias of the same class filled by CopyFrom.
  virtual VLTBaseAlias* CreateDuplicate() const = 0;
  // The forms the alias names; the quest becomes or stops being their user.
  virtual void AddFormUses(QRNQuest* quest) = 0;
  virtual void RemoveFormUses(QRNQuest* quest) = 0;
  // A form being deleted: every field naming it is cleared.
  virtual void RemoveFormReferences(QRNForm* form) = 0;
  // The check-in test of the forms the alias names (the quest refers to
  // them); false at the first failure. The lines naming those that fail it
  // are appended to text.
  virtual bool CheckFormReferences(const QRNFormList* list, QRNQuest* quest) = 0;
  virtual void ReportFormReferences(const QRNFormList* list, QRNQuest* quest, std::string& text) = 0;
  // The text of a column of the quest's alias list into out (size bytes,
  // cut and terminated; nothing for a null buffer or size 0). Columns 0-5 are
  // shared; a kind answers its own from 6 on, "N/A" past its last.
  virtual void GetListViewItemText(const QRNQuest* quest, uint32_t column, char* out, size_t size) const;
  // How the alias is filled, as the alias list shows it.
  virtual void GetFillText(const QRNQuest* quest, char* out, size_t size) const = 0;
  // The alias's own condition list (null when it has none).
  virtual QRNCondition* GetConditions() = 0;
  const QRNCondition* GetConditions() const { return const_cast<VLTBaseAlias*>(this)->GetConditions(); }

  // The editor's dialog of an alias kind, installed at start-up (game data
  // cannot include the editor); a slot left null does nothing.
  struct DialogFunctions {
    void (*m_setDialog)(VLTBaseAlias* alias, HWND window, QRNQuest* quest) = nullptr;
    void (*m_getDialog)(VLTBaseAlias* alias, HWND window) = nullptr;
    void (*m_closeDialog)(VLTBaseAlias* alias, HWND window) = nullptr;
    bool (*m_handleDialogMessage)(VLTBaseAlias* alias, HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                  INT_PTR* result, QRNQuest* quest) = nullptr;
  };
  // The template of the alias's dialog.
  virtual int GetDialogTemplate() const = 0;
  // Fills the dialog from the alias (quest: the quest being edited).
  void SetDialog(HWND window, QRNQuest* quest);
  // Reads the dialog back into the alias.
  void GetDialog(HWND window);
  // Releases what the dialog set up.
  void CloseDialog(HWND window);
  // A message of the dialog; true when handled, with the dialog result in *result.
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result,
                           QRNQuest* quest);

  VLTLocAlias* AsLocAlias();
  VLTRefAlias* AsRefAlias();
  const VLTLocAlias* AsLocAlias() const { return const_cast<VLTBaseAlias*>(this)->AsLocAlias(); }
  const VLTRefAlias* AsRefAlias() const { return const_cast<VLTBaseAlias*>(this)->AsRefAlias(); }
  // The kind's type name: "Loc" for a location alias, "Ref" for a reference alias.
  const QXFixedString& GetTypeName() const;

  const QXFixedString& GetName() const { return m_name; }
  // Names keep their case (a saved name comes back byte for byte).
  void SetName(const char* name) { m_name.AssignCaseSensitive(name != nullptr ? name : ""); }
  // The name, "UNNAMED" when it is empty.
  const char* GetDisplayName() const;
  QRNQuest* GetQuest() const { return m_quest; }
  void SetQuest(QRNQuest* quest) { m_quest = quest; }
  int32_t GetAliasID() const { return m_aliasID; }
  void SetAliasID(int32_t id) { m_aliasID = id; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  uint16_t GetFillType() const { return m_fillType; }
  void SetFillType(uint16_t fillType) { m_fillType = fillType; }

  // The force-into map: the ID of the alias this alias's target is also
  // forced into, -1 for none. -1 is never stored.
  int32_t GetForcedIntoAliasID() const;
  void SetForcedIntoAliasID(int32_t id);

 protected:
  // The installed dialog code of the alias's kind.
  virtual const DialogFunctions& GetDialogFunctions() const = 0;
  // The base fields and force-into entry of other (same class checked by the caller).
  void CopyBaseFrom(const VLTBaseAlias& other);
  bool IsBaseDifferent(const VLTBaseAlias& other) const;
  // ALST/ALLS with the ID, ALID, FNAM and ALFI.
  void SaveBase(uint32_t opener) const;
  // The sub-records both kinds read the same way (ALID, FNAM, BNAM, ONAM, ALFI); false for any other.
  bool LoadBaseChunk(QRNFile* file, uint32_t code);
  // The run from the opener (the current sub-record) to ALED: each
  // sub-record but ALED goes to readChunk, which answers false for one that
  // ends the alias (reported as invalid). kind names the alias in the
  // warnings ("Loc", "Ref"). At ALED a fill type still 0 without conditions
  // becomes 1 (forced, to nothing).
  bool LoadRun(QRNFile* file, uint32_t opener, const char* kind, const std::function<bool(uint32_t code)>& readChunk);
  // The InitItem frame: warnings logged without boxes, then the summary.
  uint32_t BeginInit() const;
  void EndInit(uint32_t warningsBefore, QRNQuest* quest) const;
  // The checks both kinds make once their forms are resolved, in this order:
  // a fill that pulls from the owner quest itself, the force-into entry
  // (reported and removed when the quest has no alias of this kind with
  // that ID), and an event fill of an event other than the quest's. True
  // for that last case: the caller turns the fill into forced.
  bool CheckFill(QRNQuest* quest, bool locationKind, bool pullsFromOwner, bool eventFill, uint32_t eventID);
  // A forced fill without a target on an alias neither optional nor forced by another: reported.
  void CheckForcedToNone(bool hasTarget) const;
  // "Event: %s Data: %s" of the event's and member's names, "... Data: INVALID"
  // for a member the event does not have, "Event: NONE" for an unknown event or no member.
  static void GetEventFillText(uint32_t eventID, uint32_t memberID, char* out, size_t size);
  // The words of the set flags among words (in that order) joined by ", ".
  struct FlagWord {
    uint32_t flag;
    const char* word;
  };
  void GetFlagWordsText(const FlagWord* words, size_t count, char* out, size_t size) const;
  // The check-in test of one stored form (an unset slot passes), and its
  // line ("format" of form ID and editor ID) when it fails.
  static bool CheckSlotReference(const AliasFormSlot& slot, QRNQuest* quest, const QRNFormList* list);
  static void ReportSlotReference(const AliasFormSlot& slot, QRNQuest* quest, const QRNFormList* list,
                                  const char* format, std::string& text);

  QXFixedString m_name;
  QRNQuest* m_quest = nullptr;
  int32_t m_aliasID = kNoAlias;
  uint32_t m_flags = 0;
  uint16_t m_fillType = 0;
};

// A stored form of an alias: the file's form ID until InitItem, the form after.
struct AliasFormSlot {
  QRNForm* m_form = nullptr;
  uint32_t m_id = 0;

  bool IsSet() const { return m_form != nullptr || m_id != 0; }
  uint32_t GetFormID() const;
  void SetID(uint32_t id) {
    m_form = nullptr;
    m_id = id;
  }
  void SetForm(QRNForm* form) {
    m_form = form;
    m_id = 0;
  }
  bool operator==(const AliasFormSlot& other) const { return GetFormID() == other.GetFormID(); }
  bool operator!=(const AliasFormSlot& other) const { return !(*this == other); }
  // Resolves the stored ID through the owner's (a quest's, an info's) last
  // file; the form is kept when accept takes it (the owner becomes its
  // user), else the slot is emptied. True when a form is kept; lookedUp
  // (when given) receives the ID looked up, for the caller's report.
  bool Resolve(QRNForm* quest, bool (*accept)(const QRNForm* form), uint32_t* lookedUp = nullptr);
};
