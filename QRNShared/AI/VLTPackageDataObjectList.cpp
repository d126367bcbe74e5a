/*
 * Keeps a queue of run-time targets whose front item is the current one. Target queries and world
 * locations are answered from that front item, and AdvanceToNextTarget drops it so that the next
 * item takes over. IsTarget and IsValid look through the whole list instead. Handles are resolved
 * again on each use, so an item whose reference has gone stays in the list but is passed over by
 * those scans. Saving and loading touch only the list's radius.
 */
#include "QRNShared/AI/VLTPackageDataObjectList.h"

#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/misc/GameSettingCollection.h"
#include "QXMain/Setting.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/MessageHandler.h"

#include <cstring>

// The setting is read once per item, so a later change to it affects only items made afterwards.
// Without the setting the radius is 100.
ObjectListItem::ObjectListItem() {
  const Setting* setting = GameSettingCollection::GetSingleton()->Find("fAIDistanceRadiusMinLocation");
  m_radius = setting != nullptr ? setting->GetFloat() : 100.0f;
}

IAIWorldLocation* ObjectListItem::CreateWorldLocation(const AIWorldLocationContext& context) {
  return CreateTargetWorldLocation(MakeReferencePointerFromConstHandle(m_handle).Get(), context.m_actor, m_radius);
}

void ObjectListItem::GetTargetReference(QXPointerHandle<QRNObjectREFR>& out, QRNObjectREFR*) const { out = m_handle; }

QRNForm* ObjectListItem::GetTargetObject(QRNObjectREFR* actor) const {
  return m_baseObject != nullptr ? m_baseObject : IAITarget::GetTargetObject(actor);
}

// Compares base objects, not references: with an item for one chair, another placed chair of the
// same base also matches. The null test on object keeps a reference without a base object from
// matching an item that has none. The list's own IsTarget is stricter and wants the very same
// reference.
bool ObjectListItem::IsTarget(QRNObjectREFR* actor, const QRNObjectREFR* reference) const {
  const QRNForm* object = GetTargetObject(actor);
  return reference != nullptr && object != nullptr && reference->GetBaseObject() == object;
}

bool ObjectListItem::operator==(const ObjectListItem& other) const {
  return m_handle == other.m_handle && m_baseObject == other.m_baseObject && m_firstNumber == other.m_firstNumber &&
         m_secondNumber == other.m_secondNumber && m_value == other.m_value && m_radius == other.m_radius;
}

// Replaces items and radius together; a null or differently typed source changes nothing.
void VLTPackageDataObjectList::CopyFrom(const IPackageData* other) {
  if (const auto* same = dynamic_cast<const VLTPackageDataObjectList*>(other)) {
    m_items = same->m_items;
    m_radius = same->m_radius;
  }
}

// One living reference is enough, wherever it stands in the list. An empty list is not valid, and
// a stored base object alone does not count.
bool VLTPackageDataObjectList::IsValid() const {
  for (const ObjectListItem& item : m_items) {
    if (MakeReferencePointerFromConstHandle(item.m_handle).Get() != nullptr) return true;
  }
  return false;
}

// With radius 100 and two living references this gives "radius 100.000: Chair(00001234),
// Table(00001235)". An empty list gives "radius 100.000[Empty]", and a list whose references are
// all gone gives the radius alone.
void VLTPackageDataObjectList::GetValueText(QXString& text, const QRNForm*) const {
  text.Format("radius %.3f", double(m_radius));
  if (m_items.empty()) {
    text.Append("[Empty]");
    return;
  }
  bool first = true;
  for (const ObjectListItem& item : m_items) {
    const QRNObjectREFR* reference = MakeReferencePointerFromConstHandle(item.m_handle).Get();
    if (reference == nullptr) continue;
    QXString part;
    part.Format("%c %s(%08X)", first ? ':' : ',', reference->GetFormEditorID(), reference->GetFormID());
    text.Append(part.c_str());
    // Cleared only after an item is written, so the colon goes to the first living reference even
    // when dead ones precede it.
    first = false;
  }
}

const QXFixedString& VLTPackageDataObjectList::GetTypeName() const {
  static const QXFixedString name(kTypeName);
  return name;
}

// Uses the list's radius, not the front item's own. Only an empty list returns null here; a front
// reference that has gone is passed on as null, and later items are not tried.
IAIWorldLocation* VLTPackageDataObjectList::CreateWorldLocation(const AIWorldLocationContext& context) {
  if (m_items.empty()) return nullptr;
  QRNObjectREFR* reference = MakeReferencePointerFromConstHandle(m_items.front().m_handle).Get();
  return CreateTargetWorldLocation(reference, context.m_actor, m_radius);
}

void VLTPackageDataObjectList::GetTargetReference(QXPointerHandle<QRNObjectREFR>& out, QRNObjectREFR* actor) const {
  if (m_items.empty()) {
    out = QXPointerHandle<QRNObjectREFR>();
    return;
  }
  m_items.front().GetTargetReference(out, actor);
}

QRNForm* VLTPackageDataObjectList::GetTargetObject(QRNObjectREFR* actor) const {
  return m_items.empty() ? nullptr : m_items.front().GetTargetObject(actor);
}

int32_t VLTPackageDataObjectList::GetFirstTargetNumber() const {
  return m_items.empty() ? -1 : m_items.front().GetFirstTargetNumber();
}

int32_t VLTPackageDataObjectList::GetSecondTargetNumber() const {
  return m_items.empty() ? 0 : m_items.front().GetSecondTargetNumber();
}

bool VLTPackageDataObjectList::IsTarget(QRNObjectREFR*, const QRNObjectREFR* reference) const {
  for (const ObjectListItem& item : m_items) {
    const QRNObjectREFR* resolved = MakeReferencePointerFromConstHandle(item.m_handle).Get();
    // The null test keeps a null argument from matching an item whose reference has gone.
    if (resolved != nullptr && resolved == reference) return true;
  }
  return false;
}

void VLTPackageDataObjectList::AdvanceToNextTarget() {
  if (m_items.empty()) {
    ReportWarning(WarningCategory::AI, "AdvanceToNextTarget called on empty VLTPackageDataObjectList.");
    return;
  }
  // Erasing the front moves the other items down, so pointers and iterators into the vector from
  // GetItems or GetTargetList are no longer usable.
  m_items.erase(m_items.begin());
}

void VLTPackageDataObjectList::SaveValue() const {
  uint32_t bits = 0;
  // The float's bit pattern is written, not a converted number: 1.0 goes out as 0x3F800000.
  // LoadValue reverses this with the same copy.
  std::memcpy(&bits, &m_radius, 4);
  uint8_t bytes[4];
  QRNRecordBuffer::PutUInt32(bytes, bits, IsByteSwappedSave());
  QRNForm::AddChunk(kCNAM, bytes, 4);
}

void VLTPackageDataObjectList::LoadValue(QRNFile* file) {
  if (!AdvanceToPackageDataChunk(file, kCNAM)) return;  // the radius is optional
  uint32_t bits = 0;
  file->GetChunkDataUInt32(&bits);
  std::memcpy(&m_radius, &bits, 4);
}

// The cast is unchecked, so the caller must pass a datum of this class. The vectors differ when
// their sizes or the order of their items differ, or when a pair fails ObjectListItem's
// operator==, which also compares the base object, numbers, value and radius.
bool VLTPackageDataObjectList::IsValueDifferent(const IPackageData* other) const {
  const auto* same = static_cast<const VLTPackageDataObjectList*>(other);
  return same->m_radius != m_radius || same->m_items != m_items;
}
