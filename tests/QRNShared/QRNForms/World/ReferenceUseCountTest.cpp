// A base object's count of the references that use it follows every way a
// reference comes, goes, changes its base or is deleted, and every way a cell
// or worldspace joins or leaves the data: after each step it equals the full
// count over the loaded cells. A reference counts once, also when it stands
// in two cells; a dialog's working copy does not count.

#include <gtest/gtest.h>

#include <functional>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

// A handler with a worldspace, two interior cells and two statics to place.
struct UseCountWorld {
  // The first member, so the handler exists before the worldspace is created and goes after all
  // the other members.
  HandlerTestScope handler;
  QRNWorldSpace* world = new QRNWorldSpace();
  QRNBoundObject* barrel = nullptr;
  QRNBoundObject* crate = nullptr;
  QRNObjectCELL* hall = nullptr;
  QRNObjectCELL* cellar = nullptr;
  uint32_t nextID = 0x6000;
  bool worldLeftTheData = false;  // the worldspace, out of the handler's lists, is the test's to delete

  UseCountWorld() {
    QRN::Create();
    world->SetFormID(nextID++, false);
    world->SetEditorID("Tamrel");
    handler->AddForm(world);
    barrel = Base("Barrel");
    crate = Base("Crate");
    hall = handler->NewInteriorCell("Hall");
    cellar = handler->NewInteriorCell("Cellar");
  }
  ~UseCountWorld() {
    // The worldspace is deleted here only when a case left it outside the lists. In the other
    // cases it is still the handler's, and a delete here would leave a freed form in its lists.
    if (worldLeftTheData) delete world;
    handler->ClearData();
    QRN::Destroy();
  }

  QRNBoundObject* Base(const char* editorID) {
    auto* base = new QRNBoundObject(kFormTypeSTAT);
    base->SetFormID(nextID++, false);
    base->SetEditorID(editorID);
    handler->AddForm(base);
    return base;
  }
  // Makes a reference that stands in no cell yet. Its base is set first, so it is the joining of a
  // cell that brings it into the count.
  QRNObjectREFR* Make(QRNForm* base, QRNPoint3 position = {}) {
    auto* reference = new QRNObjectREFR();
    reference->SetFormID(nextID++, false);
    reference->SetBaseObject(base);
    reference->SetPosition(position);
    return reference;
  }
  QRNObjectREFR* Place(QRNForm* base, QRNObjectCELL* cell) {
    QRNObjectREFR* reference = Make(base);
    cell->AddReference(reference);
    return reference;
  }
  // The cell is found from the position, so Make has to set that before the reference is handed
  // over. The check is an EXPECT because gtest's ASSERT macros cannot be used in a function that
  // returns a value.
  QRNObjectREFR* PlaceOutside(QRNForm* base, float x) {
    QRNObjectREFR* reference = Make(base, {x, 100.0f, 0.0f});
    EXPECT_TRUE(handler->AddReferenceAtPosition(reference, world));
    return reference;
  }
  // Uses the same Y as PlaceOutside, so an equal x finds the cell such a reference was placed in.
  QRNObjectCELL* ExteriorAt(float x) { return handler->GetOrCreateCellAt(x, 100.0f, 0.0f, nullptr, world); }

  // The kept count of each base against the walk over every loaded cell.
  void ExpectCountsMatch(const char* step) {
    SCOPED_TRACE(step);
    // Both bases are compared at each step, so a change of base is checked on the side that loses
    // the reference and on the side that gains it.
    for (QRNBoundObject* base : {barrel, crate}) {
      EXPECT_EQ(base->GetReferenceUseCount(), handler->CountReferencesOfBase(base)) << base->GetFormEditorID();
      EXPECT_EQ(base->GetPlacedReferenceCount(), base->GetReferenceUseCount()) << base->GetFormEditorID();
    }
  }
};

}  // namespace

