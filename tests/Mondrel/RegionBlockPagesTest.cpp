// The region window's weather, map, landscape, grass and sound pages on a
// harness parent (the page's grandparent stands for the region window),
// each created from its template and driven through the common page
// procedure: the blocks they edit, the drops from the Object Window, the
// refusals, what a save writes back, and the canopy shadow masks the
// landscape page builds for the region's cells.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/DialogDrivingSupport.h"
#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/MessageBoxRecorder.h"
#include "Mondrel/ModalDialogScript.h"
#include "Mondrel/RegionPageHarness.h"
#include "Mondrel/Regions/QRNRegionDataGrassEditor.h"
#include "Mondrel/Regions/QRNRegionDataLandscapeEditor.h"
#include "Mondrel/Regions/QRNRegionDataManagerEditor.h"
#include "Mondrel/Regions/QRNRegionDataMapEditor.h"
#include "Mondrel/Regions/QRNRegionDataObjectsEditor.h"
#include "Mondrel/Regions/QRNRegionDataSoundEditor.h"
#include "Mondrel/Regions/QRNRegionDataWeatherEditor.h"
#include "Mondrel/Regions/RegionWindowContext.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/Pickers/QRNDialogPickers.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Dialog.h"
#include "Platform/Win32/Win32Window.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/Gameplay/VLTMusicType.h"
#include "QRNShared/QRNForms/Gameplay/VLTSoundDescriptorForm.h"
#include "QRNShared/QRNForms/Objects/QRNGrass.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/World/QRNLandTexture.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNPoint3.h"
#include "QRNShared/QRNForms/World/QRNWeather.h"
#include "QRNShared/QRNForms/World/QRNWorldSpace.h"
#include "QRNShared/Regions/QRNRegion.h"
#include "QRNShared/Regions/QRNRegionList.h"
#include "QRNShared/Regions/QRNRegionObject.h"
#include "QRNShared/Regions/QRNRegionPointList.h"

namespace {

using DialogDriving::Command;
using DialogDriving::Text;
using Grass = QRNRegionDataGrassEditor;
using Sound = QRNRegionDataSoundEditor;

// Gives each test a data handler, one region and a harness window, and opens one page at a time on
// that region. A test usually opens a page, sends it the messages a user would cause, then looks
// at the region's block, closes the page and searches the saved record for expected bytes. The
// region outlives the pages, so closing and opening again shows what was really stored in the
// block. Tests clear the region's altered flag just before the step whose effect on it they check.
class RegionBlockPagesTest : public ::testing::Test {
 protected:
  // The region has to exist first because the harness is built around it. The host is the window
  // that takes the region window's place; the frame is the direct parent of the pages.
  void SetUp() override {
    m_region = New<QRNRegion>("HarnessRegion");
    m_harness = std::make_unique<RegionPageHarness>(m_region);
    m_host = m_harness->Host();
    m_frame = m_harness->Frame();
  }
  // The page goes first, while its parent windows and the region still exist, because a closing
  // page can write into its block. The drag group is shared by the whole program, so it is emptied
  // to keep one test's forms out of the next.
  void TearDown() override {
    ClosePage();
    m_harness.reset();
    ObjectWindow::GetDragGroup().Clear(false);
  }

  template <class Form>
  Form* New(const char* editorID) {
    auto* form = new Form();
    form->SetFormID(m_data->GetNextID(), true);
    form->SetEditorID(editorID);
    m_data->AddForm(form);
    return form;
  }
  // The default model path matters: the grass page refuses a grass whose path is empty, which a
  // test gets by passing "" here.
  QRNGrass* NewGrass(const char* editorID, const char* model = "meshes\\Grass.nif") {
    auto* grass = New<QRNGrass>(editorID);
    grass->SetModelPath(model);
    return grass;
  }
  // Opens the page of Editor for the harness region.
  template <class Editor>
  void Open() {
    // Closing first lets a test call Open again to see the block redisplayed: the old page has
    // finished writing back before the new one reads.
    ClosePage();
    m_page = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(Editor::GetPageDialogID()), m_frame,
                                &Editor::PageDialogProc, 0);
    // ASSERT leaves only this helper, which is why Open returns void and callers of OpenWithBlock
    // check the block again themselves.
    ASSERT_NE(m_page, nullptr);
    RegionWindowContext::SetPage(m_page, Editor::kDataType);
  }
  // Opens the page and ticks its enable box: the region gets a block.
  template <class Editor>
  Editor* OpenWithBlock() {
    // Call this only when the region has no block of this type. The click toggles the box, so with
    // a block present it would untick it and ask for the block's removal.
    Open<Editor>();
    Click(Editor::kControls.enable);
    return BlockOf<Editor>();
  }
  template <class Editor>
  Editor* BlockOf() const {
    // Gives null both when the region has no such block and when the block found is of another
    // class, so tests can use it to prove a removal.
    return dynamic_cast<Editor*>(m_region->GetDataList().FindByType(Editor::kDataType));
  }
  void ClosePage() {
    // DestroyWindow delivers WM_DESTROY before it returns, so whatever the page writes back on
    // closing is in the block on the next line. The handle is then cleared, which makes a second
    // call harmless.
    if (m_page != nullptr) DestroyWindow(m_page);
    m_page = nullptr;
    RegionWindowContext::SetPage(nullptr, 0);
  }
  void Click(int id) { SendDlgItemMessageA(m_page, id, BM_CLICK, 0, 0); }
  // The page's priority up-down asked to step from position by delta; the delta it is left with.
  int StepPriority(int upDown, int position, int delta) {
    NMUPDOWN change{};
    change.hdr.hwndFrom = GetDlgItem(m_page, upDown);
    change.hdr.idFrom = UINT_PTR(upDown);
    change.hdr.code = UDN_DELTAPOS;
    change.iPos = position;
    change.iDelta = delta;
    SendMessageA(m_page, WM_NOTIFY, WPARAM(upDown), reinterpret_cast<LPARAM>(&change));
    return change.iDelta;
  }
  // Each page takes priorities up to 100 and refuses a step beyond either end.
  template <class Editor>
  void ExpectPriorityLimits() {
    Editor* block = OpenWithBlock<Editor>();
    ASSERT_NE(block, nullptr);
    const int upDown = Editor::kControls.priorityUpDown;
    EXPECT_EQ(StepPriority(upDown, 100, 1), 0) << Editor::GetPageDialogID();
    EXPECT_EQ(StepPriority(upDown, 0, -1), 0) << Editor::GetPageDialogID();
    // A new block starts at 50, and a refused step must not write the position it was asked about.
    EXPECT_EQ(block->GetPriority(), 50);
    EXPECT_EQ(StepPriority(upDown, 99, 1), 1) << Editor::GetPageDialogID();
    // The accepted step stores position plus delta, 99 + 1 = 100, although the block itself still
    // held 50. The page goes by the position in the notification.
    EXPECT_EQ(block->GetPriority(), 100);
    EXPECT_EQ(Text(m_page, Editor::kControls.priority), "100");
    Click(Editor::kControls.overrideBox);
    EXPECT_TRUE(block->IsOverride()) << Editor::GetPageDialogID();
  }
  // A dialog procedure leaves its answer to a message in this slot. Read it straight after the
  // message, before another one can replace it.
  LRESULT Result() const { return GetWindowLongPtrA(m_page, DWLP_MSGRESULT); }
  // The region's sub-records as the data handler saves them into the plugin.
  std::string SavedRegion() {
    // Tests often clear the altered flag, so it is set here to keep the save from depending on
    // what they did before.
    m_region->SetAltered(true);
    EXPECT_TRUE(m_data->Save("Mod.qdp"));
    const std::string file = m_data.ReadFile("Mod.qdp");
    // Walks the plugin by its 24-byte headers, with the data size at offset 4 and the form ID at
    // offset 12. The condition makes sure a whole header is left before it is read.
    for (size_t offset = 0; offset + 24 <= file.size();) {
      uint32_t size = 0;
      uint32_t formID = 0;
      std::memcpy(&size, file.data() + offset + 4, 4);
      std::memcpy(&formID, file.data() + offset + 12, 4);
      if (file.compare(offset, 4, "GRUP") == 0) {
        // Only the group's header is stepped over, so the walk enters the group and meets the
        // records inside it. Adding the group's size would jump past them.
        offset += 24;
        continue;
      }
      if (formID == m_region->GetFormID()) return file.substr(offset + 24, size);
      // The size does not count the header: a record at offset 24 with 100 bytes of data is
      // followed by the next one at 148.
      offset += 24 + size_t(size);
    }
    // An empty result contains none of the expected bytes, so a region that was not saved fails
    // the caller's search.
    return std::string();
  }

