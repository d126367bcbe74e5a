#pragma once
// QRNLevCharacter: the levelled character list (form type 44, record LVLN):
// entries are NPCs and other levelled characters; a model stands for the list
// in the render window (MODL, MODT, MODS after the list's sub-records). UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QRNShared/QRNForms/Objects/QRNTLeveledListForm.h"

class QRNLevCharacter : public QRNTLeveledListForm<QRNBoundAnimObject>, public QRNModelTextureSwap {
 public:
  QRNLevCharacter();

  int32_t GetLevelDifferenceMax() const override;
  bool IsValidEntryType(uint8_t formType) const override;
  // Warns (MASTERFILE) for each entry that is an actor with a template that is not an NPC.
  void CheckEntries() override;
  void FillObjectCombo(HWND combo) override { FillEntryCombo(combo); }
  // Appends the NPCs passing IsListedNPC, then the levelled characters that
  // are not deleted and have an editor ID (the combo is not cleared).
  void FillEntryCombo(HWND combo);
  // The entry combo's NPC filter: not deleted, with an editor ID, without a
  // template that is not an NPC, and the NPC supplying its scripts has no
  // scripts bound in the script machine.
  static bool IsListedNPC(QRNForm* npc);
  // Whether an entry yields a male / a female actor: an actor answers by its
  // sex after following its traits template chain, a levelled character
  // (entry or template) by its own answer; each list is asked once.
  bool HasMaleEntry() const override { return HasEntryOfSex(false); }
  bool HasFemaleEntry() const override { return HasEntryOfSex(true); }
  // Asks every entry that is a bound object, in list order.
  void CollectVoiceTypesOnce(std::vector<QRNForm*>& voiceTypes, std::vector<const QRNBoundObject*>& asked) const override;

  // The editor's dialog code (the drop check of the entry list), installed at start-up.
  using DialogFunctions = QRNTFormDialogFunctions<QRNLevCharacter, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }

  using QRNModelTextureSwap::GetModelPath;
  void GetModelPath(QXString& path) const override { QRNForm::GetModelPath(path); }
  const char* GetModelPathText() const override { return QRNModelTextureSwap::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModelTextureSwap::SetModelPath(path); }

 protected:
  bool LoadOwnChunk(QRNFile* file) override;
  void SaveOwnChunks() override;
  // After the list's resolution: the texture swaps, then the entry check.
  void InitOwnItem() override;

 private:
  static inline DialogFunctions s_dialogFunctions;

  bool HasEntryOfSex(bool female) const;
};