TEST(ReferenceUseCount, EveryPathKeepsTheCountOfTheFullWalk) {
  struct Case {
    const char* path;
    uint32_t barrels;  // the barrel's count at the end
    std::function<void(UseCountWorld&)> steps;
  };
  const Case cases[] = {
      {"placed in interiors", 3,
       [](UseCountWorld& w) {
         // Two in one cell and one in another make 3; the crate must not add to the barrel's
         // count.
         w.Place(w.barrel, w.hall);
         w.Place(w.barrel, w.hall);
         w.Place(w.barrel, w.cellar);
         w.Place(w.crate, w.cellar);
       }},
      {"taken out of its cell", 1,
       [](UseCountWorld& w) {
         QRNObjectREFR* gone = w.Place(w.barrel, w.hall);
         w.Place(w.barrel, w.hall);
         EXPECT_TRUE(w.hall->RemoveReference(gone));
         w.ExpectCountsMatch("removed");
         // Out of its cell, the reference belongs to the test, which has to release it.
         QRNObjectREFR::Release(gone);
       }},
      {"moved to another cell", 1,
       [](UseCountWorld& w) {
         QRNObjectREFR* moved = w.Place(w.barrel, w.hall);
         // Added without being removed first: the new cell takes it over from the hall, so the
         // count stays 1 and does not become 2.
         w.cellar->AddReference(moved);
         EXPECT_EQ(moved->GetParentCell(), w.cellar);
       }},
      {"given another base", 1,
       [](UseCountWorld& w) {
         QRNObjectREFR* changed = w.Place(w.barrel, w.hall);
         w.Place(w.barrel, w.hall);
         changed->SetBaseObject(w.crate);
         w.ExpectCountsMatch("crate");
         // From crate to no base: the crate falls back to 0 and the barrel keeps the one reference
         // left to it.
         changed->SetBaseObject(nullptr);
       }},
      {"deleted and restored", 2,
       [](UseCountWorld& w) {
         QRNObjectREFR* deleted = w.Place(w.barrel, w.hall);
         w.Place(w.barrel, w.cellar);
         // The reference stays in its cell while deleted, yet the count goes from 2 to 1, and back
         // to 2 once it is restored.
         deleted->SetDeleted(true);
         w.ExpectCountsMatch("deleted");
         EXPECT_EQ(w.barrel->GetReferenceUseCount(), 1u);
         deleted->SetDeleted(false);
       }},
      {"a deleted reference placed and given another base", 0,
       [](UseCountWorld& w) {
         QRNObjectREFR* deleted = w.Make(w.barrel);
         // Deleted before it is placed, so neither joining the cell nor the two changes of base
         // may count it. Taking a base away must not subtract what was never added.
         deleted->SetDeleted(true);
         w.hall->AddReference(deleted);
         w.ExpectCountsMatch("placed");
         deleted->SetBaseObject(w.crate);
         w.ExpectCountsMatch("crate");
         deleted->SetBaseObject(w.barrel);
       }},
      {"placed in exterior cells", 2,
       [](UseCountWorld& w) {
         w.PlaceOutside(w.barrel, 100.0f);
         w.PlaceOutside(w.barrel, 5000.0f);
       }},
      {"a persistent exterior reference in two cells", 1,
       [](UseCountWorld& w) {
         QRNObjectREFR* kept = w.PlaceOutside(w.barrel, 100.0f);
         kept->SetPersistent(true);
         // Two cell entries but one use. Turning persistence off again drops an entry, and that
         // must not take the count to 0.
         EXPECT_EQ(kept->GetCountedCellEntries(), 2u);
         w.ExpectCountsMatch("persistent");
         EXPECT_EQ(w.barrel->GetReferenceUseCount(), 1u);
         kept->SetPersistent(false);
       }},
      {"an interior leaves the data and joins again", 2,
       [](UseCountWorld& w) {
         w.Place(w.barrel, w.hall);
         w.Place(w.barrel, w.cellar);
         // The hall keeps its reference while it is out of the data. Only the count changes, from
         // 2 to 1, and adding the same cell again brings it back to 2.
         w.handler->RemoveFormFromLists(w.hall);
         w.ExpectCountsMatch("left");
         EXPECT_EQ(w.barrel->GetReferenceUseCount(), 1u);
         w.handler->AddForm(w.hall);
       }},
      {"an exterior cell leaves its worldspace and joins again", 2,
       [](UseCountWorld& w) {
         w.PlaceOutside(w.barrel, 100.0f);
         w.PlaceOutside(w.barrel, 5000.0f);
         QRNObjectCELL* cell = w.ExteriorAt(100.0f);
         w.world->RemoveCell(cell);
         w.ExpectCountsMatch("left");
         EXPECT_EQ(w.barrel->GetReferenceUseCount(), 1u);
         EXPECT_TRUE(w.world->AddCell(cell));
       }},
      {"the worldspace leaves the data and joins again", 1,
       [](UseCountWorld& w) {
         w.PlaceOutside(w.barrel, 100.0f);
         // One of the two outside references is persistent, so the worldspace has to take the
         // extra entry with it as well: the barrel goes 3, 1, 3 and 1 again.
         w.PlaceOutside(w.barrel, 5000.0f)->SetPersistent(true);
         w.Place(w.barrel, w.hall);
         w.handler->RemoveFormFromLists(w.world);
         w.ExpectCountsMatch("left");
         EXPECT_EQ(w.barrel->GetReferenceUseCount(), 1u);
         w.handler->AddForm(w.world);
         w.ExpectCountsMatch("back");
         EXPECT_EQ(w.barrel->GetReferenceUseCount(), 3u);
         w.handler->RemoveFormFromLists(w.world);
         // Set after the last removal, since the worldspace now stays out of the lists and the
         // destructor must delete it.
         w.worldLeftTheData = true;
       }},
      {"a cell destroyed with its references", 1,
       [](UseCountWorld& w) {
         QRNObjectCELL* attic = w.handler->NewInteriorCell("Attic");
         w.Place(w.barrel, attic);
         w.Place(w.crate, attic);
         w.Place(w.barrel, w.hall);
         w.ExpectCountsMatch("placed");
         // Taken out of the lists before the delete, so the handler keeps no pointer to a freed
         // cell.
         w.handler->RemoveFormFromLists(attic);
         delete attic;
       }},
      {"a reference destroyed in its cell", 1,
       [](UseCountWorld& w) {
         w.Place(w.barrel, w.hall);
         // Released while still standing in its cell: destruction itself has to undo the count,
         // here for an interior and below for an exterior.
         QRNObjectREFR::Release(w.Place(w.barrel, w.hall));
         QRNObjectREFR::Release(w.PlaceOutside(w.barrel, 100.0f));
       }},
      {"committed from a working copy with another base", 0,
       [](UseCountWorld& w) {
         QRNObjectREFR* edited = w.Place(w.barrel, w.hall);
         auto* copy = new QRNObjectREFR();
         // Made temporary before the copy, so that taking over the edited reference's data never
         // counts it as a second barrel.
         copy->MakeTemporary();
         copy->CopyForm(edited);
         w.ExpectCountsMatch("copied");
         EXPECT_EQ(w.barrel->GetReferenceUseCount(), 1u);
         copy->SetBaseObject(w.crate);
         w.ExpectCountsMatch("copy changed");
         // The commit changes the base of the counted reference: the barrel goes from 1 to 0 and
         // the crate from 0 to 1.
         edited->CopyForm(copy);
         EXPECT_EQ(edited->GetBaseObject(), w.crate);
         w.ExpectCountsMatch("committed");
         EXPECT_EQ(w.crate->GetReferenceUseCount(), 1u);
         // The dialog's copy stands in the cell until the dialog goes, uncounted.
         if (QRNObjectCELL* holder = copy->GetParentCell()) holder->RemoveReference(copy);
         // The copy was never counted, so its release must leave the crate at 1.
         QRNObjectREFR::Release(copy);
         EXPECT_EQ(w.crate->GetReferenceUseCount(), 1u);
       }},
      {"a base freed while placed", 1,
       [](UseCountWorld& w) {
         // ExpectCountsMatch looks only at the barrel and the crate, so the lamp's count is
         // checked directly.
         QRNBoundObject* lamp = w.Base("Lamp");
         QRNObjectREFR* lit = w.Place(lamp, w.hall);
         w.Place(w.barrel, w.hall);
         EXPECT_EQ(lamp->GetReferenceUseCount(), 1u);
         w.handler->RemoveFormFromLists(lamp);
         delete lamp;
         // Freeing the base clears the pointer in the reference that used it. The removal below
         // then runs with no base to count down.
         EXPECT_EQ(lit->GetBaseObject(), nullptr);
         w.hall->RemoveReference(lit);
         QRNObjectREFR::Release(lit);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // A new world for each case, destroyed at the end of the pass, so no count carries over and
    // each QRN::Create meets its Destroy.
    UseCountWorld w;
    c.steps(w);
    w.ExpectCountsMatch("end");
    EXPECT_EQ(w.barrel->GetReferenceUseCount(), c.barrels);
  }
}
