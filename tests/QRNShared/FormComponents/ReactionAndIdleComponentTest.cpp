/*
 * Drives the reaction list and the idle collection through their whole life on small test forms:
 * chunks are loaded, InitItem resolves the stored IDs to forms and drops what does not fit, and
 * saving writes the rest back byte for byte in both byte orders. Other tests cover comparing,
 * copying, removing references, the check-in test for the active file and the dialog round trip.
 * InitItem has to follow loading, because until then an entry may hold a bare ID. CompareComponent
 * returns true for a difference throughout. The idle event function is shared by the whole
 * process, so the fixture restores it after each test.
 */
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/FormComponents/QRNReactionForm.h"
#include "QRNShared/FormComponents/VLTIdleCollection.h"

#include "ComponentRecordCases.h"
#include "QXCore/QXString.h"

#include <gtest/gtest.h>

#include <cmath>

#include "Platform/Win32/Win32.h"

using namespace record_cases;

namespace {

// Reactions() returns the form as its component base, so that InitItem, CompareComponent and the
// like go to the reaction list and not to the form.
class FactionForm : public QRNPlaceholderForm, public QRNReactionForm {
 public:
  FactionForm() : QRNPlaceholderForm(kFormTypeFACT) {}
  QRNReactionForm& Reactions() { return *this; }
};

// Same arrangement as FactionForm, with Idles() leading to the idle collection.
class IdleMarkerForm : public QRNPlaceholderForm, public VLTIdleCollection {
 public:
  IdleMarkerForm() : QRNPlaceholderForm(kFormTypeIDLM) {}
  VLTIdleCollection& Idles() { return *this; }
};

class ReactionAndIdleComponentTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT ends a test early, so a replaced event function cannot reach the next
  // test.
  void TearDown() override {
    QRNRecordBuffer::Free();
    SetIdleAnimationEventFunction(m_startUpEvent);
  }
  // Read while the fixture is constructed, before a test body can replace the function.
  const IdleAnimationEventFunction m_startUpEvent = GetIdleAnimationEventFunction();
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler;
};

// Builds the 12-byte body of an XNAM chunk. The casts keep the bit pattern of negative numbers:
// -20 is written as 0xFFFFFFEC.
std::string Xnam(uint32_t id, int32_t modifier, int32_t reaction) {
  return Bytes().U32(id).U32(uint32_t(modifier)).U32(uint32_t(reaction)).Get();
}

}  // namespace

TEST_F(ReactionAndIdleComponentTest, ReactionsLoadResolveAndSaveByteExact) {
  auto bandits = MakeForm(kFormTypeFACT, 0x2100, "BanditFaction");
  auto guards = MakeForm(kFormTypeFACT, 0x2200, "GuardFaction");
  FactionForm form;
  form.SetFormID(0x5000, false);
  form.SetEditorID("TownFaction");
  // Two of the four chunks must not survive. The second names a form that does not exist, which
  // shows up when InitItem looks for it; the fourth has 4 bytes instead of 12 and is refused while
  // loading.
  const std::string chunks =
      Bytes().Chunk("XNAM", Xnam(0x2100, -20, 1)).Chunk("XNAM", Xnam(0x9999, 0, 0)).Chunk("XNAM", Xnam(0x2200, 15, 3))
          .Chunk("XNAM", Bytes().U32(0x2200).Get())
          .Get();
  Load(m_folder, chunks, [&](QRNFile* file) { form.LoadChunk(file); });
  form.Reactions().InitItem(&form);
  ASSERT_EQ(form.GetReactions().size(), 2u);
  EXPECT_EQ(form.GetCombatReaction(bandits.get()), 1);
  EXPECT_EQ(form.GetCombatReaction(guards.get()), 3);
  // No target means neutral, 0, and not an error.
  EXPECT_EQ(form.GetCombatReaction(nullptr), 0);
  EXPECT_TRUE(HasUser(*bandits, &form));
  EXPECT_EQ(m_reports.Count("Form (00009999) not found for reaction of pForm (00005000) 'TownFaction'."), 1);
  EXPECT_EQ(m_reports.Count("Sub-record XNAM"), 1);  // the short one

  EXPECT_EQ(Saved([&] { form.SaveChunks(); }),
            Bytes().Chunk("XNAM", Xnam(0x2100, -20, 1)).Chunk("XNAM", Xnam(0x2200, 15, 3)).Get());
  EXPECT_EQ(Saved([&] { form.SaveChunks(); }, true),
            BigBytes()
                .Chunk("XNAM", BigBytes().U32(0x2100).U32(uint32_t(-20)).U32(1).Get())
                .Chunk("XNAM", BigBytes().U32(0x2200).U32(15).U32(3).Get())
                .Get());
  // An entry whose target is marked deleted is skipped when saving, so the guards chunk disappears
  // from the output.
  guards->SetFlags(guards->GetFlags() | QRNForm::kFlagDeleted);
  EXPECT_EQ(Saved([&] { form.SaveChunks(); }), Bytes().Chunk("XNAM", Xnam(0x2100, -20, 1)).Get());
}