  // Declared first and so destroyed last, after the harness and the other members that refer to
  // its forms.
  DataFolderScope m_data;
  QRNRegion* m_region = nullptr;
  std::unique_ptr<RegionPageHarness> m_harness;
  HWND m_host = nullptr;
  HWND m_frame = nullptr;
  HWND m_page = nullptr;
};

// The sub-record signature followed by its size and data.
std::string Chunk(const char* signature, const std::string& data) {
  // The size field has 16 bits and is written low byte first, so 272 bytes of data give 10 01 in
  // hex. Data must stay below 65536 bytes or the size wraps.
  const uint16_t size = uint16_t(data.size());
  return std::string(signature, 4) + std::string{char(size & 0xFF), char(size >> 8)} + data;
}
std::string U32(uint32_t value) {
  std::string out(4, '\0');
  // Shifting fixes the byte order as low byte first whatever the host's order is: 0xE becomes 0E
  // 00 00 00.
  for (int i = 0; i < 4; ++i) out[size_t(i)] = char((value >> (8 * i)) & 0xFF);
  return out;
}
std::string F32(float value) {
  uint32_t bits = 0;
  // The bits are copied, not the value converted: 0.5f is 0x3F000000 and is written as 00 00 00
  // 3F.
  std::memcpy(&bits, &value, 4);
  return U32(bits);
}
// The header sub-record that opens each block's expected bytes. Its data is eight bytes: the kind,
// the override flag, the priority and two zeros. Rdat(7, 0, 50) carries 07 00 00 00 00 32 00 00
// after the signature and size.
std::string Rdat(uint32_t kind, uint8_t override, uint8_t priority) {
  return Chunk("RDAT", U32(kind) + std::string{char(override), char(priority), 0, 0});
}

// ---- Sound page ----

class RegionSoundPageTest : public RegionBlockPagesTest {
 protected:
  HWND List() const { return GetDlgItem(m_page, Sound::kSoundList); }
  VLTSoundDescriptorForm* NewSound(const char* editorID) { return New<VLTSoundDescriptorForm>(editorID); }
  void DropOnList(const std::vector<QRNForm*>& forms) {
    SetDragGroup(forms);
    RECT rect{};
    GetWindowRect(List(), &rect);
    // The drop message takes a screen point, which GetWindowRect already supplies. Ten pixels in
    // from the lower left corner lies inside the list and, with the few rows used here, normally
    // below them.
    POINT point{rect.left + 10, rect.bottom - 10};
    SendMessageA(m_page, Sound::kDropMessage, 0, reinterpret_cast<LPARAM>(&point));
  }
  // Asks the page for the text, as the list does when it draws a cell. The buffer starts empty, so
  // a column the page leaves alone reads as "". The page has to write into the buffer; text it
  // only pointed pszText at would not be seen.
  std::string CellText(int row, int column) {
    char text[64] = "";
    NMLVDISPINFOA info{};
    info.hdr.hwndFrom = List();
    info.hdr.idFrom = Sound::kSoundList;
    info.hdr.code = LVN_GETDISPINFOA;
    info.item.mask = LVIF_TEXT;
    info.item.iItem = row;
    info.item.iSubItem = column;
    // The row's item data goes along as it would from the real control, since the page may
    // identify the sound by it instead of by the row number.
    info.item.lParam = LPARAM(ListViewGetItemData(List(), row));
    info.item.pszText = text;
    info.item.cchTextMax = sizeof text;
    SendMessageA(m_page, WM_NOTIFY, Sound::kSoundList, reinterpret_cast<LPARAM>(&info));
    return text;
  }
  // Sends the activation that a single click causes in a list with the one-click style. The column
  // decides which flag is toggled.
  void ClickCell(int row, int column) {
    NMITEMACTIVATE click{};
    click.hdr.hwndFrom = List();
    click.hdr.idFrom = Sound::kSoundList;
    click.hdr.code = LVN_ITEMACTIVATE;
    click.iItem = row;
    click.iSubItem = column;
    SendMessageA(m_page, WM_NOTIFY, Sound::kSoundList, reinterpret_cast<LPARAM>(&click));
  }
  // The header is taken by reference so that it can be the first member of a larger structure. A
  // page that gets LVN_KEYDOWN reads the key from the bytes behind the header, so a copied NMHDR
  // would not do.
  void Notify(UINT code, NMHDR& header) {
    header.hwndFrom = List();
    header.idFrom = Sound::kSoundList;
    header.code = code;
    SendMessageA(m_page, WM_NOTIFY, Sound::kSoundList, reinterpret_cast<LPARAM>(&header));
  }
  // Double-clicks the row and answers the chance dialog with text (null: Cancel); the prompt and text it showed.
  std::pair<std::string, std::string> TypeChance(int row, const char* text) {
    // The double-click notification sent below carries no row, so the selection is what tells the
    // page which sound is meant.
    ListViewSelectItem(List(), row, false);
    std::pair<std::string, std::string> shown;
    // The script has to be in place before the notification, because the modal dialog keeps Notify
    // from returning until it is answered. Caption and text are read before the answer, which
    // closes the dialog.
    ModalDialogScript script({[&](HWND dialog) {
      char caption[128] = "";
      GetWindowTextA(dialog, caption, sizeof caption);
      shown = {caption, Text(dialog, QRNDialog::kTextInputEdit)};
      if (text != nullptr) {
        SetDlgItemTextA(dialog, QRNDialog::kTextInputEdit, text);
        SendMessageA(dialog, WM_COMMAND, IDOK, 0);
      } else {
        SendMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
      }
    }});
    NMHDR header{};
    Notify(NM_DBLCLK, header);
    EXPECT_EQ(script.Opened(), 1);
    return shown;
  }
};

