/*
 * Exercises VLTKeywordForm through small forms that combine it with a placeholder form: saving and
 * loading its records, adding, removing, comparing, copying, the optional default keyword, the
 * dialog list and the lookup from a form to its component. The fixture makes four keywords with
 * IDs 0x801 to 0x804, which tests reach by index, so Keyword(0) is 0x801, and one MISC form that
 * must not pass as a keyword. Results are mostly compared as ID lists in stored order, so a change
 * of order inside the component shows up as a failure here.
 */
#include "QRNShared/FormComponents/VLTKeywordForm.h"

#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QXCore/QXString.h"

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The using declarations make these names mean the VLTKeywordForm versions when called on the
// whole object, and make them public here, so the tests can call them directly.
class KeywordedForm : public QRNPlaceholderForm, public VLTKeywordForm {
 public:
  explicit KeywordedForm(uint8_t type = kFormTypeMISC) : QRNPlaceholderForm(type) {}
  using VLTKeywordForm::CompareComponent;
  using VLTKeywordForm::CopyComponent;
  using VLTKeywordForm::HandleComponentDialogMessage;
  using VLTKeywordForm::LoadDialog;
  using VLTKeywordForm::RemoveComponentReferences;
};

// A form class with a fixed default keyword.
class DefaultKeywordForm : public KeywordedForm {
 public:
  explicit DefaultKeywordForm(QRNForm* keyword) : m_default(keyword) {}
  QRNForm* GetDefaultKeyword() const override { return m_default; }

 private:
  QRNForm* m_default;
};

// Builds expected big-endian output by hand, independent of the host's byte order: 0x803 becomes
// 00 00 08 03.
std::string BigEndianWords(std::initializer_list<uint32_t> words) {
  std::string out;
  for (uint32_t value : words) {
    // The shift runs 24, 16, 8, 0 and must be signed, because the loop ends when it reaches -8.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(char((value >> shift) & 0xFF));
  }
  return out;
}

class KeywordComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (uint32_t id : {0x801u, 0x802u, 0x803u, 0x804u}) {
      m_keywords.push_back(std::make_unique<QRNPlaceholderForm>(kFormTypeKYWD));
      m_keywords.back()->SetFormID(id, false);
    }
    // This ID belongs to a form of the wrong type, unlike 0x999 in the load test, which no form
    // here has. Loading has to skip both.
    m_notKeyword.SetFormID(0x810, false);
  }
  // Byte order and the record buffer live outside the fixture, so they are reset here and a test
  // that stops halfway cannot pass them on to the next one.
  void TearDown() override {
    SetByteSwappedSave(false);
    QRNRecordBuffer::Free();
  }
  QRNForm* Keyword(uint32_t index) { return m_keywords[index].get(); }
  // Keeps the stored order, duplicates included, and dereferences each entry, so the component
  // must not hold null keywords.
  std::vector<uint32_t> IDs(const VLTKeywordForm& component) {
    std::vector<uint32_t> ids;
    for (uint32_t i = 0; i < component.GetKeywordCount(); ++i) ids.push_back(component.GetKeyword(i)->GetFormID());
    return ids;
  }
  // Only KSIZ starts a load. KWDA is never handled here, so LoadKeywords itself has to go on from
  // the count to the IDs that follow it.
  void Load(VLTKeywordForm& component, const std::string& chunks) {
    LoadSubRecords(m_folder, chunks, 40, [&](QRNFile& file) {
      file.SetLoadIndex(0);
      if (file.GetChunkType() == MakeChunkID("KSIZ")) component.LoadKeywords(&file);
    });
  }

  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  // Declared before the forms, so it is constructed before them and destroyed after them.
  DataHandlerScope m_handler{0x900};
  std::vector<std::unique_ptr<QRNPlaceholderForm>> m_keywords;
  QRNPlaceholderForm m_notKeyword{kFormTypeMISC};
};

