/*
 * Describes one object that a region places, with its density, slope, height and variance
 * settings, as a node in a tree. Slope limits flow from parent to children through Propagate,
 * which runs after construction, slope changes, cloning and reading. Most setters return true only
 * when the value was accepted and differs from the old one. WriteEntries flattens the tree into
 * fixed-size entries, parents before children, and ReadEntry takes the settings back from the same
 * offsets. RemoveForm and the reference methods walk the tree recursively.
 */
#include "QRNShared/Regions/QRNRegionObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/QXString.h"
#include "QXMain/QXModelDB.h"

namespace {

float FloatAt(const uint8_t* bytes, bool swapped) {
  return QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(bytes, swapped));
}

void PutFloat(uint8_t* out, float value, bool swapped) {
  QRNRecordBuffer::PutUInt32(out, QRNRecordBuffer::FloatBits(value), swapped);
}

int16_t ClampAngle(int16_t value) { return int16_t(std::clamp<int32_t>(value, -180, 180)); }

// The last (dx, dy) whose diagonal GetObjectExtent worked out, and that diagonal.
struct ExtentCache {
  float dx = 0.0f;
  float dy = 0.0f;
  float diagonal = 0.0f;
};
// Shared by all objects without a lock, so GetObjectExtent must stay on one thread. The zero start
// is already a correct entry, as the diagonal of 0 by 0 is 0.
ExtentCache g_extentCache;

bool HasNoBounds(const QRNBoundObject& bound) {
  for (uint32_t i = 0; i < 6; ++i) {
    if (bound.GetBound(i) != 0) return false;
  }
  return true;
}

// Computes the bounds of a form whose bounds were never set from its model.
void FitBoundsToModel(QRNBoundObject& bound) {
  if (QXModelDB::GetSingleton() == nullptr || !bound.HasModel()) return;
  char path[QRNModel::kFarPathLimit + 8];
  QRNModelDB::MakeMeshesPath(bound.GetModelPathText(), path, sizeof path);
  NiPointer<NiNode> root;
  QXModelDB::Demand(path, root, QXModelDB::DemandArguments());
  // When the model cannot be loaded the bounds stay zero.
  if (root != nullptr) bound.UpdateBoundsFromModel(root);
}

}  // namespace

QRNRegionObject::QRNRegionObject(QRNRegionObject* parent, QRNForm* object, uint16_t radius)
    : m_object(object), m_radius(radius), m_parent(parent) {
  // A set top bit asks for a radius worked out from the bounds: half the diagonal in x and y.
  // Bounds of -30 to 30 and -40 to 40 give sides 60 and 80, a diagonal of 100 and a radius of 50.
  // An object without bounds gets 0.
  if ((radius & 0x8000) != 0) {
    const auto* bound = dynamic_cast<const QRNBoundObject*>(object);
    m_radius = 0;
    if (bound != nullptr) {
      const float dx = float(bound->GetBound(3)) - float(bound->GetBound(0));
      const float dy = float(bound->GetBound(4)) - float(bound->GetBound(1));
      m_radius = uint16_t(std::sqrt(dx * dx + dy * dy) * 0.5f);
    }
  }
  // Brings a new child inside its parent's slope limits at once.
  Propagate();
}

QRNRegionObject::~QRNRegionObject() = default;

float QRNRegionObject::GetObjectExtent(bool wantX, bool wantY) const {
  auto* bound = dynamic_cast<QRNBoundObject*>(m_object);
  if (bound == nullptr) return 0.0f;
  const uint8_t type = bound->GetFormType();
  // Although this method is const, it can change the form: bounds that are all zero are fitted to
  // the model first. Trees and sounds are left as they are.
  if (type != kFormTypeTREE && type != kFormTypeSOUN && HasNoBounds(*bound)) FitBoundsToModel(*bound);
  const float dx = float(bound->GetBound(3)) - float(bound->GetBound(0));
  const float dy = float(bound->GetBound(4)) - float(bound->GetBound(1));
  if (dx != g_extentCache.dx || dy != g_extentCache.dy) g_extentCache = {dx, dy, std::sqrt(dx * dx + dy * dy)};
  // Both flags together ask for the diagonal, not for one of the sides.
  if (wantX && wantY) return g_extentCache.diagonal;
  if (wantX) return dx;
  if (wantY) return dy;
  return 0.0f;
}

