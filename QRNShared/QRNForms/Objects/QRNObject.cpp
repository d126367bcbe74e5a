/*
 * Tracks which references use an object, tells what kinds of marker it is and derives file names
 * from its model path. The reference count and the list are kept apart: some uses are only
 * counted, so the count can be higher than the number of nodes. The path methods build on one
 * another, starting from GetModelPathForReference, and each writes into a caller's buffer that
 * must hold kPathSize bytes.
 */
#include "QRNShared/QRNForms/Objects/QRNObject.h"

#include "QRNShared/FormComponents/QRNBipedModelForm.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXString.h"

namespace {

// Writes a path of at most QRNObject::kPathSize bytes; a longer one is cut, as the buffers are that size.
void FormatObjectPath(char* out, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // The limit is kPathSize whatever buffer is passed, so out must be at least that large. The
  // result always ends in a null, even when it is cut.
  std::vsnprintf(out, QRNObject::kPathSize, format, arguments);
  va_end(arguments);
}

}  // namespace

// Frees the nodes but not the references they point to. The next pointer is read before the node
// is deleted.
QRNObject::~QRNObject() {
  for (QRNObjectReferenceNode* node = m_firstReference; node != nullptr;) {
    QRNObjectReferenceNode* next = node->m_next;
    delete node;
    node = next;
  }
}

// AddReference and RemoveReference both ask this and must get the same answer for an object;
// otherwise a node would be left behind or looked for in vain.
bool QRNObject::IsBuiltInCountOnly() const {
  return GetFormType() == kFormTypeSTAT && (GetFormID() == kDoorMarkerID || GetFormID() == kTravelMarkerID);
}

// Counts every call, but makes no node for a null reference or a count-only marker. Nodes are
// appended at the end, so the list keeps the order of adding. Duplicates are not looked for: a
// reference added twice has two nodes and needs two removals.
void QRNObject::AddReference(QRNObjectREFR* reference) {
  m_hasReferenceList = true;
  ++m_referenceCount;
  if (reference == nullptr || IsBuiltInCountOnly()) return;
  auto* node = new QRNObjectReferenceNode;
  node->m_reference = reference;
  node->m_previous = m_lastReference;
  if (m_lastReference != nullptr) {
    m_lastReference->m_next = node;
  } else {
    m_firstReference = node;
  }
  m_lastReference = node;
}

bool QRNObject::IsReferenceListed(const QRNObjectREFR* reference) const {
  for (const QRNObjectReferenceNode* node = m_firstReference; node != nullptr; node = node->m_next) {
    if (node->m_reference == reference) return true;
  }
  return false;
}

// Removes the first matching node only; a reference that is not listed leaves the count as it is.
// For example, after adding null and one reference the count is 2 with one node, and removing that
// reference leaves a count of 1 and an empty list.
void QRNObject::RemoveReference(QRNObjectREFR* reference) {
  // Keeps the count from going below zero.
  if (m_referenceCount == 0) return;
  if (reference == nullptr || IsBuiltInCountOnly()) {
    --m_referenceCount;
    return;
  }
  for (QRNObjectReferenceNode* node = m_firstReference; node != nullptr; node = node->m_next) {
    // Once the node is found, both neighbours are linked past it. At an end of the list, where
    // there is no neighbour, the object's own first or last pointer is changed instead, so
    // removing the only node sets both to null.
    if (node->m_reference != reference) continue;
    (node->m_previous != nullptr ? node->m_previous->m_next : m_firstReference) = node->m_next;
    (node->m_next != nullptr ? node->m_next->m_previous : m_lastReference) = node->m_previous;
    delete node;
    --m_referenceCount;
    return;
  }
}

// The marker flag decides for any type; without it the form type does. Texture sets and idle
// markers always count, an activator by its model's name regardless of case, and a light when it
// has no model.
bool QRNObject::IsMarker() const {
  if ((GetFlags() & kFlagMarker) != 0) return true;
  switch (GetFormType()) {
    case kFormTypeTXST:
    case kFormTypeIDLM:
      return true;
    case kFormTypeACTI: {
      // The whole path must match: a marker model in a folder is an ordinary activator.
      QXString path;
      GetModelPath(path);
      return path.c_str() != nullptr && strcasecmp(path.c_str(), "EditorMarker.NIF") == 0;
    }
    case kFormTypeLIGH: {
      QXString path;
      GetModelPath(path);
      return path.c_str() == nullptr || path.c_str()[0] == '\0';
    }
    default:
      return false;
  }
}