TEST_F(RegionSoundPageTest, TheListShowsItsColumnsAndTheFlagsAndChanceOfEachSound) {
  Sound* block = OpenWithBlock<Sound>();
  ASSERT_NE(block, nullptr);
  const char* titles[] = {"音效", "Chance", "Pleasant?", "Cloudy?", "Rainy?", "Snowy?"};
  const int widths[] = {80, 80, 60, 50, 50, 50};
  ASSERT_EQ(ListViewGetColumnCount(List()), 6);
  for (int column = 0; column < 6; ++column) {
    char text[32] = "";
    LVCOLUMNA info{};
    info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    info.pszText = text;
    info.cchTextMax = sizeof text;
    SendMessageA(List(), LVM_GETCOLUMNA, WPARAM(column), LPARAM(&info));
    EXPECT_STREQ(text, titles[column]);
    EXPECT_EQ(info.cx, widths[column]);
    // A list view keeps its first column left-aligned, so only the other columns can be expected
    // centred.
    EXPECT_EQ(info.fmt & LVCFMT_JUSTIFYMASK, column == 0 ? LVCFMT_LEFT : LVCFMT_CENTER) << column;
  }
  const DWORD extended = DWORD(SendMessageA(List(), LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0));
  EXPECT_EQ(extended & (LVS_EX_ONECLICKACTIVATE | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES),
            DWORD(LVS_EX_ONECLICKACTIVATE | LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES));

  auto sound = std::make_unique<QRNRegionDataSound::Sound>();
  sound->m_descriptor = NewSound("Crickets");
  // Two flags that are not neighbours show that each column reads its own bit: columns 3 and 5 get
  // an "X", 2 and 4 stay empty.
  sound->m_conditions = QRNRegionDataSound::kCloudy | QRNRegionDataSound::kSnowy;
  sound->m_chance = 0.5f;
  block->AddSound(std::move(sound));
  // The sound was added behind the open page's back, so the page is opened again to fill the list
  // from the block.
  Open<Sound>();
  EXPECT_EQ(CellText(0, 0), "Crickets");
  EXPECT_EQ(CellText(0, 1), " 0.500000");
  EXPECT_EQ(CellText(0, 2), "");
  EXPECT_EQ(CellText(0, 3), "X");
  EXPECT_EQ(CellText(0, 4), "");
  EXPECT_EQ(CellText(0, 5), "X");
  // A block with sounds cannot be removed by its enable box.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_page, Sound::kControls.enable)));
}

TEST_F(RegionSoundPageTest, DroppedSoundsPlayInEveryWeatherAndTwinEntriesFollowEachOther) {
  Sound* block = OpenWithBlock<Sound>();
  ASSERT_NE(block, nullptr);
  VLTSoundDescriptorForm* wind = NewSound("Wind");
  QRNGrass* notASound = NewGrass("Tuft");
  // The query answers for the list only, and only for sound descriptors.
  SetDragGroup({wind});
  EXPECT_TRUE(SendMessageA(m_page, Sound::kDropQueryMessage, 0, reinterpret_cast<LPARAM>(List())));
  EXPECT_EQ(Result(), 1);
  SetDragGroup({notASound});
  SendMessageA(m_page, Sound::kDropQueryMessage, 0, reinterpret_cast<LPARAM>(List()));
  EXPECT_EQ(Result(), 0);
  EXPECT_FALSE(SendMessageA(m_page, Sound::kDropQueryMessage, 0, reinterpret_cast<LPARAM>(m_page)));
  // A drop beside the list adds nothing.
  SetDragGroup({wind});
  // The corner of the screen stands for a point beside the list; the drop message carries only a
  // point, so the page has to test it itself.
  POINT outside{0, 0};
  SendMessageA(m_page, Sound::kDropMessage, 0, reinterpret_cast<LPARAM>(&outside));
  EXPECT_EQ(block->GetSoundCount(), 0u);

  m_region->SetAltered(false);
  DropOnList({wind, notASound, wind});
  // Two entries from three dropped forms: the grass is skipped without stopping the drop, and the
  // same descriptor dropped twice is kept twice.
  ASSERT_EQ(block->GetSoundCount(), 2u);
  EXPECT_TRUE(m_region->IsAltered());
  EXPECT_EQ(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0), 2);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(block->GetSound(i)->m_descriptor, wind);
    EXPECT_EQ(block->GetSound(i)->m_conditions, 0xFu);
    EXPECT_EQ(block->GetSound(i)->m_chance, 0.0f);
  }
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_page, Sound::kControls.enable)));

  // One click on "Rainy?" of the first clears it on both; a click on the name toggles nothing.
  m_region->SetAltered(false);
  // Columns 2 to 5 stand for the bits 1, 2, 4 and 8. Column 4 clears bit 4, so 0xF becomes 0xB,
  // and the second row follows because it has the same descriptor.
  ClickCell(0, 4);
  EXPECT_EQ(block->GetSound(0)->m_conditions, 0xBu);
  EXPECT_EQ(block->GetSound(1)->m_conditions, 0xBu);
  EXPECT_EQ(CellText(1, 4), "");
  EXPECT_TRUE(m_region->IsAltered());
  m_region->SetAltered(false);
  ClickCell(1, 0);
  EXPECT_EQ(block->GetSound(0)->m_conditions, 0xBu);
  EXPECT_FALSE(m_region->IsAltered());
}

TEST_F(RegionSoundPageTest, ATypedChanceIsAPercentClampedToTheUnitRange) {
  Sound* block = OpenWithBlock<Sound>();
  ASSERT_NE(block, nullptr);
  DropOnList({NewSound("Wind")});
  // Dropping the same descriptor again makes a twin entry, so the checks below can show that a
  // chance typed for one row reaches the other.
  DropOnList({block->GetSound(0)->m_descriptor});
  ASSERT_EQ(block->GetSoundCount(), 2u);
  const auto shown = TypeChance(0, "50");
  EXPECT_EQ(shown.first, "% chance of occurrence per second");
  // The dialog shows the stored fraction as a percentage with six decimals, and the typed text is
  // divided by 100: "50" is stored as 0.5.
  EXPECT_EQ(shown.second, "0.000000");
  EXPECT_FLOAT_EQ(block->GetSound(0)->m_chance, 0.5f);
  EXPECT_FLOAT_EQ(block->GetSound(1)->m_chance, 0.5f);
  struct Case {
    const char* typed;
    float stored;
    const char* listed;
  };
  // 150 would be 1.5 and is held at 1, -5 would be -0.05 and is held at 0. The value is typed on
  // row 1 and the list text read from row 0, so the twin is checked in this direction too.
  for (const Case& c : {Case{"150", 1.0f, " 1.000000"}, Case{"-5", 0.0f, " 0.000000"}}) {
    TypeChance(1, c.typed);
    EXPECT_EQ(block->GetSound(1)->m_chance, c.stored) << c.typed;
    EXPECT_EQ(block->GetSound(0)->m_chance, c.stored) << c.typed;
    EXPECT_EQ(CellText(0, 1), c.listed) << c.typed;
  }
  // Cancel keeps the chance and still checks the region out.
  TypeChance(0, "40");
  m_region->SetAltered(false);
  // The text shown is the chance typed before, 0.4 times 100, which shows that the dialog starts
  // from the stored value.
  EXPECT_EQ(TypeChance(0, nullptr).second, "40.000000");
  EXPECT_FLOAT_EQ(block->GetSound(0)->m_chance, 0.4f);
  EXPECT_TRUE(m_region->IsAltered());
}

