// The data handler's registry: form IDs, filing by type, files and load order.

#include "QRNShared/FileIO/QRNDataHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"

namespace {

// A form of the type with a fixed ID (not filed).
QRNForm* MakeForm(uint8_t type, uint32_t formID) {
  auto* form = new QRNPlaceholderForm(type);
  // Construction inside a handler scope draws an ID from the handler's counter, so the counter has
  // already moved when the fixed ID replaces the drawn one. A test that checks the counter has to
  // set it again afterwards.
  form->SetFormID(formID, false);
  return form;
}

}  // namespace

TEST(QRNDataHandler, NextIDWrapsInsideItsTopByteWithoutActiveFile) {
  ReportCapture capture;
  HandlerTestScope handler(0x013FFFFE);
  EXPECT_EQ(handler->GetNextID(), 0x013FFFFEu);
  // Counting on would give 0x013FFFFF, but the low part restarts at 0x800 instead. The top byte
  // 0x01 stays, so the wrap does not spill into the IDs of another load index.
  EXPECT_EQ(handler->GetNextID(), 0x01000800u);
  EXPECT_EQ(handler->GetNextID(), 0x01000801u);
}

TEST(QRNDataHandler, NextIDSkipsIDsThatLoadedFormsUse) {
  ReportCapture capture;
  HandlerTestScope handler(0x800);
  QRNForm* first = MakeForm(kFormTypeMISC, 0x900000);  // moved out of the way first
  QRNForm* second = MakeForm(kFormTypeMISC, 0x900001);
  first->SetFormID(0x800, false);
  second->SetFormID(0x801, false);
  // The constructors above have moved the counter. Putting it back on 0x800 makes the next call
  // meet two used IDs in a row, 0x800 and 0x801, before it finds 0x802 free.
  handler->SetNextID(0x800);
  EXPECT_EQ(handler->GetNextID(), 0x802u);
  delete first;
  delete second;
}

TEST(QRNDataHandler, DeletingTheNewestFormGivesItsIDBackOnlyForTheCurrentLoadIndex) {
  ReportCapture capture;
  HandlerTestScope handler(0x800);
  QRNForm* form = new QRNPlaceholderForm(kFormTypeMISC);  // takes 0x800 from the handler
  const uint32_t formID = form->GetFormID();
  ASSERT_EQ(formID, 0x800u);
  delete form;
  EXPECT_EQ(handler->GetNextID(), formID);

  // An ID of another top byte than the loaded-file count is not taken back.
  handler->SetNextID(0x02000900);
  // No file is loaded in this test, so the count is 0: it matched the form above, whose top byte
  // was 0x00, but not the 0x02 here. A counter of 0x02000850 would show that the ID had been taken
  // back.
  handler->ReleaseFormID(0x02000850);
  EXPECT_EQ(handler->GetNextFormIDCounter(), 0x02000900u);
  // The top byte 0x00 equals the count of 0, so the load index rule does not reject this ID; the
  // lower limit of 0x800 has to.
  handler->ReleaseFormID(0x000007FF);  // a built-in ID is never given out
  EXPECT_EQ(handler->GetNextFormIDCounter(), 0x02000900u);
}

