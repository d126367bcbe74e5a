#pragma once
// QRNContainer: the component with a form's inventory entries (NPC starting
// inventories, container contents, the components of constructible objects,
// quest alias item lists). It loads and saves "COCT", "CNTO" and "COED",
// resolves its items after loading, and answers inventory questions. The
// component owns its entries and their extras; item, owner and global forms
// are not owned (the owning form is their user). UI thread only.

#include "QRNShared/ExtraData/ContainerItemExtra.h"
#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

#include "Platform/Win32/Win32User.h"

#include <cstdint>
#include <memory>
#include <vector>

class QRNFile;
class QRNForm;

// One inventory entry.
struct ContainerObject {
  int32_t m_count = 1;         // below 1 is kept as read (and warned about on resolution)
  QRNForm* m_item = nullptr;   // a bound object; the raw form ID until InitItem
  std::unique_ptr<ContainerItemExtra> m_extra;  // owned; null for none
};

class QRNContainer : public BaseFormComponent {
 public:
  static constexpr int kListControl = 2035;  // IDC_CONTAINER
  // Controls of the container page (the container dialog, the NPC inventory
  // page, the alias dialog, the preview dialog).
  static constexpr int kItemControl = 1021;          // items of every inventory item type
  static constexpr int kCountControl = 5052;         // 0-65535
  static constexpr int kPreviewLevelControl = 1405;  // 1-1000
  static constexpr int kPreviewButton = 2331;
  static constexpr uint32_t kPopupMenu = 270;
  static constexpr int kNewCommand = 249;
  static constexpr int kDeleteCommand = 251;
  // Sent to the dialog after the entries changed: totals, then the preview (lParam 1).
  static constexpr uint32_t kRecomputeTotalsMessage = WM_USER + 24;
  static constexpr uint32_t kRefreshPreviewMessage = WM_USER + 10;

  QRNContainer() = default;
  ~QRNContainer() override = default;

  // ---- component slots ----
  void InitComponent() override;
  void ResetComponent() override;  // ClearEntries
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
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override;

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<QRNContainer>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // Slot 14: every entry's item adds itself to target (|count| of an item,
  // what a leveled item list calculates at level for |count|).
  virtual void AddItemsToTarget(QRNContainer* target, uint16_t level, void* context);

  // ---- entries ----
  uint32_t GetCount() const { return uint32_t(m_entries.size()); }
  // Null for a slot reserved by "COCT" that no "CNTO" filled (before InitItem only).
  ContainerObject* GetEntry(uint32_t index) const { return index < m_entries.size() ? m_entries[index].get() : nullptr; }
  void ClearEntries();
  // Count of item with a copy of extra: merged into an entry of the same item
  // and equal extra, else a new entry in front. Null for a null item or count 0.
  ContainerObject* AddItem(QRNForm* item, int32_t count, const ContainerItemExtra* extra);
  // Inserts entry in front of all entries.
  ContainerObject* AddEntry(std::unique_ptr<ContainerObject> entry);
  // A loaded entry into the first empty slot, else in front.
  ContainerObject* AddEntryFromData(uint32_t formID, int32_t count);
  void ReserveEntries(uint32_t count);
  // Removes and frees the first slot holding entry.
  void RemoveEntry(const ContainerObject* entry);

  // ---- records ----
  // Reads "COCT", "CNTO" or "COED" when the file stands on one (true); false otherwise.
  bool LoadChunk(QRNFile* file);
  // Forgets the last read entry; a record's "COED" applies only after its own "CNTO".
  void BeginRecord() { m_lastReadEntry = nullptr; }
  void Save() const;
  // Resolves the loaded items for owner once all files are loaded.
  void InitItem(QRNForm* owner);

  // ---- inventory questions ----
  bool HasItem(const QRNForm* item, uint32_t* index = nullptr) const;
  int32_t CountItem(const QRNForm* item) const;
  void ReplaceItem(QRNForm* oldItem, QRNForm* newItem);
  // Sum of weight times |count| over entries whose item is not deleted.
  float GetTotalWeight() const;
  // "-NONE-", or "%i %s" per entry joined by ", ", ending in "..." when cut.
  void GetItemsText(char* buffer, uint32_t size) const;
  // The export column: "Inventory" in the header row, the items text (at most
  // 1020 bytes) with a component, "\t" without.
  static void WriteExportColumn(QXString& out, const QRNContainer* component, bool header);
  // The leveled preview: every entry with an item and a count adds |count|
  // items to target, a leveled item list what it calculates at level.
  void AddCalculatedItems(uint16_t level, QRNContainer& target) const;

  void AddFormUsers(QRNForm* form) const;
  void RemoveFormUsers(QRNForm* form) const;

 private:
  // The form this component is part of (null for a component on its own).
  QRNForm* GetOwner();

  static inline DialogFunctions s_dialogFunctions;

  std::vector<std::unique_ptr<ContainerObject>> m_entries;
  ContainerObject* m_lastReadEntry = nullptr;  // the entry of the record's last "CNTO"
  bool m_resolved = true;                      // false while items hold raw form IDs (load to InitItem)
};

// 23, 26, 27, 30, 31, 32, 33, 41, 42, 45, 46, 48, 49, 52, 53.
bool IsInventoryItemType(uint8_t formType);
// A reference by its base object; every other form by IsInventoryItemType.
// A light is an item only when its flags say so (start-up installs
// QRNObjectLIGH::CanBeCarried; without a function, no light is an item).
bool IsInventoryItem(const QRNForm* form);
using IsCarriedLightFunction = bool (*)(const QRNForm* light);
void SetIsCarriedLightFunction(IsCarriedLightFunction function);
IsCarriedLightFunction GetIsCarriedLightFunction();
