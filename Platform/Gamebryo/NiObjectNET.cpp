/*
 * Keeps a named object's extra data array and controller chain, and carries both through loading,
 * saving, comparing and cloning. The array is guarded by one shared mutex for all objects, while
 * the name and the controller chain are used without it. That mutex is not recursive, so the
 * public extra data methods, which take it themselves, must not be called while it is held.
 * Loading depends on order: LinkObject consumes link ids in the sequence LoadBinary read them, and
 * SaveBinary writes that same sequence.
 */
#include "Platform/Gamebryo/NiObjectNET.h"

#include <cstdint>
#include <cstring>
#include <shared_mutex>
#include <string>

#include "Platform/Gamebryo/NiAssert.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/NiExtraData.h"
#include "Platform/Gamebryo/NiStream.h"
#include "Platform/Gamebryo/NiTimeController.h"
#include "Platform/Gamebryo/NiVertWeightsExtraData.h"

const NiRTTI NiObjectNET::ms_RTTI("NiObjectNET", &NiObject::ms_RTTI);

namespace {

// The one lock of every object's extra data.
std::shared_mutex& GetExtraDataLock() {
  // Allocated once and not deleted, so the mutex still exists when objects with static lifetime
  // are destroyed at program exit.
  static std::shared_mutex* lock = new std::shared_mutex;
  return *lock;
}

}  // namespace

NiObjectNET::NiObjectNET() = default;

NiObjectNET::~NiObjectNET() {
  // No other thread may reach an object being destroyed, so the items are
  // read without the lock: most objects hold none, and the one lock of
  // every object's extra data is then not taken for them.
  if (m_ppkExtra != nullptr || m_usExtraDataSize != 0) RemoveAllExtraData();
  RemoveAllControllers();
}

// --- Extra data -------------------------------------------------------------

// Items keep the order they were added in (a model's file order), so a model
// saves back as it was read; names are interned, so a name is found by its
// address. An object holds few items: the search is linear.
int NiObjectNET::FindExtraDataIndex(const char* name) const {
  for (int index = 0; index < static_cast<int>(m_usExtraDataSize); ++index) {
    // Compares addresses, not characters. The name passed in must therefore come from an
    // NiFixedString; an equal string held elsewhere would not match.
    if (m_ppkExtra[index]->GetName().c_str() == name) return index;
  }
  return -1;
}

NiExtraData* NiObjectNET::FindExtraData(const NiFixedString& name) const {
  if (!name.Exists()) return nullptr;
  std::shared_lock<std::shared_mutex> guard(GetExtraDataLock());
  int index = FindExtraDataIndex(name.c_str());
  // The pointer is handed out after the lock ends and carries no reference, so it stays valid only
  // while something else keeps the item alive.
  return index < 0 ? nullptr : m_ppkExtra[index];
}

bool NiObjectNET::AddExtraData(NiExtraData* item) {
  if (!item) return false;
  // The reference is taken before the item becomes visible to other threads. If the item is
  // refused, the reference is given back below, which destroys an item that nobody else holds.
  item->IncRefCount();
  bool added = true;
  {
    std::unique_lock<std::shared_mutex> guard(GetExtraDataLock());
    if (m_usExtraDataSize == m_usMaxSize) {
      // Capacity grows 0, 1, 3, 7, 15 and so on. The sum is done in 32 bits so that it cannot wrap
      // before the cap: a capacity of 40000 gives 80001, which is cut to 65535, the largest value
      // m_usMaxSize can hold.
      uint32_t capacity = m_usMaxSize == 0 ? 1u : m_usMaxSize * 2u + 1u;
      if (capacity > 0xFFFF) capacity = 0xFFFF;
      if (capacity == m_usMaxSize) {
        added = false;  // the array cannot grow further
      } else {
        auto** grown = static_cast<NiExtraData**>(NiMalloc(capacity * sizeof(NiExtraData*)));
        if (m_ppkExtra) std::memcpy(grown, m_ppkExtra, m_usExtraDataSize * sizeof(NiExtraData*));
        NiFree(m_ppkExtra);
        m_ppkExtra = grown;
        m_usMaxSize = static_cast<uint16_t>(capacity);
      }
    }
    // This test follows the growth step, so a refused duplicate can still leave a larger array
    // behind. It shares the write lock with the insertion, so two threads cannot both add the same
    // name.
    if (added && FindExtraDataIndex(item->GetName().c_str()) >= 0) added = false;  // the first of a name stays
    if (added) m_ppkExtra[m_usExtraDataSize++] = item;
  }
  // Done outside the lock because it may destroy the item, whose destructor may need the same
  // lock.
  if (!added) item->DecRefCount();
  return added;
}

