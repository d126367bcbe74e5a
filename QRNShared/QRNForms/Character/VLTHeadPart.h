#pragma once
// VLTHeadPart: one piece of an actor's head (form type 12, record HDPT): a
// face, eyes, hair, facial hair, a scar, eyebrows or a miscellaneous part,
// with a model and texture swaps, up to three morph (TRI) files, a texture
// set, a colour, a list of valid races, a sex restriction and extra parts
// added with it. UI thread only.
//
// Record: EDID, VMAD; FULL; MODL, MODT, MODS; DATA 1 (flags); PNAM 4 (type);
// HNAM 4 per extra part; NAM0 4 + NAM1 text per morph with a path (index
// order); TNAM, CNAM, RNAM 4 each when set.

#include <cstdint>
#include <vector>

#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/QRNModelTri.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTHeadPart : public QRNForm, public QRNFullName, public QRNModelTextureSwap {
 public:
  static constexpr uint8_t kFlagPlayable = 0x1;
  static constexpr uint8_t kFlagMale = 0x2;
  static constexpr uint8_t kFlagFemale = 0x4;
  static constexpr uint8_t kFlagExtraPart = 0x8;
  static constexpr uint8_t kFlagSolidTint = 0x10;
  enum Type : uint32_t { kMisc, kFace, kEyes, kHair, kFacialHair, kScar, kEyebrows, kTypeCount };
  enum Morph : uint32_t { kRaceMorph, kPartTri, kChargenMorph, kMorphCount };
  // Dialog 3271.
  static constexpr int kDialogResource = 3271;
  static constexpr int kPlayableBox = 1204;
  static constexpr int kMaleRadio = 1085;
  static constexpr int kFemaleRadio = 1086;
  static constexpr int kUnisexRadio = 5415;
  static constexpr int kExtraPartBox = 1205;
  static constexpr int kSolidTintBox = 1206;
  static constexpr int kTypeCombo = 2294;
  static constexpr int kTextureSetCombo = 2292;
  static constexpr int kColorCombo = 1121;
  static constexpr int kValidRacesCombo = 5739;
  static constexpr int kExtraPartList = 1018;
  // The morphs' path edits and buttons, by morph index.
  static constexpr int kMorphEdits[3] = {2422, 2424, 2426};
  static constexpr int kMorphButtons[3] = {2423, 2425, 2427};

  // The race dialog's filter.
  struct Filter {
    uint32_t m_type = 0;
    uint32_t m_sex = 0;  // 0 male, 1 female, others both
    const QRNForm* m_race = nullptr;
  };

  VLTHeadPart();
  ~VLTHeadPart() override;

  void InitFormData() override;
  void FreeFormData() override;
  // False unless the current record is an HDPT. A NAM0 outside 0-2 leaves
  // its NAM1 without a slot (ignored).
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Texture swaps, extra parts (missing, base or wrong-sex parts dropped
  // with FORMS warnings), texture set, colour and race list (MASTERFILE).
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // The category path: "Female\", "Male\" or "Unisex\", then "Extra Part\" or "Head Part\".
  void GetModelPath(QXString& path) const override;
  using QRNModelTextureSwap::GetModelPath;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // The three morph files.
  void CollectFormAssetPaths(QXTArray<QXFixedString>& paths) override;
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { QRNForm::CloseFormDialog(window); }
  using DialogFunctions = QRNTFormDialogFunctions<VLTHeadPart, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  const char* GetFullName() const override { return QRNFullName::GetFullName(); }

  uint8_t GetPartFlags() const { return m_partFlags; }
  void SetPartFlags(uint8_t flags) { m_partFlags = flags; }
  bool IsPlayable() const { return (m_partFlags & kFlagPlayable) != 0; }
  bool IsExtraPart() const { return (m_partFlags & kFlagExtraPart) != 0; }
  uint32_t GetPartType() const { return m_type; }
  void SetPartType(uint32_t type) { m_type = type; }
  // The extra parts; before InitItem their file IDs stand in GetExtraPartID.
  uint32_t GetExtraPartCount() const { return uint32_t(m_extraPartIDs.size()); }
  VLTHeadPart* GetExtraPart(uint32_t index) const {
    return index < m_extraParts.size() ? m_extraParts[index] : nullptr;
  }
  uint32_t GetExtraPartID(uint32_t index) const;
  // Inserts part at position (becoming its user); false for null or this part.
  bool InsertExtraPart(VLTHeadPart* part, uint32_t position);
  void RemoveExtraPartAt(uint32_t index);
  // An extra part this part may take by sex: a female part refuses male
  // ones, else a male part refuses female ones; a unisex part takes all.
  bool AcceptsExtraPartSex(const VLTHeadPart* part) const;
  QRNModelTri& GetMorph(uint32_t index) { return m_morphs[index < kMorphCount ? index : 0]; }
  const QRNModelTri& GetMorph(uint32_t index) const { return m_morphs[index < kMorphCount ? index : 0]; }
  QRNForm* GetTextureSet() const { return m_textureSet; }
  QRNForm* GetColor() const { return m_color; }
  QRNForm* GetValidRaces() const { return m_validRaces; }
  void SetTextureSet(QRNForm* form);
  void SetColor(QRNForm* form);
  void SetValidRaces(QRNForm* form);

  bool IsValidRace(const QRNForm* race) const;
  // Whether a list form (kept as read: one LNAM per entry) names form.
  static bool ListFormContains(const QRNForm* list, const QRNForm* form);
  bool MatchesHeadPartFilter(const Filter& filter) const;
  static bool IsSingleInstanceType(uint32_t type);
  // The n-th single-instance type (1, 2, 3, 4, 6); 7 for n of 5 or more.
  static uint32_t GetSingleInstanceType(uint32_t n);
  // The type combo box's text of a type; "" for others.
  static const char* GetTypeName(uint32_t type);

 private:
  void ReleaseUses();
  void AddUses();
  static inline DialogFunctions s_dialogFunctions;
  uint8_t m_partFlags = 0;
  uint32_t m_type = 0;
  std::vector<VLTHeadPart*> m_extraParts;
  std::vector<uint32_t> m_extraPartIDs;
  QRNForm* m_textureSet = nullptr;
  QRNModelTri m_morphs[kMorphCount];
  QRNForm* m_color = nullptr;
  QRNForm* m_validRaces = nullptr;
  // The file's IDs until InitItem.
  uint32_t m_textureSetID = 0;
  uint32_t m_colorID = 0;
  uint32_t m_validRacesID = 0;
};
