#pragma once
// QRNEffectShader: an effect shader (form type 85, record EFSH), the visual
// effect laid over an object or actor: a membrane shader (fill texture with
// colour keys and alpha animation, edge effect, holes) and a particle shader
// (lifetime, velocities, rotation, scale and colour keys, an optional
// texture sheet animation), with addon models (a debris form) and an
// ambient sound.
//
// Record, after EDID and VMAD: ICON, ICO2, NAM7, NAM8, NAM9 (the five
// texture paths, one zero byte when empty), always; DATA 400, always. DATA
// is kept as 100 words: every 32-bit word is swapped whole for the other
// byte order, word 0 (the legacy flags byte and three reserved bytes) is
// not, word 99 holds the u16 emit depth limit and two reserved bytes. The
// words at byte offsets 244 (addon models) and 308 (ambient sound) are
// written from the typed references. Records of form version 25 or less
// carry flag bits 0-7 in byte 0 and the later bits 0x8000-0x20000 in bits
// 0x1-0x4. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class QRNEffectShader : public QRNForm {
 public:
  static constexpr uint32_t kDataSize = 400;
  static constexpr uint32_t kWordCount = kDataSize / 4;
  static constexpr uint16_t kLastOldFlagsVersion = 25;
  // Byte offsets of DATA with a meaning of their own.
  static constexpr uint32_t kAddonModelsOffset = 244;
  static constexpr uint32_t kAmbientSoundOffset = 308;
  static constexpr uint32_t kFlagsOffset = 384;
  static constexpr uint32_t kDepthLimitOffset = 396;
  // Flags (DATA offset 384).
  static constexpr uint32_t kFlagNoMembraneShader = 0x1;
  static constexpr uint32_t kFlagNoParticleShader = 0x8;
  static constexpr uint32_t kFlagParticlesAnimated = 0x8000;
  static constexpr uint32_t kFlagParticlePaletteColor = 0x10000;
  static constexpr uint32_t kFlagParticlePaletteAlpha = 0x20000;
  // The five textures, in record order.
  enum Texture : uint32_t {
    kFillTexture = 0,
    kParticleTexture = 1,
    kHolesTexture = 2,
    kMembranePaletteTexture = 3,
    kParticlePaletteTexture = 4,
    kTextureCount = 5
  };

  QRNEffectShader();
  ~QRNEffectShader() override;

  // The shader data to its defaults, no references.
  void InitFormData() override;
  // Fails for a record of another type; a short DATA replaces only its
  // leading bytes; old flags are converted by the record's form version.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The addon models (a debris form, silently none otherwise) and the
  // ambient sound (a sound descriptor; MASTERFILE warning when not found).
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // The editor ID.
  void GetModelPath(QXString& path) const override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  void CollectAssetPaths(QXTArray<QXFixedString>& paths) override;

  // The editor's dialog code, installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNEffectShader, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  // The 32-bit word at a byte offset of DATA (a multiple of 4 below 400;
  // 0 otherwise). The reference words read 0: use the reference accessors.
  uint32_t GetWord(uint32_t offset) const;
  void SetWord(uint32_t offset, uint32_t value);
  float GetFloat(uint32_t offset) const;
  void SetFloat(uint32_t offset, float value);
  uint32_t GetFlags() const { return GetWord(kFlagsOffset); }
  void SetFlags(uint32_t flags) { SetWord(kFlagsOffset, flags); }
  uint8_t GetLegacyFlagsByte() const { return uint8_t(m_words[0] & 0xFF); }
  uint16_t GetDepthLimit() const { return uint16_t(m_words[kDepthLimitOffset / 4] & 0xFFFF); }
  void SetDepthLimit(uint16_t limit) {
    uint32_t& word = m_words[kDepthLimitOffset / 4];
    word = (word & 0xFFFF0000u) | limit;
  }

  QRNTexture& GetTexture(Texture which) { return m_textures[which < kTextureCount ? which : kFillTexture]; }
  const QRNTexture& GetTexture(Texture which) const { return m_textures[which < kTextureCount ? which : kFillTexture]; }

  // The addon models (a debris form) and the ambient sound (a sound
  // descriptor); not owned; null for none. Setting moves the user record.
  QRNForm* GetAddonModels() const { return m_addonModels; }
  void SetAddonModels(QRNForm* debris);
  QRNForm* GetAmbientSound() const { return m_ambientSound; }
  void SetAmbientSound(QRNForm* sound);

 private:
  static inline DialogFunctions s_dialogFunctions;

  // DATA in file order (swapped for the other byte order); the references as their IDs.
  void WriteBlock(uint8_t* out, bool swapped) const;
  void ReadBlock(const uint8_t* data, bool swapped);

  // Word 0 holds bytes 0-3 in file order (low byte first); word 99 the
  // depth limit in its low half and bytes 398-399 in its high half.
  uint32_t m_words[kWordCount] = {};
  QRNTexture m_textures[kTextureCount];
  QRNForm* m_addonModels = nullptr;
  uint32_t m_addonModelsID = 0;  // the file's ID until InitItem
  QRNForm* m_ambientSound = nullptr;
  uint32_t m_ambientSoundID = 0;  // the file's ID until InitItem
};
