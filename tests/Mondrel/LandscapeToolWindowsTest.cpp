// The landscape edit settings window and the land texture use window, driven
// by messages as the landscape edit module and the user drive them.

#include "Mondrel/misc/LandscapeEdit/LandTextureUseWindow.h"
#include "Mondrel/misc/LandscapeEdit/LandscapeEditDialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Mondrel/DialogClassSupport.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Startup/EditorShellSettings.h"
#include "Mondrel/misc/Startup/EditorStartup.h"
#include "Mondrel/misc/ObjectWindow/FormListColumns.h"
#include "Mondrel/misc/MainWindow/MainWindow.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/DataHandlerTestSupport.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// Drives both tool windows through Win32 messages and reads their controls back as text, while the
// effects are checked in the shared colour state, on land objects and in texture use counts. The
// helpers wrap the list and edit messages, and the fixture supplies a main window, a form handler
// and a temporary folder. Textures and lands are made through the fixture before a window opens on
// them, because the windows show what exists at that time. TearDown closes the windows before it
// clears the forms they display.
std::string CellText(HWND list, int row, int column) {
  char text[260] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
  return text;
}

std::string ItemText(HWND dialog, int id) {
  char text[64] = "";
  GetDlgItemTextA(dialog, id, text, sizeof text);
  return text;
}

// Sends the notification a list view gives for a header click, without a real mouse. The dialog's
// own handler then does the sorting.
void ClickColumn(HWND dialog, int listID, int column) {
  NMLISTVIEW click{};
  click.hdr.hwndFrom = GetDlgItem(dialog, listID);
  click.hdr.idFrom = UINT_PTR(listID);
  click.hdr.code = LVN_COLUMNCLICK;
  // A list view reports -1 here for a header click, as no row is involved.
  click.iItem = -1;
  click.iSubItem = column;
  SendMessageA(dialog, WM_NOTIFY, WPARAM(listID), reinterpret_cast<LPARAM>(&click));
}

// The main window as far as these windows reach it: its command handler.
LRESULT CALLBACK MainStandInProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Only these two messages reach the real procedure. The rest, such as creation and destruction,
  // get default handling, so the editor's main window is not built up or shut down.
  if (message == WM_COMMAND || message == WM_USER + 19) return MainWindowProc(window, message, wParam, lParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

// Each test gets a main window, an empty form handler and a copy of the brush state to restore.
// Forms made with AddTexture go to the handler, while lands made with AddLand belong to the
// fixture.
class LandscapeToolWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDialogClassClone("LandClass");
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &MainStandInProc;
    windowClass.lpszClassName = "LandscapeToolMainStandIn";
    // The class is not unregistered, so in a later test of the same process this call fails and
    // the window uses the class already there. The result is therefore not checked.
    RegisterClassA(&windowClass);
    m_main = CreateWindowExA(0, "LandscapeToolMainStandIn", "", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
    EditorStartupState::SetMainWindow(m_main);
    m_savedState = VLTRenderWindow::GetLandscapeColors();
  }
  void TearDown() override {
    // The settings window writes its values out when destroyed, so it goes before the state is
    // restored.
    if (HWND open = LandscapeEditDialog::GetWindow()) DestroyWindow(open);
    // Windows are found only through m_lands. One opened on any other land would keep this loop
    // running for ever, so tests must make their lands with AddLand.
    while (GetLandTextureUseWindowCount() > 0) {
      for (QRNObjectLAND* land : m_lands) {
        if (HWND window = FindLandTextureUseWindow(land)) DestroyWindow(window);
      }
    }
    // Command 40190 is a toggle, so it is sent only if the query says that landscape editing is
    // on. Sent blindly, it could switch the mode on.
    if (SendMessageA(m_main, WM_USER + 19, 0, 0) != 0) SendMessageA(m_main, WM_COMMAND, 40190, 0);
    EditorStartupState::SetMainWindow(nullptr);
    DestroyWindow(m_main);
    VLTRenderWindow::GetLandscapeColors() = m_savedState;
    VLTRenderWindow::GetLandscapeColors().KeepBrushPreferences();
    // Comes after the windows are gone, since their lists refer to these forms.
    m_handler->ClearData();
  }
  // The texture set is added before the texture asks for its ID, so the two get different IDs. A
  // uses value of 0 leaves only the uses that the test's land adds.
  QRNLandTexture* AddTexture(const char* editorID, const char* diffuse, uint32_t uses) {
    auto* set = new VLTTextureSet();
    set->SetFormID(m_handler->GetNextID(), false);
    set->SetTexturePath(0, diffuse);
    m_handler->AddForm(set);
    auto* texture = new QRNLandTexture();
    texture->SetFormID(m_handler->GetNextID(), false);
    texture->SetEditorID(editorID);
    texture->SetTextureSet(set);
    for (uint32_t i = 0; i < uses; ++i) texture->AddUse();
    m_handler->AddForm(texture);
    return texture;
  }
  QRNObjectLAND* AddLand() {
    // The store owns the land on the heap, so the plain pointers in m_lands stay valid when either
    // vector grows.
    m_landStore.push_back(std::make_unique<QRNObjectLAND>());
    m_lands.push_back(m_landStore.back().get());
    return m_lands.back();
  }

  // Closing the settings window writes the preferences file of the current
  // folder: each test has a folder of its own (tests run side by side).
  TemporaryWorkingFolder m_folder;
  HandlerTestScope m_handler;
  HWND m_main = nullptr;
  VLTLandscapeColorState m_savedState;
  std::vector<std::unique_ptr<QRNObjectLAND>> m_landStore;
  std::vector<QRNObjectLAND*> m_lands;
};

