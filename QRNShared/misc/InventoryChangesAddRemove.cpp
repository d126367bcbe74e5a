// InventoryChanges: adding, merging, removing and dropping items.

#include "QRNShared/misc/InventoryChanges.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "Platform/Gamebryo/NiMatrix3.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/misc/InventoryChangesInternal.h"
#include "QXCore/Memory/MemoryContextTracker.h"

namespace {

// Stack counts are stored in 16 bits: a merge whose sum does not fit keeps the stacks apart.
constexpr int32_t kMaxStackCount = INT16_MAX;

// The sum is formed in 32 bits, so the test itself does not overflow: 32000 and 767 merge into
// 32767, while 32000 and 768 stay two stacks.
bool CanMergeCounts(const ExtraDataList& into, int32_t count) { return into.GetCount() + count <= kMaxStackCount; }

QXHandleRefPointer<QRNObjectREFR> StackReference(const ExtraDataList& stack) {
  ExtraRefHandle handle;
  stack.GetReferenceHandle(handle);
  QXHandleRefPointer<QRNObjectREFR> reference;
  if (!handle.IsNull()) QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(handle, reference);
  return reference;
}

ExtraRefHandle HandleOf(QRNObjectREFR* reference) {
  ExtraRefHandle handle;
  if (reference != nullptr) reference->GetHandle(handle);
  return handle;
}

// A stack worn marks aside: it stands for count items of the entry.
int32_t StackItems(const ExtraDataList& stack) { return stack.GetCount(); }

}  // namespace

// CompareListForContainer answers true for a difference. Asking it both ways makes the result
// independent of which stack is passed first.
bool AreEqualStacks(const ExtraDataList& a, const ExtraDataList& b) {
  return !a.CompareListForContainer(&b, true) && !b.CompareListForContainer(&a, true);
}

// The entry's delta takes the whole count; a stack only describes items that carry extra data. So
// the incoming stack is first merged into an existing one or pushed to the front, and then the
// delta is raised. A pushed stack keeps the count it came with, as count is not written to it.
void InventoryChanges::AddItem(QRNForm* item, std::unique_ptr<ExtraDataList> stack, int32_t count) {
  if (item == nullptr) return;
  MemoryContextTracker context(kInventoryMemoryContext, true, __FILE__, __LINE__);
  // 1.
  m_changed = true;
  // An empty list stands in for none, so the steps below can use the pointer; having no head, it
  // is never stored as a stack.
  if (stack == nullptr) stack = std::make_unique<ExtraDataList>();
  if (count == 0) count = 1;
  // 2. The world reference these items came from points back at their holder.
  if (QXHandleRefPointer<QRNObjectREFR> reference = StackReference(*stack)) {
    reference->GetExtraDataList().SetReferenceHandle(HandleOf(m_owner));
  }
  InventoryEntryData* entry = FindEntry(item);
  if (entry == nullptr) {
    // 6.
    auto made = std::make_unique<InventoryEntryData>(item, count);
    // Items without extra data need no stack; the delta alone counts them.
    if (stack->GetHead() != nullptr) made->PushFrontStack(std::move(stack));
    AddEntryData(std::move(made));
    return;
  }
  // 3.
  ExtraDataList* first = entry->GetStack(0);
  // A leveled stack taken whole by TakeFromStack stands at minus its count, so items coming back
  // go to it before an equal stack is looked for: at -5, a gain of 3 gives -2. An incoming stack
  // with an owner is kept out, since this merge drops the incoming extra data.
  if (entry->GetCountDelta() < 1 && stack->GetOwner() == nullptr && first != nullptr && first->IsLeveledItem() &&
      CanMergeCounts(*first, count)) {
    first->SetCount(first->GetCount() + count);
  } else {
    ExtraDataList* equal = nullptr;
    for (uint32_t i = 0; i < entry->GetStackCount() && equal == nullptr; ++i) {
      ExtraDataList* existing = entry->GetStack(i);
      if (AreEqualStacks(*existing, *stack) && CanMergeCounts(*existing, count)) equal = existing;
    }
    if (equal != nullptr) {
      equal->SetCount(equal->GetCount() + count);
      if (equal->GetHead() == nullptr) entry->DestroyStack(equal);
    } else if (stack->GetHead() != nullptr) {
      entry->PushFrontStack(std::move(stack));
    }
  }
  // 4.
  const int32_t oldDelta = entry->GetCountDelta();
  // A negative delta makes sense only against base items. With base 5 and delta -3, adding 2 gives
  // -1 and 4 held. With base 0 the old delta is discarded: -3 plus 2 becomes 2, so what was added
  // is really held.
  if (oldDelta >= 0 || GetBaseCount(item) >= 1) {
    entry->AddCountDelta(count);
    ExtraDataList* worn = item->GetFormType() == kFormTypeAMMO ? entry->GetWornStack(false) : nullptr;
    // Worn ammunition follows the delta: an old delta of 20 and 10 more set the worn stack to 30,
    // provided it already carries a count.
    if (worn != nullptr && worn->HasType(kExtraCount)) worn->SetCount(oldDelta + count);
  } else {
    entry->SetCountDelta(count);
  }
  // 5.
  RemoveIfEmpty(entry);
  InvalidateWeight();
}

