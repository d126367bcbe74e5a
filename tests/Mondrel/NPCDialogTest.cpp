// The NPC's dialog (3202) on the editor's own resources, driven by
// messages: the template-use bits disabling their pages, the FaceGen race's
// extra tabs and head preview, the voice type's default entry, the morph
// sliders, the tint layers and the .NPC import, the head preview's fade
// node, the body-tint material warning and the animation page's clock.

#include <gtest/gtest.h>

#include <cmath>

#include <cstring>
#include <fstream>
#include <string>

#include "Mondrel/DragGroupSupport.h"
#include "Mondrel/DialogClassSupport.h"
#include "Mondrel/DialogDrivingSupport.h"
#include "Mondrel/LooseModelFolderScope.h"
#include "Mondrel/QRNForms/Character/QRNNPCDialog.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/Previews/HavokAnimationPreviewControl.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXAnimation/AnimationSettings.h"
#include "QXAnimation/QXhkNonTransformController.h"
#include "QXAnimation/QXhkbHkxDB.h"
#include "QXMain/MessageHandler.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderMaterialCache.h"
#include "QXShader/ShadowSceneNode.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "tools/SampleData/SampleDataBuilder.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"
#include "Mondrel/misc/ObjectWindow/ObjectWindowCommands.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32CommonDialogs.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "Mondrel/QRNForms/Quests/FilteredDialogueWindow.h"
#include "QRNShared/QRNForms/Character/NPCTintLayer.h"
#include "QRNShared/QRNForms/Character/QRNClass.h"
#include "QRNShared/QRNForms/Character/QRNNPC.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/RaceTintMask.h"
#include "QRNShared/QRNForms/Character/VLTHeadPart.h"
#include "QRNShared/QRNForms/Character/VLTVoiceType.h"

namespace {

using Dialog = QRNNPCDialog;
using namespace DialogDriving;

constexpr uint32_t kRedID = 0x8C0;
constexpr uint32_t kBlueID = 0x8C1;

class NPCDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterDialogClassClone("NPCClass");
    Dialog::Install();
    // Two colour forms (CNAM: R, G, B, A from the lowest byte).
    FixtureBuilder b(false);
    const auto color = [&](uint32_t id, const char* name, uint32_t rgba) {
      return b.Record("CLFM", id, b.Text("EDID", name) + Layout(false).Chunk("CNAM", Layout(false).U32(rgba).Get()).Get());
    };
    m_data.WriteFile("Colors.qdp",
                     b.File(b.Group(0, CodeOf("CLFM"), color(kRedID, "Red", 0xFF0000FFu) + color(kBlueID, "Blue", 0xFFFF0000u))));
    m_data.Select({}, "Colors.qdp");
    ASSERT_TRUE(m_data->LoadFiles(false));
    m_red = QRNForm::LookupByID(kRedID);
    m_blue = QRNForm::LookupByID(kBlueID);
    ASSERT_NE(m_red, nullptr);

