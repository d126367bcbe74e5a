// The model data dialog (resource 3266) over a model file loaded through the
// model database: the rows of the named geometries, assigning and removing
// texture sets, rebuilding the swaps from the rows, and a new model.

#include "QRNShared/FormComponents/QRNModelTextureSwap.h"

#include "ComponentPageSupport.h"
#include "Mondrel/QRNForms/FormComponents/ComponentFormSelection.h"
#include "Mondrel/QRNForms/FormComponents/ModelDataDialog.h"
#include "QRNShared/QRNForms/QRNPlaceholderForm.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/Setting.h"
#include "tests/QXMain/DatabaseTestSupport.h"

#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Win32/Win32CommonDialogs.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace component_page;

namespace {

// Control ID of the geometry list. Its columns hold the geometry name, the geometry index and the
// editor ID of the assigned texture set.
constexpr int kList = 2419;

// A form with the swap component as its second base. Swaps() hands out that base subobject, and
// Open() needs exactly this pointer: it travels through an LPARAM, where the compiler can no
// longer adjust a form address to the component.
class SwapStatic : public QRNPlaceholderForm, public QRNModelTextureSwap {
 public:
  SwapStatic() : QRNPlaceholderForm(kFormTypeSTAT) { QRNModelTextureSwap::InitComponent(); }
  QRNModelTextureSwap& Swaps() { return *this; }
};

// What the replaced picker returns; null stands for a cancelled pick. It is a function static
// because the hook is a free function that cannot see the fixture.
QRNForm*& SelectionAnswer() {
  static QRNForm* answer = nullptr;
  return answer;
}
// The set the dialog passed as current choice in the last pick. SetUp does not reset it, so read
// it after a pick made by the same test.
QRNForm*& SelectionPreselected() {
  static QRNForm* preselected = nullptr;
  return preselected;
}
QRNForm* AnswerSelection(HWND, const uint8_t* types, uint32_t count, QRNForm* preselected) {
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(types[0], kFormTypeTXST);
  SelectionPreselected() = preselected;
  return SelectionAnswer();
}

// Maps a geometry name to the editor ID of the set last applied to it. Geometries that share a
// name would overwrite each other's entry.
std::map<std::string, std::string>& PreviewTextures() {
  static std::map<std::string, std::string> textures;
  return textures;
}
bool RecordPreviewTexture(NiGeometry* geometry, QRNForm* set) {
  PreviewTextures()[geometry->GetName().c_str()] = set->GetEditorID().c_str();
  return true;
}

class ModelDataDialogTest : public DatabaseTest::DatabaseFixture {
 protected:
  // Builds the model in memory, writes it below Data/meshes and leaves the loading to the
  // database. The form's path differs from the written one in case and separator, so the rows also
  // depend on the lookup treating both as the same file.
  void SetUp() override {
    DatabaseFixture::SetUp();
    QXModelDB::SetByName(true);
    QXModelDB::Initialize();
    // Sword: Blade (0), Guard { unnamed (1), Hilt (2) }, Gem (3).
    NiNodePtr root = new NiNode;
    root->SetName("Sword");
    NiNode* guard = new NiNode;
    const char* names[] = {"Blade", "", "Hilt", "Gem"};
    NiTriShape* shapes[4];
    for (int i = 0; i < 4; ++i) {
      shapes[i] = new NiTriShape;
      if (names[i][0] != '\0') shapes[i]->SetName(names[i]);
    }
    // Attaching in this order makes each shape's array position equal its depth-first geometry
    // index. With guard attached after Gem, Gem would become 1 and the unnamed shape 2.
    root->AttachChild(shapes[0]);
    root->AttachChild(guard);
    guard->AttachChild(shapes[1]);
    guard->AttachChild(shapes[2]);
    root->AttachChild(shapes[3]);
    const std::vector<uint8_t> bytes = ModelBytes({root});
    m_folder.Write("Data/meshes/weapons/sword.nif", std::string(bytes.begin(), bytes.end()));
    m_stone.SetEditorID("StoneSet");
    m_moss.SetEditorID("MossSet");
    m_form.Swaps().SetModelPath("Weapons\\Sword.nif");
    SetComponentFormSelectionFunction(&AnswerSelection);
    SetTextureSwapShaderFunction(&RecordPreviewTexture);
    SelectionAnswer() = nullptr;
    PreviewTextures().clear();
  }
  // The dialog goes first, while the hooks and the database it works with still exist. A test that
  // opened no dialog leaves m_dialog null, for which IsWindow is false.
  void TearDown() override {
    if (IsWindow(m_dialog)) DestroyWindow(m_dialog);
    SetComponentFormSelectionFunction(nullptr);
    SetTextureSwapShaderFunction(m_installedShader);
    Win32ClearCommonDialogAnswers();
    QXModelDB::Shutdown();
    QXModelDB::SetByName(false);
    DatabaseFixture::TearDown();
  }
  // Initialised when the fixture is constructed, before SetUp installs the recorder, so it holds
  // the function that TearDown has to put back.
  const TextureSwapShaderFunction m_installedShader = GetTextureSwapShaderFunction();
  // CreateDialogParamA runs WM_INITDIALOG before it returns, so swaps that the first fill should
  // show must be added before this call.
  HWND Open() {
    m_dialog = CreateDialogParamA(nullptr, MAKEINTRESOURCEA(3266), nullptr, &ModelDataDialogProc,
                                  reinterpret_cast<LPARAM>(&m_form.Swaps()));
    return m_dialog;
  }
  HWND List() const { return GetDlgItem(m_dialog, kList); }
  // Clears the selected state of each row before selecting one, so no earlier selection stays
  // beside it. The argument is a row, not a geometry index: row 1 is Hilt, whose index is 2,
  // because the unnamed shape has no row.
  void Select(int row) {
    const int rows = int(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0));
    LVITEMA none{};
    none.stateMask = LVIS_SELECTED;
    for (int i = 0; i < rows; ++i) SendMessageA(List(), LVM_SETITEMSTATE, WPARAM(i), reinterpret_cast<LPARAM>(&none));
    SelectRow(List(), row);
  }

