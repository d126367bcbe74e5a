#pragma once
// QRNForm: the base of every record of the data files. It holds what every
// record has (form type, form ID, editor ID, flags, the pooled list of files
// that contain it, the version-control stamp and revision) and declares the
// 95 virtual operations through which the data handler, the editor windows
// and the tools treat any form alike. Slots 0 to 13 are the component slots
// (QRNForm is the form part of the record); concrete form classes add their
// components as further bases.
//
// Forms are created, changed and destroyed on the UI thread. The form-ID map
// and the editor-ID map may be read from any thread under their locks.
//
// The record members (sub-record writers, record header and DATA helpers,
// slots 20 to 24, 56 and 57) are defined in the record code
// (QRNShared/FormComponents/QRNFormRecord.cpp). Identity is in
// QRNFormIdentity.cpp, version control in QRNFormVersionControl.cpp, copy,
// duplicate, delete, users and altered forms in QRNFormCopy.cpp, and the
// dialog and list-view part in QRNFormDialog.cpp.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXCore/QXTHashMap.h"
#include "QXSystem/QXFixedString.h"

class FormIDRemapTable;
class QRNFile;
class QRNFileArray;
class QRNObjectREFR;
class QRNBitArrayFile;
class QRNVersionControl;
struct QRNRecordHeader;
struct NMLVDISPINFOA;

// Source form -> its duplicate, filled by CreateDuplicate.
using QRNDuplicateMap = QXTHashMap<QRNForm*, QRNForm*>;

class QRNForm : public BaseFormComponent {
 public:
  // Flag bits used by the base class.
  static constexpr uint32_t kFlagMasterFile = 0x1;
  static constexpr uint32_t kFlagAltered = 0x2;
  static constexpr uint32_t kFlagInitialized = 0x8;
  static constexpr uint32_t kFlagDeleted = 0x20;
  static constexpr uint32_t kFlagTreeLOD = 0x40;
  static constexpr uint32_t kFlagNotOnLocalMap = 0x200;
  static constexpr uint32_t kFlagPersistent = 0x400;
  static constexpr uint32_t kFlagTemporary = 0x4000;
  static constexpr uint32_t kFlagDistantLOD = 0x8000;
  static constexpr uint32_t kFlagCompressed = 0x40000;
  static constexpr uint32_t kFlagsKeptOnReload = 0x604000;    // bits 14, 21, 22
  static constexpr uint32_t kNavMeshImportBits = 0x4C000000;  // bits 26, 27, 30
  // Bits written to a record header (all but 0-4, 12, 14, 18, 21, 22, 24).
  static constexpr uint32_t kSavedFlagsMask = 0xFE9BAFE0;
  // IDs 1 to 2047 are the game's built-in forms.
  static constexpr uint32_t kFirstFreeFormID = 0x800;

  QRNForm();
  ~QRNForm() override;

