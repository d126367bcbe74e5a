#pragma once
// ComponentTable: for one form, 38 pointers in a fixed order: the form
// itself and its component of each of 36 component classes (index 25 is
// never filled). Built on the stack whenever a form-level operation must
// reach all components, from run-time casts remembered per form class; two
// tables can be walked in step
// because an index always names the same class. The table also drives the
// component data export (one tab-separated line per form).

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"

class QRNForm;
class QXString;

enum class ComponentSlot : uint32_t {
  Form = 0,
  AIForm = 1,
  ActorBaseData = 2,
  AttackDamageForm = 3,
  BipedModelForm = 4,
  Container = 5,
  Description = 6,
  EnchantableForm = 7,
  FullName = 8,
  HealthForm = 9,
  Texture = 10,
  LeveledList = 11,
  Model = 12,
  ProduceForm = 13,
  QualityForm = 14,
  RaceForm = 15,
  BipedObjectForm = 16,
  SpellList = 17,
  ValueForm = 18,
  WeightForm = 19,
  SoundFile = 20,
  ReactionForm = 21,
  IdleCollection = 22,
  DestructibleObjectForm = 23,
  EquipType = 24,
  Unused = 25,
  ImageSpaceModifiableForm = 26,
  ImageSpaceModifiableCountForm = 27,
  MessageIcon = 28,
  PickupPutdownSounds = 29,
  SkinForm = 30,
  KeywordForm = 31,
  ModelLODList = 32,
  BlockBashData = 33,
  MenuDisplayObject = 34,
  AttackDataForm = 35,
  OverridePackCollection = 36,
  PerkRankArray = 37,
};

class ComponentTable {
 public:
  static constexpr uint32_t kSlotCount = 38;

  // All slots null.
  void Clear();
  // Slot 0 the form; every other slot the form cast to that slot's component class, or null.
  void Build(QRNForm* form);
  BaseFormComponent* GetEntry(ComponentSlot slot) const { return m_entries[uint32_t(slot)]; }
  BaseFormComponent* GetEntry(uint32_t index) const { return index < kSlotCount ? m_entries[index] : nullptr; }
  void SetEntry(uint32_t index, BaseFormComponent* component) {
    if (index < kSlotCount) {
      m_entries[index] = component;
    }
  }

  // The walks below go over slots 0 to 37 in order and skip null slots.
  void InitComponents();
  void ResetComponents();
  // Each component copies from the other table's slot of the same number (skipped when null).
  void CopyComponents(const ComponentTable* source);
  // True (different) when other is missing, where only other has a
  // component, or where this form's component reports a difference against
  // the other's slot (which may be null).
  bool CompareComponents(const ComponentTable* other);
  void RemoveReferences(QRNForm* deletedForm);
  // False at the first component that refuses.
  bool CheckReferences(const QRNFormList* list);
  void ReportReferences(const QRNFormList* list, QXString& message);
  // True at the first component that handles the message; later ones do not see it.
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result);
  // False at the first component that refuses.
  bool ValidateDialog(HWND window);
  void LoadDialog(HWND window);
  void GetDialog(HWND window);
  void CloseDialog(HWND window);
  void CollectAssetPaths(QXTArray<QXFixedString>& paths);

  // Appends the column titles of every slot, each followed by a tab.
  void ExportHeaders(QXString& line) const;
  // Appends the built form's columns of every slot (empty columns for a missing component).
  void ExportData(QXString& line) const;

 private:
  BaseFormComponent* m_entries[kSlotCount] = {};
};