bool QRNRegionObject::IsLandTexture() const { return m_object != nullptr && m_object->GetFormType() == kFormTypeLTEX; }

bool QRNRegionObject::IsBoundObject() const { return dynamic_cast<const QRNBoundObject*>(m_object) != nullptr; }

// Limits only ever get narrower here. Under a parent of 10 to 40, a child of 0 to 90 becomes 10 to
// 40; if the parent is later widened to 0 to 60, the child stays at 10 to 40.
void QRNRegionObject::Propagate() {
  if (m_parent != nullptr) {
    m_minSlope = std::max(m_minSlope, m_parent->m_minSlope);
    m_maxSlope = std::min(m_maxSlope, m_parent->m_maxSlope);
  }
  for (uint32_t i = 0; i < m_children.GetCount(); ++i) m_children.GetAt(i)->Propagate();
}

bool QRNRegionObject::SetDensity(float value) {
  // Written as a negated range test so that NaN is refused as well.
  if (!(value >= 0.0f && value <= 100.0f) || value == m_density) return false;
  m_density = value;
  return true;
}

bool QRNRegionObject::SetClustering(uint8_t value) {
  if (value > 100 || value == m_clustering) return false;
  m_clustering = value;
  return true;
}

bool QRNRegionObject::SetMinSlope(uint8_t value) {
  // A value below the parent's minimum is raised, not refused: with a parent minimum of 10, asking
  // for 5 sets 10, or returns false if 10 is already set.
  if (m_parent != nullptr) value = std::max(value, m_parent->m_minSlope);
  if (value > 90 || value > m_maxSlope || value == m_minSlope) return false;
  m_minSlope = value;
  Propagate();
  return true;
}

bool QRNRegionObject::SetMaxSlope(uint8_t value) {
  // The mirror case: a value above the parent's maximum is lowered to it before the checks.
  if (m_parent != nullptr) value = std::min(value, m_parent->m_maxSlope);
  if (value > 90 || value < m_minSlope || value == m_maxSlope) return false;
  m_maxSlope = value;
  Propagate();
  return true;
}

bool QRNRegionObject::SetParentRadius(uint16_t value) {
  // The parent radius may not be smaller than the object's own radius.
  if (value < m_radius || value == m_parentRadius) return false;
  m_parentRadius = value;
  return true;
}

bool QRNRegionObject::SetRadius(uint16_t value) {
  if (value == m_radius) return false;
  m_radius = value;
  return true;
}

bool QRNRegionObject::SetMinHeight(float value) {
  // The limits may not cross, so the order of calls matters. To move a range of 0 to 100 up to 200
  // to 300, the maximum must be set first; a minimum of 200 would be refused.
  if (value == m_minHeight || value > m_maxHeight) return false;
  m_minHeight = value;
  return true;
}

bool QRNRegionObject::SetMaxHeight(float value) {
  if (value == m_maxHeight || value < m_minHeight) return false;
  m_maxHeight = value;
  return true;
}

// The variance is kept as a size without sign: -5 is stored as 5.
void QRNRegionObject::SetSinkVariance(float value) { m_sinkVariance = std::fabs(value); }

void QRNRegionObject::SetSizeVariance(float value) { m_sizeVariance = std::clamp(value, -100.0f, 100.0f); }

void QRNRegionObject::SetAngleVariance(int16_t x, int16_t y, int16_t z) {
  m_angleVariance[0] = ClampAngle(x);
  m_angleVariance[1] = ClampAngle(y);
  m_angleVariance[2] = ClampAngle(z);
}