// Items are released after the lock is given up: releasing the last
// reference destroys the item, and what it holds may remove extra data of
// other objects in turn.
NiExtraData* NiObjectNET::RemoveExtraDataAtLocked(uint16_t index) {
  NiExtraData* item = m_ppkExtra[index];
  // Closes the gap and keeps the order. With 4 items and index 1, 4 - 1 - 1 = 2 pointers move
  // down; for the last item the length is 0. The index must be below the size, which both callers
  // ensure under the lock.
  std::memmove(&m_ppkExtra[index], &m_ppkExtra[index + 1], (m_usExtraDataSize - index - 1) * sizeof(NiExtraData*));
  --m_usExtraDataSize;
  m_ppkExtra[m_usExtraDataSize] = nullptr;
  return item;
}

bool NiObjectNET::RemoveExtraData(const NiFixedString& name) {
  if (!name.Exists()) return false;
  NiExtraData* removed = nullptr;
  {
    std::unique_lock<std::shared_mutex> guard(GetExtraDataLock());
    int index = FindExtraDataIndex(name.c_str());
    if (index < 0) return false;
    // The array's reference passes to removed, so the count is unchanged until DecRefCount below.
    removed = RemoveExtraDataAtLocked(static_cast<uint16_t>(index));
  }
  removed->DecRefCount();
  return true;
}

void NiObjectNET::RemoveExtraDataAt(uint16_t index) {
  NiExtraData* removed = nullptr;
  {
    std::unique_lock<std::shared_mutex> guard(GetExtraDataLock());
    // The bound is tested under the write lock because another thread may have shrunk the array
    // since the caller chose the index.
    if (index < m_usExtraDataSize) removed = RemoveExtraDataAtLocked(index);
  }
  if (removed) removed->DecRefCount();
}

void NiObjectNET::RemoveAllExtraData() {
  NiExtraData** items = nullptr;
  uint16_t count = 0;
  {
    std::unique_lock<std::shared_mutex> guard(GetExtraDataLock());
    // Detaches the whole array in one step. Other threads then see an empty object, and the items
    // can be released without the lock since the array is now reachable only from here.
    items = m_ppkExtra;
    count = m_usExtraDataSize;
    m_ppkExtra = nullptr;
    m_usExtraDataSize = 0;
    m_usMaxSize = 0;
  }
  // From the last item to the first.
  for (int i = static_cast<int>(count) - 1; i >= 0; --i) items[i]->DecRefCount();
  NiFree(items);
}

bool NiObjectNET::SetExtraDataSize(uint16_t capacity) {
  if (capacity == 0) return false;
  std::unique_lock<std::shared_mutex> guard(GetExtraDataLock());
  // Raised to the current size so that the copy below fits: with 5 items, a request for 2 gives 5.
  // A request between the size and the old capacity does shrink the array.
  if (capacity < m_usExtraDataSize) capacity = m_usExtraDataSize;
  auto** resized = static_cast<NiExtraData**>(NiMalloc(capacity * sizeof(NiExtraData*)));
  if (m_ppkExtra) std::memcpy(resized, m_ppkExtra, m_usExtraDataSize * sizeof(NiExtraData*));
  NiFree(m_ppkExtra);
  m_ppkExtra = resized;
  m_usMaxSize = capacity;
  return true;
}

uint16_t NiObjectNET::GetExtraDataSize() const {
  std::shared_lock<std::shared_mutex> guard(GetExtraDataLock());
  return m_usExtraDataSize;
}

