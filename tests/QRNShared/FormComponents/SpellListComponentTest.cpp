/*
 * Exercises a component that keeps a form's spells, leveled spells and shouts, from its saved
 * chunks to its dialog list. Loading takes two steps: LoadChunk stores raw form IDs, and InitItem
 * then turns them into forms, sorts them by kind and reports those it cannot find. Code that reads
 * the list between the two steps sees IDs and not forms. CompareComponent returns true when two
 * lists differ, so an EXPECT_FALSE on it means they are equal.
 */
#include "QRNShared/FormComponents/QRNSpellList.h"

#include "ComponentRecordCases.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/QRNForms/FormThreadMarks.h"
#include "QXCore/QXString.h"

#include <gtest/gtest.h>

#include "Platform/Win32/Win32.h"
#include "QRNShared/FormComponents/FormComponentHooks.h"

using namespace record_cases;

namespace {

// Spells() gives the component part alone, for calls such as InitItem and CompareComponent that
// are meant for the list and not for the form around it.
class SpellForm : public QRNPlaceholderForm, public QRNSpellList {
 public:
  SpellForm() : QRNPlaceholderForm(kFormTypeNPC_) {}
  QRNSpellList& Spells() { return *this; }
};

class SpellListComponentTest : public ::testing::Test {
 protected:
  void TearDown() override { QRNRecordBuffer::Free(); }
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler;
  // The forms are declared after the handler scope and are therefore destroyed before it.
  std::unique_ptr<QRNBoundObject> m_spell = MakeForm(kFormTypeSPEL, 0x1100, "FireBolt");
  std::unique_ptr<QRNBoundObject> m_leveled = MakeForm(kFormTypeLVSP, 0x1200, "LeveledFrost");
  std::unique_ptr<QRNBoundObject> m_shout = MakeForm(kFormTypeSHOU, 0x1300, "UnrelentingForce");
};

}  // namespace

TEST_F(SpellListComponentTest, OneOfEachKindSavesCountAndThreeEntriesAndLoadsBack) {
  SpellForm form;
  // Added in the order shout, leveled spell, spell, but saved as spell, leveled spell, shout. The
  // file order follows the kind, and one count covers all three.
  EXPECT_TRUE(form.AddSpellForm(m_shout.get()));
  EXPECT_TRUE(form.AddSpellForm(m_leveled.get()));
  EXPECT_TRUE(form.AddSpellForm(m_spell.get()));
  const std::string saved = Saved([&] { form.SaveChunks(); });
  EXPECT_EQ(saved, Bytes()
                       .Chunk("SPCT", Bytes().U32(3).Get())
                       .Chunk("SPLO", Bytes().U32(0x1100).Get())
                       .Chunk("SPLO", Bytes().U32(0x1200).Get())
                       .Chunk("SPLO", Bytes().U32(0x1300).Get())
                       .Get());
  // The same chunks in the same order, with the numbers stored high byte first.
  EXPECT_EQ(Saved([&] { form.SaveChunks(); }, true), BigBytes()
                                                          .Chunk("SPCT", BigBytes().U32(3).Get())
                                                          .Chunk("SPLO", BigBytes().U32(0x1100).Get())
                                                          .Chunk("SPLO", BigBytes().U32(0x1200).Get())
                                                          .Chunk("SPLO", BigBytes().U32(0x1300).Get())
                                                          .Get());

  SpellForm loaded;
  Load(m_folder, saved, [&](QRNFile* file) { loaded.LoadChunk(file); });
  // Before InitItem the kind of an ID is unknown, so all three count as spells. Afterwards each
  // has moved to its own kind and one spell remains.
  EXPECT_EQ(loaded.GetSpellCount(), 3u);  // raw IDs until initialised
  loaded.Spells().InitItem(&loaded);
  EXPECT_TRUE(loaded.HasSpell(m_spell.get()));
  EXPECT_TRUE(loaded.HasLeveledSpell(m_leveled.get()));
  EXPECT_TRUE(loaded.HasShout(m_shout.get()));
  EXPECT_EQ(loaded.GetSpellCount(), 1u);
  // Resolving an entry also records the loading form as a user of it.
  EXPECT_TRUE(HasUser(*m_shout, &loaded));
  EXPECT_FALSE(loaded.Spells().CompareComponent(&form.Spells()));
}

TEST_F(SpellListComponentTest, DeletedSpellIsNeitherWrittenNorCounted) {
  SpellForm form;
  form.AddSpell(m_spell.get());
  auto deleted = MakeForm(kFormTypeSPEL, 0x1400, "Gone");
  deleted->SetFlags(deleted->GetFlags() | QRNForm::kFlagDeleted);
  form.AddSpell(deleted.get());
  // The count is taken from the entries really written, so it is 1 although the list holds two
  // spells.
  EXPECT_EQ(Saved([&] { form.SaveChunks(); }),
            Bytes().Chunk("SPCT", Bytes().U32(1).Get()).Chunk("SPLO", Bytes().U32(0x1100).Get()).Get());
  SpellForm empty;
  // An empty list writes nothing at all, not even a count of zero.
  EXPECT_EQ(Saved([&] { empty.SaveChunks(); }), "");
}