// Both lists hold the same two entries, but order counts, so they differ until the copy. Copying
// also makes the target form a user of each faction it now refers to.
TEST_F(ReactionAndIdleComponentTest, ReactionsCompareInOrderAndCopyMovesUsers) {
  auto bandits = MakeForm(kFormTypeFACT, 0x2100, "BanditFaction");
  auto guards = MakeForm(kFormTypeFACT, 0x2200, "GuardFaction");
  FactionForm a;
  FactionForm b;
  a.AddEntry({bandits.get(), 1, 1});
  a.AddEntry({guards.get(), 2, 2});
  b.AddEntry({guards.get(), 2, 2});
  b.AddEntry({bandits.get(), 1, 1});
  EXPECT_TRUE(a.Reactions().CompareComponent(&b.Reactions()));
  b.Reactions().CopyComponent(&a.Reactions());
  EXPECT_FALSE(a.Reactions().CompareComponent(&b.Reactions()));
  EXPECT_TRUE(HasUser(*guards, &b));
  // Removing a referenced form takes its whole entry out, so b is left with the bandits alone.
  b.Reactions().RemoveComponentReferences(guards.get());
  EXPECT_EQ(b.GetReactions().size(), 1u);
  EXPECT_TRUE(a.Reactions().CompareComponent(&b.Reactions()));
}

// Flags and timer have no meaning without idles, so an empty collection writes no chunk at all,
// whatever they are set to.
TEST_F(ReactionAndIdleComponentTest, IdleCollectionWithoutIdlesWritesNothing) {
  IdleMarkerForm form;
  form.SetIdleFlags(VLTIdleCollection::kFlagRunOnce);
  form.SetTimer(2.5f);
  EXPECT_EQ(Saved([&] { form.SaveChunks(); }), "");
}

