// Inventory changes: adding and merging stacks, removing, worn items, the
// best equipment and the regeneration of an NPC's generated items.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/FileIO/QRNBuiltInForms.h"
#include "QRNShared/FormComponents/QRNContainer.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"
#include "QRNShared/QRNForms/Objects/QRNLevItem.h"
#include "QRNShared/QRNForms/Objects/QRNObjectARMO.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/Objects/VLTOutfit.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/InventoryChanges.h"

namespace {

// An NPC reference with an empty inventory; items live as long as the fixture.
class InventoryChangesTest : public ::testing::Test {
 protected:
  InventoryChangesTest() {
    reference.SetBaseObject(&npc);
    changes = InventoryChanges::GetOrCreateInventoryChanges(&reference);
  }
  ~InventoryChangesTest() override { reference.GetExtraDataList().RemoveInventoryChanges(); }

  template <class T>
  T* Make(int32_t baseCount = 0) {
    auto item = std::make_unique<T>();
    T* raw = item.get();
    if (baseCount != 0) static_cast<QRNContainer&>(npc).AddItem(raw, baseCount, nullptr);
    items.push_back(std::move(item));
    return raw;
  }
  QRNObjectARMO* Armor(uint32_t slotMask, uint16_t rating, int32_t baseCount) {
    auto* armor = Make<QRNObjectARMO>(baseCount);
    armor->SetSlotMask(slotMask);
    armor->GetArmorData().m_rating = rating;
    return armor;
  }
  QRNObjectWEAP* Weapon(int8_t type, uint16_t damage, int32_t baseCount) {
    auto* weapon = Make<QRNObjectWEAP>(baseCount);
    weapon->GetWeaponData().m_animationType = type;
    weapon->GetWeaponData().m_speed = 1.0f;
    weapon->SetAttackDamage(damage);
    return weapon;
  }
  static std::unique_ptr<ExtraDataList> Stack(float health, int32_t count) {
    auto stack = std::make_unique<ExtraDataList>();
    if (health >= 0.0f) stack->SetHealth(health);
    stack->SetCount(count);
    return stack;
  }

  QRNNPC npc;
  QRNObjectREFR reference;
  std::vector<std::unique_ptr<QRNForm>> items;
  InventoryChanges* changes = nullptr;
};

}  // namespace

TEST_F(InventoryChangesTest, ABaseWithoutAnItemListHasNoInventoryAndTheWeightStartsUnknown) {
  QRNObjectREFR plain;
  EXPECT_EQ(InventoryChanges::GetOrCreateInventoryChanges(&plain), nullptr);
  EXPECT_EQ(InventoryChanges::GetOrCreateInventoryChanges(nullptr), nullptr);
  ASSERT_NE(changes, nullptr);
  EXPECT_EQ(InventoryChanges::GetOrCreateInventoryChanges(&reference), changes);
  EXPECT_EQ(changes->GetTotalWeight(), -1.0f);
  EXPECT_EQ(changes->GetPreviousTotalWeight(), -1.0f);
  EXPECT_FALSE(changes->IsChanged());
}

// Adding 0 adds one; equal stacks merge their counts, a different one stays
// apart, and a merge past the 16-bit count keeps a stack of its own.
TEST_F(InventoryChangesTest, AddingMergesEqualStacksAndKeepsOthersApart) {
  auto* armor = Make<QRNObjectARMO>();
  changes->AddItem(armor, nullptr, 0);
  EXPECT_EQ(changes->GetItemCount(armor), 1);
  EXPECT_TRUE(changes->IsChanged());
  EXPECT_FALSE(changes->FindEntry(armor)->HasStacks());

  changes->AddItem(armor, Stack(0.5f, 2), 2);
  changes->AddItem(armor, Stack(0.5f, 3), 3);
  InventoryEntryData* entry = changes->FindEntry(armor);
  ASSERT_EQ(entry->GetStackCount(), 1u);
  EXPECT_EQ(entry->GetStack(0)->GetCount(), 5);
  changes->AddItem(armor, Stack(0.25f, 1), 1);
  EXPECT_EQ(entry->GetStackCount(), 2u);
  EXPECT_EQ(changes->GetItemCount(armor), 7);

  auto* arrows = Make<QRNAmmo>();
  changes->AddItem(arrows, Stack(0.5f, 32000), 32000);
  changes->AddItem(arrows, Stack(0.5f, 1000), 1000);
  entry = changes->FindEntry(arrows);
  ASSERT_EQ(entry->GetStackCount(), 2u);
  EXPECT_EQ(entry->GetStack(1)->GetCount(), 32000);
  EXPECT_EQ(entry->GetStack(0)->GetCount(), 1000);
  EXPECT_EQ(changes->GetTotalWeight(), -1.0f);
}

