// The package location dialog (3317) reached through
// PackageLocation::EditInDialog: the radio of each kind, quest-less and
// interrupt-less packages, the radius read on losing focus, OK and Cancel.

#include "Mondrel/QRNForms/AI/PackageLocationDialog.h"

#include <gtest/gtest.h>

#include "Mondrel/ModalDialogScript.h"
#include "Platform/Win32/Win32.h"
#include "QRNShared/AI/IPackageOwner.h"
#include "QRNShared/AI/PackageLocation.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

namespace {

class QuestlessPackage : public QRNPlaceholderForm, public IPackageOwner {
 public:
  QuestlessPackage() : QRNPlaceholderForm(kFormTypePACK) {}
  bool GetQuestAliasName(int32_t, QXString&) const override { return m_hasQuest; }
  int32_t GetInterruptOverride() const override { return m_interruptOverride; }
  bool GetPackageDataName(uint8_t, QXString&) const override { return false; }
  bool m_hasQuest = false;
  int32_t m_interruptOverride = 0;
};

// The script must exist before EditInDialog, because that call returns only once the dialog has
// closed. The step therefore has to end with IDOK or IDCANCEL. The count of one proves that the
// step ran; without it, checks inside a step that never ran would pass unnoticed.
bool RunLocationDialog(PackageLocation& location, const QRNForm* owner, const ModalDialogScript::Step& step) {
  ModalDialogScript script({step});
  const bool accepted = location.EditInDialog(nullptr, owner);
  EXPECT_EQ(script.Opened(), 1);
  return accepted;
}

}  // namespace

TEST(PackageLocationDialogTest, EachRadioSetsItsKindWithItsDefaultAndOkCopiesBack) {
  // Pairs of radio control ID and the kind that OK must store. Kinds 5, 7 and 10 have no row here.
  const std::pair<int, uint8_t> radios[] = {{1980, 0}, {1981, 1}, {1985, 2}, {1986, 3}, {1989, 4},
                                            {2675, 6}, {5388, 8}, {5387, 9}, {5390, 11}, {1991, 12}};
  QuestlessPackage package;
  package.m_hasQuest = true;
  for (const auto& [radio, kind] : radios) {
    SCOPED_TRACE(radio);
    PackageLocation location;
    // A radius other than 0 shows which kinds keep it: after OK kind 1 reports 0, the other kinds
    // in the table still 30.
    location.SetRadius(30);
    EXPECT_TRUE(RunLocationDialog(location, &package, [radio = radio](HWND dialog) {
      // WM_COMMAND goes straight to the dialog, so the button does not check itself; the next line
      // proves that the dialog's handler moved the check mark.
      SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(radio, BN_CLICKED), LPARAM(GetDlgItem(dialog, radio)));
      EXPECT_EQ(IsDlgButtonChecked(dialog, radio), BST_CHECKED);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    EXPECT_EQ(location.GetKind(), kind);
    EXPECT_EQ(location.GetRadius(), kind == 1 ? 0 : 30);
    // With nothing chosen in a list, kinds 8 and 9 hold -1, while kind 11 below starts from 255.
    if (kind == 8 || kind == 9) {
      EXPECT_EQ(location.GetNumber(), -1);
    }
    if (kind == 11) {
      EXPECT_EQ(location.GetNumber(), 255);
    }
  }
}

TEST(PackageLocationDialogTest, KindsThePackageCannotServeOpenAsNearPackageStart) {
  QuestlessPackage package;
  for (uint8_t kind : {uint8_t(8), uint8_t(9), uint8_t(10)}) {
    PackageLocation location;
    location.SetKind(kind);
    // The flags start as true, so the expectations of false hold only if the step really read the
    // controls.
    bool aliasEnabled = true;
    bool interruptEnabled = true;
    bool packageLocationEnabled = true;
    EXPECT_TRUE(RunLocationDialog(location, &package, [&](HWND dialog) {
      aliasEnabled = IsWindowEnabled(GetDlgItem(dialog, 5388)) != FALSE;
      interruptEnabled = IsWindowEnabled(GetDlgItem(dialog, 5389)) != FALSE;
      packageLocationEnabled = IsWindowEnabled(GetDlgItem(dialog, 2676)) != FALSE;
      EXPECT_EQ(IsDlgButtonChecked(dialog, 1985), BST_CHECKED);
      SendMessageA(dialog, WM_COMMAND, IDOK, 0);
    }));
    // OK stores the fallback: a location that came in as kind 8 leaves as kNearPackageStart even
    // though no radio was clicked.
    EXPECT_EQ(location.GetKind(), PackageLocation::kNearPackageStart) << int(kind);
    EXPECT_FALSE(aliasEnabled);
    EXPECT_FALSE(interruptEnabled);
    EXPECT_FALSE(packageLocationEnabled);
  }
  // Option bit 2 offers kind 7.
  PackageLocation location;
  location.SetOptions(PackageLocation::kOptionAllowPackageLocation);
  bool enabled = false;
  EXPECT_FALSE(RunLocationDialog(location, &package, [&](HWND dialog) {
    enabled = IsWindowEnabled(GetDlgItem(dialog, 2676)) != FALSE;
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }));
  EXPECT_TRUE(enabled);
}

TEST(PackageLocationDialogTest, TheRadiusIsReadWhenItsEditLosesFocusAndCancelKeepsTheLocation) {
  PackageLocation location;
  location.SetRadius(10);
  EXPECT_FALSE(RunLocationDialog(location, nullptr, [](HWND dialog) {
    SetDlgItemTextA(dialog, 5058, "250");
    // Setting the text does not move the focus, so the notification that makes the dialog read the
    // edit is sent by hand.
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(5058, EN_KILLFOCUS), LPARAM(GetDlgItem(dialog, 5058)));
    SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  }));
  // The 250 was read inside the dialog but reached only its working state; Cancel leaves 10, which
  // the next opening shows. Negative values such as -40 are accepted.
  EXPECT_EQ(location.GetRadius(), 10);
  EXPECT_TRUE(RunLocationDialog(location, nullptr, [](HWND dialog) {
    char text[16] = "";
    GetDlgItemTextA(dialog, 5058, text, sizeof text);
    EXPECT_STREQ(text, "10");
    SetDlgItemTextA(dialog, 5058, "-40");
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(5058, EN_KILLFOCUS), LPARAM(GetDlgItem(dialog, 5058)));
    SendMessageA(dialog, WM_COMMAND, IDOK, 0);
  }));
  EXPECT_EQ(location.GetRadius(), -40);
}