    m_plain = AddForm<QRNRace>(0x900, "PlainRace");
    m_faceGen = AddForm<QRNRace>(0x901, "FaceRace");
    m_faceGen->SetRaceFlags(QRNRace::kFlagFaceGenHead);
    m_voice = AddForm<VLTVoiceType>(0x902, "FaceVoice");
    m_faceGen->SetVoiceType(0, m_voice);
    m_plain->SetVoiceType(0, AddForm<VLTVoiceType>(0x905, "PlainVoice"));
    auto mask = std::make_unique<RaceTintMask>(7);
    mask->SetTexture("Actors\\Tints\\Cheeks.dds");
    mask->GetPresetColors() = {RaceFormSlot::Of(m_red), RaceFormSlot::Of(m_blue)};
    mask->GetPresetDefaults() = {0.5f, 0.5f};
    mask->GetPresetIndices() = {1, 2};
    mask->GetDefaultColor() = RaceFormSlot::Of(m_blue);
    m_faceGen->AddTintMask(0, std::move(mask));
    m_faceGen->AddTintMask(0, std::make_unique<RaceTintMask>(8));
    AddForm<QRNClass>(0x903, "Warrior");
    m_npc = AddForm<QRNNPC>(0x904, "Anna");
    m_npc->SetRace(m_faceGen);
  }
  void TearDown() override {
    FilteredDialogueWindow::CloseAll();
    QRNDialog::CloseAllFormDialogs();
    // The preview made the main shadow scene where none was; it goes with the dialogs.
    ShadowSceneNode::DestroyMain();
    Win32SetCommonDialogHook(nullptr, nullptr);
  }

  template <class Form>
  Form* AddForm(uint32_t id, const char* editorID) {
    auto* form = new Form();
    form->SetFormID(id, false);
    form->SetEditorID(editorID);
    m_data->AddForm(form);
    return form;
  }

  static HWND Open(QRNForm* form) {
    QRNDialog::OpenFormDialog(form, nullptr, false, 1);
    return QRNDialog::FindFormDialog(form);
  }
  static QRNNPC* Copy(HWND dialog) { return dynamic_cast<QRNNPC*>(QRNDialog::GetLocalCopyForm(dialog)); }
  static int TabCount(HWND dialog) { return int(SendDlgItemMessageA(dialog, Dialog::kTabs, TCM_GETITEMCOUNT, 0, 0)); }
  static void SelectTab(HWND dialog, int tab) {
    HWND tabs = GetDlgItem(dialog, Dialog::kTabs);
    SendMessageA(tabs, TCM_SETCURSEL, WPARAM(tab), 0);
    NMHDR header = {tabs, UINT_PTR(Dialog::kTabs), UINT(TCN_SELCHANGE)};
    SendMessageA(dialog, WM_NOTIFY, Dialog::kTabs, reinterpret_cast<LPARAM>(&header));
  }
  static bool Enabled(HWND dialog, int id) {
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr && IsWindowEnabled(item) != FALSE;
  }
  static std::string RowText(HWND dialog, int id, int row) {
    char text[256] = "";
    LVITEMA item{};
    item.iSubItem = 0;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendMessageA(GetDlgItem(dialog, id), LVM_GETITEMTEXTA, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    return text;
  }
  static std::string ComboText(HWND dialog, int id, int index) {
    char text[256] = "";
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, WPARAM(index), LPARAM(text));
    return text;
  }

  DataFolderScope m_data;
  QRNForm* m_red = nullptr;
  QRNForm* m_blue = nullptr;
  QRNRace* m_plain = nullptr;
  QRNRace* m_faceGen = nullptr;
  VLTVoiceType* m_voice = nullptr;
  QRNNPC* m_npc = nullptr;
};

