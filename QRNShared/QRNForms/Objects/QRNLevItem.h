#pragma once
// The levelled lists that are forms: levelled characters (form type 44,
// record LVLN; NPCs and levelled characters, with a model), levelled items
// (53, LVLI; inventory items and levelled items) and levelled spells (82,
// LVSP; spells and levelled spells). The list, its sub-records, resolution,
// copy and compare are the QRNLeveledList component; these classes add the
// record loop, their entry types and their level-difference settings.
//
// Record, after EDID, VMAD and OBND: LVLD, LVLF, LVLG, LLCT, LVLO and COED per
// entry; LVLN then MODL, MODT, MODS. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/QRNLeveledList.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/QRNForms/Objects/QRNBoundAnimObject.h"

// The shared body of the three list forms over their bound-object base.
template <class Base>
class QRNTLeveledListForm : public Base, public QRNLeveledList {
 public:
  explicit QRNTLeveledListForm(uint8_t formType) : Base(formType) {}

  // The entries go with the rest of the data: an override read into a loaded
  // list replaces the master's entries rather than adding to them.
  void FreeFormData() override {
    QRNLeveledList::ResetComponent();
    Base::FreeFormData();
  }
  // Fails for a record of another type.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;

 protected:
  // The class's own sub-records besides the list's (the levelled character's model).
  virtual bool LoadOwnChunk(QRNFile*) { return false; }
  virtual void SaveOwnChunks() {}
  virtual void InitOwnItem() {}
};

class QRNLevItem : public QRNTLeveledListForm<QRNBoundObject> {
 public:
  QRNLevItem() : QRNTLeveledListForm(kFormTypeLVLI) {}

  int32_t GetLevelDifferenceMax() const override;
  bool IsValidEntryType(uint8_t formType) const override;
  // True when every entry's form has formType or is a levelled item for which
  // this holds in turn (each list visited once); empty entries are skipped.
  bool ContainsOnlyType(uint8_t formType) const;
  // The filter of other dialogs' combos: a levelled item holding only formType.
  static bool IsLevItemOfType(const QRNForm* form, uint8_t formType);
};

class QRNLevSpell : public QRNTLeveledListForm<QRNBoundObject> {
 public:
  QRNLevSpell() : QRNTLeveledListForm(kFormTypeLVSP) { QRNForm::SetInitialized(true); }

  bool IsValidEntryType(uint8_t formType) const override;
};

class QRNLevCharacter : public QRNTLeveledListForm<QRNBoundAnimObject>, public QRNModelTextureSwap {
 public:
  QRNLevCharacter();

  int32_t GetLevelDifferenceMax() const override;
  bool IsValidEntryType(uint8_t formType) const override;

  using QRNModelTextureSwap::GetModelPath;
  void GetModelPath(QXString& path) const override { QRNForm::GetModelPath(path); }
  const char* GetModelPathText() const override { return QRNModelTextureSwap::GetModelPath(); }
  void SetModelPath(const char* path) override { QRNModelTextureSwap::SetModelPath(path); }

 protected:
  bool LoadOwnChunk(QRNFile* file) override;
  void SaveOwnChunks() override;
  void InitOwnItem() override { InitSwaps(this); }
};
