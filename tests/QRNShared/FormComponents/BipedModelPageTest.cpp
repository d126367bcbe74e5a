// The biped model page of the armour dialog: filling and reading back the
// models and icons of both sexes, the female path offered when a male model
// in an "M" folder is picked, the slot list, and the page's validation.

#include "QRNShared/FormComponents/QRNBipedModelForm.h"

#include "ComponentPageSupport.h"
#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QXResource/FileFinder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace component_page;

namespace {

class TestArmour : public QRNPlaceholderForm, public QRNBipedModelForm {
 public:
  TestArmour() : QRNPlaceholderForm(kFormTypeARMO) {}
  // Converts to the component here, so that calls on the result look up names in QRNBipedModelForm
  // alone and not in the form base too.
  QRNBipedModelForm& Models() { return *this; }
};

// Without the slot list the page lacks control 2016, which is what the validation test needs for
// its failing page.
std::vector<Win32DialogItem> BipedControls(bool withSlotList = true) {
  std::vector<Win32DialogItem> items;
  if (withSlotList) items.push_back({2016, "ListBox", "", WS_VISIBLE | LBS_NOTIFY, 0, 5, 5, 80, 60});
  items.push_back(ButtonItem(1204, BS_AUTOCHECKBOX));
  for (WORD id : {2424, 2428, 2485, 2486, 2620, 2498, 2488}) items.push_back(EditItem(id));
  for (WORD id : {2425, 2429, 2484, 2487, 2430, 2431, 2489}) items.push_back(ButtonItem(id));
  for (WORD id : {2090, 2093, 2621, 2619}) {
    items.push_back({id, "Static", "", WS_VISIBLE | SS_OWNERDRAW, 0, 5, 70, 32, 32});
  }
  return items;
}

std::string Text(HWND page, int id) {
  char text[260] = {};
  GetDlgItemTextA(page, id, text, sizeof text);
  return text;
}

// A window procedure gets no context from the test, so the count is a static that both reach
// through this reference.
UINT& DerivedValueRequests() {
  static UINT count = 0;
  return count;
}

// Members are built in this order and destroyed in reverse, so the armour goes first, while the
// handler, the reports and the folder still exist.
class BipedModelPageTest : public ::testing::Test {
 protected:
  TemporaryWorkingFolder m_folder;
  ReportCapture m_reports;
  DataHandlerScope m_handler{0x900};
  FileFinder m_finder{false};
  TestArmour m_armour;
};

TEST_F(BipedModelPageTest, PageShowsEveryMemberAndReadsThemBack) {
  m_armour.GetMaleModel().SetModelPath("Armor\\M\\Cuirass.nif");
  m_armour.GetFemaleModel().SetModelPath("Armor\\F\\Cuirass.nif");
  m_armour.GetConstraintTemplateModel().SetModelPath("Armor\\Constraint.nif");
  Page page(64360, BipedControls(), &m_armour.Models());
  m_armour.Models().LoadDialog(page.Get());
  EXPECT_EQ(Text(page.Get(), 2424), "Armor\\M\\Cuirass.nif");
  EXPECT_EQ(Text(page.Get(), 2428), "Armor\\F\\Cuirass.nif");
  EXPECT_EQ(Text(page.Get(), 2488), "Armor\\Constraint.nif");
  SetDlgItemTextA(page.Get(), 2428, "Armor\\F\\Other.nif");
  // The male box still holds what LoadDialog put there, so reading back changes only the female
  // path.
  m_armour.Models().GetComponentDialog(page.Get());
  EXPECT_STREQ(m_armour.GetFemaleModel().GetModelPath(), "Armor\\F\\Other.nif");
  EXPECT_STREQ(m_armour.GetMaleModel().GetModelPath(), "Armor\\M\\Cuirass.nif");
}

TEST_F(BipedModelPageTest, PickingAMaleModelOffersTheFemaleCounterpartWhenItExists) {
  struct Case {
    const char* male;
    const char* female;      // shown before the pick
    bool femaleFileExists;
    const char* expected;
  };
  // Row one swaps the M folder for F and finds the file. Row two finds no file, row three keeps
  // the path already in the box, and row four has no M folder to swap, although the file under F
  // exists.
  const Case cases[] = {
      {"Armor\\M\\Cuirass.nif", "", true, "Armor\\F\\Cuirass.nif"},
      {"Armor\\M\\Cuirass.nif", "", false, ""},
      {"Armor\\M\\Cuirass.nif", "Armor\\Own.nif", true, "Armor\\Own.nif"},
      {"Armor\\Cuirass.nif", "", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.male);
    std::error_code error;
    // Row one's file would otherwise still be there for row two, which needs it missing.
    std::filesystem::remove_all(m_folder.GetPath() / "Meshes", error);
    if (c.femaleFileExists) m_folder.Write("Meshes/Armor/F/Cuirass.nif", "model");
    TestArmour armour;
    armour.GetMaleModel().SetModelPath(c.male);
    armour.GetFemaleModel().SetModelPath(c.female);
    Page page(64361, BipedControls(), &armour.Models());
    armour.Models().LoadDialog(page.Get());
    // Must exist before the click: picking opens a modal dialog, and this answers it so that
    // SendMessageA returns. Cancelling it does not hold back the female path.
    ModalDialogAnswer cancel(IDCANCEL);  // the model data dialog
    SendMessageA(page.Get(), WM_COMMAND, MAKEWPARAM(2425, BN_CLICKED), LPARAM(page.Item(2425)));
    EXPECT_EQ(Text(page.Get(), 2428), c.expected);
    armour.Models().GetComponentDialog(page.Get());
    // The rows that expect an empty box also began with an empty female path, so both sides of the
    // choice are empty there.
    EXPECT_STREQ(armour.GetFemaleModel().GetModelPath(), c.expected[0] != '\0' ? c.expected : c.female);
  }
}

// Counts the derived value request and ends it here; the rest goes on to the shared page
// procedure.
INT_PTR CALLBACK CountingPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_USER + 24) {
    ++DerivedValueRequests();
    return TRUE;
  }
  return PageProc(dialog, message, wParam, lParam);
}

