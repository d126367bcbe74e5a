#pragma once
// QRNObjectARMA: an armour addon (form type 102, record ARMA): the part of an
// armour worn on a body. For its race (and additional races) it names the
// biped slots it covers, a world and a first-person model per sex, a skin
// texture and a skin texture swap list per sex, a footstep set, an art
// object, two priorities and a weapon adjustment. It has no bounds and no 3D
// of its own.
//
// Record, after EDID and VMAD: BODT 12; RNAM; DNAM 12; MOD2-MOD5 with their
// MOnT and MOnS; NAM0, NAM1 (skin textures); NAM2, NAM3 (swap lists); MODL
// per additional race; SNDD (footstep set); ONAM (art object). Older records
// carry a 12-byte DATA in place of DNAM. UI thread.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/QRNRaceForm.h"
#include "QRNShared/FormComponents/VLTBipedObjectForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Objects/QRNObject.h"
#include "QXCore/QXString.h"

class BipedAnim;
class QRNObjectREFR;

// The addon data, field by field as in the 12-byte DNAM.
struct ArmorAddonData {
  uint8_t m_priority[2] = {};            // male, female
  uint8_t m_weightVariantCount[2] = {};  // male, female
  uint8_t m_kept[2] = {};                // bytes 4 and 5, carried unchanged
  uint8_t m_detectionSoundValue = 0;
  uint8_t m_kept7 = 0;                   // byte 7, carried unchanged
  float m_weaponAdjust = 0.0f;           // -4.0 to 4.0 in the dialog

  bool operator==(const ArmorAddonData& other) const;
};

class QRNObjectARMA : public QRNObject, public QRNRaceForm, public VLTBipedObjectForm {
 public:
  enum Model : uint32_t { kMaleModel = 0, kFemaleModel = 1, kMaleFirstPerson = 2, kFemaleFirstPerson = 3, kModelCount = 4 };
  static constexpr uint32_t kDataSize = 12;

  // The path and choose-button controls of the four models in the dialog.
  static constexpr int kModelControls[kModelCount][2] = {{2422, 2423}, {2426, 2427}, {2432, 2433}, {2434, 2435}};

  QRNObjectARMA();
  ~QRNObjectARMA() override;

  void InitFormData() override;
  void FreeFormData() override;
  // Fails for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Warnings (MASTERFILE) for an empty slot mask, forms not found and slots
  // the race does not name.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // An addon has no model of its own.
  void GetModelPath(QXString& path) const override { path = ""; }
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  // The editor's dialog code (41512), installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNObjectARMA, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  // Whether the addon serves race: the race itself is the main race or an
  // additional race; a temporary race (form flag 0x4000) also by form ID.
  bool IsValidRace(QRNForm* race) const;
  // The sex's world model; the female one falls back to the male one when its path is empty.
  QRNModelTextureSwap& GetModelForSex(uint32_t sex);
  const char* GetModelPathForSex(uint32_t sex);
  // The number of entries of the sex's skin texture swap list; 0 without one.
  uint32_t GetSkinSwapListEntryCount(uint32_t sex) const;
  // Entry index of that list, or null.
  QRNForm* GetSkinSwapListEntry(uint32_t sex, uint32_t index) const;
  // The swap list entry for a wearer of weight (0-100; clamped, so the index
  // stays in a list of count entries): weight / 101 × count, truncated.
  static uint8_t GetSkinSwapIndex(float weight, uint32_t count);
  // The number of consecutive weight variants of a world model path from 0
  // (0-10): for a path of six characters or more with an underscore six
  // characters before its end ("..._N.nif"), the digit before the extension
  // is replaced by 0, 1, 2 ... while a model of that name exists under
  // "Data\Meshes\". 0 for a path without the pattern.
  static uint8_t CountWeightVariants(const char* path);
  // Hands the armour, this addon, the sex's world model (male when the female
  // path is empty) and the sex's skin texture to the biped; with a list of
  // skin textures for the sex, the entry the wearer's weight picks.
  void AttachToBiped(QRNForm* armor, BipedAnim* biped, uint32_t sex);

  const ArmorAddonData& GetAddonData() const { return m_data; }
  ArmorAddonData& GetAddonData() { return m_data; }
  QRNModelTextureSwap& GetModel(Model which) { return m_models[which < kModelCount ? uint32_t(which) : 0u]; }
  QRNForm* GetSkinTexture(uint32_t sex) const { return sex < 2 ? m_skinTextures[sex] : nullptr; }
  void SetSkinTexture(uint32_t sex, QRNForm* textureSet);
  QRNForm* GetSkinSwapList(uint32_t sex) const { return sex < 2 ? m_swapLists[sex] : nullptr; }
  void SetSkinSwapList(uint32_t sex, QRNForm* list);
  // The additional races; forms while initialised, the file's IDs before.
  uint32_t GetAdditionalRaceCount() const { return uint32_t(m_races.size()); }
  QRNForm* GetAdditionalRace(uint32_t index) const { return index < m_races.size() ? m_races[index].m_form : nullptr; }
  uint32_t GetAdditionalRaceID(uint32_t index) const;
  // Appends a race unless it is already listed; the addon becomes its user.
  void AddAdditionalRace(QRNForm* race);
  void ClearAdditionalRaces();
  QRNForm* GetFootstepSet() const { return m_footstepSet; }
  void SetFootstepSet(QRNForm* set);
  QRNForm* GetArtObject() const { return m_artObject; }
  void SetArtObject(QRNForm* art);

 private:
  struct RaceSlot {
    QRNForm* m_form = nullptr;
    uint32_t m_id = 0;  // the file's ID until InitItem
  };
  void ReadAddonData(const uint8_t* data, uint32_t size, bool swapped);
  void ConvertOldData(const uint8_t* data, uint32_t size, bool swapped);
  void ReleaseUses();
  void AddUses();
  template <typename F>
  void ForEachReference(F&& visit) const;

  static inline DialogFunctions s_dialogFunctions;

  ArmorAddonData m_data;
  QRNModelTextureSwap m_models[kModelCount];
  QRNForm* m_skinTextures[2] = {};
  uint32_t m_skinTextureIDs[2] = {};
  QRNForm* m_swapLists[2] = {};
  uint32_t m_swapListIDs[2] = {};
  std::vector<RaceSlot> m_races;
  QRNForm* m_footstepSet = nullptr;
  uint32_t m_footstepSetID = 0;
  QRNForm* m_artObject = nullptr;
  uint32_t m_artObjectID = 0;
};
