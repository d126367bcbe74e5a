#pragma once
// VLTPackageDataObjectList ("ObjectList"): a package datum of run-time
// targets (ObjectListItem) and a radius. Only the radius is saved (a 4-byte
// CNAM); the items are run-time state and never written.

#include "QRNShared/AI/IAITarget.h"
#include "QRNShared/AI/VLTNamedPackageData.h"

#include <vector>

// One run-time target of an object list.
struct ObjectListItem {
  ObjectListItem();
  QXPointerHandle<QRNObjectREFR> m_handle;
  QRNForm* m_baseObject = nullptr;  // null: taken from the reference
  int32_t m_firstNumber = 1;
  int32_t m_secondNumber = -1;
  float m_value = 0.0f;
  float m_radius;  // fAIDistanceRadiusMinLocation when new
  bool operator==(const ObjectListItem& other) const;
};

class VLTPackageDataObjectList : public VLTNamedPackageData, public IAITarget {
 public:
  static constexpr const char* kTypeName = "ObjectList";

  float GetRadius() const { return m_radius; }
  void SetRadius(float radius) { m_radius = radius; }
  std::vector<ObjectListItem>& GetItems() { return m_items; }
  const std::vector<ObjectListItem>& GetItems() const { return m_items; }

  void CopyFrom(const IPackageData* other) override;
  // Valid while some item's reference is still alive.
  bool IsValid() const override;
  void GetValueText(QXString& text, const QRNForm* owner) const override;
  const QXFixedString& GetTypeName() const override;
  // Drops the first item; an empty list only warns.
  void AdvanceToNextTarget();

 protected:
  void SaveValue() const override;
  void LoadValue(QRNFile* file) override;
  bool IsValueDifferent(const IPackageData* other) const override;

 private:
  std::vector<ObjectListItem> m_items;
  float m_radius = 0.0f;
};