TEST_F(SpellListComponentTest, RepeatedMissingAndShortEntriesWhileLoading) {
  SpellForm form;
  form.SetEditorID("Mage");
  // The count says four, but the entries are a good one, its repeat, an ID that no form has and
  // one of two bytes in place of four. One spell is left, with one message for the unknown ID and
  // one for the short entry.
  const std::string chunks = Bytes()
                                 .Chunk("SPCT", Bytes().U32(4).Get())
                                 .Chunk("SPLO", Bytes().U32(0x1100).Get())
                                 .Chunk("SPLO", Bytes().U32(0x1100).Get())
                                 .Chunk("SPLO", Bytes().U32(0x7777).Get())
                                 .Chunk("SPLO", Bytes().U16(1).Get())
                                 .Get();
  Load(m_folder, chunks, [&](QRNFile* file) { form.LoadChunk(file); });
  form.Spells().InitItem(&form);
  EXPECT_EQ(form.GetSpellCount(), 1u);
  EXPECT_EQ(m_reports.Count("Unable to find spell (00007777) for owner object \"Mage\"."), 1);
  EXPECT_EQ(m_reports.Count("Sub-record SPLO"), 1);
}

// AddSpell returns whether the list changed, so a repeat and a null both give false. AddSpellForm
// cannot be read that way: it returns true for the misc item, which it leaves out.
TEST_F(SpellListComponentTest, AddingAndRemovingFollowTheKinds) {
  SpellForm form;
  EXPECT_TRUE(form.AddSpell(m_spell.get()));
  EXPECT_FALSE(form.AddSpell(m_spell.get()));
  EXPECT_FALSE(form.AddSpell(nullptr));
  auto misc = MakeForm(kFormTypeMISC, 0x1500, "Junk");
  EXPECT_TRUE(form.AddSpellForm(misc.get()));  // ignored
  EXPECT_EQ(form.GetSpellCount(), 1u);
  form.RemoveSpellForm(misc.get(), false);
  EXPECT_EQ(form.GetSpellCount(), 1u);
  // Dropping references to a form takes it out of the list.
  form.Spells().RemoveComponentReferences(m_spell.get());
  EXPECT_EQ(form.GetSpellCount(), 0u);

  // While files load, the pointer holds only an ID, so no type can be read from it. It is stored
  // among the spells, although 0x1300 is the ID of the shout. The mark is global and is cleared
  // again at once.
  FormThreadMarks::Get().m_loadingFiles = true;
  form.AddSpellForm(IDAsForm(0x1300));  // a raw ID while loading
  FormThreadMarks::Get().m_loadingFiles = false;
  EXPECT_EQ(form.GetSpellCount(), 1u);
}

TEST_F(SpellListComponentTest, OrderMattersInComparisonAndEmptyListsAreEqual) {
  auto other = MakeForm(kFormTypeSPEL, 0x1600, "Heal");
  SpellForm a;
  SpellForm b;
  EXPECT_FALSE(a.Spells().CompareComponent(&b.Spells()));
  a.AddSpell(m_spell.get());
  EXPECT_TRUE(a.Spells().CompareComponent(&b.Spells()));
  a.AddSpell(other.get());
  b.AddSpell(other.get());
  b.AddSpell(m_spell.get());
  // Both lists hold the same two spells, but FireBolt comes first in a and Heal in b, and that
  // counts as a difference.
  EXPECT_TRUE(a.Spells().CompareComponent(&b.Spells()));
  b.Spells().CopyComponent(&a.Spells());
  EXPECT_FALSE(a.Spells().CompareComponent(&b.Spells()));
  // After the copy b must still be recorded as a user of the spell.
  EXPECT_TRUE(HasUser(*other, &b));
}

TEST_F(SpellListComponentTest, MissingSpellMessagesNameTheOwner) {
  SpellForm unnamed;
  unnamed.SetFormID(0x5000, false);
  unnamed.LoadChunk(nullptr);
  unnamed.AddSpell(IDAsForm(0x8888));
  unnamed.Spells().InitItem(&unnamed);
  // An owner without an editor ID is named by its form ID instead; with no owner at all the
  // message says so.
  EXPECT_EQ(m_reports.Count("Unable to find spell (00008888) for owner object (00005000)."), 1);
  SpellForm orphan;
  orphan.AddSpell(IDAsForm(0x8888));
  orphan.Spells().InitItem(nullptr);
  EXPECT_EQ(m_reports.Count("Unable to find spell (00008888) for unknown owner."), 1);
}