TEST_F(KeywordComponentTest, SavesCountAndIDsByteExact) {
  KeywordedForm form;
  // Without keywords nothing is written, not even a KSIZ with a zero count.
  EXPECT_EQ(SaveSubRecords([&] { form.SaveKeywords(); }), "");
  form.AddKeyword(Keyword(2));
  form.AddKeyword(Keyword(0));
  // IDs are written in the order they were added, 0x803 before 0x801, not sorted.
  EXPECT_EQ(SaveSubRecords([&] { form.SaveKeywords(); }),
            Bytes().Chunk("KSIZ", Bytes().U32(2).Get()).Chunk("KWDA", Bytes().U32(0x803).U32(0x801).Get()).Get());
  // With swapping on, chunk IDs, the 16-bit sizes and the values are all big-endian: 4 bytes of
  // count give 00 04, two IDs give 00 08. The explicit lengths are needed because the literals
  // start with a zero byte, which would otherwise end the string.
  EXPECT_EQ(SaveSubRecords([&] { form.SaveKeywords(); }, true),
            BigEndianWords({MakeChunkID("KSIZ")}) + std::string("\x00\x04", 2) + BigEndianWords({2}) +
                BigEndianWords({MakeChunkID("KWDA")}) + std::string("\x00\x08", 2) + BigEndianWords({0x803, 0x801}));
}

TEST_F(KeywordComponentTest, LoadsResolvingIDsAndSkippingBadOnes) {
  struct Case {
    const char* m_name;
    std::string m_chunks;
    std::vector<uint32_t> m_expected;
    int m_missing;   // "Unable to find keyword" warnings
    int m_clipped;   // count larger than the IDs
  };
  // The declared count is only an upper limit. With 1000 declared and 4 bytes of KWDA, one ID is
  // read and one warning is given; with no KWDA at all, the list is empty and the same warning
  // appears. In the second case three IDs are read, two give a warning each, and the survivor is
  // stored without gaps.
  const std::vector<Case> cases = {
      {"all found", Bytes().Chunk("KSIZ", Bytes().U32(2).Get()).Chunk("KWDA", Bytes().U32(0x802).U32(0x804).Get()).Get(),
       {0x802, 0x804}, 0, 0},
      {"unknown and non-keyword IDs are skipped",
       Bytes().Chunk("KSIZ", Bytes().U32(3).Get()).Chunk("KWDA", Bytes().U32(0x999).U32(0x810).U32(0x801).Get()).Get(),
       {0x801}, 2, 0},
      {"a count larger than the IDs is cut",
       Bytes().Chunk("KSIZ", Bytes().U32(1000).Get()).Chunk("KWDA", Bytes().U32(0x803).Get()).Get(), {0x803}, 0, 1},
      {"no KWDA after KSIZ", Bytes().Chunk("KSIZ", Bytes().U32(2).Get()).Chunk("DATA", Bytes().U32(0x801).Get()).Get(),
       {}, 0, 1},
      {"a short KSIZ reads as no keywords", Bytes().Chunk("KSIZ", "\x01").Chunk("KWDA", Bytes().U32(0x801).Get()).Get(),
       {}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_name);
    // The capture lives as long as the test, so without this the warnings of earlier cases would
    // be counted again.
    m_reports.m_reports.clear();
    KeywordedForm form;
    form.AddKeyword(Keyword(3));  // replaced by what is loaded
    Load(form, c.m_chunks);
    EXPECT_EQ(IDs(form), c.m_expected);
    EXPECT_EQ(m_reports.Count("Unable to find keyword (", int(WarningCategory::Forms)), c.m_missing);
    EXPECT_EQ(m_reports.Count("is larger than the", int(WarningCategory::Forms)), c.m_clipped);
  }
}