TEST_F(RegionSoundPageTest, TheDeleteKeyRemovesTheSelectedSoundAndTheLastOneFreesTheEnableBox) {
  Sound* block = OpenWithBlock<Sound>();
  ASSERT_NE(block, nullptr);
  VLTSoundDescriptorForm* wind = NewSound("Wind");
  VLTSoundDescriptorForm* owl = NewSound("Owl");
  DropOnList({wind, owl});
  ListViewSelectItem(List(), 0, false);
  NMLVKEYDOWN key{};
  key.wVKey = VK_DELETE;
  // Notify fills only the header part, so the key code set once serves for both key presses.
  Notify(LVN_KEYDOWN, key.hdr);
  ASSERT_EQ(block->GetSoundCount(), 1u);
  EXPECT_EQ(block->GetSound(0)->m_descriptor, owl);
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_page, Sound::kControls.enable)));
  // The row that was selected is gone and the owl has moved up to row 0, so it has to be selected
  // anew before the second key press.
  ListViewSelectItem(List(), 0, false);
  Notify(LVN_KEYDOWN, key.hdr);
  EXPECT_EQ(block->GetSoundCount(), 0u);
  EXPECT_EQ(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0), 0);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_page, Sound::kControls.enable)));
  Click(Sound::kControls.enable);
  // The block is looked up again because the pointer taken above must not be used once the block
  // has been removed.
  EXPECT_EQ(BlockOf<Sound>(), nullptr);
}

TEST_F(RegionSoundPageTest, TheMusicComboStartsWithDefaultAndListsTheMusicTypes) {
  // The music types are made before the page opens, since the combo is filled at that time: two
  // types and the default entry give the count of 3.
  VLTMusicType* calm = New<VLTMusicType>("MusicCalm");
  New<VLTMusicType>("MusicWild");
  Sound* block = OpenWithBlock<Sound>();
  ASSERT_NE(block, nullptr);
  HWND combo = GetDlgItem(m_page, Sound::kMusicCombo);
  ASSERT_EQ(SendMessageA(combo, CB_GETCOUNT, 0, 0), 3);
  char text[64] = "";
  SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, " DEFAULT ");
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 0);
  const int index = ComboBoxSelectByData(combo, calm);
  // The type is found by its item data, so the test does not depend on the order of the list.
  // Index 0 is the default entry, hence the check for more than 0.
  ASSERT_GT(index, 0);
  m_region->SetAltered(false);
  DialogDriving::Choose(m_page, Sound::kMusicCombo, index);
  EXPECT_EQ(block->GetMusicType(), calm);
  EXPECT_TRUE(m_region->IsAltered());
  // Shown again, the block's music type is selected; " DEFAULT " clears it.
  Open<Sound>();
  // The controls of the earlier page were destroyed with it, so the combo's handle has to be
  // fetched again.
  combo = GetDlgItem(m_page, Sound::kMusicCombo);
  EXPECT_EQ(ComboBoxGetItemData(combo, int(SendMessageA(combo, CB_GETCURSEL, 0, 0))), calm);
  DialogDriving::Choose(m_page, Sound::kMusicCombo, 0);
  EXPECT_EQ(block->GetMusicType(), nullptr);
}

TEST_F(RegionSoundPageTest, ASaveWritesTheSoundsAndMusicBackByteForByte) {
  VLTMusicType* calm = New<VLTMusicType>("MusicCalm");
  Sound* block = OpenWithBlock<Sound>();
  ASSERT_NE(block, nullptr);
  VLTSoundDescriptorForm* wind = NewSound("Wind");
  DropOnList({wind});
  // The drop set all four flags, 0xF; column 2 clears bit 1 and leaves the 0xE expected in the
  // saved bytes.
  ClickCell(0, 2);
  TypeChance(0, "50");
  block->SetMusicType(calm);
  ClosePage();
  // The music comes before the sounds, and each sound takes 12 bytes: descriptor ID, flags and
  // chance as a float. Searching for the joined text also proves that nothing stands between these
  // sub-records.
  const std::string expected = Rdat(7, 0, 50) + Chunk("RDMO", U32(calm->GetFormID())) +
                               Chunk("RDSA", U32(wind->GetFormID()) + U32(0xE) +
                                                 F32(0.5f));
  const std::string saved = SavedRegion();
  EXPECT_NE(saved.find(expected), std::string::npos);
}

// ---- Every page ----

TEST_F(RegionBlockPagesTest, EveryPageRefusesAPriorityAboveAHundredAndTogglesItsOverride) {
  // The blocks are of different types, so all five can stay on the one region while the pages are
  // opened in turn.
  ExpectPriorityLimits<QRNRegionDataWeatherEditor>();
  ExpectPriorityLimits<QRNRegionDataMapEditor>();
  ExpectPriorityLimits<QRNRegionDataLandscapeEditor>();
  ExpectPriorityLimits<Grass>();
  ExpectPriorityLimits<Sound>();
}

// ---- Weather page ----

TEST_F(RegionBlockPagesTest, TheWeatherPageListsItsColumnsAndMarksTheRegionOnlyForAChange) {
  // The weathers exist before the page opens so that its combo has one to add.
  New<QRNWeather>("Clear");
  New<QRNWeather>("Rain");
  auto* block = OpenWithBlock<QRNRegionDataWeatherEditor>();
  ASSERT_NE(block, nullptr);
  HWND list = GetDlgItem(m_page, 2033);
  const char* titles[] = {"Weather Type", "Chance", "全局"};
  int order[3] = {};
  // The columns may be stored in another order than they are shown in. The order array turns a
  // shown position into a column index, so titles and widths are checked as the user sees them.
  SendMessageA(list, LVM_GETCOLUMNORDERARRAY, 3, LPARAM(order));
  for (int shown = 0; shown < 3; ++shown) {
    char text[32] = "";
    LVCOLUMNA info{};
    info.mask = LVCF_TEXT | LVCF_WIDTH;
    info.pszText = text;
    info.cchTextMax = sizeof text;
    SendMessageA(list, LVM_GETCOLUMNA, WPARAM(order[shown]), LPARAM(&info));
    EXPECT_STREQ(text, titles[shown]);
    EXPECT_EQ(info.cx, shown == 0 ? 100 : 50);
  }
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_page, 1235)));
  // Opened and closed without a change: not altered.
  ClosePage();
  m_region->SetAltered(false);
  Open<QRNRegionDataWeatherEditor>();
  EXPECT_EQ(QRNRegionDataWeatherEditor::GetCurrentData(), block);
  ClosePage();
  EXPECT_FALSE(m_region->IsAltered());
  EXPECT_EQ(QRNRegionDataWeatherEditor::GetCurrentData(), nullptr);

  // "添加" adds the combo's weather; its chance typed in, the closing page writes it back and alters the region.
  Open<QRNRegionDataWeatherEditor>();
  SendMessageA(m_page, WM_COMMAND, MAKEWPARAM(1235, BN_CLICKED), LPARAM(GetDlgItem(m_page, 1235)));
  // The page was opened again, so the list's handle is renewed here before it is used for the
  // count and the item data.
  ASSERT_EQ(SendMessageA(list = GetDlgItem(m_page, 2033), LVM_GETITEMCOUNT, 0, 0), 1);
  auto* entry = static_cast<QRNWeatherList::Entry*>(ListViewGetItemData(list, 0));
  ASSERT_NE(entry, nullptr);
  // The chance is changed in the entry behind the list row. The block gets it only when the page
  // closes, so the checks on the block come after ClosePage.
  entry->m_chance = 100;
  // The weather pointer is taken out now because the entry belongs to the open page's list and
  // must not be relied on after closing.
  const QRNWeather* added = entry->m_weather;
  ClosePage();
  EXPECT_TRUE(m_region->IsAltered());
  ASSERT_EQ(block->GetWeatherList().GetCount(), 1u);
  EXPECT_EQ(block->GetWeatherList().GetEntry(0)->m_weather, added);
  EXPECT_FALSE(block->GetSnapshotList().Compare(&block->GetWeatherList()));
  // Here the chance is saved as the whole number 100, unlike a sound's chance, which is a float
  // fraction.
  const std::string expected =
      Rdat(3, 0, 50) +
      Chunk("RDWT", U32(added->GetFormID()) + U32(100) + U32(0));
  EXPECT_NE(SavedRegion().find(expected), std::string::npos);
}

