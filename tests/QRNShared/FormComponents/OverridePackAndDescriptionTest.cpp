/*
 * Checks form components by mixing each into a placeholder form: the override package lists, the
 * description text and the open/close interface. Saving is compared with bytes built by hand, and
 * loading takes such bytes through LoadChunk, after which InitItem turns the form IDs of the lists
 * into forms. What a list contains and which quest owns a package come from two replaceable
 * functions, which the fixture points at file-level maps; a test fills these first.
 * CompareComponent answers true when two components differ, so an expected false means equal.
 */
#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/VLTOverridePackCollection.h"
#include "QRNShared/FormComponents/VLTOpenCloseForm.h"

#include "ComponentRecordCases.h"
#include "Mondrel/QRNForms/FormComponents/QRNDescriptionDialog.h"
#include "QXCore/QXString.h"

#include <gtest/gtest.h>

#include "Platform/Win32/Win32.h"

#include <map>
#include <vector>

using namespace record_cases;

namespace {

// Overrides() hands out the component base, so calls such as InitItem or CopyComponent are looked
// up there and not in the form base.
class ActorForm : public QRNPlaceholderForm, public VLTOverridePackCollection {
 public:
  ActorForm() : QRNPlaceholderForm(kFormTypeNPC_) { VLTOverridePackCollection::InitComponent(); }
  VLTOverridePackCollection& Overrides() { return *this; }
};

class DescribedForm : public QRNPlaceholderForm, public QRNDescription {
 public:
  DescribedForm() : QRNPlaceholderForm(kFormTypeBOOK) {}
  QRNDescription& Description() { return *this; }
};

std::map<const QRNForm*, std::vector<QRNForm*>> s_listEntries;
std::map<const QRNForm*, QRNForm*> s_ownerQuests;

class OverridePackAndDescriptionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A list without an entry in the map answers false and leaves entries as it was, unlike a list
    // that is known but empty.
    SetFormListEntriesFunction([](const QRNForm* list, std::vector<QRNForm*>& entries) {
      auto it = s_listEntries.find(list);
      if (it == s_listEntries.end()) return false;
      entries = it->second;
      return true;
    });
    SetPackageOwnerQuestFunction([](const QRNForm* package) -> QRNForm* {
      auto it = s_ownerQuests.find(package);
      return it == s_ownerQuests.end() ? nullptr : it->second;
    });
  }
  // The forms were locals of the test body and are gone by now, so the maps hold pointers to dead
  // forms until they are cleared; the installed functions go back first.
  void TearDown() override {
    QRNRecordBuffer::Free();
    SetFormListEntriesFunction(m_installedListEntries);
    SetPackageOwnerQuestFunction(m_installedOwnerQuest);
    s_listEntries.clear();
    s_ownerQuests.clear();
  }
  // These initialisers run when the fixture is constructed, before SetUp replaces the functions,
  // so they keep the ones that were installed.
  const FormListEntriesFunction m_installedListEntries = GetFormListEntriesFunction();
  const PackageOwnerQuestFunction m_installedOwnerQuest = GetPackageOwnerQuestFunction();
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler;
};

using Situation = VLTOverridePackCollection::Situation;

}  // namespace

TEST_F(OverridePackAndDescriptionTest, OnlyTheSetListsAreWrittenInFieldOrder) {
  auto guard = MakeForm(kFormTypeFLST, 0x4100, "GuardList");
  auto combat = MakeForm(kFormTypeFLST, 0x4200, "CombatList");
  ActorForm form;
  form.SetList(Situation::GuardWarn, guard.get());
  EXPECT_EQ(Saved([&] { form.SaveChunks(); }), Bytes().Chunk("GWOR", Bytes().U32(0x4100).Get()).Get());
  form.SetList(Situation::EnterCombat, combat.get());
  form.SetList(Situation::Spectator, guard.get());
  // The lists were set as GuardWarn, EnterCombat, Spectator, yet the chunks come as SPOR, GWOR,
  // ECOR. The same list may stand in two fields, and the true asks for the other byte order.
  EXPECT_EQ(Saved([&] { form.SaveChunks(); }, true), BigBytes()
                                                          .Chunk("SPOR", BigBytes().U32(0x4100).Get())
                                                          .Chunk("GWOR", BigBytes().U32(0x4100).Get())
                                                          .Chunk("ECOR", BigBytes().U32(0x4200).Get())
                                                          .Get());
}

