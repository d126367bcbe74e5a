/*
 * Stores the half extents of a multi-bound marker and turns a marker reference into geometry. The
 * size travels from the XMBO sub-record or the editor's selection into the marker data, which
 * hangs on the reference's extra-data list. GetMultiBoundHalfExtents reads it back from there, and
 * both CreateMultiBound and CreateMultiBoundRoom build their shape from that size and the
 * reference's position and angles. Sizes are half extents throughout; only the visible box in
 * Create3D needs full edge lengths.
 */
#include "QRNShared/ExtraData/MultiBoundMarkerData.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"

#include <cmath>
#include <cstring>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/ExtraMultiBoundData.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundOBB.h"
#include "QXMain/QXMultiBoundRoom.h"
#include "QXShader/QXFadeNode.h"

// Declares a local tracker, so the memory context lasts until the end of the function that uses
// the macro; it can be used once per scope.
#define MULTIBOUND_MEMORY_CONTEXT() \
  MemoryContextTracker multiBoundContext(MultiBoundMarkerData::kMemoryContext, true, __FILE__, __LINE__)

namespace {
constexpr uint32_t kRecordSize = 12;
// Blending on, source alpha and inverse source alpha.
constexpr uint16_t kMarkerAlphaFlags = 237;

MultiBoundMarkerData::SelectionBoxFunction s_selectionBox = nullptr;

// The reference's rotation as the kit's XYZ Euler form: Rx(x) * Ry(y) * Rz(z).
NiMatrix3 RotationOf(const QRNPoint3& angle) {
  const float cx = std::cos(angle.x), sx = std::sin(angle.x);
  const float cy = std::cos(angle.y), sy = std::sin(angle.y);
  const float cz = std::cos(angle.z), sz = std::sin(angle.z);
  const NiMatrix3 rx(NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, cx, sx), NiPoint3(0.0f, -sx, cx));
  const NiMatrix3 ry(NiPoint3(cy, 0.0f, -sy), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(sy, 0.0f, cy));
  const NiMatrix3 rz(NiPoint3(cz, sz, 0.0f), NiPoint3(-sz, cz, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
  // The order of the factors is part of the result, as matrix products do not commute. With all
  // angles zero each factor is the identity.
  return rx * ry * rz;
}

// The marker's box: axis-aligned for a reference that is (nearly) not turned.
QXMultiBoundShape* CreateMarkerShape(QRNObjectREFR* reference) {
  const NiPoint3 halfExtents = MultiBoundMarkerData::GetMultiBoundHalfExtents(reference);
  const QRNPoint3& position = reference->GetPosition();
  const QRNPoint3& angle = reference->GetAngle();
  const NiPoint3 centre(position.x, position.y, position.z);
  const float limit = MultiBoundMarkerData::kAxisAlignedAngle;
  // All three angles must be below the limit. They are compared as stored, without wrapping, so a
  // full turn of about 6.28 is judged by that number and not as zero.
  if (std::fabs(angle.x) < limit && std::fabs(angle.y) < limit && std::fabs(angle.z) < limit) {
    return new QXMultiBoundAABB(centre, halfExtents);
  }
  // The box starts unrotated at the origin, and the transform then brings in both the rotation and
  // the position. Passing the centre to the constructor as well would count the position twice.
  auto* box = new QXMultiBoundOBB(NiPoint3(0.0f, 0.0f, 0.0f), halfExtents, NiMatrix3::IDENTITY);
  NiTransform transform;
  transform.m_Rotate = RotationOf(angle);
  transform.m_Translate = centre;
  box->Transform(transform);
  return box;
}
}  // namespace

bool MultiBoundMarkerData::Load(QRNFile* file) {
  if (file == nullptr || file->GetChunkType() != kXMBO) {
    return false;
  }
  const uint32_t size = file->GetChunkSize();
  const uint8_t* data = file->GetChunkPointer();
  const bool swap = file->NeedsByteSwap();
  float* values[3] = {&m_halfExtents.x, &m_halfExtents.y, &m_halfExtents.z};
  // Only floats that fit whole into the chunk are read: 8 bytes fill x and y and leave z as it
  // was, and bytes past the twelfth are ignored. A short chunk still counts as loaded.
  for (uint32_t i = 0; i < 3 && data != nullptr && 4 * (i + 1) <= size; ++i) {
    *values[i] = QRNRecordBuffer::BitsFloat(QRNRecordBuffer::GetUInt32(data + 4 * i, swap));
  }
  return true;
}

void MultiBoundMarkerData::Save() const {
  // A marker of the default size writes no XMBO at all.
  if (IsDefault()) {
    return;
  }
  const bool swapped = IsByteSwappedSave();
  uint8_t bytes[kRecordSize] = {};
  const float values[3] = {m_halfExtents.x, m_halfExtents.y, m_halfExtents.z};
  for (uint32_t i = 0; i < 3; ++i) {
    // The byte order is chosen here for each float, because AddChunk gets the record as finished
    // raw bytes.
    QRNRecordBuffer::PutUInt32(bytes + 4 * i, QRNRecordBuffer::FloatBits(values[i]), swapped);
  }
  QRNForm::AddChunk(kXMBO, bytes, kRecordSize);
}

bool MultiBoundMarkerData::IsNotEqual(const MultiBoundMarkerData* other) const {
  return other == nullptr || m_halfExtents != other->m_halfExtents;
}

bool MultiBoundMarkerData::IsDefault() const { return m_halfExtents == GetDefaultHalfExtents(); }

// Room markers count as well as plain multi-bound markers, since both carry their size in the same
// extra data.
bool MultiBoundMarkerData::IsMultiBoundMarker(const QRNObjectREFR* reference) {
  if (reference == nullptr || reference->GetBaseObject() == nullptr) {
    return false;
  }
  const QRNForm* base = reference->GetBaseObject();
  return base == QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker) ||
         base == QRNBuiltInForms::Get(BuiltInForm::RoomMarker);
}