TEST_F(RegionBlockPagesTest, TheWeatherPageSendsSystemKeysToTheRegionWindow) {
  std::vector<UINT> seen;
  // A window procedure has to be a lambda without captures. It can still use a static local, so
  // this pointer leads it to the test's vector.
  static std::vector<UINT>* current = nullptr;
  current = &seen;
  WNDCLASSA windowClass{};
  windowClass.lpszClassName = "RegionWeatherKeyProbe";
  windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    if (message == WM_SYSKEYDOWN || message == WM_KEYDOWN) current->push_back(message);
    return DefWindowProcA(window, message, wParam, lParam);
  };
  RegisterClassA(&windowClass);
  HWND probe =
      CreateWindowExA(0, "RegionWeatherKeyProbe", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  Open<QRNRegionDataWeatherEditor>();
  // The probe takes the place of the top-level window only after the page is open, so nothing sent
  // while the page was created is counted.
  RegionWindowContext::SetTopLevelWindow(probe);
  SendMessageA(m_page, WM_SYSKEYDOWN, 'W', 0);
  SendMessageA(m_page, WM_KEYDOWN, 'W', 0);
  Open<Sound>();
  SendMessageA(m_page, WM_SYSKEYDOWN, 'W', 0);
  // Two messages from the weather page and none from the sound page: forwarding keys is the
  // weather page's own behaviour, not part of the common procedure.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_SYSKEYDOWN, WM_KEYDOWN}));
  // The host is put back before the probe is destroyed, so the context never holds a dead window.
  // The static pointer is cleared because the vector it points to ends with this test.
  RegionWindowContext::SetTopLevelWindow(m_host);
  DestroyWindow(probe);
  current = nullptr;
}

// ---- Map and landscape pages ----

TEST_F(RegionBlockPagesTest, TheMapNameIsCutAt258CharactersAndAnUnchangedTextChecksNothingOut) {
  auto* block = OpenWithBlock<QRNRegionDataMapEditor>();
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_page, 2024)));
  const std::string longName(300, 'n');
  SetDlgItemTextA(m_page, 2024, longName.c_str());
  Command(m_page, 2024, EN_KILLFOCUS);
  EXPECT_EQ(std::string(block->GetMapName().GetText()), longName.substr(0, 258));
  m_region->SetAltered(false);
  // Focus is lost again with nothing typed in between, so the name as cut to 258 characters has to
  // count as unchanged.
  Command(m_page, 2024, EN_KILLFOCUS);
  EXPECT_FALSE(m_region->IsAltered());
  SetDlgItemTextA(m_page, 2024, "Lowmarsh");
  Command(m_page, 2024, EN_KILLFOCUS);
  EXPECT_TRUE(m_region->IsAltered());
  ClosePage();
  const std::string saved = SavedRegion();
  // The terminating zero is part of the data and is added explicitly, because the string made from
  // the literal leaves it out: "Lowmarsh" gives a size of 9.
  EXPECT_NE(saved.find(Rdat(4, 0, 50) + Chunk("RDMP", std::string("Lowmarsh") + '\0')),
            std::string::npos)
     ;
  // Shown again, the name is in the edit; unticking removes the block.
  Open<QRNRegionDataMapEditor>();
  EXPECT_EQ(Text(m_page, 2024), "Lowmarsh");
  Click(2023);
  // A name in the block does not stop the removal here, whereas sounds in a sound block lock that
  // page's enable box.
  EXPECT_EQ(BlockOf<QRNRegionDataMapEditor>(), nullptr);
  EXPECT_EQ(Text(m_page, 2024), "");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_page, 2024)));
  // Ticked again, a new block starts with the default region name.
  Click(2023);
  ASSERT_NE(BlockOf<QRNRegionDataMapEditor>(), nullptr);
  EXPECT_STREQ(BlockOf<QRNRegionDataMapEditor>()->GetMapName().GetText(), "Default Region Name");
  EXPECT_EQ(Text(m_page, 2024), "Default Region Name");
}

TEST_F(RegionBlockPagesTest, TheLandscapePageShowsTheTexturePathAndItsPriorityControls) {
  using Landscape = QRNRegionDataLandscapeEditor;
  Open<Landscape>();
  // Open alone makes no block, so this shows the button's state before the enable box is ticked.
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(m_page, Landscape::kBuildMasksButton)));
  Click(2117);
  Landscape* block = BlockOf<Landscape>();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Text(m_page, 2496), "Trees\\CanopyShadow.dds");
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(m_page, Landscape::kBuildMasksButton)));
  EXPECT_EQ(IsDlgButtonChecked(m_page, 2117), BST_CHECKED);
  EXPECT_EQ(Text(m_page, 2118), "50");
  Click(2120);
  EXPECT_TRUE(block->IsOverride());
  // A path typed into the name control is read back when the page closes.
  SetDlgItemTextA(m_page, 2496, "Trees\\Pines.dds");
  // The flag is cleared after the text is set, so the mark found below can come only from closing
  // the page.
  m_region->SetAltered(false);
  ClosePage();
  EXPECT_STREQ(block->GetTexturePath(), "Trees\\Pines.dds");
  EXPECT_TRUE(m_region->IsAltered());
  const std::string saved = SavedRegion();
  // The 1 in the header is the override box ticked above; 50 is the untouched default priority.
  EXPECT_NE(saved.find(Rdat(5, 1, 50) + Chunk("ICON", std::string("Trees\\Pines.dds") + '\0')), std::string::npos);
  Open<Landscape>();
  Click(2117);
  EXPECT_EQ(BlockOf<Landscape>(), nullptr);
}

