#pragma once
// QRNObjectBOOK: a book (form type 27, record BOOK): a carriable item with a
// book text (the first description), a second description, an optional
// skill or spell that reading it teaches and an inventory art object.
//
// Record, after EDID, VMAD and OBND: FULL; MODL, MODT, MODS; ICON; MICO;
// DESC (the book text); the destruction sub-records; YNAM, ZNAM; KSIZ,
// KWDA; DATA 16 (flags byte, three kept bytes, the teaches word, value,
// weight), always; INAM 4 (inventory art) when set; CNAM (the book
// description). The teaches word is a skill (actor value index, -1 for
// none) with flag 0x1, a spell's form ID with flag 0x4. UI thread.

#include <cstdint>
#include <string>

#include "QRNShared/FormComponents/AttachedScriptsPanel.h"
#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/QRNValueForm.h"
#include "QRNShared/FormComponents/QRNWeightForm.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/FormComponents/VLTKeywordForm.h"
#include "QRNShared/FormComponents/VLTMessageIcon.h"
#include "QRNShared/FormComponents/VLTPickupPutdownSounds.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class QRNObjectBOOK : public QRNBoundObject,
                      public QRNFullName,
                      public QRNModelTextureSwap,
                      public QRNIcon,
                      public QRNValueForm,
                      public QRNWeightForm,
                      public QRNDescription,
                      public VLTDestructibleObjectForm,
                      public VLTMessageIcon,
                      public VLTPickupPutdownSounds,
                      public VLTKeywordForm,
                      public AttachedScriptsPanel {
 public:
  // Book flags (DATA byte 0).
  static constexpr uint8_t kFlagTeachesSkill = 0x1;
  static constexpr uint8_t kFlagCannotBeTaken = 0x2;
  static constexpr uint8_t kFlagTeachesSpell = 0x4;
  static constexpr int32_t kFirstSkill = 6;
  static constexpr int32_t kLastSkill = 24;
  static constexpr int32_t kNoSkill = -1;
  static constexpr uint32_t kDataSize = 8;  // before value and weight
  static constexpr uint32_t kBookDescriptionControl = 1139;

  QRNObjectBOOK();
  ~QRNObjectBOOK() override;

  // The book data, the teaches word and the inventory art cleared.
  void InitFormData() override;
  void FreeFormData() override {}
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // The components, the inventory art (a static) and a taught spell, each
  // reported (MASTERFILE) when not found; a taught skill outside 6-24
  // becomes -1 with flag 0x1 cleared.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;

  // The editor's dialog code, installed once at start-up; empty slots do the form part only.
  using DialogFunctions = QRNTFormDialogFunctions<QRNObjectBOOK, QRNForm>;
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
  const char* GetFullName() const override { return QRNFullName::GetFullName(); }
  void SetFullName(const char* name) override { QRNFullName::SetFullName(name); }
  // The default object "Keyword - Type Book".
  QRNForm* GetDefaultKeyword() const override;

  uint8_t GetBookFlags() const { return m_flags; }
  void SetCannotBeTaken(bool on) {
    m_flags = on ? uint8_t(m_flags | kFlagCannotBeTaken) : uint8_t(m_flags & ~kFlagCannotBeTaken);
  }
  // The skill with flag 0x1, else -1.
  int32_t GetTeachesSkill() const { return (m_flags & kFlagTeachesSkill) != 0 ? int32_t(m_teachesWord) : kNoSkill; }
  // The spell with flag 0x4, else null.
  QRNForm* GetTeachesSpell() const { return (m_flags & kFlagTeachesSpell) != 0 ? m_teachesSpell : nullptr; }
  // 6-24 stores the skill with flag 0x1 (clearing 0x4); -1 on a book with
  // flag 0x1 clears it; anything else changes nothing.
  void SetTeachesSkill(int32_t skill);
  // A spell is stored with flag 0x4 (clearing 0x1); null on a book with
  // flag 0x4 clears it. The user record moves.
  void SetTeachesSpell(QRNForm* spell);
  // The flag byte for the dialog's radio buttons: one of 0x1 and 0x4 is set,
  // the other cleared; the teaches word stays until it is set.
  void SelectTeachesKind(uint8_t flag);
  void ClearTeachesKind(uint8_t flag) { m_flags = uint8_t(m_flags & ~flag); }

  // The inventory art (a static; not owned; null for none).
  QRNForm* GetInventoryArt() const { return m_inventoryArt; }
  void SetInventoryArt(QRNForm* art);

  // Checks every book's text against the characters the game's fonts can
  // show (the "validNameChars" line of the file "sFontConfigFile:Fonts"
  // names): each occurrence of another character (a UTF-8 character counts
  // as one) but tab, line feed and carriage return is reported (FORMS).
  // Without the file or the line every such character is reported.
  static void CheckBookCharacters();
  // The valid characters of a font configuration text (the rest of the line
  // after the last token "validNameChars", any case); empty without one.
  static std::string ReadValidCharacters(const char* fontConfigName);

  // The book text (DESC) and the book description (CNAM).
  QRNDescription& GetBookText() { return *this; }
  QRNDescription& GetBookDescription() { return m_bookDescription; }
  const QRNDescription& GetBookDescription() const { return m_bookDescription; }

 private:
  static inline DialogFunctions s_dialogFunctions;

  uint8_t m_flags = 0;
  uint8_t m_keptBytes[3] = {};  // read, compared and written unchanged
  // The teaches word as a skill (or as read, with neither flag); a taught
  // spell is held in the slot below instead (the file's ID until InitItem).
  uint32_t m_teachesWord = 0;
  QRNForm* m_teachesSpell = nullptr;
  uint32_t m_teachesSpellID = 0;
  QRNForm* m_inventoryArt = nullptr;
  uint32_t m_inventoryArtID = 0;  // the file's ID until InitItem
  QRNDescription m_bookDescription;
};
