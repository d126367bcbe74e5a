#pragma once
// VLTArtObject: an art object (form type 125, record ARTO): a model used as a
// visual effect of one of three kinds (the art type).
//
// Record, after EDID, VMAD and OBND: MODL, MODT, MODS; DNAM 4 (u32 art
// type), always. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"

class VLTArtObject : public QRNBoundObject, public QRNModelTextureSwap {
 public:
  enum ArtType : uint32_t { kMagicCasting = 0, kMagicHitEffect = 1, kEnchantmentEffect = 2, kArtTypeCount = 3 };

  VLTArtObject();
  ~VLTArtObject() override;

  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Resolves the texture swaps.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;

  using DialogFunctions = QRNTFormDialogFunctions<VLTArtObject, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  using QRNModelTextureSwap::GetModelPath;
  void GetModelPath(QXString& path) const override { QRNForm::GetModelPath(path); }
  const char* GetModelPathText() const override { return QRNModelTextureSwap::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModelTextureSwap::SetModelPath(path); }

  // The value as read; the dialog offers the three kinds only.
  uint32_t GetArtType() const { return m_artType; }
  void SetArtType(uint32_t type) { m_artType = type; }
  // "Magic Casting", "Magic Hit Effect", "Enchantment Effect"; null for another value.
  static const char* GetArtTypeName(uint32_t type);

 private:
  static inline DialogFunctions s_dialogFunctions;
  uint32_t m_artType = kMagicCasting;
};
