// The render window's duplicate command: the selected references are copied
// into their cells, the copies point at each other where their sources did,
// the copies become the selection, and the editor's script machine binds the
// sources' scripts to the copies with their properties following the copies.

#include <gtest/gtest.h>

#include <vector>

#include "Mondrel/BoundScriptsTestSupport.h"
#include "Mondrel/Script/MondrelVM.h"
#include "Mondrel/misc/RenderWindow/ReferenceDuplication.h"
#include "Mondrel/misc/RenderWindow/RenderWindowCommands.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/ExtraData/TeleportData.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/QRNForms/FormOperationsTestSupport.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"

namespace {

// GetHandle writes into its argument instead of returning a value, so this wrapper lets a handle
// be built inside an expression. The selection is asked by handle, not by pointer.
QXPointerHandle<QRNObjectREFR> HandleOf(QRNObjectREFR* reference) {
  QXPointerHandle<QRNObjectREFR> handle;
  reference->GetHandle(handle);
  return handle;
}

}  // namespace

// Two doors share one base object, link to each other, and only the first carries a script. That
// makes three things separable afterwards: links between copies, properties that name a copied
// reference, and a copy whose source had no script.
TEST(RenderWindowDuplicate, DuplicatingALinkedDoorPairCopiesItLinkedAndTheScriptsFollowTheCopies) {
  AskCapture capture;
  DataFolderScope data;
  QRNDataHandler* handler = QRNDataHandler::GetSingleton();
  handler->CreateDefaultObjects();
  MondrelVM::Create();
  MondrelVM* vm = MondrelVM::GetSingleton();
  QRNObjectCELL* cell = handler->NewInteriorCell("DuplicateHall");
  auto* gate = new QRNBoundObject(kFormTypeDOOR);
  gate->SetFormID(0x7100, false);
  handler->AddForm(gate);
  QRNObjectREFR* doors[2];
  // Door 0 gets ID 0x7101 at x = 0 and door 1 gets 0x7102 at x = 600. The differing x later tells
  // which source a copy came from.
  for (uint32_t i = 0; i < 2; ++i) {
    doors[i] = new QRNObjectREFR();
    doors[i]->SetFormID(0x7101 + i, false);
    doors[i]->SetBaseObject(gate);
    doors[i]->SetPosition({float(i) * 600.0f, 0.0f, 0.0f});
    cell->AddReference(doors[i]);
  }
  doors[0]->GetOrCreateTeleportData()->SetLinkedDoor(doors[1]);
  doors[1]->GetOrCreateTeleportData()->SetLinkedDoor(doors[0]);
  // The first door's script names its partner.
  bound_scripts::Bind(doors[0]->GetFormID(),
                      bound_scripts::Script("DoorPairScript", {{"Partner", bound_scripts::Object(doors[1]->GetFormID())},
                                                               {"Delay", bound_scripts::Float(2.5f)}}));

  VLTRenderWindow window;
  // Door 0 goes in before door 1, and the checks below expect the copies in that same order.
  window.GetSelection().AddReference(HandleOf(doors[0]), false);
  window.GetSelection().AddReference(HandleOf(doors[1]), false);
  // The command receives only its number, not the window. The checks on this local window's
  // selection therefore also show that the command found it by itself.
  RunRenderWindowCommand(nullptr, 40185);

  // The cell holds the two copies after the doors (and the copies' teleport markers).
  std::vector<QRNObjectREFR*> gates;
  // Teleport markers are references of the cell too, so filtering by base object keeps only doors.
  // The list then reads door 0, door 1, copy 0, copy 1.
  for (uint32_t i = 0; i < cell->GetReferenceCount(); ++i) {
    if (cell->GetReferenceAt(i)->GetBaseObject() == gate) gates.push_back(cell->GetReferenceAt(i));
  }
  // Fatal on a mismatch, because gates[2] and gates[3] are indexed just below.
  ASSERT_EQ(gates.size(), 4u);
  ASSERT_EQ(window.GetSelection().GetCount(), 2u);
  QRNObjectREFR* copies[2] = {gates[2], gates[3]};
  EXPECT_TRUE(window.GetSelection().Contains(HandleOf(copies[0])));
  EXPECT_TRUE(window.GetSelection().Contains(HandleOf(copies[1])));
  // The copies replace the old selection instead of extending it, which fits the count of 2 above.
  EXPECT_FALSE(window.GetSelection().Contains(HandleOf(doors[0])));
  EXPECT_EQ(copies[0]->GetBaseObject(), gate);
  EXPECT_FLOAT_EQ(copies[1]->GetPosition().x, 600.0f);
  // Each copy leads to the other copy and not to a source door, while door 0 still leads to door
  // 1.
  EXPECT_EQ(copies[0]->GetDestinationDoor(), copies[1]);
  EXPECT_EQ(copies[1]->GetDestinationDoor(), copies[0]);
  EXPECT_EQ(doors[0]->GetDestinationDoor(), doors[1]);

  const bound_scripts::ScriptList bound = bound_scripts::Bound(copies[0]->GetFormID());
  ASSERT_EQ(bound.GetSize(), 1u);
  EXPECT_STREQ(bound[0]->GetScriptName().c_str(), "DoorPairScript");
  ASSERT_EQ(bound[0]->GetPropertyCount(), 2u);
  // The source's Partner named door 1; in the copy it names copy 1, since door 1 was duplicated in
  // the same command. Delay holds no reference and keeps its 2.5.
  EXPECT_EQ(bound[0]->GetProperty(0)->m_value, bound_scripts::Object(copies[1]->GetFormID()));
  EXPECT_EQ(bound[0]->GetProperty(1)->m_value, bound_scripts::Float(2.5f));
  // The source keeps its own binding.
  EXPECT_EQ(bound_scripts::Bound(doors[0]->GetFormID())[0]->GetProperty(0)->m_value,
            bound_scripts::Object(doors[1]->GetFormID()));
  // Door 1 had no script bound, so its copy must not pick one up from its partner.
  EXPECT_TRUE(bound_scripts::Names(copies[1]->GetFormID()).empty());

  // With nothing selected the command copies nothing.
  window.GetSelection().Clear(false);
  // Taken after the first duplication, so it already includes the copies and their markers. An
  // unchanged value shows that the empty selection added no reference of any kind.
  const uint32_t count = cell->GetReferenceCount();
  EXPECT_EQ(DuplicateRenderWindowSelection(window), 0u);
  EXPECT_EQ(cell->GetReferenceCount(), count);
  // The script machine is a singleton that lives on after this test, so the bindings of all four
  // doors are released here by hand.
  for (QRNObjectREFR* reference : {doors[0], doors[1], copies[0], copies[1]}) {
    vm->ReleaseFormScripts(reference);
    reference->SetPersistent(false);
  }
}

