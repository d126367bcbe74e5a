#pragma once
// QRNClass: an NPC class (form type 10, record CLAS): what the class adds to
// an NPC's calculated statistics: a weight per skill and per attribute, the
// skill it teaches and up to which level, the default bleedout and voice
// points. It has a name, a description and a menu image. UI thread only.
//
// Record: EDID, VMAD; FULL; DESC; ICON (menu image, when set); DATA 36
// (ClassData, the words at 0, 24 and 28 byte-swapped in the other byte
// order, the bytes never).

#include <cstdint>

#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/QRNFullName.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/QRNTFormDialogFunctions.h"

// The DATA block of a class, its fields in record order.
struct ClassData {
  static constexpr uint32_t kSize = 36;
  static constexpr uint32_t kSkillCount = 18;
  uint32_t m_unknown = 0;       // kept as loaded; no control edits it
  uint8_t m_teachingSkill = 0;  // skill index 0-17 (actor value 6 + index)
  uint8_t m_maxTrainingLevel = 0;
  uint8_t m_skillWeights[kSkillCount] = {};  // actor values 6 (OneHanded) to 23 (Enchanting)
  float m_bleedoutDefault = 0.0f;
  uint32_t m_voicePoints = 0;
  uint8_t m_healthWeight = 0;
  uint8_t m_thaumisWeight = 0;
  uint8_t m_staminaWeight = 0;
  uint8_t m_reserved = 0;

  // The 36 record bytes (words in the byte order asked for) and back.
  void Write(uint8_t (&bytes)[kSize], bool swapped) const;
  void Read(const uint8_t (&bytes)[kSize], bool swapped);
  bool operator==(const ClassData& other) const;
};

class QRNClass : public QRNForm, public QRNFullName, public QRNDescription, public QRNTexture {
 public:
  static constexpr uint32_t kFirstSkillValue = 6;
  static constexpr uint32_t kLastSkillValue = 23;
  static constexpr uint32_t kHealthValue = 24;
  static constexpr uint32_t kThaumisValue = 25;
  static constexpr uint32_t kStaminaValue = 26;
  // Dialog 160.
  static constexpr int kDialogResource = 160;
  static constexpr int kFirstSkillLabel = 5343;
  static constexpr int kFirstSkillEdit = 5443;
  static constexpr int kBleedoutEdit = 5461;
  static constexpr int kVoicePointsEdit = 5462;
  static constexpr int kHealthEdit = 5463;
  static constexpr int kThaumisEdit = 5464;
  static constexpr int kStaminaEdit = 5465;
  static constexpr int kTeachingSkillCombo = 1040;
  static constexpr int kMaxTrainingEdit = 1061;
  static constexpr int kTrainsBox = 1542;
  static constexpr int kOtherTrainingBox = 1543;

  QRNClass();

  // Zeroes the block and takes bleedout and voice points from the game settings.
  void InitFormData() override;
  // False unless the current record is a CLAS. A teaching skill above 17
  // becomes 0 with a MASTERFILE warning.
  bool Load(QRNFile* file) override;
  void SaveData() override;
  void CopyForm(QRNForm* source) override;
  bool IsDifferentForm(QRNForm* other) override;
  bool HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam, INT_PTR* result) override {
    return s_dialogFunctions.HandleMessage(this, window, message, wParam, lParam, result);
  }
  void SetFormDialog(HWND window) override { s_dialogFunctions.SetFormDialog(this, window); }
  void GetFormDialog(HWND window) override { s_dialogFunctions.GetFormDialog(this, window); }
  void CloseFormDialog(HWND window) override { s_dialogFunctions.CloseFormDialog(this, window); }
  using DialogFunctions = QRNTFormDialogFunctions<QRNClass, QRNForm>;
  static void SetDialogFunctions(const DialogFunctions& functions) { s_dialogFunctions = functions; }

  const char* GetFullName() const override { return QRNFullName::GetFullName(); }

  const ClassData& GetClassData() const { return m_data; }
  ClassData& GetClassData() { return m_data; }
  // The teaching skill as an actor value (6-23); the setter ignores other values.
  uint32_t GetTeachingSkill() const { return uint32_t(m_data.m_teachingSkill) + kFirstSkillValue; }
  void SetTeachingSkill(uint32_t actorValue);
  uint8_t GetMaxTrainingLevel() const { return m_data.m_maxTrainingLevel; }
  void SetMaxTrainingLevel(uint8_t level) { m_data.m_maxTrainingLevel = level; }
  // The weight of actor value 6-23 (skills), 24 (health), 25 (Thaumis), 26 (stamina); 0 for others.
  uint8_t GetValueWeight(uint32_t actorValue) const;
  // Others are ignored.
  void SetValueWeight(uint32_t actorValue, uint8_t weight);

 private:
  static inline DialogFunctions s_dialogFunctions;
  ClassData m_data;
};
