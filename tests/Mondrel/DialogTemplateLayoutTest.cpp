// Every dialog template the editor compiles is laid out so that a person can
// use it: each control lies inside its dialog, no two shown controls cover
// each other, the attached-scripts pane put over its placeholder fits and
// covers nothing, and a tab page fits the tab that shows it.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/AI/ConditionsPanel.h"
#include "Mondrel/QRNForms/AI/QRNPackage_Editor.h"
#include "Mondrel/Resources/EditorResources.h"
#include "Mondrel/Script/FormScriptsPanel.h"
#include "Mondrel/Script/ListDlg.h"
#include "Platform/Win32/Win32.h"

namespace {

struct Box {
  int left, top, right, bottom;
  bool Overlaps(const Box& other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
  bool Inside(int width, int height) const { return left >= 0 && top >= 0 && right <= width && bottom <= height; }
};

std::string Describe(const Win32ResourceDialog& dialog, const Win32ResourceDialogItem& item) {
  return std::string(dialog.name) + " control " + std::to_string(item.id) + " (" + item.className + " \"" +
         item.text + "\")";
}

// A closed combo box is one line high; its template height is the drop-down list's.
Box BoxOf(const Win32ResourceDialogItem& item) {
  const int height = std::string(item.className) == "ComboBox" ? std::min<int>(item.cy, 14) : item.cy;
  return Box{item.x, item.y, item.x + item.cx, item.y + height};
}

bool IsGroupBox(const Win32ResourceDialogItem& item) {
  return std::string(item.className) == "Button" && (item.style & 0xF) == BS_GROUPBOX;
}

// A static frame or line drawn around or beside other controls.
bool IsFrame(const Win32ResourceDialogItem& item) {
  const DWORD kind = item.style & 0x1F;
  return std::string(item.className) == "Static" && ((kind >= 7 && kind <= 9) || (kind >= 0x10 && kind <= 0x12));
}

// Controls that frame or hold others by design: group boxes, static frames,
// tab controls, the arrows beside their edit box; and hidden controls, which
// the dialog shows in turn or replaces (placeholders).
bool MayShareRoom(const Win32ResourceDialogItem& item) {
  const std::string type = item.className;
  return IsGroupBox(item) || IsFrame(item) || type == "SysTabControl32" || type == "msctls_updown32" ||
         (item.style & WS_VISIBLE) == 0;
}

const Win32ResourceDialog* FindDialog(const char* name) {
  const Win32ResourceTables& tables = MondrelResourceTables();
  for (int i = 0; i < tables.dialogCount; ++i) {
    if (std::string(tables.dialogs[i].name) == name) return &tables.dialogs[i];
  }
  return nullptr;
}

std::string Numbered(int id) { return "#" + std::to_string(id); }

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

TEST(DialogTemplateLayout, EveryControlLiesInsideItsDialog) {
  const Win32ResourceTables& tables = MondrelResourceTables();
  ASSERT_GT(tables.dialogCount, 50);
  std::vector<std::string> outside;
  for (int i = 0; i < tables.dialogCount; ++i) {
    const Win32ResourceDialog& dialog = tables.dialogs[i];
    for (int k = 0; k < dialog.itemCount; ++k) {
      if (!BoxOf(dialog.items[k]).Inside(dialog.cx, dialog.cy)) outside.push_back(Describe(dialog, dialog.items[k]));
    }
  }
  EXPECT_TRUE(outside.empty()) << Lines(outside);
}

TEST(DialogTemplateLayout, NoTwoShownControlsCoverEachOther) {
  const Win32ResourceTables& tables = MondrelResourceTables();
  std::vector<std::string> covering;
  for (int i = 0; i < tables.dialogCount; ++i) {
    const Win32ResourceDialog& dialog = tables.dialogs[i];
    for (int a = 0; a < dialog.itemCount; ++a) {
      if (MayShareRoom(dialog.items[a])) continue;
      for (int b = a + 1; b < dialog.itemCount; ++b) {
        if (MayShareRoom(dialog.items[b])) continue;
        if (BoxOf(dialog.items[a]).Overlaps(BoxOf(dialog.items[b])))
          covering.push_back(Describe(dialog, dialog.items[a]) + " and " + std::to_string(dialog.items[b].id));
      }
    }
  }
  EXPECT_TRUE(covering.empty()) << Lines(covering);
}

// The pane (template 421) is put with its top-left corner on the placeholder.
TEST(DialogTemplateLayout, TheAttachedScriptsPaneFitsItsDialogAndCoversNoOtherControl) {
  const Win32ResourceDialog* pane = FindDialog(Numbered(MRScript::ListDlg::kTemplate).c_str());
  ASSERT_NE(pane, nullptr);
  const Win32ResourceTables& tables = MondrelResourceTables();
  std::vector<std::string> faults;
  int placeholders = 0;
  for (int i = 0; i < tables.dialogCount; ++i) {
    const Win32ResourceDialog& dialog = tables.dialogs[i];
    // The reference dialog's scripts page fills its frame with the pane's controls its own way.
    if (std::string(dialog.name) == "#411") continue;
    for (int k = 0; k < dialog.itemCount; ++k) {
      const Win32ResourceDialogItem& placeholder = dialog.items[k];
      if (placeholder.id != MRScript::FormScriptsPanel::kPlaceholder) continue;
      ++placeholders;
      const Box box{placeholder.x, placeholder.y, placeholder.x + pane->cx, placeholder.y + pane->cy};
      if (!box.Inside(dialog.cx, dialog.cy)) faults.push_back(Describe(dialog, placeholder) + ": the pane runs out");
      for (int other = 0; other < dialog.itemCount; ++other) {
        if (other == k || IsGroupBox(dialog.items[other]) || (dialog.items[other].style & WS_VISIBLE) == 0) continue;
        if (box.Overlaps(BoxOf(dialog.items[other])))
          faults.push_back(Describe(dialog, placeholder) + ": the pane covers " + std::to_string(dialog.items[other].id));
      }
    }
  }
  EXPECT_GT(placeholders, 10);
  EXPECT_TRUE(faults.empty()) << Lines(faults);
}

// The conditions panel is built from its template at the placeholder's left
// edge, 10 pixels (7 dialog units) below its top, 10 more when the
// placeholder has a caption; it fits its dialog or page and covers nothing
// but the frame it sits in.
TEST(DialogTemplateLayout, EveryConditionsPanelFitsTheDialogOrPageItIsBuiltIn) {
  struct Case {
    int dialog;
    int placeholder;
    int panel;
  };
  const Case cases[] = {
      {3328, 5452, kConditionsPanelResource},  // constructible object
      {5518, 5452, kConditionsPanelResource},  // faction: vendor page
      {163, 5452, kConditionsPanelResource},   // magic effect
      {267, 2085, kConditionsPanelResource},   // magic item effect
      {329, 2159, kConditionsPanelResource},   // perk
      {330, 2159, kConditionsPanelResource},   // perk entry point
      {3358, 2479, 3264},                      // package procedure tree item
      {3363, 5452, kConditionsPanelResource},  // reference alias
      {3364, 5452, kConditionsPanelResource},  // location alias
      {3369, 2159, kConditionsPanelResource},  // topic info
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog);
    const Win32ResourceDialog* dialog = FindDialog(Numbered(c.dialog).c_str());
    const Win32ResourceDialog* panel = FindDialog(Numbered(c.panel).c_str());
    ASSERT_NE(dialog, nullptr);
    ASSERT_NE(panel, nullptr);
    const Win32ResourceDialogItem* placeholder = nullptr;
    for (int k = 0; k < dialog->itemCount; ++k) {
      if (dialog->items[k].id == c.placeholder) placeholder = &dialog->items[k];
    }
    ASSERT_NE(placeholder, nullptr);
    const int top = placeholder->y + (placeholder->text[0] != '\0' ? 13 : 7);
    const Box box{placeholder->x, top, placeholder->x + panel->cx, top + panel->cy};
    EXPECT_TRUE(box.Inside(dialog->cx, dialog->cy)) << box.right << "x" << box.bottom;
    for (int k = 0; k < dialog->itemCount; ++k) {
      const Win32ResourceDialogItem& other = dialog->items[k];
      if (&other == placeholder || MayShareRoom(other)) continue;
      EXPECT_FALSE(box.Overlaps(BoxOf(other))) << "covers " << other.id;
    }
  }
}

// The package dialog shows its pages, the conditions panel among them, in
// the display area of its tab control (the tab's frame and a row of tabs off).
TEST(DialogTemplateLayout, EveryPackagePageFitsThePackageDialogsTab) {
  const Win32ResourceDialog* dialog = FindDialog(Numbered(QRNPackageEditor::kResource).c_str());
  ASSERT_NE(dialog, nullptr);
  const Win32ResourceDialogItem* tab = nullptr;
  for (int k = 0; k < dialog->itemCount; ++k) {
    if (dialog->items[k].id == QRNPackageEditor::kTabs) tab = &dialog->items[k];
  }
  ASSERT_NE(tab, nullptr);
  const int width = tab->cx - 4;
  const int height = tab->cy - 16;
  std::set<int> pages;
  for (int page = 0; page < QRNPackageEditor::kPageCount; ++page) {
    if (QRNPackageEditor::GetPageResource(page) > 0) pages.insert(QRNPackageEditor::GetPageResource(page));
  }
  ASSERT_TRUE(pages.count(kConditionsPanelResource));
  for (int resource : pages) {
    const Win32ResourceDialog* page = FindDialog(Numbered(resource).c_str());
    ASSERT_NE(page, nullptr) << resource;
    EXPECT_LE(page->cx, width) << "page " << resource;
    EXPECT_LE(page->cy, height) << "page " << resource;
  }
}