TEST(QRNDataHandler, AddFormFilesWorldspacesFirstAndOtherTypesInOrder) {
  ReportCapture capture;
  HandlerTestScope handler;
  QRNForm* worldA = new QRNWorldSpace();
  QRNForm* worldB = new QRNWorldSpace();
  QRNForm* misc1 = MakeForm(kFormTypeMISC, 0x1000);
  QRNForm* misc2 = MakeForm(kFormTypeMISC, 0x1001);
  EXPECT_FALSE(handler->AddForm(nullptr));
  // Worldspaces go to the front of their list, other types to the end: adding worldA and then
  // worldB leaves worldB at index 0, while misc1 and misc2 keep the order they were added in.
  for (QRNForm* form : {worldA, worldB, misc1, misc2}) EXPECT_TRUE(handler->AddForm(form));
  EXPECT_EQ(handler->GetFormAt(kFormTypeWRLD, 0), worldB);
  EXPECT_EQ(handler->GetFormAt(kFormTypeWRLD, 1), worldA);
  EXPECT_EQ(handler->FindFormIndex(kFormTypeMISC, misc2), 1);
  // Two forms are filed, so index 2 is one past the end. That gives null, as does the type number
  // 200 below.
  EXPECT_EQ(handler->GetFormAt(kFormTypeMISC, 2), nullptr);
  EXPECT_EQ(handler->GetFormAt(200, 0), nullptr);

  // Unfiling does not free the form, so the test still deletes misc1 itself. It does so after the
  // removal, so that no list is left with a pointer to a deleted form.
  handler->RemoveFormFromLists(misc1);
  EXPECT_EQ(handler->GetFormCount(kFormTypeMISC), 1u);
  EXPECT_EQ(handler->FindFormIndex(kFormTypeMISC, misc1), -1);
  delete misc1;
  // The handler owns what is still filed, here worldA, worldB and misc2: the test never deletes
  // them, and ClearData has to free them without a complaint in the capture.
  EXPECT_TRUE(handler->ClearData());
  EXPECT_EQ(handler->GetFormCount(kFormTypeWRLD), 0u);
  EXPECT_EQ(capture.Count("was not freed"), 0);
}

TEST(QRNDataHandler, SecondAddonNodeOnATakenIndexIsRemappedWithOneWarning) {
  ReportCapture capture;
  HandlerTestScope handler;
  auto* first = new VLTAddonNode();
  auto* second = new VLTAddonNode();
  auto* unindexed = new VLTAddonNode();
  first->SetNodeIndex(2);
  second->SetNodeIndex(2);
  handler->AddForm(first);
  handler->AddForm(second);
  // No index was set on this node. It takes the lowest free slot, which is 1 once the remapped
  // node has 0, and adds no second warning.
  handler->AddForm(unindexed);
  EXPECT_EQ(capture.Count("will be remapped to a new index", int(WarningCategory::Forms)), 1);
  EXPECT_EQ(handler->GetAddonNode(2), first);
  // The node that came first keeps slot 2, and the later one moves to the lowest free slot. Its
  // own stored index changes too, so node and table agree.
  EXPECT_EQ(second->GetNodeIndex(), 0);
  EXPECT_EQ(handler->GetAddonNode(0), second);
  EXPECT_EQ(unindexed->GetNodeIndex(), 1);
  EXPECT_EQ(handler->GetAddonNode(3), nullptr);

  handler->RemoveFormFromLists(first);  // the last slot: the table shrinks
  EXPECT_EQ(handler->GetAddonNodeTableSize(), 2u);
  // Once unfiled, this node is the test's to delete; ClearData takes care of the two that are
  // still in the table.
  delete first;
  handler->ClearData();
}

TEST(QRNDataHandler, CreatingAFormOfATypeWithoutFactoryWarnsAndGivesNull) {
  ReportCapture capture;
  HandlerTestScope handler;
  EXPECT_EQ(handler->CreateFormByType(200), nullptr);
  EXPECT_EQ(capture.Count("QRNDataHandler trying to create QRNForm for unknown type ''."), 1);
  QRNForm* form = handler->CreateFormByType(kFormTypeMISC);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->GetFormType(), kFormTypeMISC);
  // The created form belongs to the caller until it is passed to AddForm, so it is deleted here
  // directly.
  delete form;
}