void InventoryChanges::AddEntryData(std::unique_ptr<InventoryEntryData> source) {
  if (source == nullptr || source->GetItem() == nullptr) return;
  InventoryEntryData* entry = FindEntry(source->GetItem());
  if (entry == nullptr) {
    m_entries.push_back(std::move(source));
    InvalidateWeight();
    return;
  }
  entry->AddCountDelta(source->GetCountDelta());
  while (source->HasStacks()) {
    InventoryStack stack = source->TakeStack(source->GetStack(0));
    if (stack->HasType(kExtraReferenceHandle)) stack->SetReferenceHandle(HandleOf(m_owner));
    ExtraDataList* equal = nullptr;
    for (uint32_t i = 0; i < entry->GetStackCount() && equal == nullptr; ++i) {
      ExtraDataList* existing = entry->GetStack(i);
      if (AreEqualStacks(*existing, *stack) && CanMergeCounts(*existing, stack->GetCount())) equal = existing;
    }
    if (equal != nullptr) {
      equal->SetCount(equal->GetCount() + stack->GetCount());
    } else if (stack.get_deleter().m_owned) {
      // Only an owned stack can be handed over, and release() stops the InventoryStack from
      // destroying it as well. A borrowed one still belongs to its holder, so just its count,
      // already in the delta, arrives.
      entry->PushFrontStack(std::unique_ptr<ExtraDataList>(stack.release()));
    }
  }
  // A source can cancel the entry out: delta -2 plus 2 with no stacks leaves nothing to record,
  // and the base count alone is right again. The entry may be gone after this.
  RemoveIfEmpty(entry);
  InvalidateWeight();
}

// The last step of a removal, which decides where the portion ends up. It leaves this inventory's
// delta alone, so the callers adjust that themselves. The stack is consumed, and placed is written
// only for a drop.
void InventoryChanges::HandleRemoved(QXPointerHandle<QRNObjectREFR>& placed, QRNForm* item, int32_t count,
                                     InventoryStack stack, uint32_t mode, QRNObjectREFR* target,
                                     const QRNPoint3* position, const QRNPoint3* rotation) {
  if (count <= 0) return;
  if (stack != nullptr && stack->IsWorn(false, false)) {
    stack->RemoveWorn(false);
    // With the worn mark gone the stack may have no extra data left; a null stack then sends the
    // items down the plain paths below.
    if (stack->GetHead() == nullptr) stack.reset();
  }
  if (mode == kRemoveDrop) {
    PlaceItemInWorld(placed, item, count, nullptr, position, rotation, stack.get());
    return;
  }
  if (target != nullptr) {
    if (stack != nullptr && stack.get_deleter().m_owned) {
      auto moved = std::make_unique<InventoryEntryData>(item, count);
      moved->PushFrontStack(std::unique_ptr<ExtraDataList>(stack.release()));
      if (InventoryChanges* targetChanges = GetOrCreateInventoryChanges(target)) {
        targetChanges->AddEntryData(std::move(moved));
      }
    } else {
      target->AddObjectToContainer(item, nullptr, count, nullptr);
    }
    return;
  }
  // Deleted: a world reference these items stood for no longer points at them.
  if (stack != nullptr) {
    if (QXHandleRefPointer<QRNObjectREFR> reference = StackReference(*stack)) {
      reference->GetExtraDataList().RemoveReferenceHandle();
    }
  }
}

