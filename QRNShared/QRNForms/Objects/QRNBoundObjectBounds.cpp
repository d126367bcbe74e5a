// The object bounds of a bound object and their computation from a model.

#include <cmath>
#include <cstring>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Gamebryo/NiParticleSystem.h"
#include "Platform/Gamebryo/NiTransform.h"
#include "Platform/Gamebryo/NiTriBasedGeom.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXBound.h"
#include "QXMain/Setting.h"
#include "QXMain/SettingT.h"

namespace QRNBoundObjectSettings {
// Off unless the INI turns it on, so that merely showing a model checks no form out.
SettingT<INISettingCollection> bCheckOutOnBoundFix(false, "bCheckOutOnBoundFix:General");
}  // namespace QRNBoundObjectSettings

namespace {

constexpr float kFloatMax = 3.4028235e38f;

// The box of the geometry met by the walk, and whether particles were seen.
struct BoundsWalk {
  // The box starts inside out, so that the first Merge replaces all six values. These starting
  // values mean nothing while m_geometry is false, and UpdateBoundsFromModel then puts other
  // bounds in their place.
  NiPoint3 m_min{kFloatMax, kFloatMax, kFloatMax};
  NiPoint3 m_max{-kFloatMax, -kFloatMax, -kFloatMax};
  bool m_geometry = false;
  bool m_particles = false;

  // The corners may come in either order on an axis: a rotation can turn the low corner into the
  // higher one, so both are tried against the minimum and the maximum.
  void Merge(const NiPoint3& a, const NiPoint3& b) {
    m_min.x = std::fmin(m_min.x, std::fmin(a.x, b.x));
    m_min.y = std::fmin(m_min.y, std::fmin(a.y, b.y));
    m_min.z = std::fmin(m_min.z, std::fmin(a.z, b.z));
    m_max.x = std::fmax(m_max.x, std::fmax(a.x, b.x));
    m_max.y = std::fmax(m_max.y, std::fmax(a.y, b.y));
    m_max.z = std::fmax(m_max.z, std::fmax(a.z, b.z));
    m_geometry = true;
  }

  // Walks the tree depth first. transform is the one gathered from below the root down to this
  // object, and each child's local transform is multiplied in before the child is visited.
  void Visit(NiAVObject* object, const NiTransform& transform) {
    if (NiNode* node = object->IsNode()) {
      for (uint32_t i = node->GetArrayCount(); i-- > 0;) {
        // A node's child array can have empty slots.
        NiAVObject* child = node->GetAt(i);
        if (child != nullptr) Visit(child, transform * child->GetLocalTransform());
      }
      return;
    }
    if (auto* geometry = NiDynamicCast<NiTriBasedGeom>(object)) {
      const uint16_t count = geometry->GetVertexCount();
      const NiPoint3* vertices = geometry->GetModelData() != nullptr ? geometry->GetModelData()->GetVertices() : nullptr;
      // Geometry without vertices leaves m_geometry false, so it counts as not met and adds no
      // point at the origin.
      if (count == 0 || vertices == nullptr) return;
      NiPoint3 low = vertices[0];
      NiPoint3 high = vertices[0];
      for (uint16_t i = 1; i < count; ++i) {
        low = {std::fmin(low.x, vertices[i].x), std::fmin(low.y, vertices[i].y), std::fmin(low.z, vertices[i].z)};
        high = {std::fmax(high.x, vertices[i].x), std::fmax(high.y, vertices[i].y), std::fmax(high.z, vertices[i].z)};
      }
      Merge((transform.m_Rotate * low + transform.m_Translate) * transform.m_fScale,
            (transform.m_Rotate * high + transform.m_Translate) * transform.m_fScale);
      return;
    }
    // Particles have no fixed extent to measure, so they are only noted; the note matters when no
    // triangle geometry was met.
    if (NiDynamicCast<NiParticleSystem>(object) != nullptr) m_particles = true;
  }
};

// Read through the setting object: every reference's model passes here.
bool CheckOutOnBoundFix() { return QRNBoundObjectSettings::bCheckOutOnBoundFix.GetBool(); }

// Both limits are allowed. A NaN fails the comparisons and is refused too, which keeps the cast to
// int16_t in UpdateBoundsFromModel defined.
bool InRange(float value) { return value >= -32768.0f && value <= 32767.0f; }

}  // namespace