TEST(QRNDataHandler, FilesAreFoundByNameAndCountedByKind) {
  ReportCapture capture;
  HandlerTestScope handler;
  struct Case {
    const char* name;
    uint32_t state;  // QRNFile state bits
  };
  const Case cases[] = {
      {"Master.qdm", QRNFile::kStateMaster | QRNFile::kStateSelected | QRNFile::kStateActive},
      {"Other.qdm", QRNFile::kStateMaster},
      {"Mine.qdp", QRNFile::kStateSelected},
      {"Theirs.qdp", 0},
  };
  for (const Case& c : cases) {
    auto* file = new QRNFile(c.name);
    file->SetStateFlags(c.state);
    // The handler takes over the file, which is why nothing in this test deletes it. List
    // positions follow the order of these calls.
    handler->AddFileToList(file);
  }
  EXPECT_EQ(handler->GetFileCount(), 4u);
  // The lookup ignores case, and the file found keeps the spelling it was created with.
  EXPECT_STREQ(handler->LookupFileByName("MINE.QDP")->GetFileName(), "Mine.qdp");
  EXPECT_EQ(handler->LookupFileByName(nullptr), nullptr);
  EXPECT_EQ(handler->LookupFileByName("none.qdp"), nullptr);
  EXPECT_EQ(handler->GetFileAt(3), handler->LookupFileByName("Theirs.qdp"));
  EXPECT_EQ(handler->GetFileAt(4), nullptr);
  // Master.qdm and Mine.qdp carry the selected bit, which gives 2 for argument 0. An argument that
  // stands for no kind, such as 7 below, counts nothing.
  EXPECT_EQ(handler->CountSelectedFiles(0), 2u);
  EXPECT_EQ(handler->CountSelectedFiles(1), 1u);
  EXPECT_EQ(handler->CountSelectedFiles(2), 1u);
  EXPECT_EQ(handler->CountSelectedFiles(3), 0u);  // an active master never counts
  EXPECT_EQ(handler->CountSelectedFiles(7), 0u);
}

TEST(QRNDataHandler, LoadOrderGivesEachFileItsIndexOnceAndKeepsThe255Bound) {
  ReportCapture capture;
  HandlerTestScope handler;
  // The load order only refers to its files and does not own them, so stack objects and unique_ptr
  // members can be added here.
  QRNFile master("Master.qdm");
  master.SetStateFlags(QRNFile::kStateMaster);
  QRNFile plugin("Plugin.qdp");
  EXPECT_EQ(handler->AddLoadedFile(&master), 0);
  EXPECT_EQ(handler->AddLoadedFile(&plugin), 1);
  // Adding a file again returns the index it already has and leaves the count at 2.
  EXPECT_EQ(handler->AddLoadedFile(&master), 0);
  EXPECT_EQ(plugin.GetLoadIndex(), 1);
  EXPECT_EQ(handler->GetLoadedFileCount(), 2u);
  EXPECT_EQ(handler->GetLoadedFile(1), &plugin);
  EXPECT_EQ(handler->GetLoadedFile(255), nullptr);
  EXPECT_EQ(handler->GetLastLoadedMaster(), &master);

  std::vector<std::unique_ptr<QRNFile>> more;
  // Indexes 2 to 254 fill the list up to 255 entries. The files share one name and still get an
  // entry apiece, so a repeat is recognised by the object and not by its name.
  for (int i = 2; i < 255; ++i) {
    more.push_back(std::make_unique<QRNFile>("More.qdp"));
    handler->AddLoadedFile(more.back().get());
  }
  QRNFile extra("Extra.qdp");
  // The 256th file is refused: 0xFF is the failure value and never a valid index, since the last
  // one is 254.
  EXPECT_EQ(handler->AddLoadedFile(&extra), 0xFF);
  EXPECT_EQ(handler->GetLoadedFileCount(), 255u);
  // The files are destroyed before the handler, which was declared first. Clearing here keeps its
  // load order from pointing at dead files.
  handler->ClearData();
  EXPECT_EQ(handler->GetLoadedFileCount(), 0u);
}

TEST(QRNDataHandler, DeletedFormOnlyInTheActivePluginIsNotWritten) {
  ReportCapture capture;
  HandlerTestScope handler;
  QRNFile plugin("Plugin.qdp");
  handler->SetActiveFile(&plugin);
  QRNForm* form = MakeForm(kFormTypeMISC, 0x1000);
  form->AddFile(&plugin);
  // The altered bit marks the form as changed, so the refusal below comes from the deleted bit
  // together with the plugin being its only file.
  form->SetFlags(form->GetFlags() | QRNForm::kFlagDeleted | QRNForm::kFlagAltered);
  EXPECT_FALSE(handler->SaveFormToActiveFile(form));
  // With no active file there is nothing to write to, so saving fails whatever the form's state.
  // This also drops the handler's pointer to the local plugin.
  handler->SetActiveFile(nullptr);
  EXPECT_FALSE(handler->SaveFormToActiveFile(form));
  delete form;
}

