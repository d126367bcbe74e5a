#pragma once
// QRNProduceForm: what a flora or tree yields: the produce item (a bound
// object), the harvest sound (a sound descriptor, type 128) and the chance of
// a harvest in each season (spring, summer, fall, winter; 0-100). Saved by
// the owner as "PFIG" (item, when set), "SNAM" (sound, when set) and "PFPC"
// (the four chance bytes, always). Until InitItem the pointers hold raw form
// IDs. UI thread only.

#include <cstdint>

#include "QRNShared/FormComponents/BaseFormComponent.h"
#include "QRNShared/FormComponents/QRNTComponentDialogFunctions.h"

class QRNFile;

class QRNProduceForm : public BaseFormComponent {
 public:
  static constexpr uint32_t kItemControl = 1227;
  static constexpr uint32_t kSoundControl = 1228;
  static constexpr uint32_t kFirstChanceControl = 1004;  // 1004 to 1007, in season order
  static constexpr uint32_t kSeasonCount = 4;

  QRNProduceForm() = default;

  void InitComponent() override;
  void ResetComponent() override {}
  // Item and sound move the owning form's user registration; the chances are copied.
  void CopyComponent(BaseFormComponent* source) override;
  bool CompareComponent(BaseFormComponent* other) override;
  void RemoveComponentReferences(QRNForm* deletedForm) override;
  bool CheckComponentReferences(const QRNFormList* list) override;
  void ReportComponentReferences(const QRNFormList* list, QXString& message) override;
  // A selection change of 1227 enables or clears the chance and sound
  // controls; reported as not handled.
  bool HandleComponentDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam,
                                    INT_PTR* result) override;
  // Controls 1227 and 1004-1007 must exist (EDITOR warnings naming the season).
  bool ValidateComponentDialog(HWND window) override;
  // 1227: " NONE " and the inventory items; 1228: an empty entry and the
  // sound descriptors; 1004-1007 clamped to 0-100 with the chances.
  void LoadDialog(HWND window) override;
  // Reads each of those controls that exists.
  void GetComponentDialog(HWND window) override;
  void CloseComponentDialog(HWND) override {}
  void CollectAssetPaths(QXTArray<QXFixedString>&) override {}

  // The editor's dialog code of the calls above, installed once at start-up.
  using DialogFunctions = QRNTComponentDialogFunctions<QRNProduceForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  QRNForm* GetProduceItem() const { return m_produceItem; }
  QRNForm* GetHarvestSound() const { return m_harvestSound; }
  void SetProduceItem(QRNForm* item) { m_produceItem = item; }
  void SetHarvestSound(QRNForm* sound) { m_harvestSound = sound; }
  uint8_t GetChance(uint32_t season) const { return season < kSeasonCount ? m_chances[season] : 0; }
  void SetChance(uint32_t season, uint8_t chance) {
    if (season < kSeasonCount) m_chances[season] = chance;
  }
  // "sSeasonSpring" ... defaults: "Spring", "Summer", "Fall", "Winter".
  static const char* GetSeasonName(uint32_t season);

  // The export column: the header in the header row, the value with a component, "\t" without.
  static void WriteExportColumn(QXString& out, const QRNProduceForm* component, bool header);

  // "PFIG", "SNAM" and "PFPC"; false for another sub-record.
  bool LoadChunk(QRNFile* file);
  void Save() const;
  // Resolves the sound, then the item (a bound object); owner becomes the user of each found.
  void InitItem(QRNForm* owner);

 private:
  static inline DialogFunctions s_dialogFunctions;

  QRNForm* m_harvestSound = nullptr;
  QRNForm* m_produceItem = nullptr;
  uint8_t m_chances[kSeasonCount] = {};
};
