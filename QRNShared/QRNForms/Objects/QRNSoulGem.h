#pragma once
// QRNSoulGem: a soul gem (form type 52, record SLGM): a misc item holding a
// soul of a level up to its capacity, and naming the soul gem it turns into.
// Record: the misc item's, then SOUL 1, SLCP 1 (always) and NAM0 4 (the
// linked soul gem) when set. UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/Objects/QRNObjectMISC.h"

class QRNSoulGem : public QRNObjectMISC {
 public:
  // Soul levels 0 (none) to 5 (grand).
  static constexpr uint8_t kSoulLevelCount = 6;
  static constexpr uint8_t kGrandSoul = 5;
  // Form flag of a soul gem that holds the souls of NPCs (its capacity is then grand).
  static constexpr uint32_t kFlagCanHoldNPCSouls = 0x20000;

  QRNSoulGem();

  // No linked soul gem, soul and capacity 0.
  void InitFormData() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  // The default object "Keyword - Type SoulGem".
  QRNForm* GetDefaultKeyword() const override;

  // The editor's dialog code (5506), installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNSoulGem, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_soulGemDialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_soulGemDialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_soulGemDialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_soulGemDialogFunctions.GetFormDialog(this, window); }

  void SaveExtraChunks() override;
  // SOUL and SLCP of exactly 1 byte, NAM0 of exactly 4; every other size or code is ignored.
  void LoadExtraChunk(QRNFile* file, uint32_t code) override;
  // The linked soul gem (MASTERFILE warning when it is not a soul gem).
  void InitExtraData() override;

  uint8_t GetSoul() const { return m_soul; }
  void SetSoul(uint8_t soul) { m_soul = soul; }
  uint8_t GetCapacity() const { return m_capacity; }
  void SetCapacity(uint8_t capacity) { m_capacity = capacity; }
  bool CanHoldNPCSouls() const { return (GetFlags() & kFlagCanHoldNPCSouls) != 0; }
  QRNSoulGem* GetLinkedSoulGem() const { return m_linked; }
  uint32_t GetLinkedSoulGemID() const;
  void SetLinkedSoulGem(QRNSoulGem* gem);

  // The name of a soul level from its game setting ("None" ... "Grand"); null for other values.
  static const char* GetSoulLevelName(uint32_t level);

 private:
  static inline DialogFunctions s_soulGemDialogFunctions;

  QRNSoulGem* m_linked = nullptr;
  uint32_t m_linkedID = 0;  // the file's ID until InitItem
  uint8_t m_soul = 0;
  uint8_t m_capacity = 0;
};