// Answers how many items it took, at most count, and lowers the delta by the same number. The
// stack may have left the entry afterwards, which is why RemoveFromStacks asks HoldsStack before
// moving on.
int32_t InventoryChanges::TakeFromStack(QXPointerHandle<QRNObjectREFR>& placed, InventoryEntryData& entry,
                                        ExtraDataList* stack, int32_t count, uint32_t mode, QRNObjectREFR* target,
                                        const QRNPoint3* position, const QRNPoint3* rotation) {
  QRNForm* item = entry.GetItem();
  const int32_t items = StackItems(*stack);
  // Taking 2 from a stack of 5 leaves 3 on it. A leveled stack comes through here even when taken
  // whole: 5 of 5 leaves it at -5, which keeps its leveled mark in the entry.
  if (items > count || stack->IsLeveledItem()) {
    // Split: the stack keeps the rest (a leveled stack taken whole keeps
    // minus its count), a copy of its extra data goes with the taken items.
    const int32_t taken = std::min(items, count);
    entry.AddCountDelta(-taken);
    stack->SetCount(items == taken ? -taken : items - taken);
    MemoryContextTracker context(kInventoryMemoryContext, true, __FILE__, __LINE__);
    auto copy = std::make_unique<ExtraDataList>();
    copy->CopyListForReference(stack, false);
    copy->RemoveLeveledItem();
    copy->SetCount(taken);
    // The count travels as a parameter, so a copy holding nothing else is dropped and the items go
    // on as loose ones.
    const bool onlyCount = copy->GetHead() == nullptr || (copy->ItemsInList() == 1 && copy->HasType(kExtraCount));
    HandleRemoved(placed, item, taken, onlyCount ? InventoryStack(nullptr) : InventoryStack(copy.release()), mode,
                  target, position, rotation);
    return taken;
  }
  // Ownership leaves the entry here and passes to HandleRemoved, so the raw pointer must not be
  // read again.
  InventoryStack whole = entry.TakeStack(stack);
  entry.AddCountDelta(-items);
  HandleRemoved(placed, item, items, std::move(whole), mode, target, position, rotation);
  return items;
}

namespace {

// The entry's worn stacks, in order: an unequip that changed them shows here.
std::vector<const ExtraDataList*> WornStacks(const InventoryEntryData* entry) {
  // The pointers serve only for comparison with a later list, so a stack destroyed in between is
  // not read through them. A null entry gives an empty list.
  std::vector<const ExtraDataList*> worn;
  for (uint32_t i = 0; entry != nullptr && i < entry->GetStackCount(); ++i) {
    if (entry->GetStack(i)->IsWorn(true, false)) worn.push_back(entry->GetStack(i));
  }
  return worn;
}

}  // namespace