  // ---- Component slots 1-13 (the form part) ----
  void InitComponent() override;
  void ResetComponent() override;  // empties the editor ID
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  bool ValidateComponentDialog(HWND window) override;
  void LoadDialog(HWND window) override;
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND window) override;
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override;
  // The editor's dialog code of the form part's calls above, installed once at start-up.
  using ComponentDialogFunctions = QRNTComponentDialogFunctions<QRNForm>;
  static void SetComponentDialogFunctions(const ComponentDialogFunctions& functions) {
    s_componentDialogFunctions = functions;
  }

  // ---- Slots 14-94 ----
  virtual void InitFormData();                                                // 14
  virtual void FreeFormData();                                                // 15
  virtual bool Load(QRNFile* file);                                           // 16: reads the record's sub-records
  virtual bool LoadPartial(QRNFile* file);                                    // 17
  virtual bool PreSaveProcess();                                              // 18: false aborts the save
  virtual void SaveData();                                                    // 19: builds the record
  virtual bool SaveRecord(QRNFile* file);                                     // 20
  virtual bool LoadRecord(QRNFile* file);                                     // 21
  virtual bool SaveForm(QRNFile* file);                                       // 22
  virtual bool PrecedesGroup(const QRNRecordHeader* groupHeader) const;       // 23
  virtual bool FormTypeBelow(const QRNForm* other) const;                     // 24
  virtual QRNForm* CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map);  // 25
  virtual void RemapDuplicateReferences(QRNDuplicateMap* map);                // 26
  virtual void InitItem();                                         // 27: resolves stored IDs after all files are loaded
  virtual QRNFile* GetLastFile() const;                            // 28
  virtual uint8_t GetFormType() const;                             // 29
  virtual void GetDescription(char* buffer, uint32_t size) const;  // 30
  virtual bool IsFlagBit6Set() const;                              // 31
  virtual bool IsFlagBit16Set() const;                             // 32
  virtual bool IsFlagBit17Set() const;                             // 33
  virtual bool IsFlagBit19Set() const;                             // 34
  virtual bool IsFlagBit25Set() const;                             // 35
  virtual bool IsFlagBit7Set() const;                              // 36: false; statics answer bit 7
  virtual bool IsShownOnLocalMap() const;                          // 37
  virtual bool IsFlagBit8Set() const;                              // 38
  virtual void SetShownOnLocalMap(bool shown);                     // 39
  virtual bool IsIgnoredBySandbox() const;                         // 40
  virtual void SetDeleted(bool deleted);                           // 41
  virtual void SetAltered(bool altered);                           // 42
  virtual uint32_t GetNavMeshImportOption() const;                 // 43: 0 to 4
  virtual void SaveObjectBounds();                                 // 44
  virtual void LoadObjectBounds(QRNFile* file);                    // 45
  virtual bool IsBoundObject() const;                              // 46
  virtual bool IsObject() const;                                   // 47
  virtual bool UnnamedQuery48() const;                             // 48: false; no class overrides it
  virtual bool HasWaterType() const;                               // 49
  virtual const QRNObjectREFR* AsReferenceConst() const;           // 50
  virtual QRNObjectREFR* AsReference();                            // 51
  virtual uint32_t GetPlacedReferenceCount() const;                // 52
  virtual const char* GetFullName() const;                         // 53: "" without a full-name component
  virtual void CopyForm(QRNForm* source);                          // 54
  virtual bool IsDifferentForm(QRNForm* other);                    // 55
  // 56: whether the group holds the form: directly, or nested too when
  // anywhere is set (currentOnly: the writer asks about the current file only).
  virtual bool IsInTopGroup(const QRNRecordHeader* groupHeader, bool anywhere, bool currentOnly) const;
  // 57: the header of the next group the form needs inside parent (the
  // innermost open group; null at file level); a header that is not a group when none.
  virtual void FillTopGroupHeader(QRNRecordHeader* header, const QRNRecordHeader* parent) const;
  virtual const char* GetFormEditorID() const;                                    // 58: "" when empty
  virtual bool HasChildGroup() const;                                             // 59
  virtual bool HasTreeChildren() const;                                           // 60
  virtual bool HoldsChildType(uint8_t formType) const;                            // 61
  virtual void AddFormUser(QRNForm* user);                                        // 62
  virtual bool IsNotCheckedOutByOther() const;                                    // 63
  virtual bool HasAlteredChildren() const;                                        // 64
  virtual void GetModelPath(QXString& path) const;                                // 65
  virtual bool AddChildFormsToList(QRNFormList* list);                            // 66
  virtual bool CanDelete();                                                       // 67
  virtual bool CheckOutWithChildren(QRNBitArrayFile* checkOutArray, QRNBitArrayFile* versionArray);  // 68
  virtual bool SetChildFormsDeleted(bool deleted, QRNBitArrayFile* checkOutArray,
                                    QRNBitArrayFile* versionArray);                    // 69
  virtual void RemoveFormReferences(QRNForm* deletedForm);                             // 70
  virtual bool CheckFormReferences(const QRNFormList* list);                           // 71
  virtual void ReportFormReferences(const QRNFormList* list, QXString& message);       // 72
  virtual bool CheckOut(QRNBitArrayFile* checkOutBits, QRNBitArrayFile* versionBits);  // 73
  virtual bool TryCheckOut();                                                          // 74
  virtual bool UndoCheckOut(QRNBitArrayFile* checkOutBits);                            // 75
  virtual void ClearFileList();                                                        // 76
  virtual bool Revert();                                                               // 77
  // remap: the check-in's old-to-new form IDs; null when a record is read again.
  virtual void ReleaseScripts(const FormIDRemapTable* remap);                          // 78
  virtual bool RecompileScripts(void* context);                                        // 79
  virtual bool ValidateFormData();                                                     // 80
  virtual bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                   INT_PTR* result);                   // 81
  virtual bool ValidateFormDialog(HWND window);                        // 82
  virtual void SetFormDialog(HWND window);                             // 83
  virtual void GetFormDialog(HWND window);                             // 84
  virtual void CloseFormDialog(HWND window);                           // 85
  virtual INT_PTR OpenDialog(HWND parent, bool modal, uint8_t flag);   // 86
  // The editor installs the function that opens a form's edit dialog; game
  // data cannot reach the editor's dialog code directly.
  using OpenDialogFunction = INT_PTR (*)(QRNForm* form, HWND parent, bool modal, uint8_t flag);
  static void SetOpenDialogFunction(OpenDialogFunction function);
  virtual void GetListViewItemText(NMLVDISPINFOA* displayInfo);        // 87
  virtual int32_t CompareForSort(QRNForm* other, int32_t column);      // 88
  virtual void SetupListViewColumns(HWND listView);                    // 89
  virtual bool OffersNewFormOnRename() const;                          // 90
  virtual void CollectFormAssetPaths(QXTArray<QXFixedString>& paths);  // 91
  virtual void SetFormID(uint32_t formID, bool updateFileCounters);    // 92
  virtual const char* GetObjectTypeName() const;                       // 93
  virtual bool UnnamedQuery94() const;                                 // 94: true; dialogue views answer false

  // ---- Fields ----
  uint8_t GetFormTypeByte() const { return m_formType; }
  void SetFormType(uint8_t formType) { m_formType = formType; }
  uint32_t GetFormID() const { return m_formID; }
  const QXFixedString& GetEditorID() const { return m_editorID; }
  uint32_t GetFlags() const { return m_flags; }
  // A change of the deleted or temporary flag reaches a reference's base use count.
  void SetFlags(uint32_t flags) {
    const bool countChanges = ((m_flags ^ flags) & (kFlagDeleted | kFlagTemporary)) != 0;
    m_flags = flags;
    if (countChanges) CountedFlagsChanged();
  }
  // Tells a placed reference that its deleted or temporary flag changed (nothing for other forms).
  void CountedFlagsChanged();
  bool IsTemporary() const { return (m_flags & kFlagTemporary) != 0; }
  bool IsDeleted() const { return (m_flags & kFlagDeleted) != 0; }
  // Flag 0x400: a persistent reference, or a worldspace's persistent cell.
  bool IsPersistent() const { return (m_flags & kFlagPersistent) != 0; }
  bool IsAltered() const { return (m_flags & kFlagAltered) != 0; }
  bool IsInitialized() const { return (m_flags & kFlagInitialized) != 0; }
  uint32_t GetStamp() const { return m_stamp; }
  void SetStamp(uint32_t stamp) { m_stamp = stamp; }
  uint8_t GetDialogReady() const { return m_dialogReady; }
  void SetDialogReady(uint8_t ready) { m_dialogReady = ready; }
  // The signature text of the form's stored type ("WEAP").
  const char* GetSignatureText() const;

  // ---- Flags ----
  void SetInitialized(bool set);  // bit 3
  void SetFlagBit0(bool set);
  void SetFlagBit4(bool set);
  void SetFlagBit6(bool set);
  void SetFlagBit7(bool set);
  void SetFlagBit10(bool set);
  void SetFlagBit11(bool set);
  void SetFlagBit20(bool set);
  void SetFlagBit25(bool set);
  void SetFlagBit28(bool set);
  void SetFlagBit31(bool set);
  // 1 bit 27, 2 bit 26, 3 bit 30, 4 bits 26 and 27; other values clear all three.
  void SetNavMeshImportOption(uint32_t option);

  // ---- Revision and stamp ----
  uint8_t GetRevision() const { return m_revision; }
  void SetRevision(uint8_t revision) { m_revision = revision; }
  uint8_t GetPreviousRevision() const;  // 15 for 0
  uint8_t IncrementRevision();          // 15 wraps to 0; the new value
  uint8_t DecrementRevision();          // 0 wraps to 15; the new value
  uint32_t GetCheckOutDay() const;
  uint32_t GetCheckOutMonth() const;  // 1 to 12
  uint32_t GetCheckOutYear() const;

  // ---- File list ----
  const QRNFileArray* GetFileList() const { return m_fileList; }
  // Entry index; a negative index or one past the end gives the last entry; null without entries.
  QRNFile* GetFile(int32_t index) const;
  QRNFile* GetLastMasterFile() const;
  QRNFile* GetFirstMasterFile() const;
  // Adds a data file to the form's pooled list (null drops the last entry).
  void AddFile(QRNFile* file);
  // Puts back a pooled list taken earlier with GetFileList (an undone check-in).
  void SetFileList(const QRNFileArray* list) { m_fileList = list; }

  // ---- Identity ----
  // The last file of the form's list that is a version-controlled master, or null.
  QRNFile* GetOwningMasterFile() const { return GetLastMasterFile(); }
  bool HasReservedFormID() const;
  bool HasSameFormIndex(uint32_t formID) const;  // low 24 bits equal
  // Removes the form from every global map and sets the temporary bit.
  void MakeTemporary();
  // Changes the editor ID (filtered, made unique); false when nothing changed.
  bool SetEditorID(const char* text);
  // Removes the form from the maps, the altered forms and the usage map.
  void UnregisterForm();
  // Drops the form-ID and editor-ID entries that point at this form.
  void RemoveOwnMapEntries();
  // Null when absent or when no form exists. Any thread.
  static QRNForm* LookupByID(uint32_t formID);
  static QRNForm* LookupByEditorID(const char* text);
  static QRNForm* LookupByEditorID(const QXFixedString& editorID);
  // Keeps a-z, A-Z, 0-9, '_', '&' and '%'; true when characters were removed.
  static bool FilterEditorID(char* text);

  // ---- Form types ----
  // The display name of the type's factory; "UNKNOWN" with a FORMS warning when there is none.
  static const char* GetFormName(uint32_t formType);
  const char* GetTypeName() const;
  // The type whose signature integer is code; 0 when none (a one-entry cache in front).
  static uint8_t GetFormTypeFromCode(uint32_t code);

  // ---- Version control (QRNFormVersionControl.cpp) ----
  // Decides whether a change needs a check-out: true means the caller goes on
  // and checks the form out; false means it was decided here, with the answer in allowed.
  bool NeedsCheckOut(bool& allowed);
  // Checks the form into the check-in pass's first master (all four required).
  bool CheckIn(QRNVersionControl* pass, QRNBitArrayFile* checkOutBits, QRNBitArrayFile* idBits,
               QRNBitArrayFile* versionBits);
  // Whether referencing may keep referring to referenced when list is checked in.
  static bool CanCheckInReference(QRNForm* referenced, QRNForm* referencing, const QRNFormList* list);
  // Whether the stamp's checked-out user is neither nobody nor the current
  // user (the region system counts as another); false without version control.
  bool IsStampedByOtherUser() const;
  // "" when nobody has the form; the user's name, "UNKNOWN user %i" or "the Region system".
  void GetCheckOutUserName(char* buffer, uint32_t size) const;
  // The form's check-out state for the version-control messages.
  void GetCheckOutDescription(QXString& message) const;
  // The form's tip text for form lists (the check-out description), cut to
  // size bytes with its terminating zero; nothing for a null text or size 0.
  void GetInfoTipText(char* text, uint32_t size) const;

  // ---- Component fan-outs ----
  void InitAllComponents();
  void ResetAllComponents();
  // Every component but the form's own part (its editor ID stays) reset and
  // back to its defaults, for a record read again over the form. Cells and
  // the types whose components are not walked keep theirs.
  void RestartComponentsForRead();
  void CopyComponents(QRNForm* source);
  bool CompareComponents(QRNForm* other);
  void CollectAllAssetPaths(QXTArray<QXFixedString>& paths);

  // ---- Users and altered forms (shared state of all forms) ----
  // The forms that refer to this one, or null when none was recorded.
  const QRNFormList* GetUsers() const;
  // Records user (not null, not temporary) once among this form's users.
  // (AddFormUser is slot 62 above.)
  void RemoveFormUser(QRNForm* user);
  // The user array, created when asked and absent; null otherwise.
  QRNFormList* GetUserList(bool create);
  uint32_t GetUserCount() const;
  // Removes this form's entry of the usage map and frees its array.
  void DeleteUserList();
  // Empties the list view and adds one text-callback row per user.
  void FillUserListView(HWND listView);
  // Frees every user array and empties the usage map.
  static void ClearUsageMap();
  // The in-use check before a deletion; true lets the deletion go on.
  bool ConfirmDeleteUsedForm();
  // After a group was duplicated together: references between the duplicates
  // are re-pointed and the editor binds the duplicates' scripts.
  static void FinishDuplicates(QRNDuplicateMap* map);
  // The loose files (not in the listed archives) that the altered forms use.
  static void CollectAlteredFormAssets(QXTArray<QXFixedString>& paths);
  static const QRNFormList* GetAlteredForms();
  static uint32_t GetLiveFormCount();
  static bool HasFormMaps();

  // The component data export: the header line of the 38 component kinds'
  // column titles, and this form's line of their columns (each column ends
  // in a tab).
  static void WriteComponentExportHeader(QXString& line);
  void WriteComponentExportRow(QXString& line);

  // ---- Records (defined by the record code) ----
  static bool AddChunk(uint32_t code, const void* data, uint32_t length);
  static bool AddEmptyChunk(uint32_t code, bool skip);
  static bool AddStringChunk(uint32_t code, const char* text, bool writeEmpty, bool skip);
  static bool AddUInt32Chunk(uint32_t code, uint32_t value, bool skip);
  static bool AddShortChunk(uint32_t code, uint16_t value, bool skip);
  static bool AddTwoWordChunk(uint32_t code, void* record, bool skip);
  static bool AddThreeWordChunk(uint32_t code, void* record, bool skip);
  static bool AddFourWordChunk(uint32_t code, void* record, bool skip);
  static bool AddWordAndRawWordChunk(uint32_t code, void* record, bool skip);
  static bool AddWordAndShortChunk(uint32_t code, void* record, bool skip);
  static bool AddFourWordsAndRawWordChunk(uint32_t code, void* record, bool skip);
  static bool AddRawAndOneWordChunk(uint32_t code, void* record, bool skip);
  static bool AddUInt32ArrayChunk(uint32_t code, const uint32_t* values, uint32_t count, bool skip);
  // count x 2 bytes; byte-swapped in a save of the other byte order, or nothing there when skip.
  static bool AddUInt16ArrayChunk(uint32_t code, const uint16_t* values, uint32_t count, bool skip);
  static bool ExtendLastChunk(void* subRecordHeader, uint32_t extra);
  static void FreeRecordBuffer();
  static void CompressRecord();
  void BeginRecord();
  void EndRecord();
  void SaveDataChunk(const void* data, uint32_t length);
  uint32_t GetDataChunkExtraSize() const;
  void LoadDataChunk(QRNFile* file, void* destination, uint32_t length);
  uint8_t ReadRecordHeader(QRNFile* file);
  void LoadScriptData(QRNFile* file);
  // The current EDID sub-record (at most 511 characters) as the editor ID.
  void LoadEditorIDChunk(QRNFile* file);

 private:
  static inline ComponentDialogFunctions s_componentDialogFunctions;

  void RegisterInFormIDMap();
  void ReleaseFormIDToOwner(uint32_t formID);
  // The altered-forms list remembers each form's slot, so marking and
  // unmarking stay constant-time on loads of a million forms.
  void AddToAlteredForms();
  void RemoveFromAlteredForms();

  const QRNFileArray* m_fileList = nullptr;
  uint32_t m_flags = kFlagInitialized;
  uint32_t m_formID = 0;
  QXFixedString m_editorID;
  uint32_t m_stamp = 0;  // day, month count, last user, checked-out user
  uint8_t m_revision = 0;
  uint8_t m_dialogReady = 1;
  uint8_t m_formType = kFormTypeNONE;
  uint32_t m_alteredFormsSlot = UINT32_MAX;  // a hint: checked against the list before use

 public:
  // True when SaveData builds the record from this form's own members only
  // (other forms by their form IDs alone, no file, no message), besides the
  // script data BeginRecord reads, which a save does not change: a save may
  // then build it on a worker thread while the UI thread leaves the forms
  // unchanged.
  virtual bool BuildsRecordOnAnyThread() const { return false; }

  // A hint for a reader that knows the IDs of records ahead: asks the
  // processor for the form-ID map's slots of the count IDs, so that the
  // look-ups and registrations of those records' forms find them in cache.
  // Any thread.
  static void PrefetchFormIDSlots(const uint32_t* formIDs, uint32_t count);
  // Before a load of up to additionalForms forms: the form-ID and editor-ID
  // maps make room for them at once instead of growing step by step (at most
  // kMaximumFormMapReservation more; nothing when the maps do not exist).
  static void ReserveFormMaps(uint32_t additionalForms);
  static constexpr uint32_t kMaximumFormMapReservation = 1u << 23;
};