TEST_F(OverridePackAndDescriptionTest, ListsLoadAndResolveAndBadOnesAreDropped) {
  auto packages = MakeForm(kFormTypeFLST, 0x4100, "Packages");
  auto mixed = MakeForm(kFormTypeFLST, 0x4200, "Mixed");
  auto package = MakeForm(kFormTypePACK, 0x4300, "SitPackage");
  auto idle = MakeForm(kFormTypeIDLE, 0x4400, "SomeIdle");
  s_listEntries[packages.get()] = {package.get()};
  s_listEntries[mixed.get()] = {package.get(), idle.get()};
  ActorForm form;
  form.SetFormID(0x5000, false);
  form.SetEditorID("Guard");
  // One chunk per outcome: 0x4100 is a list of packages and stays; 0x4200 also holds an idle;
  // 0x4300 is a package and not a list; the ECOR data has two bytes where a form ID takes four.
  const std::string chunks = Bytes()
                                 .Chunk("SPOR", Bytes().U32(0x4100).Get())
                                 .Chunk("OCOR", Bytes().U32(0x4200).Get())
                                 .Chunk("GWOR", Bytes().U32(0x4300).Get())
                                 .Chunk("ECOR", Bytes().U16(7).Get())
                                 .Get();
  Load(m_folder, chunks, [&](QRNFile* file) { form.LoadChunk(file); });
  // The IDs become forms only here, after the chunks are read. The form passed in is the one the
  // reports name as owner and the one entered as user of the kept list.
  form.Overrides().InitItem(&form);
  EXPECT_EQ(form.GetList(Situation::Spectator), packages.get());
  EXPECT_TRUE(HasUser(*packages, &form));
  EXPECT_EQ(form.GetList(Situation::ObserveCorpse), nullptr);
  EXPECT_EQ(form.GetList(Situation::GuardWarn), nullptr);
  EXPECT_EQ(form.GetList(Situation::EnterCombat), nullptr);
  EXPECT_EQ(m_reports.Count("Observe Corpse Override Packlist 'Mixed' (00004200) on owner 'Guard' (00005000) contains a "
                            "non-package form. This packlist will not be used."),
            1);
  EXPECT_EQ(m_reports.Count("Could not find guard warn override package (00004300) on owner 'Guard' (00005000)."), 1);
  EXPECT_EQ(m_reports.Count("Sub-record ECOR"), 1);
}

TEST_F(OverridePackAndDescriptionTest, QuestCheckAcceptsPackagesWithoutOrOfTheQuest) {
  auto quest = MakeForm(kFormTypeQUST, 0x4500, "MainQuest");
  auto otherQuest = MakeForm(kFormTypeQUST, 0x4600, "SideQuest");
  auto free = MakeForm(kFormTypePACK, 0x4300, "FreePackage");
  auto owned = MakeForm(kFormTypePACK, 0x4301, "OwnedPackage");
  auto list = MakeForm(kFormTypeFLST, 0x4100, "Packages");
  s_listEntries[list.get()] = {free.get(), owned.get()};
  s_ownerQuests[owned.get()] = quest.get();
  // A missing list passes, while a form that is not a list fails even though it is a package
  // without an owner quest.
  EXPECT_TRUE(IsPackageListForQuest(nullptr, quest.get()));
  EXPECT_FALSE(IsPackageListForQuest(free.get(), quest.get()));
  // free has no owner quest and owned belongs to quest, so the list suits quest. For otherQuest
  // the one owned package is enough to refuse the whole list.
  EXPECT_TRUE(IsPackageListForQuest(list.get(), quest.get()));
  EXPECT_FALSE(IsPackageListForQuest(list.get(), otherQuest.get()));

  ActorForm alias;
  alias.SetList(Situation::Spectator, list.get());
  alias.ValidateForQuest(otherQuest.get());
  EXPECT_EQ(alias.GetList(Situation::Spectator), nullptr);
  EXPECT_EQ(m_reports.Count("Spectator Override Packlist 'Packages' (00004100) contains an invalid package for owner "
                            "quest 'SideQuest' (00004600). This packlist will not be used."),
            1);
}

TEST_F(OverridePackAndDescriptionTest, DeletingAListClearsEveryFieldHoldingItAndCompareSeesIt) {
  auto list = MakeForm(kFormTypeFLST, 0x4100, "Packages");
  ActorForm form;
  form.SetList(Situation::Spectator, list.get());
  form.SetList(Situation::EnterCombat, list.get());
  ActorForm copy;
  copy.Overrides().CopyComponent(&form.Overrides());
  EXPECT_FALSE(copy.Overrides().CompareComponent(&form.Overrides()));
  // The list stands in two fields, and one call has to empty both. The copy keeps its pointers, so
  // the comparison now finds a difference.
  form.Overrides().RemoveComponentReferences(list.get());
  EXPECT_EQ(form.GetList(Situation::Spectator), nullptr);
  EXPECT_EQ(form.GetList(Situation::EnterCombat), nullptr);
  EXPECT_TRUE(copy.Overrides().CompareComponent(&form.Overrides()));
}