TEST_F(NPCDialogTest, TemplateUseBitsDisableThePagesTheTemplateGives) {
  // Page, the bit that disables it and one of its controls.
  const struct {
    int page;
    int bit;
    int control;
  } cases[] = {{0, 0, Dialog::kHeightEdit},      {1, 1, Dialog::kClassCombo},        {2, 2, Dialog::kCrimeFactionCombo},
               {4, 12, 5320},                     {5, 4, Dialog::kCombatStyleCombo},  {7, 8, Dialog::kGearCountEdit},
               {8, 3, 1485},                      {9, 0, Dialog::kSoundLevelCombo},   {10, 0, 2418},
               {12, 0, Dialog::kHairColorCombo},  {6, 5, Dialog::kPackageList},       {6, 10, Dialog::kDefaultPackageListCombo}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "page " << c.page << " bit " << c.bit);
    m_npc->SetTemplateFlags(uint16_t(1u << c.bit));
    HWND dialog = Open(m_npc);
    ASSERT_NE(dialog, nullptr);
    SelectTab(dialog, c.page);
    ASSERT_EQ(Dialog::GetShownPage(dialog), c.page);
    EXPECT_FALSE(Enabled(dialog, c.control));
    if (c.page == 6) {  // each half of page 6 follows its own bit
      EXPECT_TRUE(Enabled(dialog, c.bit == 5 ? Dialog::kDefaultPackageListCombo : Dialog::kPackageList));
    }
    EXPECT_EQ(Enabled(dialog, Dialog::kDestructionButton), c.bit != 0);
    QRNDialog::CloseAllFormDialogs();
    m_npc->SetTemplateFlags(0);
    dialog = Open(m_npc);
    SelectTab(dialog, c.page);
    EXPECT_TRUE(Enabled(dialog, c.control));
    QRNDialog::CloseAllFormDialogs();
  }
  // Bit 7: the names and the flag boxes.
  m_npc->SetTemplateFlags(uint16_t(1u << 7));
  HWND dialog = Open(m_npc);
  for (int id : {Dialog::kFullNameEdit, Dialog::kShortNameEdit, 1180, 1182, 5253, 1216, 1199, 1184, 5254}) {
    EXPECT_FALSE(Enabled(dialog, id)) << id;
  }
  EXPECT_TRUE(Enabled(dialog, Dialog::kEditorIDEdit));
}

TEST_F(NPCDialogTest, AFaceGenRaceAddsTheFaceTabsAndTheHeadPreviewAndARaceChangeTakesThemAway) {
  HWND dialog = Open(m_npc);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(TabCount(dialog), 15);
  EXPECT_TRUE(Enabled(dialog, Dialog::kHeadPreviewRadio));
  // The voice type's first entry names the race's voice for the sex.
  EXPECT_EQ(ComboText(dialog, Dialog::kVoiceTypeCombo, 0), " DEFAULT (FaceVoice) ");
  HWND races = GetDlgItem(dialog, Dialog::kRaceCombo);
  Choose(dialog, Dialog::kRaceCombo, ComboBoxFindData(races, m_plain));
  EXPECT_EQ(TabCount(dialog), 12);
  EXPECT_FALSE(Enabled(dialog, Dialog::kHeadPreviewRadio));
  EXPECT_EQ(ComboText(dialog, Dialog::kVoiceTypeCombo, 0), " DEFAULT (PlainVoice) ");
  EXPECT_EQ(Copy(dialog)->GetRace(), m_plain);
  races = GetDlgItem(dialog, Dialog::kRaceCombo);
  Choose(dialog, Dialog::kRaceCombo, ComboBoxFindData(races, m_faceGen));
  EXPECT_EQ(TabCount(dialog), 15);
  EXPECT_TRUE(Enabled(dialog, Dialog::kHeadPreviewRadio));
  EXPECT_EQ(Dialog::GetShownPage(dialog), 0);
}

TEST_F(NPCDialogTest, MorphSlidersShowTheirValuesAndMovingOneEditsTheWorkingCopy) {
  // Two-sided sliders: value x 50 + 50; the one-sided vampire slider value x 100.
  EXPECT_EQ(Dialog::MorphToSliderPosition(0, -1.0f), 0);
  EXPECT_EQ(Dialog::MorphToSliderPosition(0, 0.5f), 75);
  EXPECT_EQ(Dialog::MorphToSliderPosition(0, 3.0f), 100);
  EXPECT_EQ(Dialog::MorphToSliderPosition(18, 0.25f), 25);
  EXPECT_FLOAT_EQ(Dialog::SliderPositionToMorph(0, 25), -0.5f);
  EXPECT_FLOAT_EQ(Dialog::SliderPositionToMorph(18, 40), 0.4f);

  m_npc->SetMorphValue(3, 0.5f);
  HWND dialog = Open(m_npc);
  SelectTab(dialog, Dialog::kMorphPage);
  EXPECT_EQ(Position(dialog, QRNNPC::GetMorphSliderControl(3)), 75);
  EXPECT_EQ(Position(dialog, QRNNPC::GetMorphSliderControl(0)), 50);
  EXPECT_STREQ(ComboText(dialog, QRNNPC::GetFacePartControl(0), 0).c_str(), "Default");
  Drag(dialog, QRNNPC::GetMorphSliderControl(0), 100);
  EXPECT_FLOAT_EQ(Copy(dialog)->GetMorphValue(0), 1.0f);
  // Reset: every face part and slider back to 0.
  Command(dialog, Dialog::kResetFaceButton, BN_CLICKED);
  EXPECT_FLOAT_EQ(Copy(dialog)->GetMorphValue(3), 0.0f);
  EXPECT_EQ(Position(dialog, QRNNPC::GetMorphSliderControl(3)), 50);
  EXPECT_EQ(m_npc->GetMorphValue(3), 0.5f);  // the stored NPC only changes on OK
}