TEST_F(ReactionAndIdleComponentTest, IdleCollectionSavesAndLoadsByteExact) {
  // Only idles that play an event are kept when the collection resolves.
  auto makeIdle = [](uint32_t formID, const char* editorID) {
    auto idle = std::make_unique<QRNIdleForm>();
    idle->SetFormID(formID, false);
    idle->SetEditorID(editorID);
    // The editor ID doubles as the event name; what counts is that the event is not empty.
    idle->SetAnimationEvent(editorID);
    return idle;
  };
  auto wave = makeIdle(0x3100, "IdleWave");
  auto sit = makeIdle(0x3200, "IdleSit");
  IdleMarkerForm form;
  form.SetIdleFlags(VLTIdleCollection::kFlagRunInSequence | VLTIdleCollection::kFlagRunOnce);
  form.SetTimer(1.5f);
  form.InsertIdle(wave.get(), 0);
  // A position past the end appends, so sit follows wave, as the IDLA chunk below shows.
  form.InsertIdle(sit.get(), 9);
  // The flag byte 5 is the two flags combined, the count is one byte, and 0x3FC00000 is the bit
  // pattern of 1.5f.
  const std::string expected = Bytes()
                                   .Chunk("IDLF", Bytes().U8(5).Get())
                                   .Chunk("IDLC", Bytes().U8(2).Get())
                                   .Chunk("IDLT", Bytes().U32(0x3FC00000).Get())
                                   .Chunk("IDLA", Bytes().U32(0x3100).U32(0x3200).Get())
                                   .Get();
  EXPECT_EQ(Saved([&] { form.SaveChunks(); }), expected);
  // The one-byte bodies are the same in either byte order; chunk headers, the timer and the IDs
  // are what change.
  EXPECT_EQ(Saved([&] { form.SaveChunks(); }, true), BigBytes()
                                                          .Chunk("IDLF", BigBytes().U8(5).Get())
                                                          .Chunk("IDLC", BigBytes().U8(2).Get())
                                                          .Chunk("IDLT", BigBytes().U32(0x3FC00000).Get())
                                                          .Chunk("IDLA", BigBytes().U32(0x3100).U32(0x3200).Get())
                                                          .Get());
  IdleMarkerForm loaded;
  Load(m_folder, expected, [&](QRNFile* file) { loaded.LoadChunk(file); });
  // Turns the loaded IDs into the two idles and registers the form as their user. Without it the
  // comparison with the original would set IDs against pointers.
  loaded.Idles().InitItem(&loaded);
  EXPECT_FALSE(loaded.Idles().CompareComponent(&form.Idles()));
  EXPECT_TRUE(HasUser(*sit, &loaded));
}

// IDLC may be one byte or four, and it decides how many idles the collection has. A longer IDLA
// list is cut to the count, and a list without a count gives none. InitItem is not called, so the
// IDs need no matching forms here.
TEST_F(ReactionAndIdleComponentTest, IdleCountOfFourBytesAndMismatchedListsWhileLoading) {
  struct Case {
    const char* m_name;
    std::string m_chunks;
    uint32_t m_count;
  };
  const Case cases[] = {
      {"four-byte count", Bytes().Chunk("IDLC", Bytes().U32(3).Get()).Get(), 3},
      {"list of the count",
       Bytes().Chunk("IDLC", Bytes().U8(1).Get()).Chunk("IDLA", Bytes().U32(0x3100).Get()).Get(), 1},
      {"list longer than the count",
       Bytes().Chunk("IDLC", Bytes().U8(1).Get()).Chunk("IDLA", Bytes().U32(0x3100).U32(0x3200).Get()).Get(), 1},
      {"list without a count", Bytes().Chunk("IDLA", Bytes().U32(0x3100).Get()).Get(), 0},
  };
  for (const Case& c : cases) {
    IdleMarkerForm form;
    Load(m_folder, c.m_chunks, [&](QRNFile* file) { form.LoadChunk(file); });
    EXPECT_EQ(form.GetIdleCount(), c.m_count) << c.m_name;
  }
}

