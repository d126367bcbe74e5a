// The package target dialog (394) reached through PackageTarget::EditInDialog:
// the radios, the lists offered by the option word, "SingleRef", the count,
// the object filter after its timer, OK and Cancel.

#include "Mondrel/QRNForms/AI/PackageTargetDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/ModalDialogScript.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/AI/PackageTarget.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

namespace {

std::vector<std::string> ComboTexts(HWND combo) {
  std::vector<std::string> texts;
  const int count = int(SendMessageA(combo, CB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[260] = "";
    SendMessageA(combo, CB_GETLBTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    texts.emplace_back(text);
  }
  return texts;
}

bool RunTargetDialog(PackageTarget& target, const char* datumType, const ModalDialogScript::Step& step) {
  ModalDialogScript script({step});
  const bool accepted = target.EditInDialog(nullptr, datumType);
  EXPECT_EQ(script.Opened(), 1);
  return accepted;
}

// An object form as the lists take it.
class TestObjectForm : public QRNPlaceholderForm {
 public:
  explicit TestObjectForm(uint8_t type) : QRNPlaceholderForm(type) {}
  bool IsObject() const override { return true; }
};

class PackageTargetDialogTest : public ::testing::Test {
 protected:
  void TearDown() override { m_handler->ClearData(); }
  QRNForm* AddForm(uint8_t type, const char* editorID) {
    auto* form = new TestObjectForm(type);
    form->SetFormID(m_handler->GetNextID(), false);
    form->SetEditorID(editorID);
    m_handler->AddForm(form);
    return form;
  }
  HandlerTestScope m_handler;
};

}  // namespace

TEST_F(PackageTargetDialogTest, EachRadioSetsItsKindAndOkCopiesBackWithTheCount) {
  const std::pair<int, uint8_t> radios[] = {{1988, 0}, {1989, 1}, {1991, 6}};
  for (const auto& [radio, kind] : radios) {
    SCOPED_TRACE(radio);
    PackageTarget target;
    target.SetOptions(0x10);
    EXPECT_TRUE(RunTargetDialog(target, nullptr, [radio = radio](HWND dialog) {
      EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1990)));
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(radio, BN_CLICKED), LPARAM(GetDlgItem(dialog, radio)));
      SetDlgItemTextA(dialog, 2006, "-3");
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(2006, EN_KILLFOCUS), 0);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(target.GetKind(), kind);
    EXPECT_EQ(target.GetCount(), -3);
    EXPECT_EQ(target.GetOptions(), 0x10u);
  }
  // Cancel keeps the target; an alias target without a quest opens as a specific reference.
  PackageTarget alias;
  alias.SetKind(PackageTarget::kReferenceAlias);
  bool referenceChecked = false;
  EXPECT_FALSE(RunTargetDialog(alias, nullptr, [&](HWND dialog) {
    referenceChecked = IsDlgButtonChecked(dialog, 1988) == BST_CHECKED;
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1990)));
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }));
  EXPECT_TRUE(referenceChecked);
  EXPECT_EQ(alias.GetKind(), PackageTarget::kReferenceAlias);
}

TEST_F(PackageTargetDialogTest, TheOptionWordAndSingleRefDecideWhatIsOffered) {
  AddForm(kFormTypeALCH, "Potion");
  AddForm(kFormTypeWEAP, "IronSword");
  PackageTarget target;
  target.SetOptions(PackageTarget::kOptionConsumables);
  std::vector<std::string> types, objects;
  EXPECT_TRUE(RunTargetDialog(target, nullptr, [&](HWND dialog) {
    types = ComboTexts(GetDlgItem(dialog, 2690));
    objects = ComboTexts(GetDlgItem(dialog, 2689));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }));
  EXPECT_EQ(types, (std::vector<std::string>{" NONE", "Alchemy", "Food"}));
  ASSERT_EQ(objects.size(), 2u);
  EXPECT_EQ(objects[0], " NONE ");
  EXPECT_NE(objects[1].find("Potion"), std::string::npos);

  bool objectRadio = true, objectList = true;
  EXPECT_TRUE(RunTargetDialog(target, "SingleRef", [&](HWND dialog) {
    objectRadio = IsWindowEnabled(GetDlgItem(dialog, 1989)) != FALSE;
    objectList = IsWindowEnabled(GetDlgItem(dialog, 2689)) != FALSE;
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }));
  EXPECT_FALSE(objectRadio);
  EXPECT_FALSE(objectList);
}

TEST_F(PackageTargetDialogTest, TheFilterRefillsTheObjectsWhenItsTimerFires) {
  AddForm(kFormTypeWEAP, "IronSword");
  AddForm(kFormTypeWEAP, "SteelSword");
  PackageTarget target;
  std::vector<std::string> before, after, cleared;
  EXPECT_TRUE(RunTargetDialog(target, nullptr, [&](HWND dialog) {
    before = ComboTexts(GetDlgItem(dialog, 2689));
    SetDlgItemTextA(dialog, 1020, "Iron");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1020, EN_CHANGE), 0);
    SendMessageA(dialog, WM_TIMER, kPackageTargetFilterTimer, 0);
    after = ComboTexts(GetDlgItem(dialog, 2689));
    SetDlgItemTextA(dialog, 1020, "");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1020, EN_CHANGE), 0);
    SendMessageA(dialog, WM_TIMER, kPackageTargetFilterTimer, 0);
    cleared = ComboTexts(GetDlgItem(dialog, 2689));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }));
  EXPECT_EQ(before.size(), 3u);
  ASSERT_EQ(after.size(), 2u);
  EXPECT_NE(after[1].find("IronSword"), std::string::npos);
  EXPECT_EQ(cleared.size(), 3u);

  const std::pair<const char*, const char*> patterns[] = {{"Iron", "*Iron*"}, {"Iron*", "*Iron*"}, {"", ""}};
  for (const auto& [text, pattern] : patterns) {
    char made[64] = "?";
    PackageTargetDialog::MakeFilterPattern(text, made, sizeof made);
    EXPECT_STREQ(made, pattern);
  }
}