TEST_F(NPCDialogTest, ATintRowShowsItsPresetsColourAndValueAndTheSliderSetsTheValue) {
  NPCTintLayer* layer = m_npc->AddTintLayer(7);
  layer->m_color = 0xFF0000FFu;  // red
  layer->m_value = 40;
  HWND dialog = Open(m_npc);
  SelectTab(dialog, Dialog::kFacePage);
  ASSERT_EQ(Dialog::GetShownPage(dialog), Dialog::kFacePage);
  EXPECT_EQ(RowText(dialog, Dialog::kTintLayerList, 0), "Cheeks.dds");
  EXPECT_EQ(RowText(dialog, Dialog::kTintLayerList, 1), "(none)");
  // The first row is selected: " (custom)", then the presets with the default marked.
  EXPECT_EQ(ComboText(dialog, Dialog::kTintPresetCombo, 0), " (custom)");
  EXPECT_EQ(ComboText(dialog, Dialog::kTintPresetCombo, 1), "Red");
  EXPECT_EQ(ComboText(dialog, Dialog::kTintPresetCombo, 2), "Blue*");
  EXPECT_EQ(SendDlgItemMessageA(dialog, Dialog::kTintPresetCombo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(Position(dialog, Dialog::kTintValueSlider), 40);
  EXPECT_EQ(Text(dialog, Dialog::kTintValueEdit), "0.40");
  Drag(dialog, Dialog::kTintValueSlider, 73);
  EXPECT_EQ(Text(dialog, Dialog::kTintValueEdit), "0.73");
  EXPECT_EQ(Copy(dialog)->FindTintLayer(7)->m_value, 73);
  Choose(dialog, Dialog::kTintPresetCombo, 2);
  EXPECT_EQ(Copy(dialog)->FindTintLayer(7)->m_color & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(Copy(dialog)->FindTintLayer(7)->m_preset, 1);
}

// The face animation page lists the 16 phonemes and 17 modifiers; a value
// slider sets the selected row, and the page hosts its own face preview.
TEST_F(NPCDialogTest, TheFaceAnimationPageSetsTheSelectedModifierAndHostsTheFacePreview) {
  HWND dialog = Open(m_npc);
  SelectTab(dialog, Dialog::kFaceAnimationPage);
  ASSERT_EQ(Dialog::GetShownPage(dialog), Dialog::kFaceAnimationPage);
  EXPECT_EQ(SendDlgItemMessageA(dialog, Dialog::kPhonemeList, LVM_GETITEMCOUNT, 0, 0), 16);
  EXPECT_EQ(SendDlgItemMessageA(dialog, Dialog::kModifierList, LVM_GETITEMCOUNT, 0, 0), 17);
  EXPECT_EQ(RowText(dialog, Dialog::kModifierList, 0), "BlinkLeft");
  EXPECT_EQ(SendDlgItemMessageA(dialog, Dialog::kKeyframeCombo, CB_GETCOUNT, 0, 0), 18);  // -1 to 16
  EXPECT_NE(QRNDialog::GetFreeformFaceControl(dialog, uint32_t(Dialog::kFaceAnimationPreview)), nullptr);
  ListViewSelectItem(GetDlgItem(dialog, Dialog::kModifierList), 2, false);
  Drag(dialog, Dialog::kModifierSlider, 60);
  LVITEMA item{};
  char text[32] = "";
  item.iSubItem = 1;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(GetDlgItem(dialog, Dialog::kModifierList), LVM_GETITEMTEXTA, 2, reinterpret_cast<LPARAM>(&item));
  EXPECT_STREQ(text, "0.60");
  // Leaving the page takes its face control with it.
  SelectTab(dialog, Dialog::kTraitsPage);
  EXPECT_EQ(QRNDialog::GetFreeformFaceControl(dialog, uint32_t(Dialog::kFaceAnimationPreview)), nullptr);
}

// The import asks with its own title, filter and extension and reads the file into the working copy.
TEST_F(NPCDialogTest, TheImportButtonAsksForANPCFileAndReadsIt) {
  const std::string file = (m_data.GetPath() / "face.npc").string();
  std::ofstream(file) << "Slider1:-0.5\n";
  struct Asked {
    std::string title, filter, extension, path;
  } asked;
  asked.path = file;
  Win32SetCommonDialogHook(
      [](Win32CommonDialogKind kind, void* dialog, Win32CommonDialogAnswer* answer, void* context) {
        auto* info = static_cast<Asked*>(context);
        if (kind != Win32CommonDialogKind::OpenFile) return;
        const auto* open = static_cast<OPENFILENAMEA*>(dialog);
        info->title = open->lpstrTitle != nullptr ? open->lpstrTitle : "";
        info->filter = open->lpstrFilter != nullptr ? open->lpstrFilter : "";
        info->extension = open->lpstrDefExt != nullptr ? open->lpstrDefExt : "";
        answer->isAccepted = true;
        answer->paths = {info->path};
      },
      &asked);
  HWND dialog = Open(m_npc);
  SelectTab(dialog, Dialog::kFacePage);
  Command(dialog, Dialog::kImportButton, BN_CLICKED);
  EXPECT_EQ(asked.title, "Select .NPC file");
  EXPECT_EQ(asked.filter, "NPC Data (.NPC)");
  EXPECT_EQ(asked.extension, "npc");
  EXPECT_FLOAT_EQ(Copy(dialog)->GetMorphValue(1), -0.5f);
}

// Reading back: the traits page's values go into the working copy on a tab change and commit on OK.
TEST_F(NPCDialogTest, TheTraitsPageIsReadBackOnATabChangeAndCommittedOnOK) {
  HWND dialog = Open(m_npc);
  Type(dialog, Dialog::kHeightEdit, "1.25");
  Type(dialog, Dialog::kShortNameEdit, "Ann");
  SelectTab(dialog, Dialog::kStatsPage);
  EXPECT_FLOAT_EQ(Copy(dialog)->GetHeight(), 1.25f);
  EXPECT_STREQ(Copy(dialog)->GetShortName().GetText(), "Ann");
  EXPECT_NE(Copy(dialog)->GetClass(), nullptr);  // a classless NPC gets the first class
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_FLOAT_EQ(m_npc->GetHeight(), 1.25f);
  EXPECT_STREQ(m_npc->GetShortName().GetText(), "Ann");
}

}  // namespace

TEST_F(NPCDialogTest, HeadPartsDroppedOnTheHeadPartListsBecomeTheNPCsOwn) {
  auto* scar = AddForm<VLTHeadPart>(0x906, "Scar");
  scar->SetPartType(VLTHeadPart::kScar);
  HWND dialog = Open(m_npc);
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, Dialog::kFacePage);
  HWND own = GetDlgItem(dialog, Dialog::kNPCHeadPartList);
  ASSERT_NE(own, nullptr);
  EXPECT_TRUE(QRNDialog::AcceptsFormDrop(kFormTypeHDPT, own));
  EXPECT_TRUE(QRNDialog::AcceptsFormDrop(kFormTypeHDPT, GetDlgItem(dialog, Dialog::kRaceHeadPartList)));
  EXPECT_FALSE(QRNDialog::AcceptsFormDrop(kFormTypeNPC_, own));
  // Forms of other types in the group are passed over.
  SetDragGroup({m_red, scar});
  RECT rect = {};
  GetWindowRect(own, &rect);
  POINT point = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  SendMessageA(dialog, kTakeDragGroupMessage, 0, reinterpret_cast<LPARAM>(&point));
  EXPECT_TRUE(ObjectWindow::GetDragGroup().IsEmpty());
  ASSERT_EQ(Copy(dialog)->GetHeadPartCount(), 1u);
  EXPECT_EQ(Copy(dialog)->GetHeadPart(0), scar);
  EXPECT_EQ(RowText(dialog, Dialog::kNPCHeadPartList, 0), "Scar");
}

TEST_F(NPCDialogTest, TheAnimationPageListsTheBehaviourAnimationsWithItsControls) {
  HWND dialog = Open(m_npc);
  ASSERT_NE(dialog, nullptr);
  SelectTab(dialog, Dialog::kAnimationPage);
  HWND list = GetDlgItem(dialog, Dialog::kAnimationList);
  ASSERT_NE(list, nullptr);
  // A race without a behaviour graph gives the " NONE" row alone.
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 1);
  EXPECT_EQ(RowText(dialog, Dialog::kAnimationList, 0), " NONE");
  for (int id : {Dialog::kAnimationPlayButton, Dialog::kAnimationSpeedEdit, Dialog::kAnimationMoveBox}) {
    EXPECT_NE(GetDlgItem(dialog, id), nullptr) << id;
  }
  EXPECT_FALSE(Text(dialog, Dialog::kAnimationSpeedEdit).empty());
}