// Bounds set here are no longer the record's: with both flags cleared, a later fill from a model
// does not bring the OBND as read back into use.
void QRNBoundObject::SetBounds(const int16_t (&bounds)[6]) {
  std::memcpy(m_bounds, bounds, sizeof m_bounds);
  m_keepsRecordBounds = false;
  m_boundsRead = false;
}

void QRNBoundObject::ResetBounds() {
  std::memset(m_bounds, 0, sizeof m_bounds);
  m_keepsRecordBounds = false;
  m_boundsRead = false;
}

void QRNBoundObject::CopyBounds(const QRNBoundObject* other) {
  // Copying from itself must leave the flags alone, as the bounds may still be those of the
  // record.
  if (other == nullptr || other == this) return;
  std::memcpy(m_bounds, other->m_bounds, sizeof m_bounds);
  m_keepsRecordBounds = false;
  m_boundsRead = false;
}

float QRNBoundObject::GetBoundRadius() const {
  // The span of two i16 reaches 65535: the differences are taken in 64 bits.
  int64_t sum = 0;
  // Bounds (-3, -4, 0) to (3, 4, 0) give 36 + 64 + 0 = 100, a diagonal of 10 and a radius of 5.
  for (int axis = 0; axis < 3; ++axis) {
    const int64_t difference = int64_t(m_bounds[axis]) - int64_t(m_bounds[axis + 3]);
    sum += difference * difference;
  }
  return float(std::sqrt(double(sum)) * 0.5);
}

void QRNBoundObject::UpdateBoundsFromModel(NiAVObject* node) {
  if (node == nullptr) return;
  const bool unset = m_bounds[0] == kBoundUnset;
  bool empty = true;
  for (int16_t value : m_bounds) empty = empty && value == 0;
  const bool checkOut = CheckOutOnBoundFix();
  // The usual way out: once an object has bounds, further references' models cost only this test.
  if (!unset && !empty && !checkOut) return;
  // 1.-3. A "BBX" box on the root gives the bounds; else the geometry
  // does (the root's own transform is not applied).
  BoundsWalk walk;
  const QXBound* box = NiDynamicCast<QXBound>(node->FindExtraData(NiFixedString("BBX")));
  if (box == nullptr) walk.Visit(node, NiTransform());
  // A box with centre x 10 and extent 4 gives 6 to 14.
  NiPoint3 low = box != nullptr ? box->GetCenter() - box->GetExtents() : walk.m_min;
  NiPoint3 high = box != nullptr ? box->GetCenter() + box->GetExtents() : walk.m_max;
  if (box == nullptr && !walk.m_geometry) {
    // Particles alone give the whole i16 range. Its min x equals kBoundUnset, so the object still
    // counts as unset and its next model is measured again. A model with neither gives the empty
    // bounds.
    low = walk.m_particles ? NiPoint3(-32768.0f, -32768.0f, -32768.0f) : NiPoint3(0.0f, 0.0f, 0.0f);
    high = walk.m_particles ? NiPoint3(32767.0f, 32767.0f, 32767.0f) : NiPoint3(0.0f, 0.0f, 0.0f);
  }
  const float values[6] = {low.x, low.y, low.z, high.x, high.y, high.z};
  bool inRange = true;
  for (float value : values) inRange = inRange && InRange(value);
  if (!inRange) {
    ReportWarning(WarningCategory::Models,
                  "Bound for object '%s' (%08X) exceeds 32000 unit limits (%.0f,%.0f,%.0f),(%.0f,%.0f,%.0f).",
                  GetFormEditorID(), GetFormID(), double(low.x), double(low.y), double(low.z), double(high.x),
                  double(high.y), double(high.z));
    // Leaves before anything is written, so the old bounds and both flags stand.
    return;
  }
  int16_t old[6];
  std::memcpy(old, m_bounds, sizeof old);
  // Bounds filled in for a read object that has none serve the editor (the
  // reference's 3D, picking, the navmesh); only a fix changes its record.
  if (checkOut) {
    m_keepsRecordBounds = false;
  } else if (m_boundsRead && !m_keepsRecordBounds) {
    // Saved only once: a particle model leaves the bounds unset, so a second pass can get here,
    // and without the flag test it would overwrite the OBND as read with computed values.
    std::memcpy(m_recordBounds, m_bounds, sizeof m_recordBounds);
    m_keepsRecordBounds = true;
  }
  // Rounds toward zero: 12.9 becomes 12 and -12.9 becomes -12.
  for (int i = 0; i < 6; ++i) m_bounds[i] = int16_t(std::trunc(values[i]));
  // The check-out is tried only with the setting on and a value changed. When it fails, the new
  // bounds stay in memory.
  if (checkOut && std::memcmp(old, m_bounds, sizeof old) != 0 && !TryCheckOut()) {
    ReportWarning(WarningCategory::Editor, "Failed to check out %s form '%s' (%08X). Bound change will not be saved.",
                  GetSignatureText(), GetFormEditorID(), GetFormID());
  }
}