bool InventoryChanges::RemoveFromStacks(QXPointerHandle<QRNObjectREFR>& out, QXPointerHandle<QRNObjectREFR>& placed,
                                        InventoryEntryData& entry, int32_t& remaining, uint32_t mode,
                                        QRNObjectREFR* target, const QRNPoint3* position, const QRNPoint3* rotation) {
  QRNForm* item = entry.GetItem();
  // The player keeps what is worn while the items not worn cover the request.
  const bool player = m_owner != nullptr && m_owner == QRNBuiltInForms::GetPlayerRef();
  int32_t notWorn = 0;
  for (uint32_t i = 0; player && i < entry.GetStackCount(); ++i) {
    const ExtraDataList* stack = entry.GetStack(i);
    if (!stack->IsWorn(true, false)) notWorn += std::max(0, StackItems(*stack));
  }
  // With 1 item worn and 3 not worn, a request for 2 leaves the worn one alone, while a request
  // for 4 may take it. For owners other than the player this is always false.
  const bool skipWorn = player && notWorn >= remaining;
  for (uint32_t i = 0; remaining > 0 && i < entry.GetStackCount();) {
    ExtraDataList* stack = entry.GetStack(i);
    const int32_t items = StackItems(*stack);
    const bool worn = stack->IsWorn(true, false);
    if (items < 0 || (worn && skipWorn)) {
      ++i;
      continue;
    }
    // A worn stack larger than the request is not unequipped: taking 4 from 10 worn items splits
    // it and leaves 6 on the worn stack.
    if (worn && (items == 1 || items == remaining) && m_owner != nullptr) {
      m_owner->UnequipItem(item, items, stack);
      // The unequip may have destroyed the stack or the entry: the rest is a removal of its own.
      InventoryEntryData* after = FindEntry(item);
      // The addresses are compared first, so entry is read only while it is still the item's
      // entry.
      if (after != &entry || !entry.HoldsStack(stack)) {
        QXPointerHandle<QRNObjectREFR> inner;
        RemoveItem(inner, item, remaining, mode, nullptr, target, position, rotation);
        out = inner.GetValue() != 0 ? inner : placed;
        return false;
      }
    }
    // What this call dropped already takes the stack's items by its count; the
    // stack goes, and the rest of the request is a removal of its own.
    QXHandleRefPointer<QRNObjectREFR> dropped;
    if (placed.GetValue() != 0 && QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(placed, dropped)) {
      const int32_t taken = std::min(StackItems(*stack), remaining);
      ExtraDataList& extras = dropped->GetExtraDataList();
      // The stack joins the reference already placed instead of making a second one: 3 items lying
      // there plus 4 from this stack make 7, capped at 32767.
      extras.SetCount(int16_t(std::min<int32_t>(kMaxStackCount, extras.GetCount() + taken)));
      QXPointerHandle<QRNObjectREFR> ignored;
      // The world already has these items through the raised count, so the inventory side just
      // deletes them; dropping them would place them twice.
      RemoveItem(ignored, item, taken, kRemoveDelete, stack, nullptr, nullptr, nullptr);
      QXPointerHandle<QRNObjectREFR> inner;
      if (remaining > taken) RemoveItem(inner, item, remaining - taken, mode, nullptr, target, position, rotation);
      out = inner.GetValue() != 0 ? inner : placed;
      return false;
    }
    remaining -= TakeFromStack(placed, entry, stack, remaining, mode, target, position, rotation);
    // A stack taken whole has left the list, and the next one has moved to index i.
    if (entry.HoldsStack(stack)) ++i;
  }
  return true;
}

