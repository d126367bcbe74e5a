/*
 * Loads, links, edits and saves one node of the camera path tree. Load keeps references as raw
 * file IDs; later InitItem turns the shot IDs into pointers, and Link does the same for the parent
 * and previous path and gives the path its place in a sibling array. From then on the sibling
 * order is held twice, as the array index and as m_previous, so AddChild, InsertIntoArray and
 * Unlink update both together. Validate compares the two over a subtree and rebuilds m_previous
 * from the array.
 */
#include "QRNShared/QRNForms/Gameplay/VLTCameraPath.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "Platform/Win32/Win32.h"
#include "QRNShared/FileIO/ByteSwappedSave.h"
#include "QRNShared/FileIO/QRNChunkIDs.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/FormComponents/QRNRecordBuffer.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraPathRegistry.h"
#include "QRNShared/QRNForms/Gameplay/VLTCameraShot.h"
#include "QRNShared/QRNForms/QRNSideFileScope.h"
#include "QRNShared/QRNForms/World/ChildFormVersionControl.h"
#include "QXCore/Memory/MemoryContextTracker.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace {

constexpr uint32_t kPathCTDA = MakeChunkID("CTDA");
constexpr uint32_t kPathANAM = MakeChunkID("ANAM");
constexpr uint32_t kPathSNAM = MakeChunkID("SNAM");

// The buffer starts as an empty string, so a null form gives empty text for the warnings.
std::string Describe(const QRNForm* form) {
  char text[512] = "";
  if (form != nullptr) form->GetDescription(text, sizeof text);
  return text;
}

// The raw ID resolved to a camera path through the path's last file; null when it names none.
VLTCameraPath* ResolvePath(const VLTCameraPath* owner, uint32_t rawID) {
  uint32_t id = rawID;
  ResolveFormIDLoadOrder(id, owner->GetLastFile());
  return VLTCameraPath::AsPath(QRNForm::LookupByID(id));
}

VLTCameraPath* PathAt(const NiFormArray& array, uint32_t index) { return VLTCameraPath::AsPath(array.GetAt(index)); }

}  // namespace

// Null and forms of another type both give null, so callers can pass the result of a lookup or an
// array slot straight in.
VLTCameraPath* VLTCameraPath::AsPath(QRNForm* form) {
  return form != nullptr && form->GetFormType() == kFormTypeCPTH ? dynamic_cast<VLTCameraPath*>(form) : nullptr;
}

VLTCameraPath::VLTCameraPath() {
  SetFormType(kFormTypeCPTH);
  m_conditions.SetOwner(this);
  InitFormData();
}

// Order matters here: the shot users are dropped while m_shots still holds the pointers, and
// Unlink runs while m_parent and m_previous still tell it which array to search and what to hand
// to the follower.
VLTCameraPath::~VLTCameraPath() {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  const bool clearing = handler != nullptr && handler->IsClearing();
  // While all data is cleared the shots may be gone already and their user lists are emptied anyway.
  if (!clearing) DropShotUsers();
  m_conditions.ClearAllItems();
  m_shots.clear();
  m_shotIDs.clear();
  if (!clearing) {
    Unlink();
    if (VLTCameraPathRegistry* registry = VLTCameraPathRegistry::Get()) registry->Forget(this);
    // The children stay with the data handler; they only lose their parent.
    for (uint32_t i = 0; i < GetChildCount(); ++i) {
      if (VLTCameraPath* child = GetChild(i)) {
        child->m_parent = nullptr;
        child->m_previous = nullptr;
      }
    }
  }
  m_children.reset();
}

// Resets only the flags and tree links; the conditions and shots belong to FreeFormData, and
// m_children is left as it is.
void VLTCameraPath::InitFormData() {
  m_flags = 0;
  m_parent = nullptr;
  m_previous = nullptr;
  m_parentID = 0;
  m_previousID = 0;
}

// Leaves m_shots itself unchanged, so it has to run before the list is cleared or overwritten.
void VLTCameraPath::DropShotUsers() {
  for (VLTCameraShot* shot : m_shots) {
    if (shot != nullptr) shot->RemoveFormUser(this);
  }
}

void VLTCameraPath::FreeFormData() {
  m_conditions.ClearAllItems();
  m_shots.clear();
  m_shotIDs.clear();
  QRNForm::FreeFormData();
}