TEST(QRNDataHandler, ScriptsSortByEditorIDAndWalksStopAtTheFirstOtherAnswer) {
  ReportCapture capture;
  HandlerTestScope handler;
  const char* names[] = {"zeta", "Alpha", "beta"};
  for (const char* name : names) {
    QRNForm* script = new QRNPlaceholderForm(kFormTypeSCPT);
    script->SetEditorID(name);
    handler->AddForm(script);
  }
  // Filed as zeta, Alpha, beta, the scripts must end up as Alpha, beta, zeta; checking both ends
  // fixes the middle one.
  handler->SortScripts();
  EXPECT_STREQ(handler->GetFormAt(kFormTypeSCPT, 0)->GetFormEditorID(), "Alpha");
  EXPECT_STREQ(handler->GetFormAt(kFormTypeSCPT, 2)->GetFormEditorID(), "zeta");
  EXPECT_EQ(handler->GetFormTypeByEditorID("be-ta"), kFormTypeSCPT);  // cleaned as editor IDs are
  EXPECT_EQ(handler->GetFormTypeByEditorID("gamma"), 0);

  uint32_t visited = 0;
  // An answer of 1 means go on. The first script gives 1 and the second gives 5, so the walk ends
  // there, returns 5 and never reaches the third script.
  const uint32_t result = handler->ForEachFormOfType(kFormTypeSCPT, [&](QRNForm*) { return ++visited == 2 ? 5u : 1u; });
  EXPECT_EQ(result, 5u);
  EXPECT_EQ(visited, 2u);
  handler->ClearData();
  EXPECT_EQ(capture.Count("was not freed"), 0);
}

TEST(QRNDataHandler, NextIDGivesEveryThreadDistinctIDs) {
  ReportCapture capture;
  HandlerTestScope handler(0x05000800);
  constexpr int kThreads = 4;
  constexpr int kCalls = 2000;
  // One inner vector per thread, made before the threads start, means the handler is the only
  // thing they share and the lists need no lock.
  std::vector<std::vector<uint32_t>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop changes t while earlier threads are
    // running.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kCalls; ++i) ids[t].push_back(handler->GetNextID());
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<uint32_t> all;
  for (const auto& list : ids) all.insert(list.begin(), list.end());
  // 4 threads with 2000 calls make 8000 distinct IDs. With the first at 0x05000800 and the last at
  // 0x0500273F, the range holds exactly 8000 numbers, so none was skipped either.
  EXPECT_EQ(all.size(), size_t(kThreads * kCalls));
  EXPECT_EQ(*all.begin(), 0x05000800u);
  EXPECT_EQ(*all.rbegin(), 0x05000800u + kThreads * kCalls - 1);
}

TEST(QRNDataHandler, ClosingAllFilesTellsTheEditorSinksFirst) {
  ReportCapture capture;
  HandlerTestScope handler;
  struct Sink : QXTEventSink<QRNDataHandlerEditorEvent> {
    std::vector<uint32_t> codes;
    QXEventResult ProcessEvent(const QRNDataHandlerEditorEvent* event,
                               QXTEventSource<QRNDataHandlerEditorEvent>*) override {
      codes.push_back(event->m_code);
      return QXEventResult::Continue;
    }
  } sink;
  handler->GetEditorEvents().AddEventSink(&sink);
  handler->AddFileToList(new QRNFile("Closed.qdp"));
  handler->CloseAllFiles();
  // The sink is destroyed before the handler, so it has to be taken out of the event source while
  // it still exists.
  handler->GetEditorEvents().UnregisterSink(&sink);
  EXPECT_EQ(sink.codes, std::vector<uint32_t>{QRNDataHandlerEditorEvent::kFilesClosed});
}