TEST_F(KeywordComponentTest, AddAndRemoveKeepTheBlockExact) {
  KeywordedForm form;
  form.AddKeyword(Keyword(0));
  form.AddKeyword(Keyword(1));
  form.AddKeyword(Keyword(2));
  // A keyword already held and a null pointer are both ignored, so five calls leave three entries.
  form.AddKeyword(Keyword(1));
  form.AddKeyword(nullptr);
  EXPECT_EQ(IDs(form), (std::vector<uint32_t>{0x801, 0x802, 0x803}));
  // Removing a keyword that is not held, or null, changes nothing.
  form.RemoveKeyword(Keyword(3));
  form.RemoveKeyword(nullptr);
  EXPECT_EQ(form.GetKeywordCount(), 3u);
  form.RemoveKeyword(Keyword(0));
  // The last entry fills the gap: taking 0x801 out of {0x801, 0x802, 0x803} moves 0x803 to the
  // front. Callers cannot rely on the order surviving a removal.
  EXPECT_EQ(IDs(form), (std::vector<uint32_t>{0x803, 0x802}));
  // This call may be given a form of another type, which leaves the list as it was.
  form.RemoveComponentReferences(&m_notKeyword);
  EXPECT_EQ(form.GetKeywordCount(), 2u);
  form.RemoveComponentReferences(Keyword(2));
  EXPECT_EQ(IDs(form), (std::vector<uint32_t>{0x802}));
}

TEST_F(KeywordComponentTest, CompareIgnoresOrder) {
  KeywordedForm a;
  KeywordedForm b;
  // CompareComponent returns true for a difference, so false means equal; two empty lists are
  // equal.
  EXPECT_FALSE(a.CompareComponent(static_cast<VLTKeywordForm*>(&b)));
  a.AddKeyword(Keyword(0));
  a.AddKeyword(Keyword(1));
  b.AddKeyword(Keyword(1));
  b.AddKeyword(Keyword(0));
  EXPECT_FALSE(a.CompareComponent(static_cast<VLTKeywordForm*>(&b)));
  b.RemoveKeyword(Keyword(0));
  b.AddKeyword(Keyword(2));
  // Both lists now hold two keywords, {0x801, 0x802} and {0x802, 0x803}, so comparing the counts
  // alone would miss the difference.
  EXPECT_TRUE(a.CompareComponent(static_cast<VLTKeywordForm*>(&b)));
  b.AddKeyword(Keyword(0));
  // Here b holds everything in a plus 0x803, so checking only that a's keywords are in b would not
  // be enough.
  EXPECT_TRUE(a.CompareComponent(static_cast<VLTKeywordForm*>(&b)));
  EXPECT_TRUE(a.CompareComponent(nullptr));
}

TEST_F(KeywordComponentTest, CopyMovesTheOwnerBetweenKeywordUsers) {
  KeywordedForm source;
  source.AddKeyword(Keyword(1));
  KeywordedForm target;
  target.SetFormID(0x880, false);
  target.AddKeyword(Keyword(0));
  // Must follow AddKeyword, since it registers the target as a user of the keywords held at this
  // moment.
  target.AddFormUses(&target);
  ASSERT_EQ(Keyword(0)->GetUserCount(), 1u);
  // The copy has to release the target's use of the old keyword and register one for the new. The
  // source never registered itself, so the count of 1 below can only be the target's.
  target.CopyComponent(static_cast<VLTKeywordForm*>(&source));
  EXPECT_EQ(IDs(target), (std::vector<uint32_t>{0x802}));
  EXPECT_EQ(Keyword(0)->GetUserCount(), 0u);
  EXPECT_EQ(Keyword(1)->GetUserCount(), 1u);
  target.RemoveFormUses(&target);
  EXPECT_EQ(Keyword(1)->GetUserCount(), 0u);
}