// A null file or a record of another type is refused before anything changes. The forms a record
// names need not be loaded yet, since only their IDs are stored here.
bool VLTCameraPath::Load(QRNFile* file) {
  if (file == nullptr || file->GetFormType() != kFormTypeCPTH) return false;
  VLTCameraPathRegistry* registry = VLTCameraPathRegistry::Get();
  // This is decided before ReadRecordHeader runs, so the ID in the file's header counts as well as
  // the one the form already has.
  const bool isDefault = GetFormID() == kDefaultPathID || file->GetCurrentHeader().m_formID == kDefaultPathID;
  if (isDefault && registry != nullptr) {
    // A file that redefines the default path links it anew: it stands in the root array once.
    NiFormArray& roots = registry->GetRootArray();
    const int32_t index = roots.Find(this);
    if (index >= 0) {
      roots.SetAt(uint32_t(index), nullptr);
      roots.Compact();
    }
    m_parent = m_previous = nullptr;
    // Listed even without ANAM, so that it comes back into the tree.
    registry->AddLoadedPath(this);
  }
  ReadRecordHeader(file);
  // InitItem returns at once for an initialized form, so without this reset a reloaded record's
  // shot IDs would stay unresolved.
  SetInitialized(false);
  // A later file's record replaces what an earlier one listed.
  m_conditions.ClearAllItems();
  m_shots.clear();
  m_shotIDs.clear();
  const bool swapped = file->NeedsByteSwap();
  for (uint32_t code = file->GetChunkType(); code != 0; file->NextChunk(), code = file->GetChunkType()) {
    const uint8_t* data = file->GetChunkPointer();
    // A chunk without data counts as size 0, so the size tests below also keep a null pointer from
    // being read.
    const uint32_t size = data != nullptr ? file->GetChunkSize() : 0;
    if (code == kPathCTDA) {
      m_conditions.LoadItem(file);
    } else if (code == kDATA) {
      if (size >= 1) m_flags = data[0];
    } else if (code == kVMAD) {
      LoadScriptData(file);
    } else if (code == kEDID) {
      LoadEditorIDChunk(file);
    } else if (code == kOBND) {
      LoadObjectBounds(file);
    } else if (code == kPathANAM) {
      if (size >= 8) {
        // ANAM holds the parent ID in bytes 0-3 and the previous path's ID in bytes 4-7. A shorter
        // chunk is skipped and leaves the links as they were.
        m_parentID = QRNRecordBuffer::GetUInt32(data, swapped);
        m_previousID = QRNRecordBuffer::GetUInt32(data + 4, swapped);
        // With the pointers null, SaveData and GetSavedPreviousID fall back on the raw IDs, so a
        // path saved before Link still writes the links it was read with.
        m_parent = m_previous = nullptr;
        if (registry != nullptr) registry->AddLoadedPath(this);
      }
    } else if (code == kPathSNAM) {
      if (size >= 4) {
        const uint32_t id = QRNRecordBuffer::GetUInt32(data, swapped);
        // A zero ID names no shot; queuing it would only earn a warning in InitItem.
        if (id != 0) m_shotIDs.push_back(id);
      }
    }
  }
  return true;
}

uint32_t VLTCameraPath::GetSavedPreviousID() const {
  if (IsDeleted()) return 0;
  if (m_previous == nullptr) return m_previousID;  // the file's ID until linked, else 0
  // Deleted siblings are stepped over. With A live, B deleted after it and C after B, C's previous
  // path is B, but the saved ID is A's. If every path before is deleted, the result is 0.
  const VLTCameraPath* previous = m_previous;
  // Bounded by the paths of the array, so that a broken chain cannot loop.
  for (uint32_t steps = 0; previous != nullptr && previous->IsDeleted() && steps < 100000; ++steps) {
    previous = previous->m_previous;
  }
  return previous != nullptr && !previous->IsDeleted() ? previous->GetFormID() : 0;
}

