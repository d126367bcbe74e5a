#pragma once
// QRNLandTexture: the land texture form (type 20, record LTEX): a ground
// material that landscape quads use as base texture or layer. It names a
// texture set (diffuse and normal map), a material type, two physics bytes
// (friction and a second value, saved together as HNAM), a specular exponent
// and the grasses that grow on it, in user order. While loading, the texture
// set, material type and grasses are form IDs; InitItem resolves them.
// The landscape also counts the quad slots that use the texture.
// UI thread only.

#include <cstdint>
#include <vector>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class VLTTextureSet;

class QRNLandTexture : public QRNForm {
 public:
  static constexpr uint8_t kDefaultPhysicsValue = 30;

  QRNLandTexture();
  // Empties the grass list, then destroys the form.
  ~QRNLandTexture() override;

  // No texture set or material type; friction, second value and specular exponent 30.
  void InitFormData() override;
  // Empties the grass list.
  void FreeFormData() override;
  // False unless the current record is an LTEX. Sub-records of a wrong size
  // are reported (MASTERFILE) and skipped; a GNAM of 0 is ignored.
  bool Load(QRNFile* file) override;
  // EDID, TNAM and MNAM when set, HNAM, SNAM, one GNAM per grass.
  void SaveData() override;
  // Resolves grasses (type 37), texture set (7) and material type (99);
  // what does not resolve is reported (MASTERFILE) and dropped. Once.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // A deleted grass leaves the list; a deleted texture set is cleared.
  void RemoveFormReferences(QRNForm* deletedForm) override;

  // The texture set when it is one the editor reads (not owned), or null.
  VLTTextureSet* GetTextureSet() const;
  // The texture set form (type 7) whatever its class, or null.
  QRNForm* GetTextureSetForm() const { return m_textureSet; }
  void SetTextureSet(QRNForm* textureSet) { m_textureSet = textureSet; }
  // The texture set's diffuse texture path, "" without a readable texture set.
  const char* GetDiffusePath() const;
  QRNForm* GetMaterialType() const { return m_materialType; }
  void SetMaterialType(QRNForm* materialType) { m_materialType = materialType; }
  uint8_t GetFriction() const { return m_friction; }
  void SetFriction(uint8_t value) { m_friction = value; }
  uint8_t GetSecondPhysicsValue() const { return m_secondPhysicsValue; }
  void SetSecondPhysicsValue(uint8_t value) { m_secondPhysicsValue = value; }
  uint8_t GetSpecularExponent() const { return m_specularExponent; }
  void SetSpecularExponent(uint8_t value) { m_specularExponent = value; }

  // The grasses in user order (form IDs before InitItem, as forms after).
  const std::vector<QRNForm*>& GetGrasses() const { return m_grasses; }
  const std::vector<uint32_t>& GetGrassIDs() const { return m_grassIDs; }
  uint32_t GetGrassCount() const { return uint32_t(m_grasses.size() + m_grassIDs.size()); }
  // A grass dropped on the list: ignored when listed already (or not a
  // grass), else it becomes the first entry; true when added.
  bool AddGrass(QRNForm* grass);
  // Takes the grass out of the list; true when it was there.
  bool RemoveGrass(QRNForm* grass);
  // Moves the grass at index one place up (-1) or down (+1); nothing at the ends.
  bool MoveGrass(uint32_t index, int direction);

  // The number of land quadrant slots (base or layer) using the texture.
  uint32_t GetUseCount() const { return m_useCount; }
  void AddUse() { ++m_useCount; }
  // Never goes below 0.
  void RemoveUse() {
    if (m_useCount > 0) --m_useCount;
  }

  // The default land texture of the landscape, or null while there is none (not owned).
  static QRNLandTexture* GetDefault();
  static void SetDefault(QRNLandTexture* texture);

 private:
  void ClearGrasses();

  QRNForm* m_textureSet = nullptr;
  QRNForm* m_materialType = nullptr;
  uint32_t m_textureSetID = 0;
  uint32_t m_materialTypeID = 0;
  uint8_t m_friction = kDefaultPhysicsValue;
  uint8_t m_secondPhysicsValue = kDefaultPhysicsValue;
  uint8_t m_specularExponent = kDefaultPhysicsValue;
  std::vector<QRNForm*> m_grasses;
  std::vector<uint32_t> m_grassIDs;
  uint32_t m_useCount = 0;

 public:
  // ---- Version control and the dialog ----
  // The base check, then every grass, the texture set and the material type
  // (QRNForm::CanCheckInReference); true when all may stay referred to.
  bool CheckFormReferences(const QRNFormList* list) override;
  // The base report, then "草 (%08X) '%s',", "Texture Set (%08X) '%s', " and
  // "Material Type (%08X) '%s', " for each of those that fails the check.
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  // The land texture dialog, installed by the editor at start-up.
  using DialogFunctions = QRNTFormDialogFunctions<QRNLandTexture, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions);
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;
  void CloseFormDialog(HWND window) override;
};