TEST_F(LandscapeToolWindowsTest, ColourEditsClampToTheByteRangeAndSetTheColour) {
  HWND dialog = LandscapeEditDialog::Create(m_main);
  ASSERT_NE(dialog, nullptr);
  struct Case {
    int id;
    const char* typed;
    const char* shown;
    float colour;
  };
  // Each edit is tried beyond its limit, and 51 checks the scaling in between: 51 / 255 is 0.2.
  const Case cases[] = {{1213, "300", "255", 1.0f}, {1213, "-5", "0", 0.0f}, {1214, "51", "51", 0.2f},
                        {1502, "300", "255", 1.0f}, {1504, "-5", "0", 0.0f}};
  for (const Case& c : cases) {
    SetDlgItemTextA(dialog, c.id, c.typed);
    EXPECT_EQ(ItemText(dialog, c.id), c.shown) << c.id << " " << c.typed;
    const VLTLandscapeColorState& state = VLTRenderWindow::GetLandscapeColors();
    // The edits of a colour have consecutive ids in channel order, so 1214 is index 1 of the first
    // colour and 1504 is index 2 of the second.
    const float value = c.id < 1500 ? state.paintColor[c.id - 1213] : state.secondColor[c.id - 1502];
    EXPECT_FLOAT_EQ(value, c.colour) << c.id << " " << c.typed;
  }
}

TEST_F(LandscapeToolWindowsTest, CustomSwatchesAndSpinButtonsSetTheColourEdits) {
  // The three channels differ, so a mix-up of their order would show. Swatch 1510 is the one that
  // shows entry 2.
  VLTRenderWindow::GetLandscapeColors().customColors[2] = RGB(10, 20, 30);
  HWND dialog = LandscapeEditDialog::Create(m_main);
  HWND swatch = GetDlgItem(dialog, 1510);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(1510, STN_CLICKED), reinterpret_cast<LPARAM>(swatch));
  EXPECT_EQ(ItemText(dialog, 1213), "10");
  EXPECT_EQ(ItemText(dialog, 1215), "30");
  EXPECT_FLOAT_EQ(VLTRenderWindow::GetLandscapeColors().paintColor[1], 20.0f / 255.0f);
  // A right click on the same swatch fills the second colour's edits (from 1502) in place of the
  // first's (from 1213).
  SendMessageA(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(swatch), 0);
  EXPECT_EQ(ItemText(dialog, 1503), "20");
  // A spin step of +1 takes one from its edit.
  NMUPDOWN spin{};
  spin.hdr.hwndFrom = GetDlgItem(dialog, 1130);
  spin.hdr.idFrom = 1130;
  spin.hdr.code = UDN_DELTAPOS;
  // Up-down controls report the coming change as a signed delta, so the 10 set by the swatch
  // becomes 9.
  spin.iDelta = 1;
  SendMessageA(dialog, WM_NOTIFY, 1130, reinterpret_cast<LPARAM>(&spin));
  EXPECT_EQ(ItemText(dialog, 1213), "9");
}