// The head preview's face stands under a fade node that names the preview's
// reference, as every reference's 3D root does: no "not a fade node" assertion.
TEST_F(NPCDialogTest, TheHeadPreviewPutsTheFaceUnderAFadeNodeOfItsReference) {
  ReportCapture capture;
  HWND dialog = Open(m_npc);
  ASSERT_NE(dialog, nullptr);
  CheckDlgButton(dialog, Dialog::kBodyPreviewRadio, BST_UNCHECKED);
  CheckDlgButton(dialog, Dialog::kHeadPreviewRadio, BST_CHECKED);
  Command(dialog, Dialog::kHeadPreviewRadio, BN_CLICKED);
  QRNObjectREFR* reference = Dialog::GetPreviewReference(dialog);
  ASSERT_NE(reference, nullptr);
  auto* fade = NiDynamicCast<QXFadeNode>(reference->Get3D());
  ASSERT_NE(fade, nullptr);
  EXPECT_EQ(fade->GetOwner(), reference);
  NiNode* face = Dialog::GetPreviewFace(dialog);
  ASSERT_NE(face, nullptr);
  EXPECT_EQ(face->GetParent(), fade);
  EXPECT_STREQ(face->GetName().c_str(), "QXFaceGenNiNodeSkinned");
  // Rebuilding the head (a page fill) swaps it in the same way.
  SelectTab(dialog, Dialog::kFacePage);
  EXPECT_NE(Dialog::GetPreviewFace(dialog), nullptr);
  EXPECT_EQ(capture.Count("ref 3D is not a fade node"), 0);
}

