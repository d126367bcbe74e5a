#pragma once
// VLTAssociationType: a kind of family or social association (form type 123,
// record ASTP) that relationships name: four titles, one per role and sex,
// and a flag word (bit 0: a family association). UI thread only.
//
// Record: EDID, VMAD; MPRT, FPRT, MCHT, FCHT (male/female parent/child
// title, each only when not empty, zero-terminated); DATA 4 (flags), always.

#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"
#include "QXSystem/QXFixedString.h"

class VLTAssociationType : public QRNForm {
 public:
  static constexpr uint32_t kFlagFamily = 0x1;
  enum Role : uint32_t { kParent = 0, kChild = 1 };
  enum Sex : uint32_t { kMale = 0, kFemale = 1 };
  // Dialog 3377.
  static constexpr int kDialogResource = 3377;
  static constexpr int kMaleParentEdit = 5501;
  static constexpr int kFemaleParentEdit = 5502;
  static constexpr int kMaleChildEdit = 5503;
  static constexpr int kFemaleChildEdit = 5504;
  static constexpr int kFamilyBox = 5400;
  // Longest title a record or the dialog gives, in bytes.
  static constexpr uint32_t kTitleLimit = 259;

  VLTAssociationType();

  // Flags 0, four empty titles.
  void InitFormData() override;
  // False unless the current record is an ASTP. A title longer than 259
  // bytes is cut with the file reader's warning.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Only from another association type: components, titles, flags.
  void CopyForm(QRNForm* source) override;
  // Titles compare as interned texts (case-insensitively).
  bool IsDifferentForm(QRNForm* other) override;
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  using DialogFunctions = QRNTFormDialogFunctions<VLTAssociationType, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // The title of role (0 parent, 1 child) and sex (0 male, 1 female), or
  // null; a missing or empty female title falls back to the male one.
  const char* GetTitle(uint32_t role, uint32_t sex) const;
  // The stored title itself (no fallback); index = role * 2 + sex.
  const QXFixedString& GetStoredTitle(uint32_t role, uint32_t sex) const { return m_titles[Index(role, sex)]; }
  void SetTitle(uint32_t role, uint32_t sex, const char* text);
  uint32_t GetAssociationFlags() const { return m_associationFlags; }
  void SetAssociationFlags(uint32_t flags) { m_associationFlags = flags; }
  bool IsFamily() const { return (m_associationFlags & kFlagFamily) != 0; }

 private:
  static uint32_t Index(uint32_t role, uint32_t sex) { return (role != 0 ? 2u : 0u) + (sex != 0 ? 1u : 0u); }
  static inline DialogFunctions s_dialogFunctions;
  // Male parent, female parent, male child, female child.
  QXFixedString m_titles[4];
  uint32_t m_associationFlags = 0;
};