TEST_F(LandscapeToolWindowsTest, TheTextureListShowsTexturesWithASetAndSortingUsedTwiceShowsTheMostUsedFirst) {
  AddTexture("Grass", "Landscape\\Grass.dds", 3);
  QRNLandTexture* dirt = AddTexture("Dirt", "Landscape\\Dirt.dds", 7);
  AddTexture("Rock", "Landscape\\Rock.dds", 1);
  auto* bare = new QRNLandTexture();  // no texture set: not listed
  bare->SetFormID(m_handler->GetNextID(), false);
  bare->SetEditorID("Bare");
  m_handler->AddForm(bare);
  // The altered flag is what puts the " *" after the name in the list.
  dirt->SetFlags(dirt->GetFlags() | QRNForm::kFlagAltered);

  HWND dialog = LandscapeEditDialog::Create(m_main);
  HWND list = GetDlgItem(dialog, 1492);
  // Three textures with a set plus the empty row make 4. The texture without a set is left out.
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 4);
  // Sorted by ID at start; the empty row reads "- NONE -" and "NA".
  EXPECT_EQ(CellText(list, 0, 0), "- NONE -");
  EXPECT_EQ(CellText(list, 0, 1), "NA");
  EXPECT_EQ(CellText(list, 0, 2), "- NONE -");
  EXPECT_EQ(CellText(list, 1, 0), "Dirt *");
  EXPECT_EQ(CellText(list, 1, 1), "7");
  EXPECT_EQ(CellText(list, 1, 2), "Landscape\\Dirt.dds");
  // The empty row was clicked: no texture to paint.
  EXPECT_EQ(VLTRenderWindow::GetLandscapeColors().currentLandTexture, nullptr);
  EXPECT_EQ(ItemText(dialog, 1493), "NONE");

  ClickColumn(dialog, 1492, 1);
  // The key is the column number plus one, and its sign gives the direction. The offset lets
  // column 0 have a direction too.
  EXPECT_EQ(LandscapeEditDialog::GetSortKey(), 2);
  // Rock has 1 use, the fewest, and follows the empty row, which comes first in ascending order.
  EXPECT_EQ(CellText(list, 1, 0), "Rock");
  ClickColumn(dialog, 1492, 1);
  EXPECT_EQ(LandscapeEditDialog::GetSortKey(), -2);
  EXPECT_EQ(CellText(list, 0, 0), "Dirt *");
  EXPECT_EQ(CellText(list, 3, 0), "- NONE -");
  // Another column keeps the descending direction.
  ClickColumn(dialog, 1492, 2);
  EXPECT_EQ(LandscapeEditDialog::GetSortKey(), -3);
  // Descending by path puts Rock.dds before Grass.dds and Dirt.dds.
  EXPECT_EQ(CellText(list, 0, 0), "Rock");

  // Selecting a row makes it the painted texture.
  ListViewClickItem(list, 0);
  EXPECT_STREQ(VLTRenderWindow::GetLandscapeColors().currentLandTexture->GetFormEditorID(), "Rock");
  EXPECT_EQ(ItemText(dialog, 1493), "Rock");
}

TEST_F(LandscapeToolWindowsTest, ModeBoxesFollowTheStateAndClosingEndsLandscapeEditing) {
  SendMessageA(m_main, WM_COMMAND, 40190, 0);
  // A wrong answer stops the test here, because the closing checks below only mean something if
  // editing was on.
  ASSERT_EQ(SendMessageA(m_main, WM_USER + 19, 0, 0), 1);
  EXPECT_STREQ(VLTRenderWindowEditModuleManager::Get().GetActiveModuleName(), "LandscapeEditModule");

  HWND dialog = LandscapeEditDialog::Create(m_main);
  VLTLandscapeColorState& state = VLTRenderWindow::GetLandscapeColors();
  // Vertex colour mode disables the draw-mode box and the height controls.
  CheckDlgButton(dialog, 1008, BST_CHECKED);
  // The high word of the parameter is 0, which is BN_CLICKED, so the bare control id is enough for
  // a click.
  SendMessageA(dialog, WM_COMMAND, 1008, 0);
  EXPECT_EQ(state.editMode, 2);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1010)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1004)));
  // Draw mode enables the height controls and disables the others.
  CheckDlgButton(dialog, 1008, BST_UNCHECKED);
  SendMessageA(dialog, WM_COMMAND, 1008, 0);
  CheckDlgButton(dialog, 1010, BST_CHECKED);
  SendMessageA(dialog, WM_COMMAND, 1010, 0);
  EXPECT_EQ(state.editMode, 4);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 5414)));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1006)));
  SendMessageA(dialog, WM_COMMAND, 5414, 0);
  EXPECT_EQ(state.heightMode, 1);
  // The radius edit clamps to the brush size settings.
  SetDlgItemTextA(dialog, 1000, "500");
  SendMessageA(dialog, WM_COMMAND, 1017, 0);
  // The window brings 500 down to the maximum, whereas the module ignores a radius out of range.
  // The setting is read here so that the test holds for whatever maximum it has.
  EXPECT_EQ(state.brushRadius, EditorShellSettings::iLandscapeBrushSizeMax.GetInt());

  // Changed in the state and not through an edit, to show that closing saves the state itself.
  state.paintColor[0] = 0.5f;
  SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(LandscapeEditDialog::GetWindow(), nullptr);
  // Closing the window also switched the main window's mode off, so the user does not stay in
  // landscape editing without its settings.
  EXPECT_EQ(SendMessageA(m_main, WM_USER + 19, 0, 0), 0);
  EXPECT_STREQ(VLTRenderWindowEditModuleManager::Get().GetActiveModuleName(), "ReferenceEditModule");
  // Destruction wrote the colours back into their settings.
  EXPECT_FLOAT_EQ(EditorShellSettings::fLColorR.GetFloat(), 0.5f);
}

