// The object palette's entries, files and placement (see VLTObjectPalette.h);
// the window is in VLTObjectPaletteDialog.cpp.

#include "Mondrel/misc/RenderWindow/ObjectPalette/VLTObjectPalette.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Gamebryo/CoreLibs/NiCollision/NiPick.h"
#include "Mondrel/misc/RenderWindow/PickPreferences.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiMatrix3.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXCore/QXRandomNumberGenerator.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXResource/FilePathUtilities.h"
#include "QXSystem/QXFile.h"

namespace {

// One draw in [-1, 1) from the shared generator.
float PaletteRandomUnit() {
  // Maps the 32-bit draw linearly: 0 gives -1, 0x40000000 gives -0.5 and 0x80000000 gives 0.
  const uint32_t u = GetSharedRandomNumberGenerator().GetRandom(0xFFFFFFFFu);
  return static_cast<float>(2.0 * double(u) * (1.0 / 4294967296.0) - 1.0);
}

// The variance is a half-width: base 1 and variance 0.25 spread around 1 between 0.75 and 1.25,
// and a draw of -0.5 gives 0.875. Variance 0 returns the base but still uses up a draw.
float PaletteVary(float base, float variance) { return base + variance * PaletteRandomUnit(); }

void PutPaletteWord(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t GetPaletteWord(const uint8_t* in) {
  return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

// The rotation that turns +Z onto normal (unit length).
NiMatrix3 PaletteAlignToNormal(const NiPoint3& normal) {
  // Axis-angle rotation. The cross product of +Z and the normal gives the axis, its length the
  // sine, and the dot product the cosine. For the normal (1, 0, 0) the axis is (0, 1, 0), sine 1
  // and cosine 0, and the matrix's third column, where +Z goes, comes out as (1, 0, 0).
  NiMatrix3 result;
  const NiPoint3 up(0.0f, 0.0f, 1.0f);
  NiPoint3 axis = up.Cross(normal);
  const float sine = std::sqrt(axis.Dot(axis));
  const float cosine = up.Dot(normal);
  // With the normal along +Z or -Z the cross product is almost zero and gives no axis, and
  // dividing by sine below would blow up. A normal pointing down takes half a turn about X
  // instead.
  if (sine < 1e-6f) {
    if (cosine < 0.0f) result.FromEulerAnglesXYZ(3.14159265f, 0.0f, 0.0f);
    return result;
  }
  axis = axis * (1.0f / sine);
  const float t = 1.0f - cosine;
  const float x = axis.x, y = axis.y, z = axis.z;
  const float m[3][3] = {{t * x * x + cosine, t * x * y - sine * z, t * x * z + sine * y},
                         {t * x * y + sine * z, t * y * y + cosine, t * y * z - sine * x},
                         {t * x * z - sine * y, t * y * z + sine * x, t * z * z + cosine}};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) result.SetEntry(r, c, m[r][c]);
  return result;
}

}  // namespace

VLTObjectPalette& VLTObjectPalette::Get() {
  // Constructed on the first call, so no other static object's construction order matters.
  static VLTObjectPalette palette;
  return palette;
}

VLTObjectPalette::~VLTObjectPalette() { Clear(); }

// The header is eight bytes, version then count: three entries give 00 00 00 00 03 00 00 00. The
// entries follow front to back.
bool VLTObjectPalette::SaveFile(QXFile& file) const {
  if (!file.IsOpen()) return false;
  uint8_t header[8];
  PutPaletteWord(header, 0);
  PutPaletteWord(header + 4, static_cast<uint32_t>(m_entries.size()));
  file.Write(header, 8);
  for (const auto& entry : m_entries) entry->Write(file);
  return true;
}

bool VLTObjectPalette::LoadFile(QXFile& file) {
  uint8_t word[4];
  // Nothing has been added yet when the version or count fails, so the palette is unchanged by
  // such a file.
  if (file.Read(word, 4) != 4 || GetPaletteWord(word) != 0) return false;
  if (file.Read(word, 4) != 4) return false;
  const uint32_t count = GetPaletteWord(word);
  // The count only bounds the loop and reserves no memory, so a count larger than the file holds
  // ends at the first entry that fails to read. Each entry joins the palette only after its whole
  // record was read.
  for (uint32_t i = 0; i < count; ++i) {
    auto entry = std::make_unique<ObjectPaletteEntry>();
    if (!entry->Read(file)) return false;
    AddEntry(std::move(entry));
  }
  return true;
}

bool VLTObjectPalette::SaveFile(const char* path) const {
  if (path == nullptr || path[0] == '\0') return false;
  // The engine's writer keeps an existing file's length: start from an empty one.
  FILE* empty = nullptr;
  // Opening with "wb" cuts the file to zero length. Without it, saving a shorter palette would
  // leave the old file's tail behind the new entries. A failure here is not reported by itself.
  if (fopen_s(&empty, path, "wb") == 0 && empty != nullptr) std::fclose(empty);
  QXFile file(path, QXFile::kWrite, 64 * 1024, false);
  return SaveFile(file);
}

bool VLTObjectPalette::LoadFile(const char* path) {
  if (path == nullptr || path[0] == '\0') return false;
  QXFile file(path, QXFile::kRead, 64 * 1024, false);
  if (!file.Exists() || !file.Open(0, false)) return false;
  return LoadFile(file);
}

// The create list and the current entry are plain pointers into m_entries, so they are dropped
// before the entries are freed. The window's lists are not touched: their item data points to the
// same entries, so callers with an open window empty them first.
void VLTObjectPalette::Clear() {
  m_createList.clear();
  m_currentEntry = nullptr;
  m_entries.clear();
}

// The raw pointer is taken before the move, which empties the unique_ptr. It stays valid when
// later inserts shift the vector, since only the owning pointers move and not the entries. A null
// entry is not inserted and null comes back.
ObjectPaletteEntry* VLTObjectPalette::AddEntry(std::unique_ptr<ObjectPaletteEntry> entry) {
  ObjectPaletteEntry* added = entry.get();
  if (added != nullptr) m_entries.insert(m_entries.begin(), std::move(entry));
  return added;
}

// Unlinks the entry from the create list, its view and the current entry before freeing it, so
// none of them keeps a dead pointer. A pointer that is not in the palette removes nothing. List
// 1018 still has its item afterwards, and the caller must refill it.
void VLTObjectPalette::RemoveEntry(ObjectPaletteEntry* entry) {
  RemoveFromCreateList(entry);
  if (m_currentEntry == entry) m_currentEntry = nullptr;
  m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                 [entry](const std::unique_ptr<ObjectPaletteEntry>& e) { return e.get() == entry; }),
                  m_entries.end());
}

