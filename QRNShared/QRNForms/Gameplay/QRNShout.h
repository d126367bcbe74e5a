#pragma once
// QRNShout: a shout (form type 119, record SHOU), a power of three stages:
// each stage pairs a word of power with the spell cast at that stage and the
// seconds before the shout can be used again. Form flag 0x80 makes its
// spells powers, usable once a day. The AI's shout procedure asks it whether
// it uses a spell. UI thread.
//
// Record: EDID, VMAD (BeginRecord), FULL, MDOB, ETYP, DESC (each only when
// set), then SNAM 12 {word, spell, recovery f32} three times, one per stage
// in order, even for an empty stage. Loading also accepts OBND; a fourth and
// later SNAM is ignored.

#include <cstdint>

#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/VLTEquipType.h"
#include "QRNShared/FormComponents/VLTMenuDisplayObject.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class QRNShout : public QRNForm,
                 public QRNFullName,
                 public VLTMenuDisplayObject,
                 public VLTEquipType,
                 public QRNDescription {
 public:
  static constexpr int kDialogResource = 3371;
  static constexpr int kStageCount = 3;
  // The shout's spells are powers, usable once a day.
  static constexpr uint32_t kFlagTreatSpellsAsPowers = 0x80;

  // One stage: the word (a word of power) and spell it names, not owned,
  // null for none; until InitItem the raw file IDs.
  struct Stage {
    QRNForm* m_word = nullptr;
    uint32_t m_wordID = 0;
    QRNForm* m_spell = nullptr;
    uint32_t m_spellID = 0;
    float m_recoveryTime = 0.0f;  // seconds
  };

  QRNShout();
  // The words and spells may be gone already: no user records are touched.
  ~QRNShout() override;

  // Empty stages; makes sure the default object manager exists.
  void InitFormData() override;
  void FreeFormData() override;
  // False when the current record is not a SHOU.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The components, then each stage's word (a word of power) and spell (a
  // spell), each reported (MASTERFILE) and cleared when it names another form.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  // Clears every stage's word or spell that is the removed form, and the
  // components' references to it.
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  using DialogFunctions = QRNTFormDialogFunctions<QRNShout, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }

  // Stage index 0-2 (null past 2).
  const Stage* GetStage(int index) const { return index >= 0 && index < kStageCount ? &m_stages[index] : nullptr; }
  // Setting moves this shout's user record from the old form to the new one.
  void SetStageWord(int index, QRNForm* word);
  void SetStageSpell(int index, QRNForm* spell);
  void SetStageRecoveryTime(int index, float seconds);

  // True when spell is one of the three stages' spells.
  bool UsesSpell(const QRNForm* spell) const;
  // The same for a form that may be no shout (false then): what the AI asks.
  static bool HasSpell(const QRNForm* shout, const QRNForm* spell);
  // Form flag 0x10000 of the first stage's word that is set; false without words.
  bool IsFlagBit16Set() const override;

 private:
  static inline DialogFunctions s_dialogFunctions;

  Stage m_stages[kStageCount];
};