TEST_F(LandscapeToolWindowsTest, ABaseOnlyQuadrantShowsFullUseAndNoLayers) {
  QRNLandTexture* grass = AddTexture("Grass", "Landscape\\Grass.dds", 0);
  // Two grasses on the texture give the "2" in the third column.
  for (int i = 0; i < 2; ++i) {
    auto* plant = new QRNPlaceholderForm(kFormTypeGRAS);
    plant->SetFormID(m_handler->GetNextID(), false);
    m_handler->AddForm(plant);
    ASSERT_TRUE(grass->AddGrass(plant));
  }
  QRNObjectLAND* land = AddLand();
  land->SetBaseTexture(0, grass);
  HWND window = OpenLandTextureUseWindow(land);
  ASSERT_NE(window, nullptr);
  char title[200] = "";
  GetWindowTextA(window, title, sizeof title);
  // This land was not put in any cell, so the title has no place to name.
  EXPECT_STREQ(title, "Land at UNKNOWN ");
  HWND list = GetDlgItem(window, 2386);
  // The list has 7 rows however many are in use: the base in row 0 and six layer rows that read
  // "-" when empty.
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 7);
  EXPECT_EQ(CellText(list, 0, 0), "Grass");
  EXPECT_EQ(CellText(list, 0, 1), "100.000");
  EXPECT_EQ(CellText(list, 0, 2), "2");
  for (int row = 1; row < 7; ++row) EXPECT_EQ(CellText(list, row, 0), "-") << row;
  // Opening again brings the same window forward.
  EXPECT_EQ(OpenLandTextureUseWindow(land), window);
  EXPECT_EQ(GetLandTextureUseWindowCount(), 1);
}

