#pragma once
// The functions an entry-point perk entry applies at its entry point, and
// the data a function needs (a number, two numbers, a levelled list, a
// spell, a text or an activation choice), owned by the entry.
//
// Sub-records inside the entry's group, in save order: EPFT 1 (data type
// 1-7); EPF2 (activate choice: button label, when not empty); EPF3 4
// (activate choice: u16 flags, u16 fragment ID); EPFD (4-byte value, two
// 4-byte values, a 4-byte form ID, or a text). Numbers and IDs are swapped
// in the other byte order, the two halves of EPF3 each by itself. UI thread.

#include <cstddef>
#include <cstdint>

#include "QRNShared/misc/LocalizedString.h"
#include "QXCore/QXString.h"
#include "QXCore/QXTArray.h"

class QRNFile;
class QRNForm;
using QRNFormList = QXTArray<QRNForm*>;
class QRNLevItem;
class SpellItem;
class VLTPerk;

// One row of the function table: name, the category of entry points that
// offer it, and the type of data it uses (0 none).
struct EntryPointFunctionInfo {
  const char* m_name;
  uint8_t m_category;
  uint8_t m_dataType;
};

namespace entry_point_functions {
constexpr uint32_t kFunctionCount = 16;
// The row, or null past the table (a function byte read from a file may be anything).
const EntryPointFunctionInfo* GetFunctionInfo(uint32_t function);
// The function's name; "" past the table.
const char* GetFunctionName(uint32_t function);
// Functions whose first value holds an actor value index (5, 12, 13, 14).
bool UsesActorValue(uint32_t function);
}  // namespace entry_point_functions

class VLTEntryPointFunctionData {
 public:
  static constexpr uint16_t kNoFragment = 0xFFFF;
  enum Type : uint8_t {
    kOneValue = 1,
    kTwoValue = 2,
    kLeveledList = 3,
    kActivateChoice = 4,
    kSpellItem = 5,
    kBooleanGraphVariable = 6,
    kText = 7,
  };

  // A new object of type 1-7 with its defaults (the activate choice gets
  // perk and fragment ID); null for any other type.
  static VLTEntryPointFunctionData* Create(uint32_t type, VLTPerk* perk, uint16_t fragmentID);

  virtual ~VLTEntryPointFunctionData() = default;
  virtual uint8_t GetType() const = 0;
  virtual VLTEntryPointFunctionData* Clone() const = 0;
  virtual bool IsDifferent(const VLTEntryPointFunctionData* other) const = 0;
  // EPFT, then the class's sub-records.
  virtual void Save() const;
  // Reads the current sub-record; false (nothing read) for a wrong size.
  virtual bool Load(QRNFile* file) = 0;
  // Resolves the forms named, with the owning perk.
  virtual void InitItem(QRNForm* /*owner*/) {}
  virtual uint16_t GetFragmentID() const { return kNoFragment; }
  virtual void SetPerk(VLTPerk* /*perk*/) {}
  virtual VLTPerk* GetPerk() const { return nullptr; }
  // The perk dialog's entry list, columns 5 and 6 (none for other columns); cut to size.
  virtual void GetColumnText(uint32_t column, char* buffer, size_t size, uint32_t function) const = 0;
  virtual bool UsesFragment() const { return false; }
  virtual bool CheckFormReferences(QRNForm* /*owner*/, const QRNFormList* /*list*/) { return true; }
  virtual void RemoveFormReference(QRNForm* /*form*/) {}
  virtual void ReportFormReferences(QRNForm* /*owner*/, const QRNFormList* /*list*/, QXString& /*text*/) {}

 protected:
  virtual void SaveContent() const = 0;
};

class VLTEntryPointFunctionDataOneValue : public VLTEntryPointFunctionData {
 public:
  uint8_t GetType() const override { return kOneValue; }
  VLTEntryPointFunctionData* Clone() const override;
  bool IsDifferent(const VLTEntryPointFunctionData* other) const override;
  bool Load(QRNFile* file) override;
  void GetColumnText(uint32_t column, char* buffer, size_t size, uint32_t function) const override;
  float GetValue() const { return m_value; }
  void SetValue(float value) { m_value = value; }

 protected:
  void SaveContent() const override;

 private:
  float m_value = 0.0f;
};

class VLTEntryPointFunctionDataTwoValue : public VLTEntryPointFunctionData {
 public:
  uint8_t GetType() const override { return kTwoValue; }
  VLTEntryPointFunctionData* Clone() const override;
  bool IsDifferent(const VLTEntryPointFunctionData* other) const override;
  bool Load(QRNFile* file) override;
  // For functions 5, 12, 13 and 14 column 5 names the actor value of value 1 ("None" below 0).
  void GetColumnText(uint32_t column, char* buffer, size_t size, uint32_t function) const override;
  float GetValue1() const { return m_value1; }
  float GetValue2() const { return m_value2; }
  void SetValues(float value1, float value2) {
    m_value1 = value1;
    m_value2 = value2;
  }

 protected:
  void SaveContent() const override;

 private:
  float m_value1 = 0.0f;
  float m_value2 = 0.0f;
};

