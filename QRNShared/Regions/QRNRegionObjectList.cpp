/*
 * Keeps one level of a region's object tree and searches or copies it. Each entry carries a child
 * list of this same type, so the searches and the copy descend from entry to entry. The list is
 * the sole owner: pointers handed out by the searches die with their entry, and destroying an
 * entry takes its children along.
 */
#include "QRNShared/Regions/QRNRegionObjectList.h"

#include <utility>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/Regions/QRNRegionObject.h"

QRNRegionObjectList::QRNRegionObjectList() = default;
// Defined here because the header only forward-declares QRNRegionObject, and destroying a
// unique_ptr needs the complete type.
QRNRegionObjectList::~QRNRegionObjectList() = default;

void QRNRegionObjectList::RemoveAll() { m_objects.clear(); }

int32_t QRNRegionObjectList::IndexOf(const QRNRegionObject* object) const {
  for (size_t i = 0; i < m_objects.size(); ++i) {
    if (m_objects[i].get() == object) return int32_t(i);
  }
  return -1;
}

// The object's parent pointer is left as it is; the caller sets it.
bool QRNRegionObjectList::Add(std::unique_ptr<QRNRegionObject> object) {
  if (object == nullptr) return false;
  m_objects.push_back(std::move(object));
  return true;
}

bool QRNRegionObjectList::Remove(const QRNRegionObject* object) {
  const int32_t index = IndexOf(object);
  if (index < 0) return false;
  m_objects.erase(m_objects.begin() + index);
  return true;
}

bool QRNRegionObjectList::MoveUp(const QRNRegionObject* object) {
  const int32_t index = IndexOf(object);
  // Covers both an absent entry (-1) and the first one (0).
  if (index <= 0) return false;
  std::swap(m_objects[size_t(index)], m_objects[size_t(index) - 1]);
  return true;
}

bool QRNRegionObjectList::MoveDown(const QRNRegionObject* object) {
  const int32_t index = IndexOf(object);
  // The negative test comes first: -1 cast to size_t plus 1 wraps to 0 and would pass the size
  // test.
  if (index < 0 || size_t(index) + 1 >= m_objects.size()) return false;
  std::swap(m_objects[size_t(index)], m_objects[size_t(index) + 1]);
  return true;
}

bool QRNRegionObjectList::Contains(const QRNRegionObject* object, bool allLevels, bool landTextureLevels) const {
  if (object == nullptr) return false;
  if (IndexOf(object) >= 0) return true;
  for (const std::unique_ptr<QRNRegionObject>& entry : m_objects) {
    // The flags are passed on unchanged, so with landTextureLevels alone the search descends only
    // through an unbroken chain of land textures.
    if (!allLevels && !(landTextureLevels && entry->IsLandTexture())) continue;
    if (entry->GetChildren().Contains(object, allLevels, landTextureLevels)) return true;
  }
  return false;
}

QRNRegionObject* QRNRegionObjectList::FindByFormID(uint32_t formID) const {
  for (const std::unique_ptr<QRNRegionObject>& entry : m_objects) {
    // An entry without a form can't match, but its children are still searched.
    if (entry->GetObject() != nullptr && entry->GetObject()->GetFormID() == formID) return entry.get();
    if (QRNRegionObject* found = entry->GetChildren().FindByFormID(formID)) return found;
  }
  return nullptr;
}

QRNRegionObject* QRNRegionObjectList::FindZeroRadius() const {
  for (const std::unique_ptr<QRNRegionObject>& entry : m_objects) {
    if (entry->IsBoundObject()) {
      const QRNRegionObject* parent = entry->GetParent();
      if (entry->GetRadius() == 0 || (entry->GetParentRadius() == 0 && parent != nullptr && parent->IsBoundObject())) {
        return entry.get();
      }
    }
    if (QRNRegionObject* found = entry->GetChildren().FindZeroRadius()) return found;
  }
  return nullptr;
}

// The target must be another list, since Add grows the vector this loop would be walking.
void QRNRegionObjectList::CopyInto(QRNRegionObjectList& target, QRNRegionObject* parent) const {
  for (const std::unique_ptr<QRNRegionObject>& entry : m_objects) target.Add(entry->Clone(parent, true));
}