TEST_F(SpellListComponentTest, TextExportColumn) {
  SpellForm form;
  QXString out;
  QRNSpellList::WriteExportColumn(out, &form.Spells(), false);
  form.AddSpell(m_spell.get());
  form.AddLeveledSpell(m_leveled.get());
  QRNSpellList::WriteExportColumn(out, &form.Spells(), false);
  // Both calls append to the same string. The empty list gives -NONE-, the filled one its names
  // with commas between them, spells ahead of leveled spells, and each column ends in a tab.
  EXPECT_STREQ(out.c_str(), "-NONE-\tFireBolt, LeveledFrost\t");
}

namespace {
// Asks the component for a cell's text as the list control would while drawing. The row's lParam
// is fetched first, since it tells the component which entry is meant. The request goes straight
// to the handler because the page is a plain Static window that passes nothing on. The handler has
// to write into the given buffer; if it pointed pszText elsewhere, this would return an empty
// string.
std::string RowText(HWND page, HWND list, int row, int column, QRNSpellList& spells) {
  LVITEMA item{};
  item.mask = LVIF_PARAM;
  item.iItem = row;
  SendMessageA(list, LVM_GETITEMA, 0, LPARAM(&item));
  char buffer[64] = {};
  NMLVDISPINFOA info{};
  info.hdr.hwndFrom = list;
  info.hdr.idFrom = QRNSpellList::kListControl;
  info.hdr.code = LVN_GETDISPINFOA;
  info.item.mask = LVIF_TEXT;
  info.item.iItem = row;
  info.item.iSubItem = column;
  info.item.lParam = item.lParam;
  info.item.pszText = buffer;
  info.item.cchTextMax = sizeof(buffer);
  INT_PTR result = -1;
  EXPECT_TRUE(spells.HandleComponentDialogMessage(page, WM_NOTIFY, 0, LPARAM(&info), &result));
  return buffer;
}
}  // namespace

TEST_F(SpellListComponentTest, DialogListShowsSortedRowsAndSortsByClickedColumn) {
  // FireBolt costs 30 and any other spell 80, so sorting by cost gives a different order from
  // sorting by name.
  SetSpellCostFunction([](const QRNForm* spell) { return spell->GetFormID() == 0x1100 ? 30 : 80; });
  auto heal = MakeForm(kFormTypeSPEL, 0x1600, "heal");
  HWND page = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  // For a child window the menu argument is the control ID, by which the component finds its list
  // on the page.
  HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 300, 200, page,
                              (HMENU)QRNSpellList::kListControl, nullptr, nullptr);
  SpellForm form;
  form.AddShout(m_shout.get());
  form.AddSpell(m_spell.get());
  form.AddSpell(heal.get());
  form.Spells().LoadDialog(page);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 3);
  EXPECT_EQ(RowText(page, list, 0, 0, form.Spells()), "FireBolt");
  // The order ignores case: by plain character codes UnrelentingForce would come before heal.
  EXPECT_EQ(RowText(page, list, 1, 0, form.Spells()), "heal");
  EXPECT_EQ(RowText(page, list, 2, 0, form.Spells()), "UnrelentingForce");
  EXPECT_EQ(RowText(page, list, 0, 1, form.Spells()), "30");
  EXPECT_EQ(RowText(page, list, 2, 1, form.Spells()), "n/a");

  NMLISTVIEW click{};
  click.hdr.hwndFrom = list;
  click.hdr.idFrom = QRNSpellList::kListControl;
  click.hdr.code = LVN_COLUMNCLICK;
  click.iSubItem = 1;
  INT_PTR result = -1;
  EXPECT_TRUE(form.Spells().HandleComponentDialogMessage(page, WM_NOTIFY, 0, LPARAM(&click), &result));
  // The list's user data holds the sort column plus one, negative when reversed. Column 1 gives 2,
  // and a second click on it gives -2. Without the added one, column 0 could not show a direction.
  EXPECT_EQ(GetWindowLongPtrA(list, GWLP_USERDATA), 2);
  EXPECT_EQ(RowText(page, list, 0, 0, form.Spells()), "UnrelentingForce");  // non-spells first
  EXPECT_EQ(RowText(page, list, 1, 0, form.Spells()), "heal");              // then the higher cost
  form.Spells().HandleComponentDialogMessage(page, WM_NOTIFY, 0, LPARAM(&click), &result);
  EXPECT_EQ(GetWindowLongPtrA(list, GWLP_USERDATA), -2);
  // The reversed order puts the cheaper spell first, at 30, and so the shout last.
  EXPECT_EQ(RowText(page, list, 0, 0, form.Spells()), "FireBolt");
  InstallFormComponentHooks();  // start-up's hooks back
  QRNDialog::DestroyExtraList(page);  // the popup menu that LoadDialog attached
  DestroyWindow(page);
}
