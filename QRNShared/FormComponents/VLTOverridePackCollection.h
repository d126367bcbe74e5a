#pragma once
// VLTOverridePackCollection: four form lists (FLST) of AI packages that
// replace an actor's packages while spectating, observing a corpse, giving
// a guard warning and entering combat: sub-records "SPOR", "OCOR", "GWOR"
// and "ECOR", each a u32 form ID, written only when set. UI thread only.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;

class VLTOverridePackCollection : public BaseFormComponent {
 public:
  enum class Situation : uint32_t { Spectator = 0, ObserveCorpse = 1, GuardWarn = 2, EnterCombat = 3 };
  static constexpr uint32_t kListCount = 4;
  static constexpr int kFirstComboControl = 5416;  // 5416 to 5419 in field order

  VLTOverridePackCollection() = default;

  void InitComponent() override;
  void ResetComponent() override {}
  // The four pointers; user lists are not touched.
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  // A deleted list form is cleared from every field that holds it.
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  bool HandleComponentDialogMessage(HWND, uint32_t, WPARAM, LPARAM, INT_PTR*) override { return false; }
  bool ValidateComponentDialog(HWND) override { return true; }
  // Each combo 5416 + i lists " NONE " and the list forms holding only
  // packages, with the field's list selected.
  void LoadDialog(HWND window) override;
  // Each field becomes the item data of its combo's selection.
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<VLTOverridePackCollection>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // The current SPOR, OCOR, GWOR or ECOR (others are ignored); one shorter
  // than 4 bytes is reported and skipped.
  void LoadChunk(QRNFile* file);
  void SaveChunks() const;
  // Resolves the IDs for owner; missing lists, other classes and lists with
  // a non-package entry are dropped with MASTERFILE warnings.
  void InitItem(QRNForm* owner);
  // Drops (with MASTERFILE warnings) each list that fails IsPackageListForQuest.
  void ValidateForQuest(QRNForm* quest);
  void AddFormUses(QRNForm* form);
  void RemoveFormUses(QRNForm* form);

  QRNForm* GetList(Situation situation) const { return m_lists[uint32_t(situation)]; }
  void SetList(Situation situation, QRNForm* list) { m_lists[uint32_t(situation)] = list; }

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* GetOwningForm();

  QRNForm* m_lists[kListCount] = {};  // raw form IDs (as pointer values) until InitItem
};

// The entries of a list form (installed by the list form's class) and the
// owner quest of a package (start-up installs GetKeptPackageOwnerQuest).
// Without them a list counts as holding only packages
// and a package as having no owner quest.
using FormListEntriesFunction = bool (*)(const QRNForm* list, std::vector<QRNForm*>& entries);
using PackageOwnerQuestFunction = QRNForm* (*)(const QRNForm* package);
void SetFormListEntriesFunction(FormListEntriesFunction function);
void SetPackageOwnerQuestFunction(PackageOwnerQuestFunction function);
FormListEntriesFunction GetFormListEntriesFunction();
PackageOwnerQuestFunction GetPackageOwnerQuestFunction();
// The package's owner quest through the installed function; null without one.
QRNForm* GetPackageOwnerQuest(const QRNForm* package);

// True for null; false for a form that is not a list form; otherwise true
// only when every entry is a package whose owner quest is unset or is quest.
bool IsPackageListForQuest(const QRNForm* form, const QRNForm* quest);
// True when every entry of the list form is of formType.
bool ListContainsOnlyType(const QRNForm* list, uint8_t formType);