TEST_F(BipedModelPageTest, SlotListChangeReadsThePageBackAndAsksForDerivedValues) {
  Page page(64362, BipedControls(), &m_armour.Models());
  SetWindowLongPtrA(page.Get(), DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&CountingPageProc));
  m_armour.Models().LoadDialog(page.Get());
  SetDlgItemTextA(page.Get(), 2485, "Armor\\Icon.dds");
  // Reset after LoadDialog, so only requests made by the selection change count.
  DerivedValueRequests() = 0;
  SendMessageA(page.Get(), WM_COMMAND, MAKEWPARAM(2016, LBN_SELCHANGE), LPARAM(page.Item(2016)));
  EXPECT_EQ(DerivedValueRequests(), 1u);
  EXPECT_STREQ(m_armour.GetIconPath(0), "Armor\\Icon.dds");
}

TEST_F(BipedModelPageTest, ValidationNeedsTheSlotListAndThePlayableBox) {
  Page without(64363, BipedControls(false), &m_armour.Models());
  EXPECT_FALSE(m_armour.Models().ValidateComponentDialog(without.Get()));
  EXPECT_EQ(m_reports.Count("Dialog box missing IDC_BIPED_OBJECT_LIST for QRNBipedModelForm form component.",
                            int(WarningCategory::Editor)),
            1);
  Page page(64364, BipedControls(), &m_armour.Models());
  EXPECT_TRUE(m_armour.Models().ValidateComponentDialog(page.Get()));
}

}  // namespace

// The constraint template's browse button asks for a ragdoll template file and
// fills its own path box; the model data dialog does not open and the editor ID
// box keeps its text.
TEST_F(BipedModelPageTest, ConstraintTemplateButtonPicksARagdollTemplateFile) {
  struct Picker {
    std::string m_title;
    int m_asked = 0;
  } picker;
  // The hook is a plain function, so the lambda captures nothing and gets the picker through the
  // context pointer.
  Win32SetCommonDialogHook(
      [](Win32CommonDialogKind, void* dialog, Win32CommonDialogAnswer* answer, void* context) {
        auto* state = static_cast<Picker*>(context);
        auto* ofn = static_cast<OPENFILENAMEA*>(dialog);
        state->m_title = ofn->lpstrTitle != nullptr ? ofn->lpstrTitle : "";
        ++state->m_asked;
        answer->isAccepted = true;
        // An absolute path with forward slashes: the box must end up with the part below Meshes,
        // written with backslashes.
        answer->paths = {"/games/Data/Meshes/Armor/Cuirass.rdt"};
      },
      &picker);
  std::vector<Win32DialogItem> items = BipedControls();
  // BipedControls has no 5500, so the box is added here to show that the button leaves it alone.
  items.push_back(EditItem(5500));
  Page page(64362, items, &m_armour.Models());
  m_armour.Models().LoadDialog(page.Get());
  SetDlgItemTextA(page.Get(), 5500, "ArmorCuirass");
  ModalDialogAnswer refuse(IDCANCEL);  // would answer the model data dialog
  SendMessageA(page.Get(), WM_COMMAND, MAKEWPARAM(2489, BN_CLICKED), LPARAM(page.Item(2489)));
  // The hook holds a pointer to the local picker and must be gone before the test returns.
  Win32SetCommonDialogHook(nullptr, nullptr);
  EXPECT_EQ(picker.m_asked, 1);
  EXPECT_EQ(picker.m_title, "Select Ragdoll Template File");
  EXPECT_EQ(ModalDialogAnswer::Opened(), 0);
  EXPECT_EQ(Text(page.Get(), 2488), "Armor\\Cuirass.rdt");
  EXPECT_EQ(Text(page.Get(), 5500), "ArmorCuirass");
}