// True for 1 to 2047.
bool IsReservedFormID(uint32_t formID);

// The record a component hands CheckFormArrayValid: the result (cleared at
// the first failure), the form that refers, and the forms being checked in.
struct CheckInReferenceTest {
  bool m_result = true;
  QRNForm* m_referencingForm = nullptr;
  const QRNFormList* m_list = nullptr;
};
// QRNForm::CanCheckInReference on every non-null form; false at the first failure.
bool CheckFormArrayValid(const QXTArray<QRNForm*>& forms, CheckInReferenceTest& test);

// ---- Form types and names for the editor's windows (QRNFormDialog.cpp) ----
// Inserts a left-aligned column (title text, width in pixels) at index of a form list.
void InsertListViewColumn(HWND listView, int index, const char* text, int width);
// The full name of the form's full-name component; "" without one (or a null form).
const char* GetFormFullName(const QRNForm* form);
uint32_t GetFormFullNameLength(const QRNForm* form);
// Whether a form of the type is listed in a window of its own (QRNFormIDListView).
bool IsFormIDListViewType(uint8_t formType);
// Activators, talking activators, statics, static collections, movable statics and trees.
bool IsActivatorOrStaticType(uint8_t formType);
bool IsSpellOrScroll(const QRNForm* form);
bool IsNotGameSettingType(uint8_t formType);
// Turns the master index in the high byte of an ID read from file into a
// load-order index; IDs 1 to 2047 and a null file leave it unchanged.
uint32_t ResolveFormIDLoadOrder(uint32_t& formID, QRNFile* file);

// Load-time resolution of one reference slot that holds a raw ID: the ID,
// rewritten to the load order, goes to outID; the slot receives the form (or null) and the owner is
// recorded as a user of the form. Form is the expected class: any other
// class resolves to null. False when the ID named no (fitting) form.
template <class Form = QRNForm>
bool ResolveFormID(Form*& slot, uint32_t& outID, QRNForm* owner) {
  outID = uint32_t(reinterpret_cast<uintptr_t>(slot));
  if (outID == 0 || owner == nullptr) {
    return true;
  }
  ResolveFormIDLoadOrder(outID, owner->GetLastFile());
  QRNForm* found = QRNForm::LookupByID(outID);
  Form* typed = found != nullptr ? dynamic_cast<Form*>(found) : nullptr;
  slot = typed;
  if (typed == nullptr) {
    return false;
  }
  found->AddFormUser(owner);
  return true;
}