void VLTCameraPath::SaveData() {
  BeginRecord();
  m_conditions.SaveItems();
  // The linked parent wins; the raw ID is used only while there is no parent pointer. A top-level
  // path that has been linked has neither and writes 0.
  const uint32_t parent = m_parent != nullptr ? m_parent->GetFormID() : m_parentID;
  uint8_t links[8];
  QRNRecordBuffer::PutUInt32(links, parent, IsByteSwappedSave());
  QRNRecordBuffer::PutUInt32(links + 4, GetSavedPreviousID(), IsByteSwappedSave());
  AddChunk(kPathANAM, links, sizeof links);
  // The whole byte is written, so bits outside the zoom mode and the no-shot flag survive a load
  // and save.
  AddChunk(kDATA, &m_flags, 1);
  // Straight after Load the shots are in m_shotIDs, and after InitItem they are in m_shots.
  // Writing both lists keeps them in the record in either state.
  for (const VLTCameraShot* shot : m_shots) {
    if (shot != nullptr) AddUInt32Chunk(kPathSNAM, shot->GetFormID(), false);
  }
  for (uint32_t id : m_shotIDs) AddUInt32Chunk(kPathSNAM, id, false);
  EndRecord();
}

void VLTCameraPath::InitItem() {
  if (IsInitialized()) return;
  m_conditions.InitItems(this);
  // File order is kept, and a shot named twice is listed twice. An ID that names no camera shot is
  // reported with its resolved value and dropped, so the next save no longer contains it.
  for (uint32_t rawID : m_shotIDs) {
    uint32_t id = rawID;
    ResolveFormIDLoadOrder(id, GetLastFile());
    QRNForm* form = LookupByID(id);
    auto* shot = form != nullptr && form->GetFormType() == kFormTypeCAMS ? dynamic_cast<VLTCameraShot*>(form) : nullptr;
    if (shot != nullptr) {
      m_shots.push_back(shot);
      shot->AddFormUser(this);
    } else if (GetFormEditorID()[0] != '\0') {
      ReportWarning(WarningCategory::MasterFile, "Unable to find Camera Shot Form (%08X) for Camera Path \"%s\".", id,
                    GetFormEditorID());
    } else {
      ReportWarning(WarningCategory::MasterFile, "Unable to find Camera Shot Form (%08X) for Camera Path (%08X).", id,
                    GetFormID());
    }
  }
  m_shotIDs.clear();
  SetInitialized(true);
}

QRNForm* VLTCameraPath::CreateDuplicate(bool makeEditorID, QRNDuplicateMap* map) {
  VLTCameraPath* duplicate = AsPath(QRNForm::CreateDuplicate(makeEditorID, map));
  if (duplicate == nullptr) return nullptr;
  // A link to a path the map does not hold stays on the original path, so a copy made on its own
  // keeps the same parent and previous path. The copy itself is not put into a sibling array here;
  // only the copies of children are placed.
  auto mapped = [map](VLTCameraPath* path) -> VLTCameraPath* {
    QRNForm* found = nullptr;
    if (path != nullptr && map != nullptr && map->Lookup(path, found)) return AsPath(found);
    return path;
  };
  duplicate->m_parent = mapped(m_parent);
  duplicate->m_previous = mapped(m_previous);
  for (uint32_t i = 0; i < GetChildCount(); ++i) {
    VLTCameraPath* child = GetChild(i);
    if (child == nullptr) continue;
    VLTCameraPath* copy = AsPath(child->CreateDuplicate(makeEditorID, map));
    if (copy == nullptr) continue;
    NiFormArray& children = duplicate->GetChildArray();
    // The slot number is kept even when a slot before it is empty, so the array must reach index i
    // first. With children in slots 0 and 2, the second copy needs a capacity of 3 and lands in
    // slot 2.
    if (i >= children.GetCapacity()) children.SetCapacity(i + 1);
    children.SetAt(i, copy);
  }
  return duplicate;
}

void VLTCameraPath::CopyForm(QRNForm* source) {
  VLTCameraPath* other = AsPath(source);
  // Copying a path onto itself stops here, before its own conditions and shot users are removed.
  // The parent, previous path and children are not copied, so the target keeps its place in the
  // tree.
  if (other == nullptr || other == this) return;
  CopyComponents(other);
  m_conditions.RemoveFormUses(this);
  m_conditions.CopyFrom(other->m_conditions, this);
  m_flags = other->m_flags;
  // The old shots lose this path as user before the list is replaced; the loop below then
  // registers it with the new ones.
  DropShotUsers();
  m_shots = other->m_shots;
  m_shotIDs = other->m_shotIDs;
  for (VLTCameraShot* shot : m_shots) {
    if (shot != nullptr) shot->AddFormUser(this);
  }
}