// Geometry flagged for body tint whose lighting material is not the FaceGen
// tint material is reported when the preview's tint is composed.
TEST_F(NPCDialogTest, BodyTintedGeometryWithoutTheTintMaterialIsReported) {
  ReportCapture capture;
  QXLightingShaderMaterial lit;  // a plain lighting material, not the FaceGen tint one; outlives the shapes
  QXShaderMaterialCache::AddReference(&lit);  // held here, so no property's release deletes it
  HWND dialog = Open(m_npc);
  ASSERT_NE(dialog, nullptr);
  QRNObjectREFR* reference = Dialog::GetPreviewReference(dialog);
  ASSERT_NE(reference, nullptr);
  reference->Set3D(nullptr, false);
  NiPointer<QXFadeNode> body = new QXFadeNode;
  for (const char* name : {"Hands", "Boots"}) {
    NiPointer<NiTriShape> shape = new NiTriShape;
    shape->SetName(name);
    auto* property = new QXLightingShaderProperty;
    property->SetMaterialDirect(&lit);
    property->SetFlag(21, std::string(name) == "Hands");  // the hands ask for the body tint
    shape->SetShaderProperty(property);
    body->AttachChild(shape);
  }
  reference->Set3D(body, false);
  Dialog::UpdatePreviewTint(Copy(dialog), dialog);
  EXPECT_EQ(capture.Count("Geometry 'Hands' trying to use solid tinting but is not using the correct lighting material. "
                          "Please re-export with the FaceGen flag if you intend to tint this geometry.",
                          int(WarningCategory::FaceGen)),
            1);
  EXPECT_EQ(capture.Count("Geometry 'Boots'"), 0);
  // The shadow scene queues the released 3D for its next update: that queue is
  // let go here, so the shapes go before the material they point at.
  reference->Set3D(nullptr, false);
  if (ShadowSceneNode* shadow = ShadowSceneNode::Get(0)) shadow->ProcessQueuedRemovals();
  EXPECT_EQ(body->GetRefCount(), 1u);
  body = nullptr;
}