// Removing more than held leaves the delta at minus the base count; an entry
// without stacks or base items goes when its items are all removed.
TEST_F(InventoryChangesTest, RemovingTakesWhatThereIsAndDropsEmptyEntries) {
  QXPointerHandle<QRNObjectREFR> placed;
  auto* based = Make<QRNObjectARMO>(3);
  changes->RemoveItem(placed, based, 5, InventoryChanges::kRemoveDelete, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(changes->FindEntry(based), nullptr);
  EXPECT_EQ(changes->FindEntry(based)->GetCountDelta(), -3);
  EXPECT_EQ(changes->GetItemCount(based), 0);
  EXPECT_TRUE(placed.IsNull());

  auto* loose = Make<QRNObjectARMO>();
  changes->AddItem(loose, nullptr, 4);
  changes->RemoveItem(placed, loose, 4, InventoryChanges::kRemoveDelete, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(changes->FindEntry(loose), nullptr);

  // A given stack gives what it holds and keeps the rest.
  changes->AddItem(loose, Stack(0.5f, 5), 5);
  ExtraDataList* stack = changes->FindEntry(loose)->GetStack(0);
  changes->RemoveItem(placed, loose, 2, InventoryChanges::kRemoveDelete, stack, nullptr, nullptr, nullptr);
  EXPECT_EQ(stack->GetCount(), 3);
  EXPECT_EQ(changes->GetItemCount(loose), 3);
}

TEST_F(InventoryChangesTest, RemovedItemsMoveToTheTargetsInventory) {
  auto* armor = Make<QRNObjectARMO>();
  changes->AddItem(armor, Stack(0.5f, 2), 2);
  QRNNPC other;
  QRNObjectREFR target;
  target.SetBaseObject(&other);
  QXPointerHandle<QRNObjectREFR> placed;
  changes->RemoveItem(placed, armor, 2, InventoryChanges::kRemoveDelete, nullptr, &target, nullptr, nullptr);
  EXPECT_EQ(changes->FindEntry(armor), nullptr);
  InventoryChanges* moved = InventoryChanges::GetInventoryChanges(&target);
  ASSERT_NE(moved, nullptr);
  EXPECT_EQ(moved->GetItemCount(armor), 2);
  ASSERT_EQ(moved->FindEntry(armor)->GetStackCount(), 1u);
  EXPECT_EQ(moved->FindEntry(armor)->GetStack(0)->GetHealth(), 0.5f);
  target.GetExtraDataList().RemoveInventoryChanges();
}

// A worn stack comes off unless it cannot; then nothing changes.
TEST_F(InventoryChangesTest, UnequippingACannotWearStackAnswersFalse) {
  auto* ring = Make<QRNObjectARMO>(1);
  EXPECT_FALSE(changes->UnequipItem(ring));
  changes->AddWornItem(ring, 1, nullptr);
  EXPECT_TRUE(changes->FindEntry(ring)->HasWornStack());
  EXPECT_TRUE(changes->UnequipItem(ring));
  EXPECT_EQ(changes->FindEntry(ring), nullptr);

  changes->AddWornItem(ring, 1, nullptr);
  ExtraDataList* worn = changes->FindEntry(ring)->GetWornStack(false);
  worn->SetCannotWear(true);
  EXPECT_FALSE(changes->UnequipItem(ring));
  EXPECT_TRUE(worn->IsWorn(false, false));
}

// Which worn item answers for a biped object, per item type.
TEST_F(InventoryChangesTest, AWornItemIsFoundByItsBipedObject) {
  auto* helmet = Armor(1u << 1, 10, 1);
  auto* sword = Weapon(1, 5, 1);
  auto* bow = Weapon(7, 5, 1);
  auto* arrows = Make<QRNAmmo>(10);
  auto* torch = Make<QRNObjectLIGH>(1);
  for (QRNForm* item : std::vector<QRNForm*>{helmet, sword, bow, arrows, torch}) changes->AddWornItem(item, 1, nullptr);
  struct Case {
    int32_t object;
    bool armorOnly;
    bool light;
    QRNForm* expected;
  };
  const Case cases[] = {
      {1, false, false, helmet}, {2, false, false, nullptr}, {33, false, false, sword}, {32, false, false, sword},
      {38, false, false, bow},   {-1, false, false, bow},    {-1, true, false, nullptr}, {40, false, false, arrows},
      {0, false, true, torch},
  };
  for (const Case& c : cases) {
    std::unique_ptr<InventoryEntryData> found = changes->FindWornItem(c.object, c.armorOnly, c.light, false);
    EXPECT_EQ(found != nullptr ? found->GetItem() : nullptr, c.expected) << "object " << c.object;
    if (found != nullptr) {
      EXPECT_EQ(found->GetCountDelta(), 1);
    }
  }
  EXPECT_EQ(changes->FindWornItem(1, false, false, true), nullptr);
  EXPECT_EQ(GetWornMask(changes), 1u << 1);
  // A result borrows the inventory's stack.
  std::unique_ptr<InventoryEntryData> found = changes->FindWornItem(1, false, false, false);
  EXPECT_EQ(found->GetStack(0), changes->FindEntry(helmet)->GetStack(0));
  found.reset();
  EXPECT_TRUE(changes->FindEntry(helmet)->HasWornStack());
}

// Ties go to the first armour of the base list; a weapon rated 0 is never
// chosen; ammunition only in the base list answers its base count.
TEST_F(InventoryChangesTest, TheBestEquipmentFollowsTheRatings) {
  // The base list takes each new item at its front.
  Armor(1u << 2, 40, 1);
  Armor(1u << 3, 90, 1);
  Armor(1u << 2, 50, 1);
  auto* first = Armor(1u << 2, 50, 1);
  std::unique_ptr<InventoryEntryData> armor = changes->FindBestArmor(&reference, 2, false);
  ASSERT_NE(armor, nullptr);
  EXPECT_EQ(armor->GetItem(), first);
  EXPECT_EQ(changes->FindBestArmor(&reference, 4, false), nullptr);

  Weapon(1, 20, 1)->GetWeaponData().m_speed = 0.0f;
  float value = -1.0f;
  EXPECT_EQ(changes->FindBestWeapon(&npc, &value, 5, -1, false), nullptr);
  EXPECT_EQ(value, 0.0f);
  auto* mace = Weapon(4, 3, 1);
  std::unique_ptr<InventoryEntryData> weapon = changes->FindBestWeapon(&npc, &value, 5, -1, false);
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->GetItem(), mace);
  EXPECT_GT(value, 0.0f);
  EXPECT_EQ(changes->FindBestWeapon(&npc, &value, 1, -1, false), nullptr);

  auto* arrows = Make<QRNAmmo>(-12);
  std::unique_ptr<InventoryEntryData> ammo = changes->FindBestAmmo(&npc);
  ASSERT_NE(ammo, nullptr);
  EXPECT_EQ(ammo->GetItem(), arrows);
  EXPECT_EQ(ammo->GetCountDelta(), 12);
  EXPECT_FALSE(ammo->HasStacks());
}

// Resetting an NPC replaces its outfit's items and generates each leveled
// entry of its base list once.
TEST_F(InventoryChangesTest, ResettingAnNPCReplacesOutfitItemsAndGeneratesLeveledEntriesOnce) {
  auto* cuirass = Armor(1u << 2, 10, 0);
  auto* boots = Armor(1u << 7, 10, 0);
  auto* outfit = Make<VLTOutfit>();
  outfit->AddItem(cuirass);
  npc.SetLink(QRNNPC::kDefaultOutfit, outfit);
  auto* list = Make<QRNLevItem>(1);
  list->AddEntry(1, 1, boots, nullptr);

  ASSERT_TRUE(InventoryChanges::ResetInventory(&reference, false));
  EXPECT_EQ(changes->GetItemCount(cuirass), 1);
  EXPECT_EQ(changes->GetItemCount(boots), 1);
  EXPECT_TRUE(changes->HasLeveledOrigin(0));
  EXPECT_FALSE(changes->IsGenerating());
  ASSERT_TRUE(InventoryChanges::ResetInventory(&reference, false));
  EXPECT_EQ(changes->GetItemCount(cuirass), 1);
  EXPECT_EQ(changes->GetItemCount(boots), 1);
  ASSERT_EQ(changes->FindEntry(cuirass)->GetStackCount(), 1u);
  EXPECT_NE(changes->FindEntry(cuirass)->GetStack(0)->GetOutfitItemExtra(), nullptr);

  reference.RemoveOutfitItems(nullptr);
  EXPECT_EQ(changes->FindEntry(cuirass), nullptr);
  EXPECT_EQ(changes->GetItemCount(boots), 1);
  npc.SetLink(QRNNPC::kDefaultOutfit, nullptr);
}

// The branches of removing without a stack given and with a worn one given:
// a worn stack asked for whole comes off first (and a stack that held only its
// worn mark is not used after it), a stack that cannot come off gives nothing,
// the player keeps what is worn while other items suffice, loose items shave a
// worn (else a levelled) stack of several, and a drop that placed a reference
// already puts the next stack's items on that reference.
TEST_F(InventoryChangesTest, RemovingTakesEachBranchOfWornLevelledAndDroppedStacks) {
  HandlerTestScope handler;
  // Dropped items are placed in the owner's cell.
  reference.SetParentCell(handler->NewInteriorCell("InventoryHall"));
  QRNObjectREFR* const savedPlayer = QRNBuiltInForms::GetPlayerRef();
  struct Case {
    const char* name;
    int32_t baseCount;
    // Fills the inventory; answers the stack to give, or null.
    std::function<ExtraDataList*(InventoryChanges&, QRNForm*)> fill;
    int32_t remove;
    uint32_t mode;
    bool player;
    int32_t left;          // items left
    int32_t wornLeft;      // items on the worn stack left, 0 for none
    int32_t leveledLeft;   // items on the levelled stack left, 0 for none
    uint32_t dropped;      // references placed in the world (one placed holds them all)
    int32_t droppedCount;  // items on the last one placed
  };
  const auto worn = [](InventoryChanges& c, QRNForm* item) {
    c.AddWornItem(item, 1, nullptr);
    return c.FindEntry(item)->GetWornStack(false);
  };
  // A loose item, a stack in another condition and, first, a worn stack.
  const auto wornBeforeKept = [&](InventoryChanges& c, QRNForm* item) -> ExtraDataList* {
    c.AddItem(item, Stack(0.5f, 1), 1);
    worn(c, item);
    return nullptr;
  };
  const Case cases[] = {
      {"a worn stack with its condition comes off and goes", 1,
       [&](InventoryChanges& c, QRNForm* item) {
         ExtraDataList* stack = worn(c, item);
         stack->SetHealth(0.5f);
         return stack;
       },
       1, InventoryChanges::kRemoveDelete, false, 0, 0, 0, 0, 0},
      {"a stack of only its worn mark is gone after coming off", 1, worn, 1, InventoryChanges::kRemoveDelete, false, 0,
       0, 0, 0, 0},
      {"a stack that cannot come off gives nothing", 1,
       [&](InventoryChanges& c, QRNForm* item) {
         ExtraDataList* stack = worn(c, item);
         stack->SetCannotWear(true);
         return stack;
       },
       1, InventoryChanges::kRemoveDelete, false, 1, 1, 0, 0, 0},
      {"the player keeps the worn stack while others suffice", 2, wornBeforeKept, 2, InventoryChanges::kRemoveDelete,
       true, 1, 1, 0, 0, 0},
      {"anyone else gives the worn stack first", 2, wornBeforeKept, 2, InventoryChanges::kRemoveDelete, false, 1, 0, 0,
       0, 0},
      {"loose items shave a worn stack of several", 0,
       [&](InventoryChanges& c, QRNForm* item) {
         c.AddItem(item, nullptr, 4);
         c.AddWornItem(item, 3, nullptr);
         return nullptr;
       },
       1, InventoryChanges::kRemoveDelete, false, 3, 2, 0, 0, 0},
      {"loose items shave a levelled stack of several without a worn one", 0,
       [&](InventoryChanges& c, QRNForm* item) {
         c.AddItem(item, nullptr, 4);
         auto stack = Stack(-1.0f, 3);
         stack->SetLeveledItem(0);
         c.FindEntry(item)->PushFrontStack(std::move(stack));
         return nullptr;
       },
       1, InventoryChanges::kRemoveDelete, false, 3, 0, 2, 0, 0},
      {"a drop puts the next stack's items on the reference it placed", 0,
       [&](InventoryChanges& c, QRNForm* item) {
         c.AddItem(item, nullptr, 2);
         c.AddItem(item, Stack(0.5f, 2), 2);
         return nullptr;
       },
       4, InventoryChanges::kRemoveDrop, false, 0, 0, 0, 1, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QRNObjectARMO* item = Armor(0x1, 10, c.baseCount);
    QRNBuiltInForms::SetPlayerRef(c.player ? &reference : nullptr);
    ExtraDataList* given = c.fill(*changes, item);
    QXPointerHandle<QRNObjectREFR> placed;
    changes->RemoveItem(placed, item, c.remove, c.mode, given, nullptr, nullptr, nullptr);
    EXPECT_EQ(changes->GetItemCount(item), c.left);
    const InventoryEntryData* entry = changes->FindEntry(item);
    const ExtraDataList* wornStack = entry != nullptr ? entry->GetWornStack(false) : nullptr;
    EXPECT_EQ(wornStack != nullptr ? wornStack->GetCount() : 0, c.wornLeft);
    int32_t leveled = 0;
    for (uint32_t i = 0; entry != nullptr && i < entry->GetStackCount(); ++i) {
      if (entry->GetStack(i)->IsLeveledItem()) leveled = entry->GetStack(i)->GetCount();
    }
    EXPECT_EQ(leveled, c.leveledLeft);
    EXPECT_EQ(placed.IsNull(), c.dropped == 0);
    QXHandleRefPointer<QRNObjectREFR> dropped;
    if (c.dropped != 0 && QXPointerHandleManagerInterface<QRNObjectREFR>::LookupSmartPointer(placed, dropped)) {
      EXPECT_EQ(dropped->GetExtraDataList().GetCount(), c.droppedCount);
    } else {
      EXPECT_EQ(c.dropped, 0u);
    }
  }
  QRNBuiltInForms::SetPlayerRef(savedPlayer);
  reference.SetParentCell(nullptr);
}

// The reference's own inventory operations: wearing an outfit's items, the
// worn test, and changing an item's count up and down.
TEST_F(InventoryChangesTest, AReferenceWearsAnOutfitsItemsAndSaysWhatItWears) {
  auto* cuirass = Armor(1u << 2, 10, 0);
  auto* helmet = Armor(1u << 1, 10, 0);
  auto* boots = Armor(1u << 7, 10, 0);
  auto* outfit = Make<VLTOutfit>();
  outfit->SetFormID(0x7A01, false);
  auto* other = Make<VLTOutfit>();
  other->SetFormID(0x7A02, false);
  auto marked = [](QRNForm* by, int32_t count) {
    auto stack = Stack(-1.0f, count);
    stack->SetOutfitItem(by);
    return stack;
  };
  changes->AddItem(cuirass, marked(outfit, 1), 1);
  changes->AddItem(helmet, marked(other, 1), 1);
  changes->AddItem(boots, nullptr, 1);
  EXPECT_FALSE(reference.IsWearing(cuirass));

  reference.WearOutfitItems(outfit);
  EXPECT_TRUE(reference.IsWearing(cuirass));
  EXPECT_FALSE(reference.IsWearing(helmet));
  EXPECT_FALSE(reference.IsWearing(boots));
  EXPECT_FALSE(reference.IsWearing(nullptr));
  reference.WearOutfitItems(nullptr);
  EXPECT_FALSE(reference.IsWearing(helmet));

  // A base without an item list wears nothing.
  QRNObjectREFR plain;
  EXPECT_FALSE(plain.IsWearing(cuirass));
}

TEST_F(InventoryChangesTest, ChangingTheInventoryAddsOrDeletesTheCountGiven) {
  auto* helmet = Armor(1u << 1, 10, 0);
  auto* ring = Armor(1u << 6, 1, 0);
  EXPECT_TRUE(reference.ChangeInventoryOfContainer(helmet, 3, nullptr));
  EXPECT_EQ(changes->GetItemCount(helmet), 3);
  auto worn = Stack(0.5f, 1);
  EXPECT_TRUE(reference.ChangeInventory(changes, ring, 2, worn.get()));
  ASSERT_NE(changes->FindEntry(ring), nullptr);
  ASSERT_EQ(changes->FindEntry(ring)->GetStackCount(), 1u);
  ExtraDataList* copied = changes->FindEntry(ring)->GetStack(0);
  EXPECT_NE(copied, worn.get());  // the inventory keeps a copy of its own
  EXPECT_FLOAT_EQ(copied->GetHealth(), 0.5f);
  EXPECT_EQ(changes->GetItemCount(ring), 2);

  EXPECT_TRUE(reference.ChangeInventoryOfContainer(helmet, -2, nullptr));
  EXPECT_EQ(changes->GetItemCount(helmet), 1);
  // A stack the item does not hold takes from the item's own.
  EXPECT_TRUE(reference.ChangeInventory(changes, ring, -1, worn.get()));
  EXPECT_EQ(changes->GetItemCount(ring), 1);
  EXPECT_TRUE(reference.ChangeInventory(changes, ring, -5, copied));
  EXPECT_EQ(changes->FindEntry(ring), nullptr);

  EXPECT_FALSE(reference.ChangeInventory(changes, helmet, 0, nullptr));
  EXPECT_FALSE(reference.ChangeInventory(nullptr, helmet, 1, nullptr));
  EXPECT_FALSE(reference.ChangeInventory(changes, nullptr, 1, nullptr));
  EXPECT_EQ(changes->GetItemCount(helmet), 1);
  QRNObjectREFR plain;
  EXPECT_FALSE(plain.ChangeInventoryOfContainer(helmet, 1, nullptr));
}
