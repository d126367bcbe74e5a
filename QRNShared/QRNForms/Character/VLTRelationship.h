#pragma once
// VLTRelationship: a relationship (form type 121, record RELA) between two
// NPCs, a parent and a child: a level from lover (0) to archnemesis (8), a
// secret flag and an optional association type that gives both roles their
// titles. Relationships are found by an order-independent key of the two
// NPCs' form IDs. UI thread only.
//
// Record: EDID, VMAD; DATA 16: parent, child, flags (level bits 0-30, secret
// bit 31), association type (form IDs, 0 for none), always.

#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

class QXFile;
class VLTAssociationType;

class VLTRelationship : public QRNForm {
 public:
  static constexpr uint32_t kSecretFlag = 0x80000000u;
  static constexpr uint32_t kLevelMask = 0x7FFFFFFFu;
  static constexpr uint32_t kDefaultFlags = 3;  // "Friend"
  static constexpr uint32_t kLevelCount = 9;
  // Dialog 3372.
  static constexpr int kDialogResource = 3372;
  static constexpr int kParentCombo = 5392;
  static constexpr int kChildCombo = 5323;
  static constexpr int kAssociationCombo = 5324;
  static constexpr int kLevelCombo = 1063;
  static constexpr int kSecretBox = 5391;

  VLTRelationship();
  ~VLTRelationship() override;

  // Flags 3, no NPCs, no association type.
  void InitFormData() override;
  // False unless the current record is a RELA; a DATA shorter than 16 bytes
  // leaves the fields it does not reach as they are.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  // Resolves both NPCs (AI warnings, also for a non-unique NPC) and the association type.
  void InitItem() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  void RemoveFormReferences(QRNForm* deletedForm) override;
  bool CheckFormReferences(const QRNFormList* list) override;
  void ReportFormReferences(const QRNFormList* list, QXString& message) override;
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }

  using DialogFunctions = QRNTFormDialogFunctions<VLTRelationship, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  // The NPCs (form type 43) and the association type; null between Load and
  // InitItem, which resolves the stored file IDs.
  QRNForm* GetParent() const { return m_parent; }
  QRNForm* GetChild() const { return m_child; }
  VLTAssociationType* GetAssociationType() const { return m_associationType; }
  // Each moves the relationship's user record to the new form.
  void SetParent(QRNForm* npc);
  void SetChild(QRNForm* npc);
  void SetAssociationType(VLTAssociationType* type);

  uint32_t GetRelationshipFlags() const { return m_relationshipFlags; }
  void SetRelationshipFlags(uint32_t flags) { m_relationshipFlags = flags; }
  uint32_t GetLevel() const { return m_relationshipFlags & kLevelMask; }
  void SetLevel(uint32_t level) { m_relationshipFlags = (m_relationshipFlags & kSecretFlag) | (level & kLevelMask); }
  bool IsSecret() const { return (m_relationshipFlags & kSecretFlag) != 0; }
  void SetSecret(bool secret) {
    m_relationshipFlags = secret ? (m_relationshipFlags | kSecretFlag) : (m_relationshipFlags & kLevelMask);
  }
  // The name of a level 0-8 ("Lover" ... "Archnemesis"), "" for others.
  static const char* GetLevelName(uint32_t level);

  // The association type's title of the parent's (child's) role and sex; null
  // without the NPC or the association type.
  const char* GetParentTitle() const;
  const char* GetChildTitle() const;

  // The first relationship of the data handler's list that has both NPCs
  // set and ties a and b (either way round); null for a null NPC.
  static VLTRelationship* FindRelationship(const QRNForm* a, const QRNForm* b);

  // The NPC dialog's relationship list: columns "NPC关系" (the other NPC),
  // "身分" (level) and "类型" (title), one callback item per live relationship
  // of npc (none for a null NPC).
  static void FillNPCRelationshipList(HWND list, const QRNForm* npc);
  // A display-info request of that list for npc: the other NPC's editor ID,
  // the level name, npc's title ("UNNAMED" without one).
  static void GetNPCRelationshipListText(NMLVDISPINFOA* info, const QRNForm* npc);

  // The text export: one line per relationship of the data handler, in its
  // order: editor ID, parent and its voice type, child and its voice type,
  // level name, association type ("NONE" for what is missing), tab-separated,
  // CR LF. No header line.
  static void WriteRelationshipExport(QXFile* file);

 private:
  static inline DialogFunctions s_dialogFunctions;
  QRNForm* m_parent = nullptr;
  QRNForm* m_child = nullptr;
  uint32_t m_relationshipFlags = kDefaultFlags;
  VLTAssociationType* m_associationType = nullptr;
  // The file's IDs until InitItem resolves them.
  uint32_t m_parentID = 0;
  uint32_t m_childID = 0;
  uint32_t m_associationTypeID = 0;
};

// The order-independent key of two NPCs: the smaller form ID in the low 32
// bits, the larger in the high. Both must be given (assertion otherwise; 0).
uint64_t GetRelationshipKey(const QRNForm* a, const QRNForm* b);