// ---- Grass page ----

class RegionGrassPageTest : public RegionBlockPagesTest {
 protected:
  HWND Tree() const { return GetDlgItem(m_page, Grass::kTree); }
  QRNLandTexture* NewTexture(const char* editorID) { return New<QRNLandTexture>(editorID); }
  // The region's objects block with the forms at its top level.
  void TopLevel(const std::vector<QRNForm*>& forms) {
    // Uses the region's objects block if there is one and adds it otherwise, so the helper can be
    // called with or without one. A page that is already open has to be opened again to show the
    // new entries.
    auto* objects = dynamic_cast<QRNRegionDataObjects*>(m_region->GetDataList().FindByType(QRNRegionData::kObjects));
    if (objects == nullptr) {
      objects = dynamic_cast<QRNRegionDataObjects*>(
          m_region->GetDataList().Add(std::make_unique<QRNRegionDataObjectsEditor>()));
    }
    for (QRNForm* form : forms) {
      // The null parent is what makes the entry a top-level one, and only such textures become
      // roots in the grass tree.
      auto entry = std::make_unique<QRNRegionObject>(nullptr, form, uint16_t(0x8000));
      entry->SetDensity(12.5f);
      objects->GetObjects().Add(std::move(entry));
    }
  }
  HTREEITEM Next(HTREEITEM item, UINT how) const {
    return reinterpret_cast<HTREEITEM>(SendMessageA(Tree(), TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
  }
  std::string TextOf(HTREEITEM item) const {
    char text[128] = "";
    TVITEMA query{};
    query.mask = TVIF_TEXT | TVIF_HANDLE;
    query.hItem = item;
    query.pszText = text;
    query.cchTextMax = sizeof text;
    SendMessageA(Tree(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&query));
    return text;
  }
  // Each root's text with its children's: "Root[a,b]".
  std::vector<std::string> Shape() const {
    std::vector<std::string> roots;
    // Walks the roots and one level of children through the control itself, so it reports what the
    // tree shows and not what the block holds. A root without children reads "Mud[]".
    for (HTREEITEM root = Next(nullptr, TVGN_ROOT); root != nullptr; root = Next(root, TVGN_NEXT)) {
      std::string text = TextOf(root) + "[";
      bool first = true;
      for (HTREEITEM child = Next(root, TVGN_CHILD); child != nullptr; child = Next(child, TVGN_NEXT)) {
        text += (first ? "" : ",") + TextOf(child);
        first = false;
      }
      roots.push_back(text + "]");
    }
    return roots;
  }
  // Gives null when there are fewer roots than the index asks for.
  HTREEITEM Root(int index) const {
    HTREEITEM item = Next(nullptr, TVGN_ROOT);
    for (int i = 0; i < index && item != nullptr; ++i) item = Next(item, TVGN_NEXT);
    return item;
  }
  HTREEITEM FirstChild(HTREEITEM parent) const { return Next(parent, TVGN_CHILD); }
  POINT PointOf(HTREEITEM item) const {
    RECT tree{};
    GetWindowRect(Tree(), &tree);
    // Without an item the point lies just above the tree's bottom edge, which is empty as long as
    // the tree has only a few rows.
    POINT point{tree.left + 5, tree.bottom - 3};
    if (item != nullptr) {
      // The rectangle can be had only for a visible item; this scrolls to it and expands its
      // parent if needed.
      SendMessageA(Tree(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
      // TVM_GETITEMRECT takes the item's handle in the first bytes of the RECT that it then fills.
      // TRUE asks for the text's rectangle only, so the point falls on the label.
      RECT rect{};
      *reinterpret_cast<HTREEITEM*>(&rect) = item;
      SendMessageA(Tree(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&rect));
      point = {rect.left + 2, (rect.top + rect.bottom) / 2};
      ClientToScreen(Tree(), &point);
    }
    return point;
  }
  void Drop(const std::vector<QRNForm*>& forms, HTREEITEM onto) {
    SetDragGroup(forms);
    POINT point = PointOf(onto);
    SendMessageA(m_page, Grass::kDropMessage, 0, reinterpret_cast<LPARAM>(&point));
  }
  LRESULT Query(const std::vector<QRNForm*>& forms, POINT point) {
    SetDragGroup(forms);
    // The query message names a window but no point, so the page has to look at the cursor. It
    // must be in place before the message is sent.
    SetCursorPos(point.x, point.y);
    SendMessageA(m_page, Grass::kDropQueryMessage, 0, reinterpret_cast<LPARAM>(Tree()));
    const LRESULT answer = Result();
    ObjectWindow::GetDragGroup().Clear(false);
    return answer;
  }
  void Select(HTREEITEM item) {
    // Selecting the item that is already selected sends no change notification. Clearing the
    // selection first makes the page refresh its panel each time.
    SendMessageA(Tree(), TVM_SELECTITEM, TVGN_CARET, 0);
    SendMessageA(Tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  }
  QRNRegionGrassObject* Entry(QRNRegionDataGrass& block, uint32_t index) const {
    return block.GetGrassList().GetAt(index);
  }
};

TEST_F(RegionGrassPageTest, TheTreeListsTheTopLevelLandTexturesThenEverywhere) {
  Grass* block = OpenWithBlock<Grass>();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(Shape(), (std::vector<std::string>{"Everywhere[]"}));
  EXPECT_EQ(block->GetEverywhereItem(), Root(0));

  QRNLandTexture* mud = NewTexture("Mud");
  QRNGrass* reeds = NewGrass("Reeds");
  QRNGrass* fern = NewGrass("Fern");
  TopLevel({mud, New<QRNObjectSTAT>("Boulder"), mud});
  block->AddGrass(std::make_unique<QRNRegionGrassObject>(reeds, mud));
  block->AddGrass(std::make_unique<QRNRegionGrassObject>(fern, nullptr));
  Open<Grass>();
  // One entry for Mud appears under both Mud roots, the boulder gives no root because it is no
  // land texture, and the entry without a texture goes under Everywhere.
  EXPECT_EQ(Shape(), (std::vector<std::string>{"Mud[Reeds]", "Mud[Reeds]", "Everywhere[Fern]"}));
  EXPECT_EQ(block->GetEverywhereItem(), Root(2));

  // The panel: a texture item shows the region object's values, a grass entry its grass form's.
  reeds->SetDensity(30);
  Select(Root(0));
  EXPECT_EQ(Text(m_page, 2144), "Mud");
  // 12.5 is the density TopLevel gave the region object. It is shown with four decimals, while the
  // grass form's density below is the plain whole number 30.
  EXPECT_EQ(Text(m_page, 2138), "12.5000");
  EXPECT_EQ(Grass::GetCurrentEntry(), nullptr);
  Select(FirstChild(Root(1)));
  // The child of the second Mud root leads to the same entry 0 as the child of the first; the tree
  // repeats the entry, the block does not.
  EXPECT_EQ(Grass::GetCurrentEntry(), Entry(*block, 0));
  EXPECT_EQ(Text(m_page, 2144), "Reeds");
  EXPECT_EQ(Text(m_page, 2138), "30");
  Select(Root(2));
  EXPECT_EQ(Text(m_page, 2144), "");
  EXPECT_EQ(Grass::GetCurrentEntry(), nullptr);
}

TEST_F(RegionGrassPageTest, AQueryIsAnsweredOverEverywhereAndTexturesOnly) {
  QRNLandTexture* mud = NewTexture("Mud");
  QRNGrass* reeds = NewGrass("Reeds");
  TopLevel({mud});
  Grass* block = OpenWithBlock<Grass>();
  ASSERT_NE(block, nullptr);
  block->AddGrass(std::make_unique<QRNRegionGrassObject>(reeds, mud));
  Open<Grass>();
  SendMessageA(Tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Root(0)));
  EXPECT_EQ(Query({reeds}, PointOf(Root(0))), 1);
  EXPECT_EQ(Query({reeds}, PointOf(Root(1))), 1);
  EXPECT_EQ(Query({reeds}, PointOf(FirstChild(Root(0)))), 0);
  EXPECT_EQ(Query({reeds}, PointOf(nullptr)), 0);
  // The place is one that accepts grass, so the refusal comes from the form dragged, which is a
  // texture.
  EXPECT_EQ(Query({mud}, PointOf(Root(1))), 0);
  RECT page{};
  GetWindowRect(m_page, &page);
  // The last point is on the page but outside the tree, although the message still names the
  // tree's window.
  EXPECT_EQ(Query({reeds}, POINT{page.right - 5, page.top + 5}), 0);
}

TEST_F(RegionGrassPageTest, DropsAddAnEntryPerTextureAndRefuseTwinsDeletedAndModelLessGrass) {
  QRNLandTexture* mud = NewTexture("Mud");
  TopLevel({mud});
  QRNGrass* reeds = NewGrass("Reeds");
  QRNGrass* ghost = NewGrass("Ghost");
  ghost->SetFlags(ghost->GetFlags() | QRNForm::kFlagDeleted);
  QRNGrass* bare = NewGrass("Bare", "");
  Grass* block = OpenWithBlock<Grass>();
  ASSERT_NE(block, nullptr);
  // The recorder has to exist before the first drop so that it catches every box the drops bring
  // up.
  MessageBoxRecorder boxes;

  m_region->SetAltered(false);
  Drop({reeds}, Root(1));
  Drop({reeds, New<QRNObjectSTAT>("Boulder")}, Root(0));
  // The same grass may stand once under Everywhere and once under Mud; it is a twin only under the
  // same texture. The boulder is passed over without a message.
  ASSERT_EQ(block->GetGrassCount(), 2u);
  EXPECT_EQ(Entry(*block, 0)->GetLandTexture(), nullptr);
  EXPECT_EQ(Entry(*block, 1)->GetLandTexture(), mud);
  EXPECT_TRUE(m_region->IsAltered());
  EXPECT_TRUE(boxes.m_boxes.empty());
  EXPECT_EQ(Shape(), (std::vector<std::string>{"Mud[Reeds]", "Everywhere[Reeds]"}));
  EXPECT_TRUE(ObjectWindow::GetDragGroup().GetObjects().empty());

  struct Case {
    QRNGrass* grass;
    const char* text;
  };
  const Case cases[] = {
      {reeds,
       "Grass object \"Reeds\" was already in the list.  We do not currently support multiple instances of the same "
       "grass under the same texture in this list at the same time."},
      {ghost, "Grass Ghost has been deleted."},
      {bare, "Grass Bare doesn't have a valid model."},
  };
  for (const Case& c : cases) {
    boxes.m_boxes.clear();
    // Every case is dropped on Mud, where the reeds already are. Each must bring exactly one box
    // and leave the count at 2.
    Drop({c.grass}, Root(0));
    ASSERT_EQ(boxes.m_boxes.size(), 1u) << c.text;
    EXPECT_EQ(boxes.m_boxes[0].text, c.text);
    EXPECT_EQ(boxes.m_boxes[0].caption, "Grass Cannot Be Used");
    EXPECT_EQ(block->GetGrassCount(), 2u);
  }
  // Beside every item nothing happens.
  boxes.m_boxes.clear();
  // A new grass with a model would be accepted on any root, so only the place of the drop can be
  // the reason that nothing is added.
  Drop({NewGrass("Clover")}, nullptr);
  EXPECT_EQ(block->GetGrassCount(), 2u);
  EXPECT_TRUE(boxes.m_boxes.empty());
}

TEST_F(RegionGrassPageTest, ThePopupDeleteRemovesOneEntryAndADeletedFormRebuildsThePage) {
  QRNLandTexture* mud = NewTexture("Mud");
  TopLevel({mud});
  QRNGrass* reeds = NewGrass("Reeds");
  QRNGrass* fern = NewGrass("Fern");
  Grass* block = OpenWithBlock<Grass>();
  ASSERT_NE(block, nullptr);
  block->AddGrass(std::make_unique<QRNRegionGrassObject>(reeds, mud));
  block->AddGrass(std::make_unique<QRNRegionGrassObject>(reeds, nullptr));
  block->AddGrass(std::make_unique<QRNRegionGrassObject>(fern, nullptr));
  Open<Grass>();
  SendMessageA(Tree(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Root(1)));
  Select(FirstChild(Root(1)));
  // Entry 0 is the reeds under Mud, so the first child of Everywhere is entry 1, the same grass
  // without a texture. Deleting it must not touch its namesake.
  ASSERT_EQ(Grass::GetCurrentEntry(), Entry(*block, 1));
  m_region->SetAltered(false);
  SendMessageA(m_page, WM_COMMAND, MAKEWPARAM(Grass::kDeleteCommand, 0), 0);
  ASSERT_EQ(block->GetGrassCount(), 2u);
  EXPECT_EQ(Entry(*block, 0)->GetLandTexture(), mud);
  // The later entry moves up, so the fern that was at index 2 is now at 1.
  EXPECT_EQ(Entry(*block, 1)->GetGrass(), fern);
  EXPECT_TRUE(m_region->IsAltered());
  EXPECT_EQ(Grass::GetCurrentEntry(), nullptr);
  EXPECT_EQ(Text(m_page, 2144), "");
  EXPECT_EQ(Shape(), (std::vector<std::string>{"Mud[Reeds]", "Everywhere[Fern]"}));

  // The form's removal from the data goes through the block with the page open.
  block->RemoveForm(reeds);
  EXPECT_EQ(block->GetGrassCount(), 1u);
  EXPECT_EQ(Grass::GetCurrentData(), block);
  EXPECT_EQ(Shape(), (std::vector<std::string>{"Mud[]", "Everywhere[Fern]"}));
}

// ---- Canopy shadow masks ----

class CanopyShadowTest : public RegionBlockPagesTest {
 protected:
  using Landscape = QRNRegionDataLandscapeEditor;
  void SetUp() override {
    // The base creates the data handler's region and the harness, which the lines below need. The
    // landscape block is added directly, since most of these tests open no page.
    RegionBlockPagesTest::SetUp();
    m_world = New<QRNWorldSpace>("CanopyWorld");
    m_region->SetWorldSpace(m_world);
    m_region->GetDataList().Add(std::make_unique<Landscape>());
  }
  QRNRegionPointList* Area(const std::vector<QRNRegionPoint>& points) {
    QRNRegionPointList* area = m_region->AddArea(0);
    for (const QRNRegionPoint& point : points) area->AddPoint(point, 0.0f);
    return area;
  }
  // With create false this only looks a cell up and gives null if there is none, so a test can ask
  // without making the cell it asks about.
  QRNObjectCELL* Cell(int32_t x, int32_t y, bool create = true) {
    return m_data->GetCellFromCellCoord(x, y, m_world, create);
  }
  // A cell that lists the region, not altered yet.
  QRNObjectCELL* Listing(int32_t x, int32_t y) {
    QRNObjectCELL* cell = Cell(x, y);
    cell->GetRegionList(true)->AddRegion(m_region);
    // Clearing the flag last drops any mark left by creating the cell and adding the region. A
    // cell found altered later was altered by the build.
    cell->SetAltered(false);
    return cell;
  }
  QRNWorldSpace* m_world = nullptr;
};

TEST_F(CanopyShadowTest, EachTexelIsTheLandscapeValueAtItsPointWithRowZeroSouth) {
  // The area covers the western half of cell (1, 2).
  Area({{4096.0f, 8192.0f}, {6144.0f, 8192.0f}, {6144.0f, 12288.0f}, {4096.0f, 12288.0f}});
  QRNObjectCELL* cell = Listing(1, 2);
  NiPixelDataPtr pixels = Landscape::SampleCanopyShadowMask(cell);
  ASSERT_NE(pixels, nullptr);
  ASSERT_EQ(pixels->GetWidth(0), 64u);
  ASSERT_EQ(pixels->GetHeight(0), 64u);
  EXPECT_EQ(pixels->GetNumMipmapLevels(), 1u);
  const uint8_t* texels = pixels->GetPixels(0);
  int opaque = 0;
  int clear = 0;
  for (uint32_t j = 0; j < 64; ++j) {
    for (uint32_t i = 0; i < 64; ++i) {
      const uint8_t* texel = texels + (j * 64 + i) * 4;
      // A cell is 4096 units wide and has 64 texels a side, so texels lie 64 units apart from the
      // cell's corner at (4096, 8192). The row number grows with y, which puts row 0 in the south.
      const float value =
          cell->GetRegionValueAt(QRNPoint3{4096.0f + 64.0f * i, 8192.0f + 64.0f * j, 0.0f}, 5, nullptr);
      // The value is cut, not rounded: 0.5 gives 127.
      ASSERT_EQ(texel[3], uint8_t(value * 255.0f)) << i << " " << j;
      // The bitwise AND is 255 only if all three colour bytes are, so the mask is white and only
      // its alpha varies.
      ASSERT_EQ(texel[0] & texel[1] & texel[2], 255);
      opaque += texel[3] == 255;
      clear += texel[3] == 0;
    }
  }
  // Without both kinds of texel the comparison above could pass on a mask that is uniform.
  EXPECT_GT(opaque, 0);
  EXPECT_GT(clear, 0);
  // A point a little inside the area's south-west corner is covered; the east half is not.
  EXPECT_GT(texels[(1 * 64 + 1) * 4 + 3], 0);
  // Texel (60, 1) lies at x = 4096 + 60 * 64 = 7936, well past the area's edge at 6144, while
  // texel (1, 1) lies at (4160, 8256), 64 units inside both edges.
  EXPECT_EQ(texels[(1 * 64 + 60) * 4 + 3], 0);
}

TEST_F(CanopyShadowTest, TheBuildVisitsEachListedCellOnceAndSkipsWhatItCannotCheckOut) {
  // Two areas over cell (0, 0); the second reaches into (-1, -1) from a bound of -1.5.
  Area({{100.0f, 100.0f}, {2000.0f, 100.0f}, {2000.0f, 2000.0f}, {100.0f, 2000.0f}});
  // -1.5 / 4096 has to be rounded down to cell -1. Cutting it towards zero would give 0 and miss
  // the cells to the south and west.
  Area({{-1.5f, -1.5f}, {3000.0f, -1.5f}, {3000.0f, 3000.0f}, {-1.5f, 3000.0f}});
  QRNObjectCELL* home = Listing(0, 0);
  QRNObjectCELL* south = Listing(-1, -1);
  QRNObjectCELL* west = Listing(-1, 0);
  QRNObjectCELL* held = Listing(0, -1);
  // The area reaches this cell and the cell lists the region; the temporary flag alone keeps it
  // from being checked out. It is skipped without a message box.
  held->SetFlags(held->GetFlags() | QRNForm::kFlagTemporary);
  // Lists the region but starts at 12288, far outside both areas, so being listed is not enough.
  QRNObjectCELL* far = Listing(3, 3);
  QRNObjectCELL* unlisted = Cell(1, 1);
  unlisted->SetAltered(false);
  MessageBoxRecorder boxes;
  Landscape::BuildRegionCanopyShadows(m_region);
  EXPECT_TRUE(home->IsAltered());
  EXPECT_TRUE(south->IsAltered());
  EXPECT_TRUE(west->IsAltered());
  EXPECT_FALSE(held->IsAltered());
  EXPECT_FALSE(far->IsAltered());
  EXPECT_FALSE(unlisted->IsAltered());
  EXPECT_TRUE(boxes.m_boxes.empty());
  // Nothing for a region without areas or without a region.
  QRNRegion bare;
  Landscape::BuildRegionCanopyShadows(&bare);
  Landscape::BuildRegionCanopyShadows(nullptr);
}

TEST_F(CanopyShadowTest, AnLShapedAreaCreatesNoCellItDoesNotReach) {
  // An L over cells (0, 0), (1, 0) and (0, 1); its box also holds (1, 1).
  Area({{10.0f, 10.0f}, {8000.0f, 10.0f}, {8000.0f, 4000.0f}, {4000.0f, 4000.0f}, {4000.0f, 8000.0f}, {10.0f, 8000.0f}});
  Listing(0, 0);
  Listing(1, 0);
  Listing(0, 1);
  // Looks without creating, before and after the build, so the test itself cannot bring the cell
  // into being.
  ASSERT_EQ(Cell(1, 1, false), nullptr);
  Landscape::BuildRegionCanopyShadows(m_region);
  EXPECT_EQ(Cell(1, 1, false), nullptr);
  EXPECT_TRUE(Cell(1, 0, false)->IsAltered());
}

TEST_F(CanopyShadowTest, TheLandscapePageButtonBuildsTheMasksOfTheCurrentRegion) {
  Area({{100.0f, 100.0f}, {2000.0f, 100.0f}, {2000.0f, 2000.0f}, {100.0f, 2000.0f}});
  QRNObjectCELL* home = Listing(0, 0);
  // Open is used and not OpenWithBlock, because SetUp has already added the block and a click on
  // the enable box would take it away.
  Open<Landscape>();
  ASSERT_TRUE(IsWindowEnabled(GetDlgItem(m_page, Landscape::kBuildMasksButton)));
  Click(Landscape::kBuildMasksButton);
  EXPECT_TRUE(home->IsAltered());
}

}  // namespace