  QRNPlaceholderForm m_stone{kFormTypeTXST};
  QRNPlaceholderForm m_moss{kFormTypeTXST};
  SwapStatic m_form;
  HWND m_dialog = nullptr;
};

TEST_F(ModelDataDialogTest, NamedGeometriesHaveRowsWithTheirIndexAndTextureSet) {
  m_form.Swaps().AddSwap("Hilt", 2, &m_stone);
  ASSERT_NE(Open(), nullptr);
  char path[64] = {};
  GetDlgItemTextA(m_dialog, 2421, path, sizeof path);
  EXPECT_STREQ(path, "Weapons\\Sword.nif");
  EXPECT_EQ(ColumnTexts(List(), 0), (std::vector<std::string>{"Blade", "Hilt", "Gem"}));
  EXPECT_EQ(ColumnTexts(List(), 1), (std::vector<std::string>{"0", "2", "3"}));  // the unnamed one counts
  EXPECT_EQ(ColumnTexts(List(), 2), (std::vector<std::string>{"", "StoneSet", ""}));
  // The preview hook ran for Hilt alone; geometries without a swap leave no entry.
  EXPECT_EQ(PreviewTextures(), (std::map<std::string, std::string>{{"Hilt", "StoneSet"}}));
}

TEST_F(ModelDataDialogTest, InsertAssignsATextureSetCancelKeepsTheOldOneAndDeleteRemovesIt) {
  m_form.Swaps().AddSwap("Hilt", 2, &m_stone);
  ASSERT_NE(Open(), nullptr);
  Select(0);
  SelectionAnswer() = &m_moss;
  SendListKey(m_dialog, kList, VK_INSERT);
  ASSERT_NE(m_form.Swaps().FindSwap(0), nullptr);
  EXPECT_EQ(m_form.Swaps().FindSwap(0)->m_textureSet, &m_moss);
  EXPECT_EQ(PreviewTextures()["Blade"], "MossSet");

  Select(1);
  SelectionAnswer() = nullptr;  // the picker is cancelled
  SendListNotify(m_dialog, kList, NM_DBLCLK);
  // The picker was offered the set already assigned to Hilt, and the null answer left that swap in
  // place.
  EXPECT_EQ(SelectionPreselected(), &m_stone);
  ASSERT_NE(m_form.Swaps().FindSwap(2), nullptr);
  EXPECT_EQ(m_form.Swaps().FindSwap(2)->m_textureSet, &m_stone);

  Select(1);  // refreshing refilled the rows
  SendListKey(m_dialog, kList, VK_DELETE);
  EXPECT_EQ(m_form.Swaps().FindSwap(2), nullptr);
  EXPECT_EQ(ColumnTexts(List(), 2), (std::vector<std::string>{"MossSet", "", ""}));
}