bool VLTCameraPath::IsDifferentForm(QRNForm* other) {
  VLTCameraPath* path = AsPath(other);
  if (path == nullptr || CompareComponents(path)) return true;
  // Shots are compared in order, so the same shots in another order count as a difference. The
  // place in the tree is not compared.
  return m_conditions.IsDifferent(path->m_conditions) || m_flags != path->m_flags || m_shots != path->m_shots ||
         m_shotIDs != path->m_shotIDs;
}

void VLTCameraPath::RemoveFormReferences(QRNForm* deletedForm) {
  QRNForm::RemoveFormReferences(deletedForm);
  if (deletedForm == nullptr) return;
  m_conditions.RemoveFormReferences(deletedForm);
  // Every entry of the deleted form goes, not just the first, because a shot can be listed more
  // than once.
  m_shots.erase(std::remove(m_shots.begin(), m_shots.end(), deletedForm), m_shots.end());
}

bool VLTCameraPath::CheckFormReferences(const QRNFormList* list) {
  if (!QRNForm::CheckFormReferences(list)) return false;
  if (!m_conditions.CheckFormsValid(this, list)) return false;
  // Both IDs are written to ANAM, so both paths have to pass the check along with this one.
  for (VLTCameraPath* path : {m_parent, m_previous}) {
    if (path != nullptr && !CanCheckInReference(path, this, list)) return false;
  }
  return true;
}

void VLTCameraPath::ReportFormReferences(const QRNFormList* list, QXString& message) {
  QRNForm::ReportFormReferences(list, message);
  std::string conditions;
  m_conditions.DescribeInvalidForms(this, list, conditions);
  if (!conditions.empty()) message.Append(conditions.c_str());
  // Pairs each link that CheckFormReferences tests with its message, so the report names the paths
  // that made the check fail.
  const std::pair<VLTCameraPath*, const char*> links[] = {{m_parent, "Parent Path (%08X) '%s', "},
                                                         {m_previous, "Preceding Path (%08X) '%s', "}};
  for (const auto& link : links) {
    if (link.first == nullptr || CanCheckInReference(link.first, this, list)) continue;
    char text[600];
    std::snprintf(text, sizeof text, link.second, link.first->GetFormID(), link.first->GetFormEditorID());
    message.Append(text);
  }
}

// ---- shots ----

bool VLTCameraPath::MoveShot(VLTCameraShot* shot, bool towardsFront) {
  auto it = std::find(m_shots.begin(), m_shots.end(), shot);
  if (shot == nullptr || it == m_shots.end()) return false;
  const size_t index = size_t(it - m_shots.begin());
  // At either end there is no neighbour to swap with: of three shots, index 0 cannot move to the
  // front and index 2 cannot move back, as 2 + 1 reaches the size.
  if (towardsFront ? index == 0 : index + 1 >= m_shots.size()) return false;
  std::swap(m_shots[index], m_shots[towardsFront ? index - 1 : index + 1]);
  return true;
}

void VLTCameraPath::InsertShot(VLTCameraShot* shot, VLTCameraShot* anchor) {
  if (shot == nullptr) return;
  auto it = anchor != nullptr ? std::find(m_shots.begin(), m_shots.end(), anchor) : m_shots.end();
  // A null anchor and one that is not listed both leave the iterator at the end, which is turned
  // into the front. With shots A, B and anchor B, the new shot gives A, new, B; without an anchor
  // it gives new, A, B.
  m_shots.insert(it != m_shots.end() ? it : m_shots.begin(), shot);
  shot->AddFormUser(this);
}

bool VLTCameraPath::RemoveShot(VLTCameraShot* shot) {
  auto it = std::find(m_shots.begin(), m_shots.end(), shot);
  if (shot == nullptr || it == m_shots.end()) return false;
  m_shots.erase(it);
  // The path stays a user of the shot while another entry still lists it.
  if (std::find(m_shots.begin(), m_shots.end(), shot) == m_shots.end()) shot->RemoveFormUser(this);
  return true;
}