// Of the four idles, 0x3300 has no animation event, 0x3400 is furniture and 0x9999 does not exist.
// Each is dropped with its own report, which leaves 0x3100.
TEST_F(ReactionAndIdleComponentTest, InitialisationDropsBadIdlesAndTheOldPickType) {
  auto wave = MakeForm(kFormTypeIDLE, 0x3100, "IdleWave");
  auto silent = MakeForm(kFormTypeIDLE, 0x3300, "IdleSilent");
  auto chair = MakeForm(kFormTypeFURN, 0x3400, "Chair");
  // Stands in for the real event lookup: an empty string marks an idle as having no event.
  SetIdleAnimationEventFunction([](const QRNForm* idle) -> const char* {
    return idle->GetFormID() == 0x3300 ? "" : "IdleWaveStart";
  });
  IdleMarkerForm form;
  form.SetFormID(0x5000, false);
  form.SetEditorID("Marker");
  form.SetIdleFlags(VLTIdleCollection::kFlagOldPickType | VLTIdleCollection::kFlagRunOnce);
  // IDAsForm puts a bare ID where a form pointer belongs, so these entries must not be followed
  // before InitItem has resolved them. Position 99 appends each one.
  for (uint32_t id : {0x3300u, 0x3400u, 0x9999u, 0x3100u}) form.InsertIdle(IDAsForm(id), 99);
  form.Idles().InitItem(&form);
  ASSERT_EQ(form.GetIdleCount(), 1u);
  EXPECT_EQ(form.GetIdle(0), wave.get());
  // The old pick type flag is cleared, while the unrelated flag stays.
  EXPECT_EQ(form.GetIdleFlags(), VLTIdleCollection::kFlagRunOnce);
  EXPECT_EQ(m_reports.Count("Idle collection on form 'Marker' (00005000) contains old condition pick type. Resetting to random."), 1);
  EXPECT_EQ(m_reports.Count("MVLTIdleCollection has an idle 'IdleSilent' without an animation event on form 'Marker' (00005000)."), 1);
  EXPECT_EQ(m_reports.Count("Unable to find Idle (00003400) on form 'Marker' (00005000)."), 1);
  EXPECT_EQ(m_reports.Count("Unable to find Idle (00009999) on form 'Marker' (00005000)."), 1);
}

// Positions out of range are ignored when swapping and removing. After the two inserts the first
// list is B, A; the second starts as A, B and matches once its rows are swapped.
TEST_F(ReactionAndIdleComponentTest, IdleEditingAndComparison) {
  auto a = MakeForm(kFormTypeIDLE, 0x3100, "A");
  auto b = MakeForm(kFormTypeIDLE, 0x3200, "B");
  IdleMarkerForm first;
  first.InsertIdle(a.get(), 0);
  first.InsertIdle(b.get(), 0);  // before row 0
  EXPECT_EQ(first.GetIdle(0), b.get());
  first.SwapIdles(0, 5);  // out of range: nothing
  EXPECT_EQ(first.GetIdle(0), b.get());
  IdleMarkerForm second;
  second.InsertIdle(a.get(), 0);
  second.InsertIdle(b.get(), 1);
  EXPECT_TRUE(first.Idles().CompareComponent(&second.Idles()));
  second.SwapIdles(0, 1);
  EXPECT_FALSE(first.Idles().CompareComponent(&second.Idles()));
  // NaN is not equal even to itself, so the collections count as different although their idles
  // agree.
  second.SetTimer(std::nanf(""));
  first.SetTimer(std::nanf(""));
  EXPECT_TRUE(first.Idles().CompareComponent(&second.Idles()));
  first.Idles().CopyComponent(&second.Idles());
  EXPECT_EQ(first.GetIdleCount(), 2u);
  // The copied list is B, A. Removing row 0 leaves A, and the call for row 5 does nothing.
  first.RemoveIdleAt(0);
  first.RemoveIdleAt(5);
  EXPECT_EQ(first.GetIdle(0), a.get());
  second.Idles().RemoveComponentReferences(a.get());
  EXPECT_EQ(second.GetIdleCount(), 1u);
}