ObjectPaletteEntry* VLTObjectPalette::GetEntryAt(uint32_t index) const {
  return index < m_entries.size() ? m_entries[index].get() : nullptr;
}

void VLTObjectPalette::AddToCreateList(ObjectPaletteEntry* entry) {
  if (entry == nullptr) return;
  // The vector and the list view are checked for the entry separately, so an entry already in one
  // is still added to the other.
  if (std::find(m_createList.begin(), m_createList.end(), entry) == m_createList.end()) m_createList.push_back(entry);
  if (HWND window = GetWindow()) {
    HWND list = GetDlgItem(window, 1019);
    if (ListViewFindItemByData(list, entry) < 0)
      ListViewInsertTextItem(list, entry->name.c_str(), -1, 0, entry);
  }
}

void VLTObjectPalette::RemoveFromCreateList(ObjectPaletteEntry* entry) {
  m_createList.erase(std::remove(m_createList.begin(), m_createList.end(), entry), m_createList.end());
  if (HWND window = GetWindow()) {
    HWND list = GetDlgItem(window, 1019);
    const int index = ListViewFindItemByData(list, entry);
    if (index >= 0) SendMessageA(list, LVM_DELETEITEM, static_cast<WPARAM>(index), 0);
  }
}

// Passing false leaves the view's items alone, which ClosePaletteWindow uses because the window is
// going away.
void VLTObjectPalette::ClearCreateList(bool clearView) {
  m_createList.clear();
  if (!clearView) return;
  if (HWND window = GetWindow()) SendMessageA(GetDlgItem(window, 1019), LVM_DELETEALLITEMS, 0, 0);
}

void VLTObjectPalette::SetNameFilter(const char* text) {
  const size_t length = text != nullptr ? std::strlen(text) : 0;
  // The stars make it a substring match: "rock" becomes "*rock*". Null, empty or overlong text
  // clears the filter, and FillEntryList then shows every entry. The new filter has no effect on
  // the list until it is filled again.
  m_nameFilter = length >= 1 && length <= 257 ? std::string("*") + text + "*" : std::string();
}

// Works from m_entries alone and does not restore a selection, so callers that want an item
// selected click it afterwards.
void VLTObjectPalette::FillEntryList(HWND list) const {
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  std::vector<ObjectPaletteEntry*> shown;
  for (const auto& entry : m_entries) {
    if (m_nameFilter.empty() || WildcardMatch(entry->name.c_str(), m_nameFilter.c_str())) shown.push_back(entry.get());
  }
  for (ObjectPaletteEntry* entry : shown) ListViewInsertTextItem(list, entry->name.c_str(), -1, 0, entry);
  SortList(list);
}