// The copy is exercised once through the hook that the forms library calls and once directly on
// the machine, where source and target are the same form.
TEST(MondrelVM, CopyingAFormsScriptsReplacesTheTargetsAndLeavesTheSameFormAlone) {
  MondrelVM::Create();
  MondrelVM* vm = MondrelVM::GetSingleton();
  QRNBoundObject source(kFormTypeACTI);
  QRNBoundObject target(kFormTypeACTI);
  source.SetFormID(0x7201, false);
  target.SetFormID(0x7202, false);
  bound_scripts::Bind(source.GetFormID(), bound_scripts::Script("LeverScript"));
  // Fragments read for the source; an activator has no fragment kind, so its copy gets none.
  vm->GetFragmentScriptMap().SetPackageFragments(source.GetFormID(), "LeverFragment", nullptr, nullptr, nullptr);
  bound_scripts::Bind(target.GetFormID(), bound_scripts::Script("OldScript"));
  // Fatal when unset, because the next line calls through this pointer.
  ASSERT_NE(QRNFormEditorHooks::Get().m_copyFormScripts, nullptr);
  QRNFormEditorHooks::Get().m_copyFormScripts(&source, &target);
  // Comparing with the whole one-element list shows that OldScript was replaced, not merely joined
  // by LeverScript.
  EXPECT_EQ(bound_scripts::Names(target.GetFormID()), std::vector<std::string>{"LeverScript"});
  EXPECT_EQ(vm->GetFragmentScript(source.GetFormID()), "LeverFragment");
  EXPECT_EQ(vm->GetFragmentScript(target.GetFormID()), "");
  // A copy that emptied its target before reading the source would lose LeverScript here; the
  // count of 1 rules that out.
  vm->CopyFormScripts(&source, &source);
  EXPECT_EQ(bound_scripts::Names(source.GetFormID()).size(), 1u);
  // Both forms are locals while their scripts are looked up by form ID, so the entries are
  // released before the forms go out of scope. The release drops the source's fragment script as
  // well as its bindings.
  vm->ReleaseFormScripts(&source);
  vm->ReleaseFormScripts(&target);
  EXPECT_TRUE(bound_scripts::Names(target.GetFormID()).empty());
  EXPECT_EQ(vm->GetFragmentScript(source.GetFormID()), "");
  vm->GetFragmentScriptMap().Clear();
}
