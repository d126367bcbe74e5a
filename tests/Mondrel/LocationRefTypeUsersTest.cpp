// The users list of a location reference type: a modal form list titled
// with the type, listing the references of interior and exterior cells that
// carry it, empty for a type nobody uses.

#include "Mondrel/QRNForms/LocationRefTypeUsers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/misc/DialogFramework/ListViewDialog.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/QRNForms/World/VLTLocationRefType.h"

namespace {

// Places a few references in an interior and an exterior cell, opens the modal users list on a
// type and compares its title and items with what was placed. ShowAndRead sets up a callback
// before it opens the list; while the dialog runs, the callback copies the title and item pointers
// into this struct, which is still there once the dialog is gone.
struct Listed {
  std::string m_title;
  std::vector<void*> m_items;
};

// The list shown by ShowLocationRefTypeUsers, read while it runs, then closed.
Listed ShowAndRead(const VLTLocationRefType* type) {
  Listed listed;
  // The script must exist before ShowLocationRefTypeUsers is called: that call returns after the
  // dialog has ended, too late to read its controls.
  ModalDialogScript script({[&listed](HWND dialog) {
    char title[300] = "";
    GetWindowTextA(dialog, title, sizeof(title));
    listed.m_title = title;
    // Dialog 0 is asked for just when one is open; otherwise the items stay empty.
    VLTListViewDialog* shown = GetOpenListViewDialogCount() > 0 ? GetOpenListViewDialog(0) : nullptr;
    if (shown != nullptr) {
      for (uint32_t i = 0; i < shown->GetItemCount(); ++i) listed.m_items.push_back(shown->GetItem(i));
    }
    EndDialog(dialog, IDOK);
  }});
  ShowLocationRefTypeUsers(type, nullptr);
  return listed;
}

TEST(LocationRefTypeUsers, TheListHoldsEveryReferenceThatCarriesTheType) {
  HandlerTestScope handler;
  auto* boss = static_cast<VLTLocationRefType*>(handler->CreateFormByType(kFormTypeLCRT));
  boss->SetEditorID("BossType");
  boss->SetFormID(0x900, true);
  handler->AddForm(boss);
  auto* unused = static_cast<VLTLocationRefType*>(handler->CreateFormByType(kFormTypeLCRT));
  unused->SetEditorID("Unused");
  unused->SetFormID(0x901, true);
  handler->AddForm(unused);
  auto* rock = new QRNObjectSTAT();
  rock->SetEditorID("Rock");
  handler->AddForm(rock);
  QRNObjectCELL* inn = handler->NewInteriorCell("Inn");
  auto* world = new QRNWorldSpace();
  world->SetEditorID("Tamr");
  handler->AddForm(world);
  QRNObjectCELL* exterior = handler->GetCellFromCellCoord(0, 0, world, true);
  // The reference joins its cell first and gets the type through its extra data afterwards. A null
  // type makes a reference that must not be listed.
  auto place = [&](QRNObjectCELL* cell, QRNForm* type) {
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(rock);
    cell->AddReference(reference);
    reference->GetExtraDataList().SetLocationRefType(type);
    return reference;
  };
  QRNObjectREFR* first = place(inn, boss);
  place(inn, nullptr);
  QRNObjectREFR* outside = place(exterior, boss);

  const Listed listed = ShowAndRead(boss);
  EXPECT_EQ(listed.m_title, "Base objects using 'BossType' (00000900)");
  // The items are void pointers, so each expected reference is cast to QRNForm* first; the address
  // of a base class part can differ from that of the whole object. The interior reference comes
  // before the exterior one.
  EXPECT_EQ(listed.m_items, (std::vector<void*>{static_cast<QRNForm*>(first), static_cast<QRNForm*>(outside)}));

  const Listed none = ShowAndRead(unused);
  EXPECT_EQ(none.m_title, "Base objects using 'Unused' (00000901)");
  EXPECT_TRUE(none.m_items.empty());
  handler->ClearData();
}

}  // namespace