// Draws on the given stack, or on the loose items and then the stacks, and at last on the base
// list. out is cleared first and written at the end, or by a nested call that takes over once an
// unequip or an earlier drop has changed the situation.
void InventoryChanges::RemoveItem(QXPointerHandle<QRNObjectREFR>& out, QRNForm* item, int32_t count, uint32_t mode,
                                  ExtraDataList* stack, QRNObjectREFR* target, const QRNPoint3* position,
                                  const QRNPoint3* rotation) {
  out = QXPointerHandle<QRNObjectREFR>();
  if (item == nullptr || count <= 0) return;
  MemoryContextTracker context(kInventoryMemoryContext, true, __FILE__, __LINE__);
  // 1.
  m_changed = true;
  InventoryEntryData* entry = FindEntry(item);
  if (stack != nullptr && stack->GetHead() == nullptr) {
    if (entry != nullptr) entry->DestroyStack(stack);
    stack = nullptr;
  }
  // 2.
  const int32_t base = GetBaseCount(item);
  QXPointerHandle<QRNObjectREFR> placed;
  int32_t remaining = count;
  bool leveledInvolved = false;
  // 3.
  if (entry != nullptr && entry->GetCountDelta() + base >= 1) {
    leveledInvolved = entry->HasLeveledStack();
    if (stack != nullptr && entry->HoldsStack(stack)) {
      if (stack->IsWorn(true, false) && remaining >= StackItems(*stack) && m_owner != nullptr) {
        // A worn stack asked for whole is unequipped first; a stack that held
        // little besides its worn mark may be gone after it, so it is given no more.
        const uint32_t extras = stack->ItemsInList();
        // A stack with just the worn mark, or with the mark and a count of 3, has little. One item
        // with the mark and one other extra, neither a leveled mark nor an outfit, is passed on if
        // its stack survives.
        const bool little = extras < 2 || (extras == 2 && (StackItems(*stack) >= 2 || stack->IsLeveledItem() ||
                                                           stack->GetOutfitItemExtra() != nullptr));
        const std::vector<const ExtraDataList*> wornBefore = WornStacks(entry);
        m_owner->UnequipItem(item, remaining, stack);
        InventoryEntryData* after = FindEntry(item);
        ExtraDataList* given = little || after == nullptr || !after->HoldsStack(stack) ? nullptr : stack;
        // The request is repeated only if the unequip changed the worn stacks. When they are the
        // same as before, nothing is removed, because repeating would come back to this point
        // endlessly.
        if (after == nullptr || WornStacks(after) != wornBefore) {
          RemoveItem(out, item, count, mode, given, target, position, rotation);
        }
        return;
      }
      // Limited to this stack: what it cannot cover is not drawn from the base list either, as
      // step 4 asks for a null stack.
      remaining -= TakeFromStack(placed, *entry, stack, remaining, mode, target, position, rotation);
    } else {
      // Loose items (not on any stack) first, then the stacks one after another.
      int32_t onStacks = 0;
      for (uint32_t i = 0; i < entry->GetStackCount(); ++i) onStacks += std::max(0, StackItems(*entry->GetStack(i)));
      // Base 5, delta 1 and stacks of 2 items in all leave 4 loose.
      const int32_t loose = entry->GetCountDelta() + base - onStacks;
      if (loose > 0) {
        // The loose items were counted on a worn (else a levelled) stack of
        // several as well: those stacks give up the asked number, keeping one.
        const bool anyWorn = entry->HasWornStack();
        for (uint32_t i = 0; i < entry->GetStackCount(); ++i) {
          ExtraDataList* shaved = entry->GetStack(i);
          const bool match = anyWorn ? shaved->IsWorn(true, false) : shaved->IsLeveledItem();
          if (match && StackItems(*shaved) >= 2) shaved->SetCount(int16_t(std::max(1, StackItems(*shaved) - remaining)));
        }
        const int32_t taken = std::min(loose, remaining);
        entry->AddCountDelta(-taken);
        if (entry->GetCountDelta() + base < 0) entry->SetCountDelta(-base);
        remaining -= taken;
        HandleRemoved(placed, item, taken, InventoryStack(nullptr), mode, target, position, rotation);
      }
      // On false the nested removal has already done its own clean-up and written out, and entry
      // may be gone.
      if (!RemoveFromStacks(out, placed, *entry, remaining, mode, target, position, rotation)) return;
    }
  }
  // 4. What the entry could not give comes from the base list.
  entry = FindEntry(item);
  const int32_t available = base + (entry != nullptr ? entry->GetCountDelta() : 0);
  if (remaining > 0 && available > 0 && stack == nullptr) {
    // This also serves an item with no entry yet: base 10 and a request for 3 create an entry with
    // delta -3, leaving 7 held.
    const int32_t taken = std::min(remaining, available);
    HandleRemoved(placed, item, taken, InventoryStack(nullptr), mode, target, position, rotation);
    if (entry == nullptr) {
      m_entries.push_back(std::make_unique<InventoryEntryData>(item, -taken));
      entry = m_entries.back().get();
    } else {
      entry->AddCountDelta(-taken);
    }
  } else if (remaining > 0 && entry != nullptr && available <= 0) {
    // Nothing is held any more, so leftover stacks would describe items that are not there.
    entry->DeleteStacks();
  }
  // 5.
  if (entry != nullptr) {
    const bool ownerIsNPC = m_owner != nullptr && m_owner->GetBaseObject() != nullptr &&
                            m_owner->GetBaseObject()->GetFormType() == kFormTypeNPC_;
    // A zero delta records no difference, unless stacks still describe items of the base list. An
    // entry that had a leveled stack stays when the owner's base is not an NPC_, since such a
    // stack can mark what has been taken.
    const bool removable = (entry->GetCountDelta() == 0 && base == 0) ||
                           (!entry->HasStacks() && entry->GetCountDelta() == 0);
    if (removable && (!leveledInvolved || ownerIsNPC)) {
      RemoveEntry(entry);
    } else if (entry->GetCountDelta() + base < 0 && !entry->HasWornStack() && !leveledInvolved) {
      entry->DeleteStacks();
    }
  }
  InvalidateWeight();
  out = placed;
}