uint32_t QRNBoundObject::GetLightFlags() const {
  constexpr uint32_t kCodeDATA = 0x41544144;  // "DATA"
  uint32_t flags = 0;
  // The form type is tested first, since offset 12 of DATA holds flags only for a light. A missing
  // or short DATA gives 0.
  if (GetFormTypeByte() != kFormTypeLIGH || !GetKeptWord(kCodeDATA, 12, &flags)) return 0;
  return flags;
}

bool QRNBoundObject::HasLODMesh(bool report) const {
  char path[kPathSize];
  GetLODPath(nullptr, "_lod.NIF", path);
  if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return true;
  if (report) {
    ReportWarning(WarningCategory::Models, "LOD Mesh '%s' for object %08X '%s' could not be found.", path, GetFormID(),
                  GetFormEditorID());
  }
  return false;
}

void QRNBoundObject::VisitTemporaryReference3D(void (*visit)(QRNBoundObject* object, NiAVObject* root, void* context),
                                               void* context) {
  auto* reference = new QRNObjectREFR();
  reference->IncRefCount();
  reference->SetBaseObject(this);
  reference->Load3D();
  // The root belongs to the temporary reference, which drops it right after this call; visit must
  // not keep the bare pointer, and must accept null.
  visit(this, reference->Get3D(), context);
  reference->Set3D(nullptr, false);
  reference->DestroyHandle();
  reference->SetBaseObject(nullptr);
  // Gives up the count taken at the start; the reference must not be touched after this.
  reference->DecRefCount();
}

void QRNBoundObject::RecalculateBounds() {
  // A temporary reference of the object loads its 3D; the bounds start again from nothing.
  VisitTemporaryReference3D(
      [](QRNBoundObject* object, NiAVObject* root, void*) {
        int16_t old[6];
        std::memcpy(old, object->m_bounds, sizeof old);
        // Without the reset, UpdateBoundsFromModel would return early for an object that has
        // bounds while the setting is off.
        object->ResetBounds();
        object->UpdateBoundsFromModel(root);
        object->m_keepsRecordBounds = false;  // the user's refit is the record's
        // Compared with the bounds from before the reset, so a refit that ends in the same six
        // values checks nothing out.
        if (std::memcmp(old, object->m_bounds, sizeof old) != 0) object->TryCheckOut();
      },
      nullptr);
}
