#pragma once
// QRNDialoguePackageData: the data of Dialogue packages (PKDD, 24 bytes):
// field of view, topic, the no-headshot and no-target-control options, a
// second float, tell or talk and the dialogue kind, then a data location
// (PLD2). UI thread.

#include "QRNShared/AI/QRNPackageData.h"

#include "QRNShared/QRNForms/QRNForm.h"

class QRNDialoguePackageData : public QRNPackageData {
 public:
  static constexpr uint32_t kRecordSize = 24;

  QRNDialoguePackageData();
  // From PKDD's bytes; a short record keeps the defaults it does not reach.
  QRNDialoguePackageData(const uint8_t* data, uint32_t size, bool swapped);
  ~QRNDialoguePackageData() override;

  void CopyData(const QRNPackageData* source, QRNForm* owner) override;
  bool IsDifferent(const QRNPackageData* other) const override;
  // Resolves the topic for owner's file; a missing one is reported and dropped.
  void InitItem(QRNForm* owner) override;
  void Save() const override;
  void AddFormUsers(QRNForm* owner) override;
  void RemoveFormUsers(QRNForm* owner) override;
  void RemoveFormReferences(QRNForm* form) override;
  PackageLocation* GetLocation() const override { return m_location.get(); }
  void SetLocation(const PackageLocation* location) override { CopyLocation(m_location, location); }

  void LoadDialog(HWND page) override;
  void GetDialog(HWND page) override;
  // Tell (1035) and talk (1036) exclude each other.
  bool HandlePageMessage(HWND page, uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  float GetFieldOfView() const { return m_fieldOfView; }
  void SetFieldOfView(float value) { m_fieldOfView = value; }
  // The topic once resolved (null before InitItem or without one).
  QRNForm* GetTopic() const { return m_topic; }
  uint32_t GetTopicID() const { return m_topic != nullptr ? m_topic->GetFormID() : m_topicID; }
  void SetTopic(QRNForm* topic);
  bool GetNoHeadshot() const { return m_noHeadshot != 0; }
  void SetNoHeadshot(bool value) { m_noHeadshot = value ? 1 : 0; }
  bool GetNoTargetControl() const { return m_noTargetControl != 0; }
  void SetNoTargetControl(bool value) { m_noTargetControl = value ? 1 : 0; }
  float GetSecondFloat() const { return m_secondFloat; }
  bool GetTell() const { return m_tell != 0; }
  void SetTell(bool tell) { m_tell = tell ? 1 : 0; }
  uint32_t GetDialogueKind() const { return m_kind; }
  void SetDialogueKind(uint32_t kind) { m_kind = kind; }

 private:
  float m_fieldOfView = 100.0f;
  QRNForm* m_topic = nullptr;
  uint32_t m_topicID = 0;  // as stored, until InitItem
  std::unique_ptr<PackageLocation> m_location;
  uint8_t m_noHeadshot = 0;
  uint8_t m_noTargetControl = 0;
  float m_secondFloat = 0.0f;
  uint32_t m_tell = 0;
  uint32_t m_kind = 0;
};