int CALLBACK VLTObjectPalette::CompareEntries(LPARAM first, LPARAM second, LPARAM sortState) {
  // Any state other than 1 or -1 belongs to another column, and answering 0 treats all items as
  // equal.
  if (sortState != 1 && sortState != -1) return 0;
  const auto* a = reinterpret_cast<const ObjectPaletteEntry*>(first);
  const auto* b = reinterpret_cast<const ObjectPaletteEntry*>(second);
  const int order = _stricmp(a != nullptr ? a->name.c_str() : "", b != nullptr ? b->name.c_str() : "");
  return sortState < 0 ? -order : order;
}

void VLTObjectPalette::SortList(HWND list) {
  if (list == nullptr) return;
  LPARAM state = static_cast<LPARAM>(GetWindowLongPtrA(list, GWLP_USERDATA));
  if (state == 0) state = 1;
  // The list view hands wParam to CompareEntries as sortState, and the items' data as the two
  // entries.
  SendMessageA(list, LVM_SORTITEMS, static_cast<WPARAM>(state), reinterpret_cast<LPARAM>(&CompareEntries));
}

void VLTObjectPalette::ClickColumn(HWND list, int column) {
  if (list == nullptr) return;
  const LONG_PTR clicked = column + 1;
  LONG_PTR current = GetWindowLongPtrA(list, GWLP_USERDATA);
  if (current == 0) current = 1;
  // The offset of 1 lets the sign carry the direction even for column 0. Clicking column 0 in
  // state 1 gives -1, and clicking it again gives 1; clicking column 1 in state -1 gives 2,
  // ascending.
  SetWindowLongPtrA(list, GWLP_USERDATA, (current == clicked || current == -clicked) ? -current : clicked);
  SortList(list);
}

bool VLTObjectPalette::CanRotateOnAxis(const QRNForm* base, int axis) {
  // Z is answered before base is looked at, so a null base never reaches the calls below.
  if (axis == 2 || base == nullptr) return true;
  if (base->GetFormType() == kFormTypeNPC_ || base->GetFormType() == kFormTypeLVLN) return false;
  return QRNBuiltInForms::Get(BuiltInForm::NorthMarker) != base;
}

VLTObjectPalette::Placement VLTObjectPalette::DrawPlacement(const ObjectPaletteEntry& entry, const NiPoint3& hit,
                                                            const NiPoint3& normal) {
  Placement placement;
  // 4. Scale, push direction, sink, position, then the three angles.
  placement.scale = std::max(PaletteVary(entry.scaleBase, entry.scaleVariance), 0.1f);
  NiPoint3 push(0.0f, 0.0f, -1.0f);
  // Without the flag the push stays straight down however steep the surface is.
  const bool conform = (entry.flags & ObjectPaletteEntry::kConformToSlope) != 0;
  if (conform) {
    const float length = std::sqrt(normal.Dot(normal));
    // A normal of length 0 has no direction, so the push stays straight down and the slope turn
    // below then sees plain +Z.
    if (length > 0.0f) push = normal * (-1.0f / length);
  }
  const float sink = PaletteVary(entry.sinkBase, entry.sinkVariance);
  // The sink is in unscaled units and grows with the object: sink 10 at scale 2 on flat ground
  // puts the position 20 below the hit.
  placement.position = hit + push * (sink * placement.scale);
  placement.angles = NiPoint3(PaletteVary(entry.angleX, entry.angleXVariance), PaletteVary(entry.angleY, entry.angleYVariance),
                              PaletteVary(entry.angleZ, entry.angleZVariance));
  // 5. Turned to the slope: the normal's rotation first, then the angles'.
  if (conform) {
    // Push is already of unit length, as PaletteAlignToNormal requires, so turning it round gives
    // the surface normal.
    const NiPoint3 unit = push * -1.0f;
    NiMatrix3 angles;
    angles.FromEulerAnglesXYZ(placement.angles.x, placement.angles.y, placement.angles.z);
    const NiMatrix3 product = PaletteAlignToNormal(unit) * angles;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    // Back to three angles, because PlaceEntry passes angles and not a matrix to
    // CreateReferenceAt.
    product.ToEulerAnglesXYZ(x, y, z);
    placement.angles = NiPoint3(x, y, z);
  }
  return placement;
}