// The object form is shared with the copy, not cloned; without deep the copy has no children.
std::unique_ptr<QRNRegionObject> QRNRegionObject::Clone(QRNRegionObject* parent, bool deep) const {
  auto copy = std::make_unique<QRNRegionObject>(parent, m_object, m_radius);
  copy->SetDensity(m_density);
  copy->SetClustering(m_clustering);
  // The setters fit the slopes to the new parent, which may be stricter than the old one. A
  // refused value leaves what the constructor set.
  copy->SetMinSlope(m_minSlope);
  copy->SetMaxSlope(m_maxSlope);
  copy->m_parentRadius = std::max(m_parentRadius, copy->m_radius);
  if (m_minHeight <= copy->m_maxHeight) copy->m_minHeight = m_minHeight;
  // Tested against the minimum just stored, so the copy's limits do not cross.
  if (m_maxHeight >= copy->m_minHeight) copy->m_maxHeight = m_maxHeight;
  copy->m_sink = m_sink;
  copy->SetSinkVariance(m_sinkVariance);
  copy->SetSizeVariance(m_sizeVariance);
  copy->m_flags = m_flags;
  copy->m_colour = m_colour;
  copy->SetAngleVariance(m_angleVariance[0], m_angleVariance[1], m_angleVariance[2]);
  // The children receive the copy's raw address, which stays valid on return because moving the
  // unique_ptr does not move the object.
  if (deep) m_children.CopyInto(copy->m_children, copy.get());
  copy->Propagate();
  return copy;
}

void QRNRegionObject::WriteEntries(std::vector<uint8_t>& out, int16_t parentIndex, bool swapped) const {
  const size_t offset = out.size();
  // The index follows from the buffer's size, so out must hold nothing but whole entries. A root
  // with children A and B, where A has a child C, is written as root 0, A 1, C 2, B 3; C carries
  // parent index 1 and B carries 0.
  const auto index = int16_t(offset / kEntrySize);
  // The zero fill also covers the bytes that no field uses, 6 to 7 and 46 to 47.
  out.resize(offset + kEntrySize, 0);
  uint8_t* entry = out.data() + offset;
  QRNRecordBuffer::PutUInt32(entry, m_object != nullptr ? m_object->GetFormID() : 0, swapped);
  // The cast keeps the bits, so a parent index of -1 is stored as 0xFFFF.
  QRNRecordBuffer::PutUInt16(entry + 4, uint16_t(parentIndex), swapped);
  PutFloat(entry + 8, m_density, swapped);
  entry[12] = m_clustering;
  entry[13] = m_minSlope;
  entry[14] = m_maxSlope;
  entry[15] = m_flags;
  QRNRecordBuffer::PutUInt16(entry + 16, m_parentRadius, swapped);
  QRNRecordBuffer::PutUInt16(entry + 18, m_radius, swapped);
  PutFloat(entry + 20, m_minHeight, swapped);
  PutFloat(entry + 24, m_maxHeight, swapped);
  PutFloat(entry + 28, m_sink, swapped);
  PutFloat(entry + 32, m_sinkVariance, swapped);
  PutFloat(entry + 36, m_sizeVariance, swapped);
  for (int axis = 0; axis < 3; ++axis) {
    QRNRecordBuffer::PutUInt16(entry + 40 + axis * 2, uint16_t(m_angleVariance[axis]), swapped);
  }
  QRNRecordBuffer::PutUInt32(entry + 48, m_colour, swapped);
  // Must come last: the recursion resizes out, which can move the buffer and leave entry dangling.
  for (uint32_t i = 0; i < m_children.GetCount(); ++i) m_children.GetAt(i)->WriteEntries(out, index, swapped);
}

// Reads the settings directly, without the setters' range checks. The form ID and parent index in
// the first six bytes are not handled here. The offsets must match those in WriteEntries.
void QRNRegionObject::ReadEntry(const uint8_t* entry, bool swapped) {
  m_density = FloatAt(entry + 8, swapped);
  m_clustering = entry[12];
  m_minSlope = entry[13];
  m_maxSlope = entry[14];
  m_flags = entry[15];
  m_parentRadius = QRNRecordBuffer::GetUInt16(entry + 16, swapped);
  m_radius = QRNRecordBuffer::GetUInt16(entry + 18, swapped);
  m_minHeight = FloatAt(entry + 20, swapped);
  m_maxHeight = FloatAt(entry + 24, swapped);
  m_sink = FloatAt(entry + 28, swapped);
  m_sinkVariance = FloatAt(entry + 32, swapped);
  m_sizeVariance = FloatAt(entry + 36, swapped);
  for (int axis = 0; axis < 3; ++axis) {
    m_angleVariance[axis] = int16_t(QRNRecordBuffer::GetUInt16(entry + 40 + axis * 2, swapped));
  }
  m_colour = QRNRecordBuffer::GetUInt32(entry + 48, swapped);
  Propagate();
}

