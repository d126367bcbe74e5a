#pragma once
// VLTPackageDataTopic ("Topic"): a package datum naming a dialogue topic or
// a dialogue subtype, saved as PDTO (8 bytes: kind byte, three zero bytes,
// the topic's form ID or the subtype's code); a legacy TPIC (a topic form
// ID) is read. The topic is a form ID until InitItem. UI thread.

#include "QRNShared/AI/TopicOrSubtype.h"
#include "QRNShared/AI/VLTNamedPackageData.h"

class VLTPackageDataTopic : public VLTNamedPackageData {
 public:
  static constexpr const char* kTypeName = "Topic";

  const TopicOrSubtype& GetTopicOrSubtype() const { return m_value; }
  // Kind 0 with that topic (null for none).
  void SetTopic(QRNForm* topic);
  // Kind 1 with the subtype's code as the file holds it.
  void SetSubtypeCode(uint32_t code);
  void SetTopicOrSubtype(const TopicOrSubtype& value) { m_value.CopyFrom(value); }
  // The value's file word: the topic's form ID, or the subtype's code.
  uint32_t GetFileValue() const;

  void InitItem(QRNForm* owner) override;
  void CopyFrom(const IPackageData* other) override;
  // A topic, or a subtype.
  bool IsValid() const override;
  void AddFormUsers(QRNForm* package) override;
  void RemoveFormUsers(QRNForm* form) override;
  void RemoveFormReferences(QRNForm* form) override;
  bool CheckFormReferences(QRNForm* form, const QRNFormList* list) override;
  void ReportFormReferences(QRNForm* form, const QRNFormList* list, QXString& text) override;
  // "NONE", the topic's editor ID, or the subtype in parentheses.
  void GetValueText(QXString& text, const QRNForm* owner) const override;
  const QXFixedString& GetTypeName() const override;

 protected:
  void SaveValue() const override;
  void LoadValue(QRNFile* file) override;
  bool IsValueDifferent(const IPackageData* other) const override;

 private:
  TopicOrSubtype m_value;
};
