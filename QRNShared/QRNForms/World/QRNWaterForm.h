#pragma once
// QRNWaterForm: a water type (form type 84, record WATR): its look (colours,
// fog, reflection, refraction, three scrolling noise layers in a 228-byte
// block), its simulator values, sound, material type, an optional damage
// spell and image-space modifier, three related water types and the
// velocities of flowing water. While loading, the referenced forms are raw
// form IDs; InitItem resolves them once. The water system reads the block
// and fills the shader's material data from it. UI thread only.
//
// Record: EDID, FULL, three NNAM (noise texture paths, an empty one as one
// zero byte), ANAM (opacity) and FNAM (flags) bytes, TNAM, SNAM, XNAM, INAM
// form IDs when set, DATA (the attack damage, u16), DNAM (the block), GNAM
// (three form IDs), NAM0 and NAM1 (three floats each). Older files hold the
// block inside DATA, followed by the damage.

#include <cstdint>
#include <memory>

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/FormComponents/QRNAttackDamageForm.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXShader/Shaders/WaterMaterialData.h"

class QRNObjectACTI;
class SpellItem;

// The DNAM block: 57 words, floats unless stated (offsets in bytes). The
// word at offset 52 holds one byte and padding and is never byte-swapped.
struct WaterVisualData {
  static constexpr uint32_t kSize = 228;
  static constexpr uint32_t kWordCount = kSize / 4;
  static constexpr uint32_t kUnswappedOffset = 52;

  // Offsets of the values the dialog and the material use.
  enum Offset : uint32_t {
    kSunSpecularPower = 16,
    kReflectionAmount = 20,
    kFresnelAmount = 24,
    kAboveFogNear = 32,
    kAboveFogFar = 36,
    kShallowColor = 40,  // u32 0x00BBGGRR
    kDeepColor = 44,
    kReflectionColor = 48,
    kSimulatorStartingSize = 72,
    kSimulatorForce = 76,
    kSimulatorVelocity = 80,
    kSimulatorFalloff = 84,
    kSimulatorDampener = 88,
    kNoiseFalloff = 96,
    kWindDirection = 100,  // three layers
    kWindSpeed = 112,      // three layers
    kAboveFogAmount = 132,
    kUnderFogAmount = 140,
    kUnderFogNear = 144,
    kUnderFogFar = 148,
    kRefractionMagnitude = 152,
    kReflectionMagnitude = 156,
    kDisplacement = 160,
    kReflectionRadius = 164,
    kReflectionBrightness = 168,
    kUVScale = 172,         // three layers
    kAmplitudeScale = 184,  // three layers
    kSpecularAmount = 196,
    kSunSparkleMagnitude = 200,
    kSunSpecularMagnitude = 204,
    kDepthReflections = 208,
    kDepthRefraction = 212,
    kDepthNormals = 216,
    kDepthSpecular = 220,
    kSunSparklePower = 224,
  };

  // Every word at its default.
  void SetDefaults();
  float GetFloat(uint32_t offset) const;
  void SetFloat(uint32_t offset, float value);
  uint32_t GetWord(uint32_t offset) const { return m_words[offset / 4]; }
  void SetWord(uint32_t offset, uint32_t value) { m_words[offset / 4] = value; }
  // From 228 bytes of a file (swapped words when swap is set).
  void Read(const uint8_t* data, bool swap);
  // Into 228 bytes in the byte order of swap.
  void Write(uint8_t* out, bool swap) const;
  bool operator==(const WaterVisualData& other) const;
  bool operator!=(const WaterVisualData& other) const { return !(*this == other); }

  uint32_t m_words[kWordCount] = {};
};

class QRNWaterForm : public QRNForm, public QRNFullName, public QRNAttackDamageForm {
 public:
  static constexpr uint8_t kFlagCausesDamage = 0x01;
  static constexpr uint8_t kFlagDirectionalSound = 0x04;
  static constexpr uint8_t kDefaultOpacity = 75;
  static constexpr uint32_t kNoiseLayerCount = 3;
  static constexpr uint32_t kRelatedWaterCount = 3;
  // Actor value the damage spell must lower.
  static constexpr int32_t kHealthActorValue = 24;

  QRNWaterForm();
  // Deletes both activators and releases the material data.
  ~QRNWaterForm() override;
  QRNWaterForm(const QRNWaterForm&) = delete;
  QRNWaterForm& operator=(const QRNWaterForm&) = delete;