TEST_F(KeywordComponentTest, DefaultKeywordCountsButIsNotSaved) {
  DefaultKeywordForm form(Keyword(3));
  form.AddKeyword(Keyword(0));
  EXPECT_TRUE(form.HasKeyword(Keyword(3)));
  EXPECT_TRUE(form.HasKeyword(Keyword(0)));
  EXPECT_FALSE(form.HasKeyword(Keyword(1)));
  // The default keyword is not part of the stored list, so removing it has no effect and the count
  // stays at 1.
  form.RemoveKeyword(Keyword(3));
  EXPECT_EQ(form.GetKeywordCount(), 1u);
  EXPECT_EQ(SaveSubRecords([&] { form.SaveKeywords(); }),
            Bytes().Chunk("KSIZ", Bytes().U32(1).Get()).Chunk("KWDA", Bytes().U32(0x801).Get()).Get());
  std::vector<uint32_t> visited;
  // Returning 1 lets the walk go on: the stored keyword is visited first, the default last. The
  // result is 1 here but 0 for the form without a default below, although that callback returns 1
  // too.
  const int32_t last = form.ForEachKeyword([&](QRNForm* keyword) {
    visited.push_back(keyword->GetFormID());
    return 1;
  });
  EXPECT_EQ(last, 1);
  EXPECT_EQ(visited, (std::vector<uint32_t>{0x801, 0x804}));
  KeywordedForm plain;
  plain.AddKeyword(Keyword(0));
  EXPECT_EQ(plain.ForEachKeyword([](QRNForm*) { return 1; }), 0);

  // The default keyword is the last row of the list.
  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
  // For a child window the menu argument carries the control ID, by which the component can find
  // its list in the dialog.
  HWND list = CreateWindowExA(0, "SysListView32", "", WS_CHILD | LVS_REPORT, 0, 0, 300, 200, dialog,
                              reinterpret_cast<HMENU>(intptr_t(VLTKeywordForm::kKeywordListControl)), nullptr, nullptr);
  ASSERT_NE(list, nullptr);
  form.LoadDialog(dialog);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 2);
  LVITEMA item = {};
  // Asks for the row's lParam, in which the list keeps the form pointer.
  item.mask = LVIF_PARAM;
  item.iItem = 1;
  SendMessageA(list, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(reinterpret_cast<QRNForm*>(item.lParam), Keyword(3));

  // Its texts come by notification.
  char text[64] = {};
  // The notification is filled in and sent by hand, so the text can be checked without the list
  // having to paint. Subitem 1 is the ID column, eight hex digits in brackets.
  NMLVDISPINFOA info = {};
  info.hdr.hwndFrom = list;
  info.hdr.idFrom = VLTKeywordForm::kKeywordListControl;
  info.hdr.code = LVN_GETDISPINFOA;
  info.item.mask = LVIF_TEXT;
  info.item.iSubItem = 1;
  info.item.lParam = item.lParam;
  info.item.pszText = text;
  info.item.cchTextMax = sizeof(text);
  // Starts at a value that is neither answer, so the 0 and 1 checked below must have been written
  // by the handler.
  INT_PTR result = -1;
  EXPECT_TRUE(form.HandleComponentDialogMessage(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&info), &result));
  EXPECT_STREQ(text, "(00000804)");

  // Drops of other form types are refused.
  EXPECT_TRUE(form.HandleComponentDialogMessage(dialog, WM_USER + 8, kFormTypeMISC, LPARAM(list), &result));
  // The return value only says that the message was handled; the answer to the drop question is in
  // result.
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(form.HandleComponentDialogMessage(dialog, WM_USER + 8, kFormTypeKYWD, LPARAM(list), &result));
  EXPECT_EQ(result, 1);
  QRNDialog::DestroyExtraList(dialog);  // the list menu's record
  DestroyWindow(dialog);
}

TEST_F(KeywordComponentTest, FormTypeTableFindsTheComponent) {
  KeywordedForm misc(kFormTypeMISC);
  // The component is a second base and need not share the form's address, so the expected pointer
  // comes from a cast.
  EXPECT_EQ(GetFormAsKeywordForm(&misc), static_cast<VLTKeywordForm*>(&misc));
  KeywordedForm stat(kFormTypeSTAT);
  // The lookup goes by form type: this object does have the component, but STAT is not in the
  // table, so the result is null and a report names the type.
  EXPECT_EQ(GetFormAsKeywordForm(&stat), nullptr);
  EXPECT_EQ(m_reports.Count("Form type STAT needs to be added to GetFormAsKeywordForm."), 1);
  QRNPlaceholderForm plainStatic(kFormTypeSTAT);
  EXPECT_EQ(GetFormAsKeywordForm(&plainStatic), nullptr);
  EXPECT_EQ(GetFormAsKeywordForm(nullptr), nullptr);
}

}  // namespace