void InventoryChanges::PlaceItemInWorld(QXPointerHandle<QRNObjectREFR>& out, QRNForm* item, int32_t count,
                                        QRNObjectREFR* existing, const QRNPoint3* position,
                                        const QRNPoint3* rotation, ExtraDataList* stack) {
  out = QXPointerHandle<QRNObjectREFR>();
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  if (item == nullptr || handler == nullptr) return;
  QRNPoint3 at;
  QRNPoint3 angles;
  if (m_owner != nullptr) {
    angles = m_owner->GetAngle();
    const NiPoint3 offset = m_owner->GetRotationMatrix() * NiPoint3(0.0f, 50.0f, 30.0f);
    at = m_owner->GetPosition();
    at.x += offset.x, at.y += offset.y, at.z += offset.z;
  }
  if (position != nullptr) at = *position;
  if (rotation != nullptr) angles = *rotation;
  // Keeps hold of the reference for the rest of the method, since existing is only a raw pointer
  // to it.
  QXHandleRefPointer<QRNObjectREFR> reuse;
  if (existing == nullptr && stack != nullptr) reuse = StackReference(*stack);
  if (existing == nullptr) existing = reuse.Get();
  if (existing != nullptr) {
    // The world reference these items stood for comes back.
    existing->SetDeleted(false);
    ExtraDataList& extras = existing->GetExtraDataList();
    extras.RemoveReferenceHandle();
    if (stack != nullptr) {
      existing->SetScale(stack->GetScale());
      extras.CopyListForReference(stack, false);
      // The scale now sits on the reference itself, and the item is leaving its container, so
      // neither copied value may stay in the extra data.
      extras.RemoveScale();
      extras.RemoveReferenceHandle();
    }
  }
  handler->CreateReference(out, item, at, angles, m_owner != nullptr ? m_owner->GetParentCell() : nullptr,
                           m_owner != nullptr ? m_owner->GetWorldSpace() : nullptr, existing, nullptr, nullptr, false);
  QXHandleRefPointer<QRNObjectREFR> made;
  if (!QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(out, made)) {
    out = QXPointerHandle<QRNObjectREFR>();
    return;
  }
  if (existing == nullptr && stack != nullptr) {
    made->GetExtraDataList().CopyListForReference(stack, false);
    made->SetScale(stack->GetScale());
  }
  if (count > 1) made->GetExtraDataList().SetCount(count);
}
