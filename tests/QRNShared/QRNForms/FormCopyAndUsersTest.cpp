// Copy, compare, duplicate and delete of the form part; the altered-forms
// array, the users of a form and the asset collection.

#include "QRNShared/QRNForms/FormOperationsTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/QRNFormEditorHooks.h"
#include "QXSystem/QXFixedString.h"

namespace {

// A copyable form of type GLOB (CopyForm and IsDifferentForm over the components).
class CopyableForm : public PlainForm {
 public:
  void CopyForm(QRNForm* source) override { CopyComponents(source); }
  bool IsDifferentForm(QRNForm* other) override { return CompareComponents(other); }
  // FinishDuplicates is expected to lead here for the duplicates in the map. A target that was
  // itself duplicated is swapped for its copy. When Lookup fails, the pointer stays as it was, so
  // references to forms outside the map survive.
  void RemapDuplicateReferences(QRNDuplicateMap* map) override {
    QRNForm* duplicate = nullptr;
    if (m_target != nullptr && map->Lookup(m_target, duplicate)) m_target = duplicate;
  }
  // Plain reference that this class does not own. CopyForm does not carry it over, so a fresh
  // duplicate starts with null here.
  QRNForm* m_target = nullptr;
};

class CopyableFactory : public IFormFactory {
 public:
  CopyableFactory() : IFormFactory("Global") {}
  // The static_casts to CopyableForm in Add and in the duplicate tests hold only while this
  // factory is the one registered for GLOB.
  QRNForm* Create() override { return new CopyableForm; }
  const char* GetName() const override { return "Global"; }
  uint8_t GetFormType() const override { return kFormTypeGLOB; }
};

struct CopyFixture {
  ReportCapture capture;
  HandlerTestScope handler{0x2000};
  CopyableFactory factory;
  // Member initialisers run before the constructor body, so the registered factory and the hooks
  // are captured before anything is replaced.
  IFormFactory* previous = IFormFactory::GetFormFactory(kFormTypeGLOB);
  QRNFormEditorHooks savedHooks = QRNFormEditorHooks::Get();

