#pragma once
// VLTAttackDataForm: the attack data component of races and NPCs. It holds a
// counted VLTAttackDataMap (or none) and forwards nearly everything to it;
// several components may share one map (an NPC its race's, through SetMap).
// The map writes and reads its own sub-records (ATKR, ATKD, ATKE). UI thread
// only, except the map's reference count.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;
class VLTAttackDataMap;

class VLTAttackDataForm : public BaseFormComponent {
 public:
  static constexpr int kRaceCombo = 5425;

  VLTAttackDataForm() = default;
  // Releases the map.
  ~VLTAttackDataForm() override;

  void InitComponent() override {}
  // Releases the map (the field becomes null).
  void ResetComponent() override;
  // With a source map: the entries and race copied into an own map (never
  // the source's); without one the own map is released.
  void CopyComponent(BaseFormComponent* source) override;
  // Both maps: their comparison; exactly one: different; none: the same.
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  // The race combo 5425 copies the chosen race's attack data (the empty entry
  // releases the map); then every message goes to the map's page.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  bool ValidateComponentDialog(HWND) override { return true; }
  // EnsureMap, then the map's page.
  void LoadDialog(HWND window) override;
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<VLTAttackDataForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  VLTAttackDataMap* GetMap() const { return m_map; }
  // Creates an empty map when there is none.
  void EnsureMap();
  // Shares map (null allowed): nothing when it is held already; otherwise the
  // old one is released and map's count raised.
  void SetMap(VLTAttackDataMap* map);

  // An attack data sub-record (ATKR, ATKD, ATKE) for owner; nothing without a file.
  void LoadChunk(QRNForm* owner, QRNFile* file);
  void SaveChunks(QRNForm* owner) const;
  // With a map: the map's resolution. Without: a race gets an empty map, an
  // NPC a copy of its race's attack data (the NPC's race component must be
  // resolved already), any other owner a FORMS warning.
  void InitItem(QRNForm* owner);

 private:
  // The dialog code reaches the owning form and releases the map as the component does.
  friend class VLTAttackDataFormDialog;

  QRNForm* GetOwningForm();
  void ReleaseMap();

  static inline DialogFunctions s_dialogFunctions;

  VLTAttackDataMap* m_map = nullptr;
};
