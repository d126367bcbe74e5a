#pragma once
// What the InventoryChanges files share among themselves.

class ExtraDataList;
class QRNContainer;
class QRNObjectREFR;

// Inventory allocations are counted under this memory context.
constexpr int kInventoryMemoryContext = 94;

// The owner's base item list, or null.
const QRNContainer* InventoryBaseList(const QRNObjectREFR* owner);

// Two stacks that hold the same extra data, counts aside (each compared with the other).
bool AreEqualStacks(const ExtraDataList& a, const ExtraDataList& b);