// Page 10's clock: while the page is shown a dialog timer advances the
// chosen animation of the race's behaviour project on the body preview's
// model; leaving the page stops the timer.
TEST_F(NPCDialogTest, TheAnimationPagesTimerAdvancesTheChosenAnimationOnTheBody) {
  LooseModelFolderScope models(m_data);
  AnimationPreviewSpeed().SetFloat(1.0f);
  AnimationSettings::Register();
  QXhkNonTransformController::RegisterControllerTypes();
  QXhkbHkxDB::Initialize();
  struct DatabaseScope {
    ~DatabaseScope() {
      QRNDialog::CloseAllFormDialogs();
      QXhkbHkxDB::Shutdown();
    }
  } database;
  SampleData::Result written;
  ASSERT_TRUE(SampleData::WriteSampleBehaviorProject((m_data.GetPath() / "Data").string() + "/", written))
      << written.m_error;
  // The race's skeleton carries the sample rig's bones.
  NiPointer<NiNode> skeleton = new NiNode;
  skeleton->SetName("SampleSkeleton");
  NiNode* parent = skeleton;
  for (const char* name : {"Bip01", "Bip01 Spine", "Bip01 Head"}) {
    auto* bone = new NiNode;
    bone->SetName(name);
    parent->AttachChild(bone);
    parent = bone;
  }
  ASSERT_TRUE(models.WriteModel("Meshes/Actors/Sample/Skeleton.nif", skeleton));
  m_plain->GetSkeletonModel(0).SetModelPath("Actors\\Sample\\Skeleton.nif");
  m_plain->GetBehaviorGraphModel(0).SetModelPath(SampleData::kSampleBehaviorProject);
  m_npc->SetRace(m_plain);

  HWND dialog = Open(m_npc);
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(IsDlgButtonChecked(dialog, Dialog::kBodyPreviewRadio));
  SelectTab(dialog, Dialog::kAnimationPage);
  ASSERT_EQ(Dialog::GetShownPage(dialog), Dialog::kAnimationPage);
  HWND list = GetDlgItem(dialog, Dialog::kAnimationList);
  ASSERT_EQ(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0), 4);
  EXPECT_EQ(RowText(dialog, Dialog::kAnimationList, 3), "Hit.hkx");
  QXTSmartPointer<HavokAnimationPreviewControl> control;
  QRNDialog::GetHavokAnimationPreview(dialog, 1, control);
  ASSERT_NE(control.Get(), nullptr);
  HavokAnimationPreviewContainer* container = control->GetContainer();
  ASSERT_NE(container, nullptr);
  // The body preview's model, with the skeleton's bones, is what plays.
  ASSERT_NE(Dialog::GetPreviewReference(dialog)->Get3D(), nullptr);
  EXPECT_TRUE(container->HasSkeleton());
  EXPECT_EQ(container->GetModel(), Dialog::GetPreviewReference(dialog)->Get3D());
  ListViewSelectItem(list, 3, false);
  NMLISTVIEW changed = {};
  changed.hdr = {list, UINT_PTR(Dialog::kAnimationList), UINT(LVN_ITEMCHANGED)};
  changed.iItem = 3;
  changed.uNewState = LVIS_SELECTED;
  SendMessageA(dialog, WM_NOTIFY, Dialog::kAnimationList, reinterpret_cast<LPARAM>(&changed));
  ASSERT_TRUE(container->HasAnimation());
  EXPECT_FLOAT_EQ(container->GetTime(), 0.0f);
  auto* timer = static_cast<DialogExtraTimer*>(QRNDialog::GetExtraData(dialog, kDialogExtraTimer));
  ASSERT_NE(timer, nullptr);
  // A tick 300 ms after the last one advances the clock by 0.3 s (of Hit's 0.8 s).
  timer->m_lastTick = GetTickCount() - 300;
  SendMessageA(dialog, WM_TIMER, timer->m_timerID, 0);
  EXPECT_GT(container->GetTime(), 0.25f);
  EXPECT_LT(container->GetTime(), 0.5f);
  // The body moves: Hit holds the spine turned 30 degrees.
  const NiAVObject* spine = container->GetModel()->GetObjectByName(NiFixedString("Bip01 Spine"));
  ASSERT_NE(spine, nullptr);
  const NiMatrix3& turn = spine->GetRotate();
  const float trace = turn.GetEntry(0, 0) + turn.GetEntry(1, 1) + turn.GetEntry(2, 2);
  EXPECT_NEAR(std::acos((trace - 1.0f) * 0.5f) * 180.0f / 3.14159265f, 30.0f, 0.5f);
  // Paused, the clock stands.
  const float paused = container->GetTime();
  Command(dialog, Dialog::kAnimationPlayButton, BN_CLICKED);
  timer->m_lastTick = GetTickCount() - 300;
  SendMessageA(dialog, WM_TIMER, timer->m_timerID, 0);
  EXPECT_FLOAT_EQ(container->GetTime(), paused);
  Command(dialog, Dialog::kAnimationPlayButton, BN_CLICKED);
  // Another page: no timer.
  SelectTab(dialog, Dialog::kTraitsPage);
  EXPECT_EQ(QRNDialog::GetExtraData(dialog, kDialogExtraTimer), nullptr);
}

TEST_F(NPCDialogTest, TheDialogueButtonOpensTheFilteredDialogueWindowForTheNPC) {
  HWND dialog = Open(m_npc);
  ASSERT_NE(dialog, nullptr);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(FilteredDialogueWindow::kActorDialogueButton, BN_CLICKED),
               LPARAM(GetDlgItem(dialog, FilteredDialogueWindow::kActorDialogueButton)));
  ASSERT_EQ(FilteredDialogueWindow::GetOpenWindows().GetCount(), 1u);
  HWND window = FilteredDialogueWindow::GetOpenWindows().GetHead()->m_item;
  EXPECT_EQ(FilteredDialogueWindow::GetFilter(window)->m_filterForm, m_npc);
}
