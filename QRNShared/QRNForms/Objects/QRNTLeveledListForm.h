#pragma once
// QRNTLeveledListForm: the shared body of the levelled list forms
// (QRNLevCharacter, QRNLevItem, QRNLevSpell) over their bound-object base:
// the record loop, save, resolution, copy and compare. The list itself, its
// sub-records and its dialog page are the QRNLeveledList component.
//
// Record, after EDID, VMAD and OBND: LVLD, LVLF, LVLG, LLCT, LVLO and COED per
// entry, then the class's own sub-records. UI thread.

#include <cstdint>

#include "QRNShared/FormComponents/QRNLeveledList.h"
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
  // The value of an int game setting (the level-difference settings); 0 when it is not registered.
  static int32_t LevelDifferenceSetting(const char* name);
  // The class's own sub-records besides the list's (the levelled character's model).
  virtual bool LoadOwnChunk(QRNFile*) { return false; }
  virtual void SaveOwnChunks() {}
  virtual void InitOwnItem() {}
};