TEST_F(ModelDataDialogTest, RebuildingFromTheRowsRenamesSwapsAndDropsThoseWithoutARow) {
  // Rows and swaps are matched by index, not by name. Index 2 has the row Hilt, so OldHilt takes
  // that name and keeps its set; no row has index 7, so Pommel is dropped.
  m_form.Swaps().AddSwap("OldHilt", 2, &m_stone);
  m_form.Swaps().AddSwap("Pommel", 7, &m_moss);
  ASSERT_NE(Open(), nullptr);
  SendListKey(m_dialog, kList, VK_F5);
  ASSERT_EQ(m_form.Swaps().GetSwapCount(), 1u);
  EXPECT_STREQ(m_form.Swaps().GetSwap(0)->m_geometryName.c_str(), "Hilt");
  EXPECT_EQ(m_form.Swaps().GetSwap(0)->m_textureSet, &m_stone);
}

TEST_F(ModelDataDialogTest, CancellingTheModelPickerClearsThePathAndTheSwaps) {
  m_form.Swaps().AddSwap("Hilt", 2, &m_stone);
  ASSERT_NE(Open(), nullptr);
  // The click runs the file picker inside SendMessageA, so its answer has to be queued beforehand.
  // A default-constructed answer counts as cancelled.
  Win32QueueCommonDialogAnswer(Win32CommonDialogAnswer{});
  SendMessageA(m_dialog, WM_COMMAND, MAKEWPARAM(2420, BN_CLICKED), 0);
  EXPECT_STREQ(m_form.Swaps().GetModelPath(), "");
  EXPECT_EQ(m_form.Swaps().GetSwapCount(), 0u);
  EXPECT_EQ(SendMessageA(List(), LVM_GETITEMCOUNT, 0, 0), 0);
}

}  // namespace

namespace {

TEST_F(ModelDataDialogTest, IndexUpdateDemandsTheModelOfThePath) {
  // Here the name decides and the index follows. Gem moves from 1 to 3, while Hilt already has its
  // right index 2.
  m_form.Swaps().AddSwap("Gem", 1, &m_stone);
  m_form.Swaps().AddSwap("Hilt", 2, &m_moss);
  EXPECT_TRUE(m_form.Swaps().UpdateSwapIndexes());
  EXPECT_EQ(m_form.Swaps().FindSwap(3)->m_textureSet, &m_stone);
  EXPECT_EQ(m_form.Swaps().FindSwap(2)->m_textureSet, &m_moss);
  // The result tells whether an index changed, so a second run over the same model gives false.
  EXPECT_FALSE(m_form.Swaps().UpdateSwapIndexes());
  m_form.Swaps().SetModelPath("Weapons\\Missing.nif");  // an unreadable model removes nothing
  EXPECT_FALSE(m_form.Swaps().UpdateSwapIndexes());
  EXPECT_EQ(m_form.Swaps().GetSwapCount(), 2u);
}

}  // namespace

namespace {

TEST_F(ModelDataDialogTest, InitialisationUpdatesIndexesFromTheModelWhenTheSettingIsOn) {
  Setting* setting = INISettingCollection::GetSingleton()->Find("bUpdateTextureSwapIndexesOnInit:General");
  ASSERT_NE(setting, nullptr);
  EXPECT_FALSE(setting->GetBool());
  m_stone.SetFormID(0x801, false);
  m_form.SetFormID(0x950, false);
  m_form.SetEditorID("SwordStatic");
  for (bool on : {false, true}) {
    // Both rounds share m_form, so the swap resolved in the first must go before the second
    // starts.
    m_form.Swaps().FreeSwaps();
    // Before InitSwaps the pointer field carries the bare form ID, as it does after loading;
    // InitSwaps replaces it with the form registered under 0x801.
    m_form.Swaps().AddSwap("Gem", 1, reinterpret_cast<QRNForm*>(uintptr_t(0x801)));
    setting->SetBool(on);
    m_form.Swaps().InitSwaps(&m_form);
    // Switched off again before the assertions, since a failing ASSERT leaves the test at once and
    // would keep the setting on for later tests.
    setting->SetBool(false);
    ASSERT_EQ(m_form.Swaps().GetSwapCount(), 1u);
    EXPECT_EQ(m_form.Swaps().GetSwap(0)->m_textureSet, &m_stone);
    EXPECT_EQ(m_form.Swaps().GetSwap(0)->m_geometryIndex, on ? 3 : 1);
  }
  EXPECT_EQ(m_messages->CountWarnings("Unable to fix texture swap indexes"), 0);
}

}  // namespace
