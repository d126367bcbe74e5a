#pragma once
// QRNObjectARMO: an armour (form type 26, record ARMO): a wearable item. It
// holds the inventory side (name, value, weight, enchantment, rating,
// keywords, description, the biped slots it occupies, its world models) and
// a list of armour addons that supply the models worn per race and sex. An
// armour may take its data from a template armour.
//
// Record, after EDID, VMAD and OBND: FULL; EITM, EAMT; MOD2.., ICON, MICO,
// MOD4.., ICO2, MIC2, BMCT; BODT 12; the destruction sub-records; YNAM,
// ZNAM; ETYP; BIDS, BAMT; RNAM; KSIZ, KWDA; DESC; MODL per addon; DATA 8
// (value, weight); DNAM 4 (rating × 100, durability, one kept byte); TNAM
// (template) when set. UI thread.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/AttachedScriptsPanel.h"
#include "QRNShared/FormComponents/QRNBipedModelForm.h"
#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/QRNEnchantableForm.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/VLTBipedObjectForm.h"
#include "QRNShared/FormComponents/VLTBlockBashData.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FormComponents/VLTEquipType.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

class BipedAnim;
class QRNObjectARMA;

// The armour data, field by field as in the 4-byte DNAM.
struct ArmorData {
  uint16_t m_rating = 0;      // the armour rating times 100
  uint8_t m_durability = 0;
  uint8_t m_kept = 0;         // carried unchanged

  bool operator==(const ArmorData& other) const = default;
};

class QRNObjectARMO : public QRNBoundObject,
                      public QRNFullName,
                      public QRNRaceForm,
                      public QRNEnchantableForm,
                      public QRNValueForm,
                      public QRNWeightForm,
                      public VLTDestructibleObjectForm,
                      public VLTPickupPutdownSounds,
                      public QRNBipedModelForm,
                      public VLTEquipType,
                      public VLTBipedObjectForm,
                      public VLTBlockBashData,
                      public VLTKeywordForm,
                      public QRNDescription,
                      public AttachedScriptsPanel {
 public:
  static constexpr uint32_t kDataSize = 4;

  QRNObjectARMO();
  ~QRNObjectARMO() override;

  // No armour data, no template; the enchantment's casting type 0 (constant effect).
  void InitFormData() override;
  // Fails for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The enchantment and template; a templated armour takes its template's
  // data, otherwise the components and addons resolve (MASTERFILE warnings).
  void InitItem() override;
  QRNFile* GetLastFile() const override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // The folder of the male world model: "first\second\third\file" gives "second\"; "" without one.
  void GetModelPath(QXString& path) const override;
  // The male world model's path, which a placed armour shows.
  const char* GetModelPathText() const override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  void SetFullName(const char* name) override { QRNFullName::SetFullName(name); }
  // The default object "Keyword - Type Armor".
  QRNForm* GetDefaultKeyword() const override;

  // The editor's dialog code (136), installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNObjectARMO, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  const ArmorData& GetArmorData() const { return m_data; }
  ArmorData& GetArmorData() { return m_data; }
  float GetArmorRating() const { return float(m_data.m_rating) / 100.0f; }

  // The addons in record order; null entries hold an unresolved file ID until InitItem.
  uint32_t GetAddonCount() const { return uint32_t(m_addons.size()); }
  QRNObjectARMA* GetAddon(uint32_t index) const { return index < m_addons.size() ? m_addons[index].m_addon : nullptr; }
  uint32_t GetAddonID(uint32_t index) const;
  // Appends addon unless it is already listed; the armour becomes its user.
  bool AddArmorAddon(QRNObjectARMA* addon);
  // Removes the first entry that is addon; false when it is not listed.
  bool RemoveArmorAddon(QRNObjectARMA* addon);
  // Whether the addon at index serves race.
  bool IsAddonValidForRace(QRNForm* race, uint32_t index) const;
  // Hands every addon that serves the armour's race to its attach operation for that sex.
  void AssignAddons(BipedAnim* biped, uint32_t sex) { AssignAddons(biped, GetRace(), sex); }
  // The same for the wearer's race.
  void AssignAddons(BipedAnim* biped, QRNForm* race, uint32_t sex);

  QRNObjectARMO* GetTemplate() const { return m_template; }
  uint32_t GetTemplateID() const;
  void SetTemplate(QRNObjectARMO* armor);
  // The armour the template names: the resolved one, or before InitItem the
  // one the stored ID names (only looked up). Null for none.
  QRNObjectARMO* GetNamedTemplate() const;
  // Whether the template chain from this armour comes back to an armour it passed.
  bool TemplateChainLoops() const;
  // Whether the template chain from start (start included) reaches target.
  static bool TemplateChainReaches(const QRNObjectARMO* start, const QRNForm* target);
  // Takes the template's data (name, enchantment and value stay).
  void TakeTemplateData();

 private:
  struct AddonSlot {
    QRNObjectARMA* m_addon = nullptr;
    uint32_t m_id = 0;  // the file's ID until InitItem
  };
  // The addon array and armour data of other (user records moved).
  void CopyArmorData(const QRNObjectARMO* other);

  static inline DialogFunctions s_dialogFunctions;

  ArmorData m_data;
  std::vector<AddonSlot> m_addons;
  QRNObjectARMO* m_template = nullptr;
  uint32_t m_templateID = 0;
};
