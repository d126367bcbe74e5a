// The actor value window (resource 3281) shows a value's fields in its
// controls and reads them back: a skill's four floats, category and
// abbreviation; a value without skill data has the skill controls disabled
// and keeps no skill data.

#include <gtest/gtest.h>

#include <string>

#include "Mondrel/misc/DialogFramework/IDListViewDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/AI/ActorValueInfo.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/RecordsTestSupport.h"

namespace {

// Opens the actor value window on entries of the shared table and compares control texts, enabled
// states and the fields after OK, once for a skill and once for a value without skill data.
// ActorValueDialogScope fills the table and must exist before an entry is looked up; its end
// closes the windows and empties the table.
std::string ActorValueDialogText(HWND window, int control) {
  char text[256] = "";
  GetDlgItemTextA(window, control, text, sizeof(text));
  return text;
}

struct ActorValueDialogScope {
  ReportCapture capture;
  HandlerTestScope handler;
  ActorValueDialogScope() { ActorValueTable::GetSingleton()->Fill(); }
  // Windows are closed first, since they were opened on entries that Clear is about to drop. The
  // members go only after this body, in reverse order: handler, then capture.
  ~ActorValueDialogScope() {
    QRNDialog::CloseAllFormDialogs();
    ActorValueTable::GetSingleton()->Clear();
  }
  HWND Open(ActorValueInfo* info) {
    OpenIDListViewDialog(kFormTypeAVIF, info, nullptr, false, false);
    return QRNDialog::FindFormDialog(info);
  }
};

}  // namespace

TEST(ActorValueDialog, ASkillShowsItsFloatsAndCategoryAndReadsThemBack) {
  ActorValueDialogScope scope;
  ActorValueInfo* sneak = GetActorValueInfo(15);
  sneak->SetSkillCategory(2);
  // Must follow SetSkillCategory, so that the altered mark found at the end can come only from OK.
  sneak->SetAltered(false);
  HWND window = scope.Open(sneak);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ActorValueDialogText(window, 2475), "Sneak");
  EXPECT_EQ(ActorValueDialogText(window, 1029), "Skill");
  const struct {
    int control;
    const char* text;
  } floats[] = {{1062, "1.0000"}, {1063, "0.0000"}, {1064, "1.0000"}, {1065, "20.0000"}};
  for (const auto& f : floats) {
    EXPECT_EQ(ActorValueDialogText(window, f.control), f.text) << f.control;
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, f.control))) << f.control;
  }
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, 3)));
  HWND category = GetDlgItem(window, 5599);
  // An ASSERT because the loop below reads four entries and compares them with an array of four
  // names.
  ASSERT_EQ(SendMessageA(category, CB_GETCOUNT, 0, 0), 4);
  const char* names[] = {"None", "Combat", "魔法", "Stealth"};
  for (int i = 0; i < 4; ++i) {
    char text[64] = "";
    SendMessageA(category, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    EXPECT_STREQ(text, names[i]);
  }
  EXPECT_EQ(SendMessageA(category, CB_GETCURSEL, 0, 0), 2);
  EXPECT_EQ(SendDlgItemMessageA(window, 1061, EM_GETLIMITTEXT, 0, 0), 15);

  SetDlgItemTextA(window, 1061, "SNK");
  SetDlgItemTextA(window, 1063, "0.5");
  SetDlgItemTextA(window, 1065, "35.25");
  // CB_SETCURSEL sends the dialog no selection notice, so the new category has to be read from the
  // list on OK.
  SendMessageA(category, CB_SETCURSEL, 3, 0);
  SendMessageA(window, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_STREQ(sneak->GetAbbreviation(), "SNK");
  ASSERT_NE(sneak->GetSkillData(), nullptr);
  // 0.5 and 35.25 are exact in binary, so plain equality is enough after the trip through text.
  EXPECT_EQ(sneak->GetSkillData()->m_useOffset, 0.5f);
  EXPECT_EQ(sneak->GetSkillData()->m_improveOffset, 35.25f);
  EXPECT_EQ(sneak->GetSkillData()->m_useMultiplier, 1.0f);
  EXPECT_EQ(sneak->GetSkillCategory(), 3u);
  EXPECT_TRUE(sneak->IsAltered());
}

TEST(ActorValueDialog, AValueWithoutSkillDataHasTheSkillControlsDisabled) {
  ActorValueDialogScope scope;
  ActorValueInfo* fame = GetActorValueInfo(60);
  HWND window = scope.Open(fame);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(ActorValueDialogText(window, 2475), "Fame");
  EXPECT_EQ(ActorValueDialogText(window, 1029), "Actor Value");
  for (int control : {1062, 1063, 1064, 1065, 3, 5599}) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, control))) << control;
  }
  EXPECT_EQ(ActorValueDialogText(window, 1062), "");
  // The abbreviation belongs to values of either sort: it must be stored while the disabled, empty
  // skill boxes create no skill data.
  SetDlgItemTextA(window, 1061, "FM");
  SendMessageA(window, WM_COMMAND, IDOK, 0);
  EXPECT_STREQ(fame->GetAbbreviation(), "FM");
  EXPECT_EQ(fame->GetSkillData(), nullptr);
  EXPECT_EQ(fame->GetSkillCategory(), 0u);
}