// The top byte of a form ID is matched with the load index of the active file. Of the three
// targets just 0x01002100 must be in the list: 0x01002200 carries the master flag and 0x02002300
// belongs to index 2.
TEST_F(ReactionAndIdleComponentTest, ReactionCheckInNeedsTheActiveFilesTargetsInTheList) {
  QRNFile active("Active.qdp");
  active.SetLoadIndex(1);
  m_handler->SetActiveFile(&active);
  auto local = MakeForm(kFormTypeFACT, 0x01002100, "LocalFaction");
  auto fromMaster = MakeForm(kFormTypeFACT, 0x01002200, "MasterFaction");
  fromMaster->SetFlags(fromMaster->GetFlags() | QRNForm::kFlagMasterFile);
  auto otherFile = MakeForm(kFormTypeFACT, 0x02002300, "OtherFaction");
  FactionForm form;
  form.AddEntry({fromMaster.get(), 0, 0});
  form.AddEntry({otherFile.get(), 0, 0});
  QRNFormList list;
  // True means that no needed target is missing from the list, which is still empty here.
  EXPECT_TRUE(form.Reactions().CheckComponentReferences(&list));
  form.AddEntry({local.get(), 0, 0});
  EXPECT_FALSE(form.Reactions().CheckComponentReferences(&list));
  QXString message;
  form.Reactions().ReportComponentReferences(&list, message);
  EXPECT_STREQ(message.c_str(), "(01002100) 'LocalFaction', ");
  list.Add(local.get());
  EXPECT_TRUE(form.Reactions().CheckComponentReferences(&list));
  // The active file is a local variable and the handler outlives it, so the handler must let go of
  // it first.
  m_handler->SetActiveFile(nullptr);
}

// Builds the page by hand from plain windows. For a child window the menu argument of
// CreateWindowExA is the control ID by which the component finds it.
TEST_F(ReactionAndIdleComponentTest, IdleDialogShowsAndReadsBackTheCollection) {
  auto wave = MakeForm(kFormTypeIDLE, 0x3100, "IdleWave");
  HWND page = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 300, 100, page,
                              (HMENU)VLTIdleCollection::kListControl, nullptr, nullptr);
  for (int id : {VLTIdleCollection::kRandomRadio, VLTIdleCollection::kSequenceRadio}) {
    CreateWindowExA(0, "Button", "", WS_CHILD | BS_AUTORADIOBUTTON, 0, 0, 50, 20, page, (HMENU)(INT_PTR)id, nullptr,
                    nullptr);
  }
  CreateWindowExA(0, "Button", "", WS_CHILD | BS_AUTOCHECKBOX, 0, 0, 50, 20, page,
                  (HMENU)VLTIdleCollection::kRunOnceCheck, nullptr, nullptr);
  HWND timer = CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 0, 50, 20, page, (HMENU)VLTIdleCollection::kTimerEdit,
                               nullptr, nullptr);
  IdleMarkerForm form;
  form.SetIdleFlags(VLTIdleCollection::kFlagRunInSequence | VLTIdleCollection::kFlagRunOnce);
  form.SetTimer(2.5f);
  form.InsertIdle(wave.get(), 0);
  form.Idles().LoadDialog(page);
  EXPECT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(IsDlgButtonChecked(page, VLTIdleCollection::kSequenceRadio), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(page, VLTIdleCollection::kRandomRadio), BST_UNCHECKED);
  EXPECT_EQ(IsDlgButtonChecked(page, VLTIdleCollection::kRunOnceCheck), BST_CHECKED);
  char text[32] = {};
  GetWindowTextA(timer, text, sizeof(text));
  EXPECT_STREQ(text, "2.5000");

  // CheckDlgButton does not clear the other radio button of a group, so both are set explicitly.
  CheckDlgButton(page, VLTIdleCollection::kSequenceRadio, BST_UNCHECKED);
  CheckDlgButton(page, VLTIdleCollection::kRandomRadio, BST_CHECKED);
  CheckDlgButton(page, VLTIdleCollection::kRunOnceCheck, BST_UNCHECKED);
  SetWindowTextA(timer, "0.75");
  // Neither added flag has a control on this page. Reading the dialog back keeps
  // kFlagFirstFlagIdlesOnly, drops the old pick type and clears the other two from the buttons.
  form.SetIdleFlags(uint8_t(form.GetIdleFlags() | VLTIdleCollection::kFlagOldPickType | VLTIdleCollection::kFlagFirstFlagIdlesOnly));
  form.Idles().GetComponentDialog(page);
  EXPECT_EQ(form.GetIdleFlags(), VLTIdleCollection::kFlagFirstFlagIdlesOnly);
  EXPECT_FLOAT_EQ(form.GetTimer(), 0.75f);
  // Destroys the child controls along with the page.
  DestroyWindow(page);
}