// Every check that can fail comes before the reference is created, apart from the test of the new
// handle itself, so a null handle from a missing base, window or hit means that nothing was made.
QXPointerHandle<QRNObjectREFR> VLTObjectPalette::PlaceEntry(ObjectPaletteEntry* entry, const NiPoint3& origin,
                                                            const NiPoint3& direction) {
  QXPointerHandle<QRNObjectREFR> none;
  if (entry == nullptr) return none;
  // 1. The base object.
  QRNForm* base = QRNForm::LookupByID(entry->baseFormID);
  if (base == nullptr || !base->IsBoundObject()) return none;
  // 2-3. The first hit a pick accepts (hits outside references count).
  VLTRenderWindow* window = VLTRenderWindow::Get();
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (window == nullptr || handler == nullptr) return none;
  NiPick pick(0, 8);
  if (!window->PickAlongRay(origin, direction, pick, true)) return none;
  const int32_t index = PickPreferences::FirstPickableHit(pick.GetResults(), 0, true);
  if (index < 0) return none;
  const NiPick::Record* record = pick.GetResults().GetAt(static_cast<uint32_t>(index));
  // 4-6. The drawn transform, without the angles the base cannot turn by.
  Placement placement = DrawPlacement(*entry, record->GetIntersection(), record->GetNormal());
  // Cleared after the slope turn and not before it, so an actor base placed with the slope flag
  // loses the tilt as well and stands upright.
  if (!CanRotateOnAxis(base, 0)) placement.angles.x = 0.0f;
  if (!CanRotateOnAxis(base, 1)) placement.angles.y = 0.0f;
  if (!CanRotateOnAxis(base, 2)) placement.angles.z = 0.0f;
  // 7. The reference, scaled and rebuilt at its scale.
  QXPointerHandle<QRNObjectREFR> handle;
  handler->CreateReferenceAt(handle, base, {placement.position.x, placement.position.y, placement.position.z},
                             {placement.angles.x, placement.angles.y, placement.angles.z}, false, nullptr, nullptr);
  QXHandleRefPointer<QRNObjectREFR> reference = MakeReferencePointerFromConstHandle(handle);
  if (!reference) return none;
  reference->SetAltered(true);
  // The 3D was built before the scale was set, so it is detached and attached again to be built at
  // the new scale. At scale 1 it already fits, and without 3D there is nothing to rebuild.
  if (placement.scale != 1.0f) {
    reference->SetScale(placement.scale);
    if (reference->Get3D() != nullptr) {
      if (QRN* world = QRN::GetSingletonOrNull()) {
        world->DetachReference3D(reference.Get());
        world->AttachReference(reference.Get(), reference->GetParentCell(), nullptr, 0, nullptr);
      }
    }
  }
  // Asked for again instead of reusing an earlier pointer, since attaching may have given the
  // reference another node. The collision flag is set before Update so that this pass sees it.
  if (NiAVObject* node = reference->Get3D()) {
    SetCollisionUpdateFlagInTree(node, true);
    node->Update(0.0f);
  }
  window->UpdateSceneGraph();
  return handle;
}

QXPointerHandle<QRNObjectREFR> VLTObjectPalette::PlaceRandomObject(const NiPoint3& origin, const NiPoint3& direction) {
  // Edits reach an entry only when the fields are read, so this makes typed but unstored values
  // count for the object about to be placed.
  if (m_currentEntry != nullptr && GetWindow() != nullptr) ReadEntryFromDialog(m_currentEntry, GetWindow());
  // Must come before the draw, which would otherwise ask for an index out of 0.
  if (m_createList.empty()) return QXPointerHandle<QRNObjectREFR>();
  const uint32_t index = GetSharedRandomNumberGenerator().GetRandom(static_cast<uint32_t>(m_createList.size()));
  return PlaceEntry(m_createList[index], origin, direction);
}

// Changes the node relative to its present position, so repeated calls add up their sinks unless
// the caller resets the node, as ReapplyPreview does. The slope flag plays no part here.
void VLTObjectPalette::ApplyRandomTransform(const ObjectPaletteEntry& entry, NiAVObject* node) {
  if (node == nullptr) return;
  const float scale = PaletteVary(entry.scaleBase, entry.scaleVariance);
  const float sink = PaletteVary(entry.sinkBase, entry.sinkVariance);
  const float ax = PaletteVary(entry.angleX, entry.angleXVariance);
  const float ay = PaletteVary(entry.angleY, entry.angleYVariance);
  const float az = PaletteVary(entry.angleZ, entry.angleZVariance);
  NiPoint3 translate = node->GetTranslate();
  translate.z -= sink * scale;
  node->SetTranslate(translate);
  auto rotation = [](int axis, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    NiMatrix3 m;
    // One matrix per axis, picked by the axis argument. With column vectors a positive angle about
    // Z turns +X towards -Y.
    const float rows[3][3][3] = {{{1, 0, 0}, {0, c, s}, {0, -s, c}},
                                 {{c, 0, -s}, {0, 1, 0}, {s, 0, c}},
                                 {{c, s, 0}, {-s, c, 0}, {0, 0, 1}}};
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) m.SetEntry(r, k, rows[axis][r][k]);
    return m;
  };
  node->SetRotate(rotation(0, ax) * rotation(1, ay) * rotation(2, az));
  // Variation can take the drawn scale below zero: -0.5 is applied as 0.5.
  node->SetScale(std::fabs(scale));
  SetCollisionUpdateFlagInTree(node, true);
}