  CopyFixture() { IFormFactory::SetFormFactory(kFormTypeGLOB, &factory); }
  // The body runs while all members still exist, so ClearData works on a live handler. The old
  // factory goes back last but before the member factory is destroyed; otherwise the registry
  // would keep a pointer to a dead object.
  ~CopyFixture() {
    QRNFormEditorHooks::Get() = savedHooks;
    handler->ClearData();
    IFormFactory::SetFormFactory(kFormTypeGLOB, previous);
  }
  CopyableForm* Add(const char* editorID) {
    auto* form = static_cast<CopyableForm*>(handler->CreateFormByType(kFormTypeGLOB));
    form->SetEditorID(editorID);
    handler->AddForm(form);
    return form;
  }
};

// ---- Altered forms --------------------------------------------------------------

TEST(FormAlteredForms, AFormEntersTheAlteredFormsOnceAndLeavesWhenCleared) {
  CopyFixture f;
  PlainForm form;
  // Cleared first so that the form is not already counted in the starting size. The two calls that
  // follow must then raise it by exactly one.
  form.SetAltered(false);
  const uint32_t before = QRNForm::GetAlteredForms()->GetSize();
  form.SetAltered(true);
  form.SetAltered(true);
  EXPECT_EQ(QRNForm::GetAlteredForms()->GetSize(), before + 1);
  EXPECT_TRUE(QRNForm::GetAlteredForms()->Contains(&form));
  form.SetAltered(false);
  EXPECT_FALSE(QRNForm::GetAlteredForms()->Contains(&form));
  EXPECT_FALSE(form.IsAltered());
}

// The hook is a plain function with no object to hold a count, so the counter lives at file level
// and each test using it resets it to 0 first.
int g_unsavedMarks = 0;
void CountUnsavedMark(bool) { ++g_unsavedMarks; }

TEST(FormAlteredForms, ATemporaryFormGetsTheFlagButNeitherTheArrayNorTheUnsavedMark) {
  CopyFixture f;
  QRNFormEditorHooks::Get().m_setUnsavedChanges = &CountUnsavedMark;
  g_unsavedMarks = 0;
  PlainForm temporary;
  temporary.MakeTemporary();
  temporary.SetAltered(true);
  EXPECT_TRUE(temporary.IsAltered());
  EXPECT_FALSE(QRNForm::GetAlteredForms()->Contains(&temporary));
  EXPECT_EQ(g_unsavedMarks, 0);

  // Control case: an ordinary form moves the counter from 0 to 1 through the same hook, which
  // shows that the 0 above is not caused by a hook that is not connected.
  PlainForm ordinary;
  ordinary.SetAltered(true);
  EXPECT_EQ(g_unsavedMarks, 1);
}

TEST(FormAlteredForms, TheUnsavedMarkIsNotSetWhileTheThreadIsBusy) {
  CopyFixture f;
  QRNFormEditorHooks::Get().m_setUnsavedChanges = &CountUnsavedMark;
  g_unsavedMarks = 0;
  PlainForm form;
  // Set around the one call under test and put back by hand, because the destructor of CopyFixture
  // does not itself restore this mark.
  FormThreadMarks::Get().m_busy = true;
  form.SetAltered(true);
  FormThreadMarks::Get().m_busy = false;
  EXPECT_TRUE(form.IsAltered());
  EXPECT_EQ(g_unsavedMarks, 0);
}

// ---- Users ---------------------------------------------------------------------------

TEST(FormUsers, AUserIsRecordedOnceAndTheLastRemovalDeletesTheArray) {
  CopyFixture f;
  PlainForm used;
  PlainForm user;
  PlainForm temporary;
  temporary.MakeTemporary();

  // Four calls leave one user: the second is a duplicate, and the null and the temporary form are
  // ignored.
  used.AddFormUser(&user);
  used.AddFormUser(&user);
  used.AddFormUser(nullptr);
  used.AddFormUser(&temporary);
  EXPECT_EQ(used.GetUserCount(), 1u);
  EXPECT_EQ(used.GetUserList(false)->GetSize(), 1u);

  used.RemoveFormUser(&temporary);
  EXPECT_EQ(used.GetUserCount(), 1u);
  used.RemoveFormUser(&user);
  EXPECT_EQ(used.GetUserCount(), 0u);
  // The argument decides what happens when there is no array. With false the result is null, with
  // true an empty array is made, which DeleteUserList then takes away again.
  EXPECT_EQ(used.GetUserList(false), nullptr);
  EXPECT_NE(used.GetUserList(true), nullptr);
  used.DeleteUserList();
  EXPECT_EQ(used.GetUsers(), nullptr);
}

TEST(FormUsers, ClearingTheUsageMapFreesEveryArray) {
  CopyFixture f;
  PlainForm first;
  PlainForm second;
  PlainForm user;
  first.AddFormUser(&user);
  second.AddFormUser(&user);
  QRNForm::ClearUsageMap();
  // Null, rather than an empty array, shows that the entries themselves are gone for both forms.
  EXPECT_EQ(first.GetUsers(), nullptr);
  EXPECT_EQ(second.GetUsers(), nullptr);
  first.AddFormUser(&user);  // the map still works afterwards
  EXPECT_EQ(first.GetUserCount(), 1u);
}

TEST(FormUsers, ADestroyedFormLeavesTheUsageMap) {
  CopyFixture f;
  PlainForm user;
  {
    PlainForm used;
    used.AddFormUser(&user);
  }
  // This form may well occupy the stack storage the destroyed one had, so an entry left behind
  // under the old address could show up here as its users.
  PlainForm later;
  EXPECT_EQ(later.GetUsers(), nullptr);
}

// ---- Copy and compare ------------------------------------------------------------------

TEST(FormCopy, TheFormPartCopiesTypeFlagsAndEditorID) {
  CopyFixture f;
  CopyableForm* source = f.Add("IronOre");
  source->SetFlags(source->GetFlags() | (1u << 29) | QRNForm::kFlagAltered);
  CopyableForm target;
  // Starts unaltered, so the altered flag and the array entry checked below can only come from the
  // copy.
  target.SetAltered(false);
  target.CopyForm(source);
  EXPECT_EQ(target.GetFlags() & (1u << 29), 1u << 29);
  EXPECT_TRUE(target.IsAltered());
  EXPECT_TRUE(QRNForm::GetAlteredForms()->Contains(&target));
  EXPECT_STREQ(target.GetFormEditorID(), "IronOreDUPLICATE000");  // an editor ID is unique
  EXPECT_NE(target.GetFormID(), source->GetFormID());
}

TEST(FormCopy, AWorkingCopyTakesTheSourcesIDStampAndFiles) {
  CopyFixture f;
  // Static because the source still lists this file when the fixture clears its data. A normal
  // local declared after the fixture would be destroyed before that happens.
  static QRNFile file("CopyMaster.qdm", "NoSuchFolder\\");
  CopyableForm* source = f.Add("IronOre");
  source->AddFile(&file);
  source->SetStamp(0x01020304);
  CopyableForm copy;
  // This call makes the difference from the previous test: a temporary target keeps the source's
  // form ID and editor ID instead of getting its own ID and a DUPLICATE suffix.
  copy.MakeTemporary();
  copy.CopyForm(source);
  EXPECT_EQ(copy.GetFormID(), source->GetFormID());
  EXPECT_EQ(copy.GetStamp(), 0x01020304u);
  EXPECT_EQ(copy.GetFile(0), &file);
  EXPECT_STREQ(copy.GetFormEditorID(), "IronOre");
  EXPECT_TRUE(copy.IsTemporary());
  // Two forms now carry the same ID, and the lookup must still give the registered source, not the
  // working copy.
  EXPECT_EQ(QRNForm::LookupByID(source->GetFormID()), source);
}

TEST(FormCopy, ComparingTheFormPart) {
  CopyFixture f;
  struct Case {
    const char* first;
    const char* second;
    // Bits toggled in the second form relative to the first, not a complete flag value.
    uint32_t flagsChanged;
    bool different;
  };
  const Case cases[] = {
      {"Bread", "Bread", 0, false},
      {"Bread", "bread", 0, false},  // letter case is ignored
      {"Bread", "Breads", 0, true},
      {"", "", 0, false},
      {"Bread", "", 0, true},
      {"Bread", "Bread", QRNForm::kFlagAltered | QRNForm::kFlagInitialized, false},
      {"Bread", "Bread", 0x1 | 0x4000, false},
      {"Bread", "Bread", QRNForm::kFlagDeleted, true},
  };
  for (const Case& c : cases) {
    CopyableForm first;
    CopyableForm second;
    first.MakeTemporary();
    second.MakeTemporary();
    first.SetEditorID(c.first);
    second.SetEditorID(c.second);
    // XOR on the first form's flags makes the two differ in exactly the listed bits. With 0 they
    // are equal; 0x1 | 0x4000 flips two bits the comparison is expected to ignore, while
    // kFlagDeleted must count as a difference.
    second.SetFlags(first.GetFlags() ^ c.flagsChanged);
    EXPECT_EQ(first.CompareComponent(&second), c.different) << c.first << "/" << c.second << " " << c.flagsChanged;
  }
  CopyableForm other;
  PlainForm otherType(kFormTypeKYWD);
  // Another form type and a null pointer both count as different.
  EXPECT_TRUE(other.CompareComponent(&otherType));
  EXPECT_TRUE(other.CompareComponent(nullptr));
}

TEST(FormCopy, AClassWithoutCopyOrCompareIsReported) {
  CopyFixture f;
  PlainForm source;
  source.SetEditorID("Lockpick");
  PlainForm target;
  target.CopyForm(&source);
  // False here does not mean equal: the editor IDs are "Lockpick" and empty. A class without a
  // compare function gives this answer along with the report, so callers cannot take it as proof
  // of a match.
  EXPECT_FALSE(target.IsDifferentForm(&source));
  EXPECT_EQ(f.capture.Count("Trying to copy form \"Lockpick\".\r\nNo copy function for GLOB form types."), 1);
  EXPECT_EQ(f.capture.Count("Trying to compare form \"Lockpick\".\r\nNo compare function for GLOB form types."), 1);
  EXPECT_STREQ(target.GetFormEditorID(), "");
}

// ---- Duplicates ------------------------------------------------------------------------------

TEST(FormDuplicate, DuplicatesAreNamedWithCopyAndANumber) {
  CopyFixture f;
  CopyableForm* source = f.Add("IronDagger");
  // The first argument asks for a name. The number is the next free one, so 0000 goes to this copy
  // and 0001 to the next, while the third, made with false, stays unnamed.
  QRNForm* first = source->CreateDuplicate(true, nullptr);
  QRNForm* second = source->CreateDuplicate(true, nullptr);
  QRNForm* unnamed = source->CreateDuplicate(false, nullptr);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(unnamed, nullptr);
  EXPECT_STREQ(first->GetFormEditorID(), "IronDaggerCOPY0000");
  EXPECT_STREQ(second->GetFormEditorID(), "IronDaggerCOPY0001");
  EXPECT_STREQ(unnamed->GetFormEditorID(), "");
  EXPECT_STREQ(source->GetFormEditorID(), "IronDagger");
  EXPECT_EQ(QRNForm::LookupByEditorID("IronDagger"), source);
  EXPECT_EQ(f.capture.Count("is not unique"), 0);
  // The test deletes the duplicates itself, unlike forms from Add, which are left to the fixture's
  // clean-up.
  delete first;
  delete second;
  delete unnamed;
}

TEST(FormDuplicate, FinishingDuplicatesRepointsReferencesBetweenThem) {
  CopyFixture f;
  CopyableForm* target = f.Add("Target");
  CopyableForm* holder = f.Add("Holder");
  CopyableForm* outside = f.Add("Outside");
  holder->m_target = target;
  QRNDuplicateMap map;
  auto* targetCopy = static_cast<CopyableForm*>(target->CreateDuplicate(true, &map));
  auto* holderCopy = static_cast<CopyableForm*>(holder->CreateDuplicate(true, &map));
  // Set by hand because CopyForm leaves this member out. It now points at the original, as a
  // copied reference would, and has to be moved to the copy.
  holderCopy->m_target = target;
  targetCopy->m_target = outside;
  // Runs after both duplicates are in the map, so a reference can be resolved whichever of the two
  // was created first.
  QRNForm::FinishDuplicates(&map);
  EXPECT_EQ(holderCopy->m_target, targetCopy);
  EXPECT_EQ(targetCopy->m_target, outside);
  EXPECT_EQ(holder->m_target, target);
  delete targetCopy;
  delete holderCopy;
}

// ---- Deleting ---------------------------------------------------------------------------------

TEST(FormDelete, ABuiltInFormIsNotDeleted) {
  CopyFixture f;
  AskCapture asking;
  PlainForm builtIn;
  builtIn.SetFormID(0x3C, false);
  builtIn.SetDeleted(true);
  EXPECT_FALSE(builtIn.IsDeleted());
  ASSERT_EQ(asking.Boxes().size(), 1u);
  EXPECT_EQ(asking.Boxes()[0].m_caption, "Can not delete");
  EXPECT_EQ(asking.Boxes()[0].m_text, "GLOB Form '' (0000003C) is a Default Object and can not be deleted.");
}

TEST(FormDelete, DeletingAUsedFormInABatchRunReportsAndClearsTheUsers) {
  CopyFixture f;
  CopyableForm* used = f.Add("Torch");
  CopyableForm* user = f.Add("TorchHolder");
  used->AddFormUser(user);
  // No dialog is involved in this run: the use is written to the report, the user is told through
  // m_removed, and the array is dropped.
  used->SetDeleted(true);
  EXPECT_TRUE(used->IsDeleted());
  EXPECT_EQ(f.capture.Count("Deleting used form: GLOB Form 'Torch'"), 1);
  EXPECT_EQ(f.capture.Count("---used by: GLOB Form 'TorchHolder'"), 1);
  ASSERT_EQ(user->m_removed.size(), 1u);
  EXPECT_EQ(user->m_removed[0], used);
  EXPECT_EQ(used->GetUsers(), nullptr);
  used->SetDeleted(false);
  EXPECT_FALSE(used->IsDeleted());
}

int g_inUseButton = IDOK;
// Called while the in-use dialog initialises: the user presses a button at once.
bool PressInUseButton(HWND cellList, QRNForm*) {
  // Posted rather than sent, so the press waits in the queue until the dialog handles messages,
  // after its initialisation. The high word 0 marks it as a button click.
  PostMessageA(GetParent(cellList), WM_COMMAND, MAKEWPARAM(g_inUseButton, 0), 0);
  return false;
}

TEST(FormDelete, WithTheUserInterfaceTheInUseDialogDecides) {
  CopyFixture f;
  AskCapture asking;
  QRNFormEditorHooks::Get().m_fillInUseCellList = &PressInUseButton;
  for (int button : {IDCANCEL, IDOK}) {
    g_inUseButton = button;
    // Each pass needs its own editor IDs, because the forms of the Cancel pass stay in the handler
    // until the fixture is destroyed.
    CopyableForm* used = f.Add(button == IDOK ? "UsedOK" : "UsedCancel");
    CopyableForm* user = f.Add(button == IDOK ? "UserOK" : "UserCancel");
    used->AddFormUser(user);
    used->SetDeleted(true);
    // Cancel must leave everything untouched: not deleted, no removal notice, one user. OK gives
    // the reverse: deleted, one notice, no users.
    EXPECT_EQ(used->IsDeleted(), button == IDOK) << button;
    EXPECT_EQ(user->m_removed.size(), button == IDOK ? 1u : 0u) << button;
    EXPECT_EQ(used->GetUserCount(), button == IDOK ? 0u : 1u) << button;
  }
  EXPECT_EQ(asking.Count("Deleting used form"), 0);
}

TEST(FormDelete, AFormCheckedOutByAnotherUserIsNotDeleted) {
  CopyFixture f;
  FakeVersionControl versionControl;
  CopyableForm* form = f.Add("Rope");
  form->SetStamp(0x05000000);
  // The form has no recorded users, so the in-use handling of the tests above cannot be what stops
  // this deletion.
  form->SetDeleted(true);
  EXPECT_FALSE(form->IsDeleted());
}

// ---- Assets ---------------------------------------------------------------------------------------

void TwoScripts(QRNForm*, QXTArray<QXFixedString>& names) {
  names.Add(QXFixedString("DoorScript"));
  names.Add(QXFixedString("TrapScript"));
}
bool OnlyTrapSourceExists(const char* path) { return std::string(path) == "DATA\\SCRIPTS\\TrapScript.OEX"; }
// The leading space and the tab must be trimmed, since ListArchive compares the whole name
// exactly, yet the spaces inside the first name must stay. The second name is one that ListArchive
// refuses.
const char* ArchiveLists(uint32_t which) { return which == 0 ? " Vardel - Scripts.qxa,\tMissing.qxa" : ""; }
bool ListArchive(const char* name, QXTArray<QXFixedString>& files) {
  if (std::string(name) != "Vardel - Scripts.qxa") return false;
  // Lower case on purpose for the check below: it has to match the collected path
  // SCRIPTS\DoorScript.OEX, so letter case must not matter.
  files.Add(QXFixedString("scripts\\doorscript.oex"));
  return true;
}

TEST(FormAssets, ScriptsAddTheirCompiledAndSourceFilesAndArchivedFilesAreDropped) {
  CopyFixture f;
  QRNFormEditorHooks& hooks = QRNFormEditorHooks::Get();
  hooks.m_getBoundScriptNames = &TwoScripts;
  hooks.m_canOpenFile = &OnlyTrapSourceExists;
  PlainForm form;
  QXTArray<QXFixedString> paths;
  // The archive hooks are not installed yet, so the door script is still listed here. The
  // comparison below also fixes the order of the paths.
  form.CollectAllAssetPaths(paths);
  std::vector<std::string> texts;
  for (const QXFixedString& path : paths) texts.push_back(path.c_str());
  EXPECT_EQ(texts, (std::vector<std::string>{"SCRIPTS\\DoorScript.OEX", "SCRIPTS\\TrapScript.OEX",
                                             "SCRIPTS\\SOURCE\\TrapScript.OSC"}));

  hooks.m_getArchiveList = &ArchiveLists;
  hooks.m_listArchiveFiles = &ListArchive;
  // The collection goes over the altered forms, so the form has to be in that array first.
  form.SetAltered(true);
  QXTArray<QXFixedString> loose;
  QRNForm::CollectAlteredFormAssets(loose);
  texts.clear();
  for (const QXFixedString& path : loose) texts.push_back(path.c_str());
  // Counts single paths instead of comparing the whole list, so files from other altered forms
  // would not disturb the result.
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "SCRIPTS\\DoorScript.OEX"), 0);
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "SCRIPTS\\TrapScript.OEX"), 1);
}

}  // namespace