// Falls back to the default size at each missing step: another base object, no extra-data list or
// no multi-bound data. Callers therefore always get a size, and extra data on a reference that is
// not a marker is ignored.
NiPoint3 MultiBoundMarkerData::GetMultiBoundHalfExtents(QRNObjectREFR* reference) {
  if (IsMultiBoundMarker(reference)) {
    if (const ExtraDataList* list = ExtraDataList::GetFormList(reference)) {
      if (const MultiBoundMarkerData* data = list->GetMultiBoundData()) {
        return data->GetHalfExtents();
      }
    }
  }
  return GetDefaultHalfExtents();
}

NiNode* MultiBoundMarkerData::Create3D(const NiPoint3* halfExtents) {
  MULTIBOUND_MEMORY_CONTEXT();
  const NiPoint3 half = halfExtents != nullptr ? *halfExtents : GetDefaultHalfExtents();
  // A fade node, as every reference's root is, so that the marker is picked.
  auto* node = new QXFadeNode();
  node->SetName("MultiBoundMarker");
  // The geometry takes full edge lengths, so a half extent of 64 becomes an edge of 128.
  NiTriShape* box =
      CreateBoxGeometry(2.0f * half.x, 2.0f * half.y, 2.0f * half.z, NiColorA(0.0f, 1.0f, 0.0f, 0.5f), true, false);
  if (box != nullptr) {
    // The box colour has an alpha of 0.5, which shows as see-through only with blending switched
    // on by this property.
    auto* alpha = new NiAlphaProperty();
    alpha->SetFlags(kMarkerAlphaFlags);
    box->AttachProperty(alpha);
    node->AttachChild(box);
  }
  return node;
}

void MultiBoundMarkerData::SetSelectionBoxFunction(SelectionBoxFunction function) { s_selectionBox = function; }

void MultiBoundMarkerData::CreateFromSelection(QXPointerHandle<QRNObjectREFR>& out) {
  MULTIBOUND_MEMORY_CONTEXT();
  // Cleared before any check, so each early return leaves the caller with an empty handle.
  out.SetValue(0);
  NiPoint3 centre;
  NiPoint3 halfSizes;
  if (s_selectionBox == nullptr || !s_selectionBox(centre, halfSizes)) {
    return;
  }
  // A selection that is flat along any axis encloses no volume, so no marker is made for it.
  if (halfSizes.x == 0.0f || halfSizes.y == 0.0f || halfSizes.z == 0.0f) {
    return;
  }
  auto* reference = new QRNObjectREFR();
  reference->IncRefCount();
  reference->SetBaseObject(QRNBuiltInForms::Get(BuiltInForm::MultiBoundMarker));
  reference->SetPosition({centre.x, centre.y, centre.z});
  ExtraDataList* list = ExtraDataList::GetFormList(reference);
  if (list == nullptr) {
    // Without a list the marker would have the default size, not the selection's.
    reference->DecRefCount();
    return;
  }
  // The size is attached before the handle is given out, so whoever resolves the handle finds the
  // marker with the selection's extents.
  auto data = std::make_unique<MultiBoundMarkerData>();
  data->SetHalfExtents(halfSizes);
  list->SetMultiBoundData(std::move(data));
  reference->GetHandle(out);
}

QXMultiBound* MultiBoundMarkerData::CreateMultiBound(const QXPointerHandle<QRNObjectREFR>& marker) {
  MULTIBOUND_MEMORY_CONTEXT();
  // The smart pointer holds the reference while its position, angles and size are read. The shape
  // is built from those values as they are now, so moving the marker later calls for a new
  // multi-bound.
  QXHandleRefPointer<QRNObjectREFR> reference;
  if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(marker, reference)) {
    return nullptr;
  }
  auto* multiBound = new QXMultiBound();
  multiBound->SetShape(CreateMarkerShape(reference.Get()));
  return multiBound;
}

QXMultiBoundRoom* MultiBoundMarkerData::CreateMultiBoundRoom(const QXPointerHandle<QRNObjectREFR>& marker) {
  MULTIBOUND_MEMORY_CONTEXT();
  QXHandleRefPointer<QRNObjectREFR> reference;
  if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(marker, reference)) {
    return nullptr;
  }
  // The shape is made just as in CreateMultiBound, but the multi-bound is handed to a room node,
  // which is what the caller receives.
  auto* room = new QXMultiBoundRoom();
  auto* multiBound = new QXMultiBound();
  multiBound->SetShape(CreateMarkerShape(reference.Get()));
  room->SetMultiBound(multiBound);
  return room;
}

void MultiBoundMarkerData::LoadDialog(HWND window) const {
  if (s_dialogFunctions.m_load != nullptr) s_dialogFunctions.m_load(this, window);
}

// Reports the message as not handled when no handler is installed.
bool MultiBoundMarkerData::HandleDialogMessage(HWND window, uint32_t message, WPARAM wParam, LPARAM lParam) {
  return s_dialogFunctions.m_handleMessage != nullptr &&
         s_dialogFunctions.m_handleMessage(this, window, message, wParam, lParam);
}