TEST_F(OverridePackAndDescriptionTest, DescriptionSavesAsDescOrAnotherCodeAndLoadsBack) {
  DescribedForm form;
  form.SetText("A worn book.");
  const std::string desc = Bytes().Chunk("DESC", Bytes().Text("A worn book.").Get()).Get();
  EXPECT_EQ(Saved([&] { form.SaveChunk(); }), desc);
  EXPECT_EQ(Saved([&] { form.SaveChunkAs(MakeChunkID("CNAM")); }),
            Bytes().Chunk("CNAM", Bytes().Text("A worn book.").Get()).Get());
  DescribedForm empty;
  // Without text there is no chunk at all, not a DESC chunk with empty data.
  EXPECT_EQ(Saved([&] { empty.SaveChunk(); }), "");

  DescribedForm loaded;
  Load(m_folder, desc, [&](QRNFile* file) { loaded.LoadChunk(file); });
  QXString text;
  loaded.GetText(text);
  EXPECT_STREQ(text.c_str(), "A worn book.");
  EXPECT_FALSE(loaded.Description().CompareComponent(&form.Description()));
}

TEST_F(OverridePackAndDescriptionTest, DescriptionCopyCarriesTextAndControl) {
  DescribedForm source;
  source.SetText("Text");
  source.SetControlID(2001);
  DescribedForm copy;
  EXPECT_TRUE(copy.Description().CompareComponent(&source.Description()));
  copy.Description().CopyComponent(&source.Description());
  EXPECT_EQ(copy.GetControlID(), 2001u);
  EXPECT_FALSE(copy.Description().CompareComponent(&source.Description()));
  QXString out;
  // The true asks for the column title, which needs no component. Then come a cell for the four
  // letters of Text and, for null, an empty cell; the closing tabs keep the columns aligned.
  QRNDescription::WriteExportColumn(out, nullptr, true);
  QRNDescription::WriteExportColumn(out, &copy.Description(), false);
  QRNDescription::WriteExportColumn(out, nullptr, false);
  EXPECT_STREQ(out.c_str(), "Text Description\t4 characters\t\t");
}

namespace {
// Derives from the open/close interface whatever the form type, so the tests can show that the
// type decides and a successful cast is not enough.
class OpenCloseTestForm : public QRNPlaceholderForm, public VLTOpenCloseForm {
 public:
  explicit OpenCloseTestForm(uint8_t formType) : QRNPlaceholderForm(formType) {}
};
}  // namespace

TEST_F(OverridePackAndDescriptionTest, OnlyActivatorsContainersAndDoorsAreOpenCloseTypes) {
  OpenCloseTestForm door(kFormTypeDOOR);
  OpenCloseTestForm flora(kFormTypeFLOR);  // carries the interface but is not of an open/close type
  EXPECT_TRUE(IsOpenCloseFormType(&door));
  EXPECT_FALSE(IsOpenCloseFormType(&flora));
  EXPECT_FALSE(IsOpenCloseFormType(nullptr));
  // The interface is a second base, so its address is normally not that of the form; the
  // static_cast makes the adjusted pointer to compare with.
  EXPECT_EQ(GetFormAsOpenCloseForm(&door), static_cast<VLTOpenCloseForm*>(&door));
  EXPECT_EQ(GetFormAsOpenCloseForm(&flora), nullptr);
  EXPECT_FALSE(door.QueryFlag());
}

namespace {
int s_spellChecks = 0;
int CountSpellCheck(HWND, int) { return ++s_spellChecks; }
}  // namespace

TEST_F(OverridePackAndDescriptionTest, DescriptionEditIsSpellCheckedOnlyWhenChanged) {
  HWND page = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  DescribedForm form;
  EXPECT_FALSE(form.Description().ValidateComponentDialog(page));
  EXPECT_EQ(m_reports.Count("Dialog box missing edit field control for QRNDescription form component."), 1);
  HWND edit = CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 0, 200, 20, page, (HMENU)QRNDescription::kDefaultControl,
                              nullptr, nullptr);
  ASSERT_NE(edit, nullptr);
  EXPECT_TRUE(form.Description().ValidateComponentDialog(page));
  form.SetText("Old text");
  form.Description().LoadDialog(page);
  SetDescriptionSpellCheckFunction(&CountSpellCheck);
  s_spellChecks = 0;
  const WPARAM killFocus = MAKEWPARAM(QRNDescription::kDefaultControl, EN_KILLFOCUS);
  INT_PTR result = 0;
  // The edit still shows the loaded text, so losing the focus starts no spell check.
  EXPECT_FALSE(form.Description().HandleComponentDialogMessage(page, WM_COMMAND, killFocus, LPARAM(edit), &result));
  EXPECT_EQ(s_spellChecks, 0);
  // SetWindowTextA sends no EN_KILLFOCUS, so the message is sent by hand; the text now differs, is
  // checked once and is taken into the form.
  SetWindowTextA(edit, "New text");
  EXPECT_FALSE(form.Description().HandleComponentDialogMessage(page, WM_COMMAND, killFocus, LPARAM(edit), &result));
  EXPECT_EQ(s_spellChecks, 1);
  QXString text;
  form.GetText(text);
  EXPECT_STREQ(text.c_str(), "New text");
  SetDescriptionSpellCheckFunction(nullptr);
  DestroyWindow(page);
}