// ---- tree ----

VLTCameraPath* VLTCameraPath::GetChild(uint32_t index) const {
  return m_children != nullptr ? PathAt(*m_children, index) : nullptr;
}

int32_t VLTCameraPath::FindChild(const VLTCameraPath* path) const {
  return m_children != nullptr ? m_children->Find(path) : -1;
}

NiFormArray& VLTCameraPath::GetChildArray() {
  if (m_children == nullptr) {
    MemoryContextTracker scope(97, true, "QRN Shared\\QRNForms\\Gameplay\\VLTCameraPath", 559);
    m_children = std::make_unique<NiFormArray>(0, 1);
  }
  return *m_children;
}

// Having a parent does not prove that the path stands in the returned array, and a parent without
// a child array gives null. Callers therefore check for null and search with Find.
NiFormArray* VLTCameraPath::GetSiblingArray() const {
  if (m_parent != nullptr) return m_parent->m_children.get();
  VLTCameraPathRegistry* registry = VLTCameraPathRegistry::Get();
  return registry != nullptr ? &registry->GetRootArray() : nullptr;
}

// Does not take the path out of an array it already stands in; AddChild does that first.
void VLTCameraPath::InsertIntoArray(NiFormArray& array, int32_t index, VLTCameraPath* path, VLTCameraPath* parent) {
  if (path == nullptr) return;
  // Empty slots are closed first, so that index - 1 really is the sibling before.
  array.Compact();
  const uint32_t count = array.GetSize();
  const uint32_t at = index < 0 || uint32_t(index) > count ? count : uint32_t(index);
  path->m_parent = parent;
  path->m_previous = at > 0 ? PathAt(array, at - 1) : nullptr;
  // GetSavedPreviousID returns the raw ID when there is no previous path, so a leftover ID would
  // be saved for a path now placed first. It would also make a later Link move the path back.
  path->m_parentID = path->m_previousID = 0;
  // Done before InsertAt, while the slot still holds the path that will follow. Inserting P at 1
  // into A, B, C gives P the previous path A and B the previous path P.
  if (VLTCameraPath* next = PathAt(array, at)) next->m_previous = path;
  array.InsertAt(at, path);
}

bool VLTCameraPath::AddChild(int32_t index, VLTCameraPath* child) {
  if (child == nullptr || child->IsSelfOrAncestorOf(this)) return false;
  // The second test catches a top-level path, which has no parent but stands in the root array.
  if (child->m_parent != nullptr || (child->GetSiblingArray() != nullptr && child->GetSiblingArray()->Find(child) >= 0)) {
    child->Unlink();
  }
  // The index counts positions after the child was unlinked. Moving A to index 2 within A, B, C
  // first leaves B, C and then gives B, C, A.
  InsertIntoArray(GetChildArray(), index, child, this);
  return true;
}

void VLTCameraPath::Unlink() {
  // The array is found through m_parent, so the links are cleared only at the end.
  if (NiFormArray* array = GetSiblingArray()) {
    const int32_t index = array->Find(this);
    if (index >= 0) {
      array->SetAt(uint32_t(index), nullptr);
      array->Compact();
    }
    // Followers are found by their link rather than their position. Unlinking B from A, B, C gives
    // C the previous path A. The children stay attached, so a path moves with its whole subtree.
    for (uint32_t i = 0; i < array->GetSize(); ++i) {
      VLTCameraPath* path = PathAt(*array, i);
      if (path != nullptr && path->m_previous == this) path->m_previous = m_previous;
    }
  }
  m_parent = nullptr;
  m_previous = nullptr;
}

// Climbs from the argument through its parents instead of searching downwards, so it works even if
// a path is not in its parent's array. A null path gives false.
bool VLTCameraPath::IsSelfOrAncestorOf(const VLTCameraPath* path) const {
  // Bounded, so that a broken parent chain cannot loop.
  for (uint32_t steps = 0; path != nullptr && steps < 100000; ++steps) {
    if (path == this) return true;
    path = path->m_parent;
  }
  return false;
}

// Appends without clearing the vector. A parent comes before its own children: for children B and
// C, with D under B, the order is B, D, C.
void VLTCameraPath::CollectDescendants(std::vector<VLTCameraPath*>& paths) const {
  for (uint32_t i = 0; i < GetChildCount(); ++i) {
    if (VLTCameraPath* child = GetChild(i)) {
      paths.push_back(child);
      child->CollectDescendants(paths);
    }
  }
}