NiExtraData* NiObjectNET::GetExtraDataAt(uint16_t index) const {
  std::shared_lock<std::shared_mutex> guard(GetExtraDataLock());
  // Size and item are read under separate locks when a caller loops, so the array may shrink in
  // between. The result is then null, which is why the loops in this class test the pointer.
  return index < m_usExtraDataSize ? m_ppkExtra[index] : nullptr;
}

// --- Controllers ------------------------------------------------------------

NiTimeController* NiObjectNET::GetControllers() const { return m_spControllers; }

void NiObjectNET::PrependController(NiTimeController* controller) {
  if (!controller) return;
  NiPointer<NiTimeController> keep(controller);
  // The old head must be linked behind controller before m_spControllers is overwritten. In the
  // other order the old head would lose the chain's reference and could be destroyed with all that
  // follows it.
  controller->SetNext(m_spControllers);
  m_spControllers = controller;
  controller->SetTarget(this);
}

bool NiObjectNET::RemoveController(NiTimeController* controller) {
  if (!controller) return false;
  if (m_spControllers == controller) {
    // Replacing the head drops the chain's reference, perhaps the last one. Without keep,
    // controller could be destroyed before its own link and target are cleared.
    NiPointer<NiTimeController> keep(controller);
    m_spControllers = controller->GetNext();
    controller->SetNext(nullptr);
    controller->SetTarget(nullptr);
    return true;
  }
  for (NiTimeController* previous = m_spControllers; previous; previous = previous->GetNext()) {
    if (previous->GetNext() == controller) {
      NiPointer<NiTimeController> keep(controller);
      // The successor gains its new owner here, before controller lets go of it in the next step.
      // Swapping the two would cut off the rest of the chain.
      previous->SetNext(controller->GetNext());
      controller->SetNext(nullptr);
      controller->SetTarget(nullptr);
      return true;
    }
  }
  return false;
}

void NiObjectNET::RemoveAllControllers() {
  // Unlink one at a time so a long chain is not released recursively.
  NiPointer<NiTimeController> controller = m_spControllers;
  m_spControllers = nullptr;
  while (controller) {
    // Holds the remainder of the chain before SetNext(nullptr) drops the link that owned it.
    NiPointer<NiTimeController> next = controller->GetNext();
    controller->SetNext(nullptr);
    // A controller that has since been given another target keeps it.
    if (controller->GetTarget() == this) controller->SetTarget(nullptr);
    controller = next;
  }
}

// --- Stream -----------------------------------------------------------------

void NiObjectNET::LoadBinary(NiStream& stream) {
  NiObject::LoadBinary(stream);
  stream.LoadFixedString(m_kName);
  stream.ReadMultipleLinkIDs();  // extra data
  stream.ReadLinkID();           // first controller
}

void NiObjectNET::LinkObject(NiStream& stream) {
  NiObject::LinkObject(stream);
  uint32_t count = stream.GetNumberOfLinkIDs();
  // Reserves the array once instead of growing it item by item. A count above 65535 does not fit
  // the 16-bit size, so no reservation is made, but the loop still consumes every id to keep the
  // following ones aligned.
  if (count > 0 && count <= 0xFFFF) SetExtraDataSize(static_cast<uint16_t>(count));
  for (uint32_t i = 0; i < count; ++i) {
    // An item whose name is already present is dropped (AddExtraData refuses it).
    NiExtraData* item = stream.GetObjectFromLinkIDAs<NiExtraData>();
    if (item) AddExtraData(item);
  }
  // Takes the id that LoadBinary read last, so it must come after the extra data loop.
  m_spControllers = stream.GetObjectFromLinkIDAs<NiTimeController>();
}

void NiObjectNET::PostLinkObject(NiStream& stream) {
  NiObject::PostLinkObject(stream);
  // Old per-vertex weights are not used by this program: drop them after the load.
  for (int index = static_cast<int>(GetExtraDataSize()) - 1; index >= 0; --index) {
    // Goes from the end because a removal shifts later items down. After index 2 is removed, index
    // 1 is still the next unvisited item; going forward would skip one.
    NiExtraData* item = GetExtraDataAt(static_cast<uint16_t>(index));
    if (item && item->IsExactKindOf(&NiVertWeightsExtraData::ms_RTTI)) {
      RemoveExtraDataAt(static_cast<uint16_t>(index));
    }
  }
}