TEST_F(LandscapeToolWindowsTest, DeleteRemovesALayerButNotTheBase) {
  QRNLandTexture* grass = AddTexture("Grass", "g.dds", 0);
  QRNLandTexture* dirt = AddTexture("Dirt", "d.dds", 0);
  QRNLandTexture* rock = AddTexture("Rock", "r.dds", 0);
  QRNObjectLAND* land = AddLand();
  land->SetBaseTexture(1, grass);
  // One opacity for each point of the quadrant, the same everywhere, so the average shown is easy
  // to work out.
  std::vector<float> quarter(QRNObjectLAND::kQuadrantPoints, 0.25f);
  std::vector<float> half(QRNObjectLAND::kQuadrantPoints, 0.5f);
  ASSERT_EQ(land->AddLayer(1, dirt, quarter.data()), 0);
  ASSERT_EQ(land->AddLayer(1, rock, half.data()), 1);
  HWND window = OpenLandTextureUseWindow(land);
  HWND list = GetDlgItem(window, 2387);
  // The base gets what the layers leave: 100 - 25 - 50 = 25.
  EXPECT_EQ(CellText(list, 0, 1), "25.000");
  EXPECT_EQ(CellText(list, 1, 1), "25.000");
  EXPECT_EQ(CellText(list, 2, 1), "50.000");

  // The row is selected first because the key notification does not say which row it is meant for.
  auto pressDelete = [&](int row) {
    ListViewSelectItem(list, row, false);
    NMLVKEYDOWN key{};
    key.hdr.hwndFrom = list;
    key.hdr.idFrom = 2387;
    key.hdr.code = LVN_KEYDOWN;
    key.wVKey = VK_DELETE;
    SendMessageA(window, WM_NOTIFY, 2387, reinterpret_cast<LPARAM>(&key));
  };
  pressDelete(0);
  EXPECT_EQ(land->GetBaseTexture(1), grass);
  EXPECT_EQ(land->GetLayerTexture(1, 0), dirt);
  // Nothing was removed, so the land is not asked to refresh its textures.
  EXPECT_EQ(land->GetTextureRefreshCount(), 0u);
  pressDelete(1);
  // Row 1 is layer 0, as row 0 is the base. With Dirt gone, Rock moves down from layer 1 and the
  // base share grows to 100 - 50 = 50.
  EXPECT_EQ(land->GetLayerTexture(1, 0), rock);
  EXPECT_EQ(land->GetLayerTexture(1, 1), nullptr);
  EXPECT_EQ(land->GetTextureRefreshCount(), 1u);
  EXPECT_EQ(CellText(list, 1, 0), "Rock");
  EXPECT_EQ(CellText(list, 0, 1), "50.000");
  // The removed layer gave back its use, so the count matches the land again.
  EXPECT_EQ(dirt->GetUseCount(), 0u);
  SendMessageA(window, WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_EQ(GetLandTextureUseWindowCount(), 0);
}

TEST_F(LandscapeToolWindowsTest, ReplaceFromThePopupPicksANewTextureForTheRow) {
  QRNLandTexture* grass = AddTexture("Grass", "g.dds", 0);
  QRNLandTexture* dirt = AddTexture("Dirt", "d.dds", 0);
  QRNLandTexture* rock = AddTexture("Rock", "r.dds", 0);
  QRNObjectLAND* land = AddLand();
  land->SetBaseTexture(2, grass);
  land->AddLayer(2, dirt, nullptr);
  HWND window = OpenLandTextureUseWindow(land);
  HWND list = GetDlgItem(window, 2388);
  ListViewSelectItem(list, 1, false);
  NMHDR click{list, 2388, UINT(NM_RCLICK)};
  // The right click has to come first, because the replace command carries neither the quadrant
  // nor the row.
  SendMessageA(window, WM_NOTIFY, 2388, reinterpret_cast<LPARAM>(&click));
  // The picker is modal, so the SendMessageA that opens it returns only after it closes. The
  // script that answers it must exist before that.
  ModalDialogScript script({[](HWND picker) {
    HWND rows = GetDlgItem(picker, QRNDialog::kFormPickerList);
    ListViewSelectItem(rows, ListViewFindItemByText(rows, "Rock"), false);
    SendMessageA(picker, WM_COMMAND, IDOK, 0);
  }});
  SendMessageA(window, WM_COMMAND, 40499, 0);
  EXPECT_EQ(script.Opened(), 1);
  EXPECT_EQ(land->GetLayerTexture(2, 0), rock);
  EXPECT_EQ(land->GetBaseTexture(2), grass);
  EXPECT_EQ(CellText(list, 1, 0), "Rock");
  // The use moves with the replacement: Rock gains one and Dirt falls back to 0.
  EXPECT_EQ(rock->GetUseCount(), 1u);
  EXPECT_EQ(dirt->GetUseCount(), 0u);
}

TEST_F(LandscapeToolWindowsTest, FormListColumnsShowTheEditorIDAndTheFormID) {
  QRNLandTexture* grass = AddTexture("Grass", "g.dds", 0);
  HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | LVS_REPORT, 0, 0, 200, 100, m_main, nullptr, nullptr,
                              nullptr);
  FormListSetupColumns(list);
  EXPECT_EQ(ListViewGetColumnCount(list), 2);
  char text[64] = "";
  // The request is filled in by hand, so the list needs no rows. The form pointer travels in
  // lParam, and the zeroed iSubItem asks for column 0.
  NMLVDISPINFOA info{};
  info.item.mask = LVIF_TEXT;
  info.item.lParam = reinterpret_cast<LPARAM>(grass);
  info.item.pszText = text;
  info.item.cchTextMax = sizeof text;
  FormListGetDisplayText(&info);
  EXPECT_STREQ(text, "Grass");
  info.item.iSubItem = 1;
  FormListGetDisplayText(&info);
  char expected[16];
  // The ID is written as eight hex digits in brackets, so 0x1A would read (0000001A).
  std::snprintf(expected, sizeof expected, "(%08X)", grass->GetFormID());
  EXPECT_STREQ(text, expected);
  DestroyWindow(list);
}

}  // namespace