// ---- version control over the subtree ----

bool VLTCameraPath::RemoveSubtreeFromList(QRNFormList* list) {
  if (list == nullptr) return false;
  bool removed = false;
  // Covers the descendants only; this path's own entry in the list stays.
  for (uint32_t i = 0; i < GetChildCount(); ++i) {
    VLTCameraPath* child = GetChild(i);
    if (child == nullptr) continue;
    if (child->RemoveSubtreeFromList(list)) removed = true;
    if (ChildForms::RemoveFromList(*list, child)) removed = true;
  }
  return removed;
}

bool VLTCameraPath::CanEditSubtree() {
  std::vector<VLTCameraPath*> paths;
  // The path itself is not in this list, so its own check-out state is not tested here.
  CollectDescendants(paths);
  for (VLTCameraPath* path : paths) {
    if (!path->IsNotCheckedOutByOther()) {
      ChildForms::ShowCheckedOutMessage(path);
      return false;
    }
  }
  return true;
}

bool VLTCameraPath::CheckOutSubtree(QRNBitArrayFile* checkOutFile, QRNBitArrayFile* versionFile) {
  // The side files of the path's first file, opened once for the whole call when not given.
  QRNSideFileScope checkOutScope(checkOutFile == nullptr ? GetFile(0) : nullptr, QRNSideFile::kCheckOut);
  // When the caller passes a file, the scope gets no file to open. Both scopes last until the
  // method returns, because the raw pointers taken from them are used for every path below.
  QRNSideFileScope versionScope(versionFile == nullptr ? GetFile(0) : nullptr, QRNSideFile::kVersion);
  QRNBitArrayFile* checkOut = checkOutFile != nullptr ? checkOutFile : checkOutScope.Get();
  QRNBitArrayFile* version = versionFile != nullptr ? versionFile : versionScope.Get();
  bool ok = CheckOut(checkOut, version);
  std::vector<VLTCameraPath*> paths;
  CollectDescendants(paths);
  for (VLTCameraPath* path : paths) {
    // A failure is remembered but does not stop the loop, so the other paths are still checked
    // out.
    if (!path->CheckOut(checkOut, version)) ok = false;
  }
  return ok;
}

// Works from the top down and does not mark this path itself. Children handled before a failure
// keep their new state.
bool VLTCameraPath::DeleteSubtree(bool deleted) {
  for (uint32_t i = 0; i < GetChildCount(); ++i) {
    VLTCameraPath* child = GetChild(i);
    if (child == nullptr) continue;
    if (!child->CheckOut(nullptr, nullptr)) return false;
    child->SetDeleted(deleted);
    if (!child->DeleteSubtree(deleted)) return false;
  }
  return true;
}

// ---- linking ----

bool VLTCameraPath::Link(VLTCameraPathRegistry& registry) {
  // Reports only whether the lookups worked: the path is placed in an array either way, in the
  // root array if its parent is missing. Each raw ID is zeroed once used, so a second call keeps
  // the resolved pointers and does not warn again.
  bool found = true;
  if (m_parentID != 0) {
    VLTCameraPath* parent = ResolvePath(this, m_parentID);
    // A parent inside this path's own subtree would make a loop: it counts as missing.
    if (parent == nullptr || IsSelfOrAncestorOf(parent)) {
      // Resolved again so that the warning shows the load order ID instead of the one in the file.
      uint32_t id = m_parentID;
      ResolveFormIDLoadOrder(id, GetLastFile());
      ReportWarning(WarningCategory::Default, "Could not find parent path (%08X) for %s.", id, Describe(this).c_str());
      found = false;
      parent = nullptr;
    }
    m_parent = parent;
    m_parentID = 0;
  }
  if (m_previousID != 0) {
    VLTCameraPath* previous = ResolvePath(this, m_previousID);
    if (previous == nullptr || previous == this) {
      uint32_t id = m_previousID;
      ResolveFormIDLoadOrder(id, GetLastFile());
      ReportWarning(WarningCategory::Default, "Could not find previous path (%08X) for %s.", id,
                    Describe(this).c_str());
      found = false;
      previous = nullptr;
    }
    m_previous = previous;
    m_previousID = 0;
  }
  NiFormArray* array = m_parent != nullptr ? &m_parent->GetChildArray() : &registry.GetRootArray();
  // Linked once: a path already in the array is taken out first.
  const int32_t current = array->Find(this);
  if (current >= 0) array->SetAt(uint32_t(current), nullptr);
  array->Compact();
  // The end is the default. In A, B a path whose previous is A goes to 1, and one without a
  // previous path goes to 0. A deleted path, or one whose previous is not in the array yet, goes
  // to the end, 2; OrderAfter pulls the latter into place when its previous path is linked.
  uint32_t index = array->GetSize();
  if (!IsDeleted()) {
    const int32_t previousIndex = m_previous != nullptr ? array->Find(m_previous) : -1;
    if (m_previous == nullptr) {
      index = 0;
    } else if (previousIndex >= 0) {
      index = uint32_t(previousIndex) + 1;
    }
  }
  array->InsertAt(index, this);
  OrderAfter(*array);
  return found;
}