bool NiObjectNET::RegisterStreamables(NiStream& stream) {
  // When the base answers false, the extra data and controllers are not visited.
  if (!NiObject::RegisterStreamables(stream)) return false;
  stream.RegisterFixedString(m_kName);
  for (uint16_t i = 0; i < GetExtraDataSize(); ++i) {
    if (NiExtraData* item = GetExtraDataAt(i)) item->RegisterStreamables(stream);
  }
  if (m_spControllers) m_spControllers->RegisterStreamables(stream);
  return true;
}

void NiObjectNET::SaveBinary(NiStream& stream) {
  NiObject::SaveBinary(stream);
  stream.SaveFixedString(m_kName);
  // Read once so that the count written and the number of link ids after it agree, even if the
  // array changes during the save.
  uint16_t count = GetExtraDataSize();
  stream.Write(static_cast<uint32_t>(count));
  for (uint16_t i = 0; i < count; ++i) stream.SaveLinkID(GetExtraDataAt(i));
  stream.SaveLinkID(m_spControllers);
}

bool NiObjectNET::IsEqual(NiObject* other) {
  if (!NiObject::IsEqual(other)) return false;
  auto* object = static_cast<NiObjectNET*>(other);
  if (m_kName != object->m_kName) return false;
  uint16_t count = GetExtraDataSize();
  if (count != object->GetExtraDataSize()) return false;
  // Items are compared by position, so two objects with the same items in a different order are
  // not equal.
  for (uint16_t i = 0; i < count; ++i) {
    NiExtraData* mine = GetExtraDataAt(i);
    NiExtraData* theirs = object->GetExtraDataAt(i);
    if (!mine || !theirs || !mine->IsEqual(theirs)) return false;
  }
  // If either chain is empty, the objects are equal only when both are.
  if (!m_spControllers || !object->m_spControllers) return !m_spControllers && !object->m_spControllers;
  return m_spControllers->IsEqual(object->m_spControllers);
}

void NiObjectNET::GetViewerStrings(NiViewerStringsArray* strings) {
  NiObject::GetViewerStrings(strings);
  if (strings) strings->push_back(NiGetViewerString("m_kName", m_kName.c_str()));
}

// --- Cloning ----------------------------------------------------------------

void NiObjectNET::CopyMembers(NiObjectNET* clone, NiCloningProcess& process) {
  NiObject::CopyMembers(clone, process);
  // With the suffix '$', "Door" becomes "Door$". An unnamed source takes the second branch and
  // stays unnamed instead of being called "$", and CLONE_COPY_NONE leaves the clone's name
  // untouched.
  if (process.m_eCopyType == NiCloningProcess::CLONE_COPY_UNIQUE && m_kName.Exists()) {
    std::string unique = std::string(m_kName.c_str()) + process.m_cAppendChar;
    clone->m_kName = unique.c_str();
  } else if (process.m_eCopyType != NiCloningProcess::CLONE_COPY_NONE) {
    clone->m_kName = m_kName;
  }
  if (clone->m_usExtraDataSize != 0) NiAssert::Report(__FILE__, __LINE__, "Clone dest already has extra data array.");
  for (uint16_t i = 0; i < GetExtraDataSize(); ++i) {
    NiExtraData* item = GetExtraDataAt(i);
    if (!item || !item->IsCloneable()) continue;
    // CreateClone is used rather than Clone because links can be fixed only when the whole tree
    // has been copied; ProcessClone below handles these items in that later pass.
    NiObject* itemClone = item->CreateClone(process);
    if (itemClone) clone->AddExtraData(static_cast<NiExtraData*>(itemClone));
  }
  if (m_spControllers) clone->m_spControllers = static_cast<NiTimeController*>(m_spControllers->CreateClone(process));
}

void NiObjectNET::ProcessClone(NiCloningProcess& process) {
  NiObject::ProcessClone(process);
  for (uint16_t i = 0; i < GetExtraDataSize(); ++i) {
    // Runs on the source's items, as the clone map is keyed by source object.
    if (NiExtraData* item = GetExtraDataAt(i)) item->ProcessClone(process);
  }
  if (m_spControllers) m_spControllers->ProcessClone(process);
}