bool QRNObject::IsPlaneRoomOrPortalMarker() const {
  const uint32_t id = GetFormID();
  return GetFormType() == kFormTypeSTAT && (id == kPlaneMarkerID || id == kRoomMarkerID || id == kPortalMarkerID);
}

// Rotation about axis 2 is allowed for every object. Any other value is treated alike and refused
// for the north marker and for NPCs.
bool QRNObject::CanRotateAboutAxis(uint32_t axis) const {
  if (axis == 2) return true;
  const bool northMarker = GetFormType() == kFormTypeSTAT && GetFormID() == kNorthMarkerID;
  return !northMarker && GetFormType() != kFormTypeNPC_;
}

// ---- Paths ----

void QRNObject::GetModelPathForReference(const QRNObjectREFR* reference, char* out) const {
  if (out == nullptr) return;
  // A wearable's biped world model (an armour's GetModelPath names only its folder).
  const char* biped = QRNBipedModelForm::GetBipedModelPathForReference(const_cast<QRNObject*>(this),
                                                             const_cast<QRNObjectREFR*>(reference));
  if (biped != nullptr && biped[0] != '\0') {
    FormatObjectPath(out, "%s", biped);
    return;
  }
  // Reached when there is no biped path. A null path becomes an empty string, so out is filled in
  // either case.
  QXString path;
  GetModelPath(path);
  FormatObjectPath(out, "%s", path.c_str() != nullptr ? path.c_str() : "");
}

// Appends the scale with two decimals: "a.nif" at 1.5 gives "a.nif.1.50", and without a reference
// the scale is 1.00. Scales that round to the same two decimals share a name.
void QRNObject::GetScaledCopyName(const QRNObjectREFR* reference, char* out) const {
  if (out == nullptr) return;
  char model[kPathSize];
  GetModelPathForReference(reference, model);
  const double scale = reference != nullptr ? double(reference->GetScale()) : 1.0;
  FormatObjectPath(out, "%s.%.2f", model, scale);
}

// For "a.nif" the result is "Data\Meshes\a.nif.Dm".
void QRNObject::GetDirectionalCopyName(const QRNObjectREFR* reference, char* out) const {
  if (out == nullptr) return;
  char model[kPathSize];
  GetModelPathForReference(reference, model);
  FormatObjectPath(out, "Data\\Meshes\\%s.Dm", model);
}

void QRNObject::GetScaledDirectionalCopyName(const QRNObjectREFR* reference, char* out) const {
  if (out == nullptr) return;
  char scaled[kPathSize];
  GetScaledCopyName(reference, scaled);
  // No dot comes before the ending here, unlike in GetDirectionalCopyName: "a.nif" at scale 1.5
  // gives "Data\Meshes\a.nif.1.50Dm".
  FormatObjectPath(out, "Data\\Meshes\\%sDm", scaled);
}

void QRNObject::GetLODPath(const QRNObjectREFR* reference, const char* suffix, char* out) const {
  if (out == nullptr) return;
  char model[kPathSize];
  GetModelPathForReference(reference, model);
  // A path too short to hold an extension keeps what it has; the suffix follows it.
  const size_t length = std::strlen(model);
  // Cuts the last four characters without looking at them, which suits a three-letter extension:
  // "rock.nif" with the suffix "_lod_flat.NIF" becomes "Data\Meshes\rock_lod_flat.NIF".
  if (length > 4) model[length - 4] = '\0';
  FormatObjectPath(out, "Data\\Meshes\\%s%s", model, suffix != nullptr ? suffix : "");
}

void QRNObject::GetFlatLODPath(const QRNObjectREFR* reference, char* out) const {
  GetLODPath(reference, "_lod_flat.NIF", out);
}

// Never returns null: a category without a factory, or a factory without a name, gives "UNKNOWN".
const char* GetCategoryObjectName(uint32_t category) {
  const IFormFactory* factory = IFormFactory::FindByObjectType(category);
  const char* name = factory != nullptr ? factory->GetObjectName() : nullptr;
  return name != nullptr ? name : "UNKNOWN";
}