// From A in the array A, C, B, where B names A and C names B, B is moved behind A, giving A, B, C;
// C then already follows B, and the walk ends there.
void VLTCameraPath::OrderAfter(NiFormArray& array) {
  VLTCameraPath* current = this;
  // Each step moves a later path: a chain of previous links that loops ends after one round.
  for (uint32_t steps = 0; current != nullptr && steps <= array.GetSize(); ++steps) {
    const int32_t index = array.Find(current);
    VLTCameraPath* follower = nullptr;
    int32_t followerIndex = -1;
    for (uint32_t i = 0; i < array.GetSize(); ++i) {
      VLTCameraPath* path = PathAt(array, i);
      if (path == nullptr || path == current || path->m_previous != current) continue;
      // The first match in array order becomes the follower. Others naming the same previous path
      // are reported and left where they are.
      if (follower == nullptr) {
        follower = path;
        followerIndex = int32_t(i);
      } else {
        ReportWarning(WarningCategory::Default, "Multiple next paths for %s.", Describe(current).c_str());
      }
    }
    if (index < 0 || follower == nullptr) return;
    if (followerIndex != index + 1) {
      array.SetAt(uint32_t(followerIndex), nullptr);
      array.Compact();
      // The index is looked up again because removing a follower that stood earlier shifts the
      // current path. In B, A with B following A, A drops from 1 to 0 and B belongs at 1.
      array.InsertAt(uint32_t(array.Find(current) + 1), follower);
    }
    current = follower;
  }
}

bool VLTCameraPath::Validate(NiFormArray& array) {
  bool ok = true;
  // Only a path with a parent has its array compared; for a top-level path the caller's array is
  // taken as given.
  const NiFormArray* expected = m_parent != nullptr ? m_parent->m_children.get() : nullptr;
  if (m_parent != nullptr && expected != &array) {
    ReportWarning(WarningCategory::Default, "Parent Array mismatch for %s", Describe(this).c_str());
    ok = false;
  }
  const int32_t index = array.Find(this);
  if (index < 0) {
    ReportWarning(WarningCategory::Default, "Parent array does not contain %s", Describe(this).c_str());
    ok = false;
  } else {
    // The array order decides. A previous path that differs is reported, a null one is filled in
    // silently, and both end up as the path in the slot before. An empty slot there would read as
    // no previous path, which is why the children are compacted before they are validated.
    VLTCameraPath* before = index > 0 ? PathAt(array, uint32_t(index) - 1) : nullptr;
    if (m_previous != nullptr && m_previous != before) {
      ReportWarning(WarningCategory::Default, "Invalid prev path on %s", Describe(this).c_str());
      ok = false;
    }
    // A path placed after its array's end (a deleted one) takes the path before it too.
    m_previous = before;
  }
  if (m_children != nullptr) {
    m_children->Compact();
    for (uint32_t i = 0; i < m_children->GetSize(); ++i) {
      if (VLTCameraPath* child = GetChild(i)) {
        // A failing child does not end the loop, so one call checks and mends the whole subtree.
        if (!child->Validate(*m_children)) ok = false;
      }
    }
  }
  return ok;
}