// Reads the older layout, which has a whole-number density and one height with a mode. Sink,
// variances, flags and colour are not in it and keep their values.
void QRNRegionObject::ReadOldEntry(const uint8_t* entry, bool swapped) {
  m_density = float(entry[8]);
  m_clustering = entry[9];
  m_minSlope = entry[10];
  m_maxSlope = entry[11];
  m_parentRadius = QRNRecordBuffer::GetUInt16(entry + 12, swapped);
  m_radius = QRNRecordBuffer::GetUInt16(entry + 14, swapped);
  const float h = float(QRNRecordBuffer::GetUInt16(entry + 16, swapped));
  constexpr float kFar = 200000.0f;
  // The mode turns the single height into a range. With h = 500, mode 0 gives 500 to 200000, mode
  // 2 gives -200000 to -500 and mode 5 gives -500 to 500.
  switch (QRNRecordBuffer::GetUInt32(entry + 20, swapped)) {
    case 0: m_minHeight = h, m_maxHeight = kFar; break;
    case 1: m_minHeight = 0.0f, m_maxHeight = h; break;
    case 2: m_minHeight = -kFar, m_maxHeight = -h; break;
    case 3: m_minHeight = -h, m_maxHeight = 0.0f; break;
    case 4: break;  // the limits stay
    case 5: m_minHeight = -h, m_maxHeight = h; break;
    case 6: m_minHeight = -kFar, m_maxHeight = h; break;
    case 7: m_minHeight = -h, m_maxHeight = kFar; break;
    default: m_minHeight = 0.0f, m_maxHeight = kFar; break;
  }
  Propagate();
}

void QRNRegionObject::RemoveForm(QRNForm* form) {
  // The index advances only when the child stays, because a removal puts the next child in the
  // same place. A removed child takes its whole subtree along; this object's own form is not
  // tested.
  for (uint32_t i = 0; i < m_children.GetCount();) {
    QRNRegionObject* child = m_children.GetAt(i);
    if (child->GetObject() == form) {
      m_children.Remove(child);
      continue;
    }
    child->RemoveForm(form);
    ++i;
  }
}

bool QRNRegionObject::CheckReferences(const QRNFormList* list, QRNForm* user) const {
  // A node without a form passes, but its children are still checked.
  if (m_object != nullptr && !QRNForm::CanCheckInReference(m_object, user, list)) return false;
  for (uint32_t i = 0; i < m_children.GetCount(); ++i) {
    if (!m_children.GetAt(i)->CheckReferences(list, user)) return false;
  }
  return true;
}

void QRNRegionObject::ReportReferences(const QRNFormList* list, QXString& text, QRNForm* user) const {
  if (m_object != nullptr && !QRNForm::CanCheckInReference(m_object, user, list)) {
    char line[600];
    std::snprintf(line, sizeof line, "RegionObject (%08X) '%s', ", m_object->GetFormID(), m_object->GetFormEditorID());
    text.Append(line);
  }
  // Unlike CheckReferences, this goes on after a failure, so the text names each failing form in
  // the tree.
  for (uint32_t i = 0; i < m_children.GetCount(); ++i) m_children.GetAt(i)->ReportReferences(list, text, user);
}

float QRNRegionObject::SlopeFromNormal(float x, float y, float z) {
  const float length = std::sqrt(x * x + y * y + z * z);
  // A normal without length has no direction and counts as level ground.
  if (length <= 0.0f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos would give NaN. The result is in
  // radians: the normal (0, 1, 1) gives about 0.785.
  return std::acos(std::clamp(z / length, -1.0f, 1.0f));
}

// The order of the tests matters. A land texture is accepted before the bound object test, and a
// sound before the model tests, since neither is asked for a model. Otherwise 5 means no bound
// object, 6 no model and 7 an empty model path.
uint32_t QRNRegionObject::CheckRegionObjectForm(const QRNForm* form) {
  if (form == nullptr) return 1;
  if (form->GetFormType() == kFormTypeLTEX) return 0;
  if (form->IsDeleted()) return 2;
  if (dynamic_cast<const QRNBoundObject*>(form) == nullptr) return 5;
  if (form->GetFormType() == kFormTypeSOUN) return 0;
  const auto* model = dynamic_cast<const QRNModel*>(form);
  if (model == nullptr) return 6;
  const char* path = model->GetModelPath();
  return path == nullptr || path[0] == '\0' ? 7 : 0;
}
