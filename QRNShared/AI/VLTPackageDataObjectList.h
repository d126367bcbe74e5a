#pragma once
// VLTPackageDataObjectList ("ObjectList"): a package datum of run-time
// targets (ObjectListItem) and a radius. Only the radius is saved (a 4-byte
// CNAM); the items are run-time state and never written.

#include "QRNShared/AI/IAITarget.h"
#include "QRNShared/AI/VLTNamedPackageData.h"

#include <vector>

// One run-time target of an object list.
// One target of an object list: a reference (its base object kept when
// the reference goes), two numbers, a value and a radius.
struct ObjectListItem : public IAITarget {
  ObjectListItem();
  // Around the reference with the item's radius (the default rule when it is 0 or less).
  IAIWorldLocation* CreateWorldLocation(const AIWorldLocationContext& context) override;
  void GetTargetReference(QXPointerHandle<QRNObjectREFR>& out, QRNObjectREFR* actor) const override;
  // The stored base object when set, else the reference's.
  QRNForm* GetTargetObject(QRNObjectREFR* actor) const override;
  int32_t GetFirstTargetNumber() const override { return m_secondNumber; }
  int32_t GetSecondTargetNumber() const override { return m_firstNumber; }
  // Any reference of the item's target object.
  bool IsTarget(QRNObjectREFR* actor, const QRNObjectREFR* reference) const override;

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
  // The first item's location with the list's radius; null when empty.
  IAIWorldLocation* CreateWorldLocation(const AIWorldLocationContext& context) override;
  // The first item's answers (none, -1 and 0 when empty).
  void GetTargetReference(QXPointerHandle<QRNObjectREFR>& out, QRNObjectREFR* actor) const override;
  QRNForm* GetTargetObject(QRNObjectREFR* actor) const override;
  int32_t GetFirstTargetNumber() const override;
  int32_t GetSecondTargetNumber() const override;
  // Some item's reference is reference.
  bool IsTarget(QRNObjectREFR* actor, const QRNObjectREFR* reference) const override;
  bool HasListedTargets() const override { return !m_items.empty(); }
  // Drops the first item; an empty list only warns.
  void AdvanceToNextTarget() override;
  std::vector<ObjectListItem>* GetTargetList() override { return &m_items; }

 protected:
  void SaveValue() const override;
  void LoadValue(QRNFile* file) override;
  bool IsValueDifferent(const IPackageData* other) const override;

 private:
  std::vector<ObjectListItem> m_items;
  float m_radius = 0.0f;
};