  // Opacity 75, flags 0, no forms, zero velocities, the block's defaults.
  void InitFormData() override;
  // False unless the current record is a WATR. Sub-records of a wrong size
  // are reported (MASTERFILE) and skipped.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Resolves sound, damage spell (with the damage per second), image-space
  // modifier, related water types and material type; what does not resolve
  // is reported (MASTERFILE) and left null. Once.
  void InitItem() override;
  // The off-limits query answers the causes-damage flag.
  bool IsFlagBit17Set() const override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // Clears sound, damage spell, image-space modifier and material type where they are the form.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // The form's paths and those of the three noise textures.
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override;
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }

  // ---- noise layers (0..2) ----
  bool HasNoiseTexture(uint32_t layer) const;
  // The path, null for other indexes.
  const char* GetNoiseTexturePath(uint32_t layer) const;
  QRNTexture* GetNoiseTexture(uint32_t layer) { return layer < kNoiseLayerCount ? &m_noiseTextures[layer] : nullptr; }
  uint8_t GetNoiseTexturesChanged() const { return m_noiseTexturesChanged; }
  void SetNoiseTexturesChanged(uint8_t changed) { m_noiseTexturesChanged = changed; }
  // The scroll offset (u, v in 0..1) of a noise layer, moved each frame by
  // the wave normals; 0 at start, not saved.
  float GetNoiseScrollU(uint32_t layer) const { return layer < kNoiseLayerCount ? m_noiseScroll[layer][0] : 0.0f; }
  float GetNoiseScrollV(uint32_t layer) const { return layer < kNoiseLayerCount ? m_noiseScroll[layer][1] : 0.0f; }
  void SetNoiseScroll(uint32_t layer, float u, float v) {
    if (layer < kNoiseLayerCount) {
      m_noiseScroll[layer][0] = u;
      m_noiseScroll[layer][1] = v;
    }
  }

  // ---- values ----
  uint8_t GetOpacity() const { return m_opacity; }
  void SetOpacity(uint8_t opacity) { m_opacity = opacity; }
  uint8_t GetWaterFlags() const { return m_waterFlags; }
  void SetWaterFlags(uint8_t flags) { m_waterFlags = flags; }
  const WaterVisualData& GetVisualData() const { return m_visualData; }
  WaterVisualData& GetVisualData() { return m_visualData; }
  const float* GetLinearVelocity() const { return m_linearVelocity; }
  const float* GetAngularVelocity() const { return m_angularVelocity; }
  void SetLinearVelocity(float x, float y, float z);
  void SetAngularVelocity(float x, float y, float z);
  int32_t GetDamagePerSecond() const { return m_damagePerSecond; }

  // ---- referenced forms (not owned) ----
  QRNForm* GetSound() const { return m_sound; }
  void SetSound(QRNForm* sound) { m_sound = sound; }
  QRNForm* GetMaterialType() const { return m_materialType; }
  void SetMaterialType(QRNForm* material) { m_materialType = material; }
  // The damage spell (form type 22); its class may be a spell whose record is not read yet.
  QRNForm* GetDamageSpell() const { return m_damageSpell; }
  void SetDamageSpell(QRNForm* spell) { m_damageSpell = spell; }
  QRNForm* GetImageSpaceModifier() const { return m_imageSpaceModifier; }
  void SetImageSpaceModifier(QRNForm* modifier) { m_imageSpaceModifier = modifier; }
  QRNWaterForm* GetRelatedWater(uint32_t index) const {
    return index < kRelatedWaterCount ? m_relatedWaters[index] : nullptr;
  }
  void SetRelatedWater(uint32_t index, QRNWaterForm* water) {
    if (index < kRelatedWaterCount) m_relatedWaters[index] = water;
  }

  // ---- the shader's material ----
  WaterMaterialData* GetMaterialData() const { return m_materialData; }
  // Releases the old block and holds the new one (null allowed).
  void SetMaterialData(WaterMaterialData* data) { m_materialData = data; }
  // Fills the material data from the block. With editedCopy (the working
  // copy of an open dialog editing this water type) both share the copy's
  // block, created when it has none; otherwise this water type makes its own
  // when it has none. The block, never null.
  WaterMaterialData* UpdateMaterialData(QRNWaterForm* editedCopy = nullptr);

  // ---- activators (owned; made on first request, not in the form maps) ----
  // "ProceduralWater", activator flag 0x4, naming this water type.
  QRNObjectACTI* GetProceduralWaterActivator();
  // "LODWater", activator flag 0x8.
  QRNObjectACTI* GetLODWaterActivator();

 private:
  void FillMaterialData(WaterMaterialData& data) const;
  void ReadDamagePerSecond(const SpellItem& spell);
  void LoadOldData(QRNFile* file, const uint8_t* data, uint32_t size);
  QRNObjectACTI* GetActivator(std::unique_ptr<QRNObjectACTI>& slot, const char* name, uint32_t flags);

  QRNTexture m_noiseTextures[kNoiseLayerCount];
  uint8_t m_opacity = kDefaultOpacity;
  uint8_t m_waterFlags = 0;
  QRNForm* m_materialType = nullptr;
  QRNForm* m_sound = nullptr;
  WaterVisualData m_visualData;
  QRNWaterForm* m_relatedWaters[kRelatedWaterCount] = {};
  QRNForm* m_damageSpell = nullptr;
  std::unique_ptr<QRNObjectACTI> m_proceduralActivator;
  std::unique_ptr<QRNObjectACTI> m_lodActivator;
  NiPointer<WaterMaterialData> m_materialData;
  int32_t m_damagePerSecond = 0;
  uint8_t m_noiseTexturesChanged = 0;
  float m_noiseScroll[kNoiseLayerCount][2] = {};
  QRNForm* m_imageSpaceModifier = nullptr;
  float m_linearVelocity[3] = {0.0f, 0.0f, 0.0f};
  float m_angularVelocity[3] = {0.0f, 0.0f, 0.0f};
  // Form IDs read by Load, kept until InitItem (0: none).
  uint32_t m_materialTypeID = 0;
  uint32_t m_soundID = 0;
  uint32_t m_damageSpellID = 0;
  uint32_t m_imageSpaceModifierID = 0;
  uint32_t m_relatedWaterIDs[kRelatedWaterCount] = {};

 public:
  // The dialog (resource 324). Game data cannot include the editor's dialog
  // code, so the editor installs it at start-up; without it the slots do the
  // form's part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNWaterForm, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions);
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override;
  void SetFormDialog(HWND window) override;
  void GetFormDialog(HWND window) override;
  void CloseFormDialog(HWND window) override;
};