// A form held by the data: the file's ID until InitItem, then the form.
class VLTEntryPointFunctionFormData : public VLTEntryPointFunctionData {
 public:
  QRNForm* GetForm() const { return m_form; }
  uint32_t GetStoredID() const { return m_storedID; }
  void SetForm(QRNForm* form) {
    m_form = form;
    m_storedID = 0;
  }
  void RemoveFormReference(QRNForm* form) override;
  bool CheckFormReferences(QRNForm* owner, const QRNFormList* list) override;

 protected:
  // The form's ID, else the stored one (0 for none).
  uint32_t GetFormIDToSave() const;
  bool LoadFormID(QRNFile* file);
  bool SameForm(const VLTEntryPointFunctionFormData& other) const { return GetFormIDToSave() == other.GetFormIDToSave(); }
  // Resolves the stored ID to a spell with "Could not find spell (%08X) for entry point!".
  void ResolveSpell(QRNForm* owner);
  void ReportForm(QRNForm* owner, const QRNFormList* list, const char* format, QXString& text);

  QRNForm* m_form = nullptr;
  uint32_t m_storedID = 0;
};

class VLTEntryPointFunctionDataLeveledList : public VLTEntryPointFunctionFormData {
 public:
  uint8_t GetType() const override { return kLeveledList; }
  VLTEntryPointFunctionData* Clone() const override;
  bool IsDifferent(const VLTEntryPointFunctionData* other) const override;
  bool Load(QRNFile* file) override { return LoadFormID(file); }
  void InitItem(QRNForm* owner) override;
  void GetColumnText(uint32_t column, char* buffer, size_t size, uint32_t function) const override;
  void ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) override;

 protected:
  void SaveContent() const override;
};

class VLTEntryPointFunctionDataSpellItem : public VLTEntryPointFunctionFormData {
 public:
  uint8_t GetType() const override { return kSpellItem; }
  VLTEntryPointFunctionData* Clone() const override;
  bool IsDifferent(const VLTEntryPointFunctionData* other) const override;
  bool Load(QRNFile* file) override { return LoadFormID(file); }
  void InitItem(QRNForm* owner) override { ResolveSpell(owner); }
  void GetColumnText(uint32_t column, char* buffer, size_t size, uint32_t function) const override;
  void ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) override;

 protected:
  void SaveContent() const override;
};

// A button the player may choose on activation: its label, the spell it
// applies, its flags and the fragment of the perk's fragment script it runs.
class VLTEntryPointFunctionDataActivateChoice : public VLTEntryPointFunctionFormData {
 public:
  static constexpr uint16_t kRunImmediately = 0x1;
  static constexpr uint16_t kReplaceDefault = 0x2;

  uint8_t GetType() const override { return kActivateChoice; }
  VLTEntryPointFunctionData* Clone() const override;
  bool IsDifferent(const VLTEntryPointFunctionData* other) const override;
  // EPF2 label; EPF3 flags and fragment ID (flags alone up to form version
  // 34: the perk's next fragment ID is taken); EPFD spell; others ignored.
  bool Load(QRNFile* file) override;
  void InitItem(QRNForm* owner) override { ResolveSpell(owner); }
  uint16_t GetFragmentID() const override { return m_fragmentID; }
  void SetFragmentID(uint16_t id) { m_fragmentID = id; }
  void SetPerk(VLTPerk* perk) override { m_perk = perk; }
  VLTPerk* GetPerk() const override { return m_perk; }
  void GetColumnText(uint32_t column, char* buffer, size_t size, uint32_t function) const override;
  bool UsesFragment() const override { return true; }
  void ReportFormReferences(QRNForm* owner, const QRNFormList* list, QXString& text) override;

  VLTLocalizedString& GetLabel() { return m_label; }
  const VLTLocalizedString& GetLabel() const { return m_label; }
  uint16_t GetFlags() const { return m_flags; }
  void SetFlags(uint16_t flags) { m_flags = flags; }

 protected:
  void SaveContent() const override;

 private:
  VLTLocalizedString m_label;
  VLTPerk* m_perk = nullptr;
  uint16_t m_flags = 0;
  uint16_t m_fragmentID = kNoFragment;
};

// A plain text (the name of a boolean graph variable).
class VLTEntryPointFunctionDataBooleanGraphVariable : public VLTEntryPointFunctionData {
 public:
  uint8_t GetType() const override { return kBooleanGraphVariable; }
  VLTEntryPointFunctionData* Clone() const override;
  // Texts compared ignoring case.
  bool IsDifferent(const VLTEntryPointFunctionData* other) const override;
  bool Load(QRNFile* file) override;
  void GetColumnText(uint32_t column, char* buffer, size_t size, uint32_t function) const override;
  const char* GetText() const { return m_text.c_str(); }
  void SetText(const char* text) { m_text = text != nullptr ? text : ""; }

 protected:
  void SaveContent() const override;

 private:
  QXString m_text;
};

class VLTEntryPointFunctionDataText : public VLTEntryPointFunctionData {
 public:
  uint8_t GetType() const override { return kText; }
  VLTEntryPointFunctionData* Clone() const override;
  bool IsDifferent(const VLTEntryPointFunctionData* other) const override;
  bool Load(QRNFile* file) override;
  void GetColumnText(uint32_t column, char* buffer, size_t size, uint32_t function) const override;
  VLTLocalizedString& GetText() { return m_text; }
  const VLTLocalizedString& GetText() const { return m_text; }

 protected:
  void SaveContent() const override;

 private:
  VLTLocalizedString m_text;
};
