// Applying texture swaps to a loaded copy of a model, following geometry
// names when the model changed, the model button of the page, and the model
// data dialog (resource 3266).

#include "QRNShared/FormComponents/QRNModelTextureSwap.h"

#include "ComponentPageSupport.h"
#include "Mondrel/QRNForms/FormComponents/ModelDataDialog.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "QRNShared/FormComponents/ComponentTestSupport.h"
#include "QXMain/MessageHandler.h"

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace component_page;

namespace {

// Being both a form and the component lets a test pass the object as a plain QRNForm pointer and
// leave it to ApplyBaseObjectSwaps to find the component. The constructor runs InitComponent
// itself, so a SwapForm is ready for AddSwap as soon as it exists.
class SwapForm : public QRNPlaceholderForm, public QRNModelTextureSwap {
 public:
  SwapForm() : QRNPlaceholderForm(kFormTypeSTAT) { QRNModelTextureSwap::InitComponent(); }
  // Calls through this reference are looked up in QRNModelTextureSwap alone, so a form member of
  // the same name can't make them ambiguous.
  QRNModelTextureSwap& Swaps() { return *this; }
};

// Which geometry got which texture set from the shader step.
std::map<std::string, QRNForm*>& Retextured() {
  // RecordRetexture is a plain function without a context argument, so its results have to go into
  // static storage. The map outlives a single test, which is why SetUp clears it.
  static std::map<std::string, QRNForm*> retextured;
  return retextured;
}

// Notes the call instead of touching a shader. A null name is filed as "(unnamed)", and a second
// call for the same name replaces the first entry, so the map's size counts distinct names, not
// calls.
bool RecordRetexture(NiGeometry* geometry, QRNForm* set) {
  const char* name = geometry->GetName().c_str();
  Retextured()[name != nullptr ? name : "(unnamed)"] = set;
  return true;
}

// Root "Sword": Blade (0), Guard { unnamed (1), Hilt (2) }, Gem (3).
struct SwordModel {
  SwordModel() {
    root->SetName("Sword");
    guard->SetName("Guard");
    for (const char* name : {"Blade", "", "Hilt", "Gem"}) {
      NiTriShape* shape = new NiTriShape;
      if (name[0] != '\0') shape->SetName(name);
      shapes.push_back(shape);
    }
    // The order of attachment fixes the geometry indexes the tests use, since they count depth
    // first and skip plain nodes: Guard takes no index, its two children are 1 and 2, and Gem
    // follows with 3.
    root->AttachChild(shapes[0]);
    root->AttachChild(guard);
    guard->AttachChild(shapes[1]);
    guard->AttachChild(shapes[2]);
    root->AttachChild(shapes[3]);
  }
  // The root pointer keeps the whole tree alive. The raw pointers below refer to nodes that the
  // tree owns once they are attached, so they are valid for as long as root is.
  NiPointer<NiNode> root{new NiNode};
  NiNode* guard = new NiNode;
  std::vector<NiTriShape*> shapes;
};

class TextureSwapApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Retextured().clear();
    // From here on applied swaps end up in Retextured() until TearDown puts the earlier function
    // back.
    SetTextureSwapShaderFunction(&RecordRetexture);
    m_stone.SetEditorID("StoneSet");
    m_moss.SetEditorID("MossSet");
    // Apart from its editor ID this set is built like the other two, so the hiding of a geometry
    // can't come from anything else in the form.
    m_null.SetEditorID("NullTextureSet");
    m_form.Swaps().SetModelPath("Weapons\\Sword.nif");
  }
  void TearDown() override { SetTextureSwapShaderFunction(m_installedShader); }

  // Read while the fixture is constructed, before SetUp installs the recorder. Read any later, it
  // would hold the recorder itself and TearDown would restore nothing.
  const TextureSwapShaderFunction m_installedShader = GetTextureSwapShaderFunction();

  ReportCapture m_reports;
  // Declared before the forms, so it is constructed ahead of them and destroyed after them.
  DataHandlerScope m_handler{0x900};
  QRNPlaceholderForm m_stone{kFormTypeTXST};
  QRNPlaceholderForm m_moss{kFormTypeTXST};
  QRNPlaceholderForm m_null{kFormTypeTXST};
  SwapForm m_form;
  SwordModel m_model;
};

TEST_F(TextureSwapApplicationTest, SwapsRetextureTheirGeometryAndLeaveTheOthers) {
  struct Case {
    const char* name;
    int32_t index;
    std::map<std::string, std::string> expected;  // geometry -> texture set editor ID
  };
  const Case cases[] = {
      {"Hilt", 2, {{"Hilt", "StoneSet"}}},
      {"", 1, {{"(unnamed)", "StoneSet"}}},  // unnamed geometries count and take swaps too
      {"Gem", 3, {{"Gem", "StoneSet"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Retextured().clear();
    // Each case starts without swaps and without records, because the comparison below is with the
    // complete map: an entry left from the case before would fail it.
    m_form.Swaps().FreeSwaps();
    m_form.Swaps().AddSwap(c.name, c.index, &m_stone);
    m_form.Swaps().ApplyTextureSwaps(m_model.root);
    std::map<std::string, std::string> got;
    // Reducing the sets to their editor IDs makes a failed comparison print names instead of
    // addresses.
    for (const auto& [geometry, set] : Retextured()) got[geometry] = set->GetEditorID().c_str();
    EXPECT_EQ(got, c.expected);
  }
  EXPECT_EQ(m_reports.Count(""), 0);
  for (NiTriShape* shape : m_model.shapes) EXPECT_FALSE(shape->GetAppCulled());
}

TEST_F(TextureSwapApplicationTest, NullTextureSetHidesItsGeometryInsteadOfRetexturing) {
  m_form.Swaps().AddSwap("Blade", 0, &m_null);
  m_form.Swaps().AddSwap("Gem", 3, &m_moss);
  m_form.Swaps().ApplyTextureSwaps(m_model.root);
  // Blade is culled and has no entry in the map, so the null set replaces the shader step for its
  // geometry. The ordinary swap in the same call still goes through.
  EXPECT_TRUE(m_model.shapes[0]->GetAppCulled());
  EXPECT_FALSE(m_model.shapes[3]->GetAppCulled());
  EXPECT_EQ(Retextured().count("Blade"), 0u);
  EXPECT_EQ(Retextured().at("Gem"), &m_moss);
}

TEST_F(TextureSwapApplicationTest, AReferencesBaseObjectAppliesItsSwapsOnlyWhenItHasTheComponent) {
  m_form.Swaps().AddSwap("Gem", 3, &m_moss);
  QRNForm* base = &m_form;
  QRNModelTextureSwap::ApplyBaseObjectSwaps(base, m_model.root);
  EXPECT_EQ(Retextured().at("Gem"), &m_moss);

  // Without this the Gem entry of the first call would still be there, and the check for an empty
  // map would fail.
  Retextured().clear();
  QRNModelTextureSwap::ApplyBaseObjectSwaps(&m_stone, m_model.root);  // a form without the component
  QRNModelTextureSwap::ApplyBaseObjectSwaps(base, nullptr);
  QRNModelTextureSwap::ApplyBaseObjectSwaps(nullptr, m_model.root);
  EXPECT_TRUE(Retextured().empty());
}

TEST_F(TextureSwapApplicationTest, FaultsAreWarnedOnceEachAndBoxesStaySuppressedOnlyMeanwhile) {
  struct Case {
    const char* name;
    int32_t index;
    const char* warning;
    bool applied;
  };
  // The model has indexes 0 to 3, so -1 is refused as invalid and 7 matches no geometry. The third
  // case has a usable index with a name that differs: it warns, yet index 0 is still retextured.
  const Case cases[] = {
      {"Blade", -1, "Found invalid swap index.", false},
      {"Blade", 7, "Not all texture swaps were performed.", false},
      {"Edge", 0,
       "QRNModelTextureSwap: Geom at index 0 was saved as 'Edge' but is now 'Blade'. Object name: 'Sword'.", true},
  };
  const int32_t suppressed = GetMessageBoxSuppressCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.warning);
    m_reports.m_reports.clear();
    Retextured().clear();
    // A fresh form holds just the swap of its own case, so one warning and at most one retextured
    // geometry can be expected.
    SwapForm form;
    form.Swaps().SetModelPath("Weapons\\Sword.nif");
    form.Swaps().AddSwap(c.name, c.index, &m_stone);
    form.Swaps().ApplyTextureSwaps(m_model.root);
    EXPECT_EQ(m_reports.Count(c.warning, int(WarningCategory::Textures)), 1);
    EXPECT_EQ(Retextured().size(), c.applied ? 1u : 0u);
    // Any suppression during the call has to be balanced on the faulty paths too, or message boxes
    // would stay off afterwards.
    EXPECT_EQ(GetMessageBoxSuppressCount(), suppressed);
  }
}

TEST_F(TextureSwapApplicationTest, IndexesFollowRenamedGeometriesAndSwapsOfVanishedOnesAreRemoved) {
  m_form.Swaps().AddSwap("Gem", 1, &m_stone);      // the gem moved to index 3
  m_form.Swaps().AddSwap("Hilt", 2, &m_moss);      // unchanged
  m_form.Swaps().AddSwap("Pommel", 4, &m_stone);   // gone from the model
  // Names decide here, not indexes: Gem goes from 1 to 3, Hilt keeps 2 and Pommel is dropped,
  // which leaves two swaps. The result is true because something changed; the repeated call at the
  // end finds nothing left to change and answers false.
  EXPECT_TRUE(m_form.Swaps().UpdateSwapIndexes(m_model.root));
  ASSERT_EQ(m_form.Swaps().GetSwapCount(), 2u);
  EXPECT_EQ(m_form.Swaps().FindSwap(3)->m_textureSet, &m_stone);
  EXPECT_EQ(m_form.Swaps().FindSwap(2)->m_textureSet, &m_moss);
  EXPECT_EQ(m_reports.Count("Removing invalid texture swap for object 'Pommel'", int(WarningCategory::Textures)), 1);
  EXPECT_FALSE(m_form.Swaps().UpdateSwapIndexes(m_model.root));
}

TEST_F(TextureSwapApplicationTest, SwapReadWithoutIndexIsFoundByNameBeforeApplying) {
  // A record of form version 14 holds no index.
  const std::string data = Bytes().U32(1).U32(3).Raw("Gem").U32(0x900).Get();
  // The 15 bytes are a count of 1, a name length of 3, the name and 0x900. Version 14 tells the
  // reader not to expect an index, so the swap gets -1, an index ApplyTextureSwaps refuses until
  // UpdateSwapIndexes has looked up the name.
  ASSERT_TRUE(m_form.Swaps().ReadSwapData(reinterpret_cast<const uint8_t*>(data.data()), uint32_t(data.size()), 14));
  ASSERT_EQ(m_form.Swaps().GetSwap(0)->m_geometryIndex, -1);
  EXPECT_TRUE(m_form.Swaps().UpdateSwapIndexes(m_model.root));
  EXPECT_EQ(m_form.Swaps().GetSwap(0)->m_geometryIndex, 3);
}

TEST_F(TextureSwapApplicationTest, PageNeedsBothModelControls) {
  struct Case {
    std::vector<WORD> controls;
    const char* warning;
  };
  const Case cases[] = {
      {{2420}, "Dialog box missing IDC_MODEL_NAME (2421) control for QRNModel form component."},
      {{2421}, "Dialog box missing IDC_MODEL_DATA (2420) control for QRNModel form component."},
      {{2421, 2420}, nullptr},
  };
  int resource = 64300;
  for (const Case& c : cases) {
    std::vector<Win32DialogItem> items;
    for (WORD id : c.controls) items.push_back(EditItem(id));
    // Every case takes the next resource number, so pages with different controls don't share a
    // dialog template.
    Page page(resource++, items, &m_form.Swaps());
    // Cleared after the page exists, so the count covers the explicit validation and not what
    // creating the page may have reported.
    m_reports.m_reports.clear();
    EXPECT_EQ(m_form.Swaps().ValidateComponentDialog(page.Get()), c.warning == nullptr);
    if (c.warning != nullptr) {
      EXPECT_EQ(m_reports.Count(c.warning, int(WarningCategory::Editor)), 1);
    } else {
      m_form.Swaps().LoadDialog(page.Get());
      char text[64] = {};
      GetDlgItemTextA(page.Get(), 2421, text, sizeof text);
      EXPECT_STREQ(text, "Weapons\\Sword.nif");
    }
  }
}

UINT& PageRefreshes() {
  static UINT count = 0;
  return count;
}
INT_PTR CALLBACK CountingPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The refresh message is counted and ends here; the rest goes on to the ordinary page procedure.
  // The counter is static because Windows calls this function without any test context.
  if (message == WM_USER + 10) {
    ++PageRefreshes();
    return TRUE;
  }
  return PageProc(dialog, message, wParam, lParam);
}

TEST_F(TextureSwapApplicationTest, ModelDataButtonRunsTheDialogThenRefreshesThePage) {
  Page page(64305, {EditItem(2421), ButtonItem(2420), ButtonItem(2297, BS_AUTOCHECKBOX)}, &m_form.Swaps());
  // Replaced after creation, so the page was still initialised by its own procedure.
  SetWindowLongPtrA(page.Get(), DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(&CountingPageProc));
  CheckDlgButton(page.Get(), 2297, BST_CHECKED);
  PageRefreshes() = 0;
  INT_PTR result = -1;
  // Same control, but the notification code in the high word is not a click, so the component must
  // leave the message alone.
  EXPECT_FALSE(m_form.Swaps().HandleComponentDialogMessage(page.Get(), WM_COMMAND, MAKEWPARAM(2420, EN_CHANGE), 0,
                                                           &result));
  {
    // Answers the modal dialog with Cancel while in scope; without an answer the click would wait
    // for a user.
    ModalDialogAnswer cancel(IDCANCEL);
    EXPECT_TRUE(m_form.Swaps().HandleComponentDialogMessage(page.Get(), WM_COMMAND, MAKEWPARAM(2420, BN_CLICKED), 0,
                                                            &result));
    EXPECT_EQ(ModalDialogAnswer::Opened(), 1);
  }
  EXPECT_EQ(result, 0);
  char text[64] = {};
  GetDlgItemTextA(page.Get(), 2421, text, sizeof text);
  EXPECT_STREQ(text, "Weapons\\Sword.nif");
  // One refresh is due even though the dialog was cancelled, and the checkbox ticked above ends up
  // cleared.
  EXPECT_EQ(PageRefreshes(), 1u);
  EXPECT_EQ(IsDlgButtonChecked(page.Get(), 2297), UINT(BST_UNCHECKED));
}

// ---- the model data dialog ----

HWND OpenModelData(int resource, bool withPreview, QRNModelTextureSwap* component) {
  Win32DialogTemplate t;
  t.caption = "Model data";
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 400;
  t.cy = 300;
  t.items = {EditItem(2421), ButtonItem(2420), ListViewItem(2419), ButtonItem(IDOK)};
  // Leaving this control out is how a test gets a template that the dialog must refuse.
  if (withPreview) t.items.push_back({2175, "Static", "", WS_VISIBLE | SS_OWNERDRAW, 0, 5, 130, 100, 100});
  Win32RegisterDialogTemplate(MAKEINTRESOURCEA(resource), t);
  // The component travels as the creation parameter and reaches the procedure with WM_INITDIALOG.
  // The dialog is modeless, so the caller has to destroy it.
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(resource), nullptr, &ModelDataDialogProc,
                            reinterpret_cast<LPARAM>(component));
}

TEST_F(TextureSwapApplicationTest, ModelDataDialogNeedsItsPreviewControl) {
  HWND dialog = OpenModelData(64310, false, &m_form.Swaps());
  // Refusal may show as no window at all or as a window without an extra list; both are accepted.
  if (dialog != nullptr) {
    EXPECT_EQ(QRNDialog::GetExtraList(dialog), nullptr);
    DestroyWindow(dialog);
  }
  EXPECT_TRUE(Win32FindDialogTemplate(MAKEINTRESOURCEA(3266)) != nullptr);
}

TEST_F(TextureSwapApplicationTest, ModelDataDialogShowsThePathAndOkRebuildsTheSwapsFromTheRows) {
  // With an empty path no model is loaded, so the list has no rows although the component holds a
  // swap.
  m_form.Swaps().SetModelPath("");
  m_form.Swaps().AddSwap("Blade", 0, &m_stone);
  HWND dialog = OpenModelData(64311, true, &m_form.Swaps());
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(SendMessageA(GetDlgItem(dialog, 2419), LVM_GETITEMCOUNT, 0, 0), 0);  // no model, no rows
  EXPECT_EQ(ColumnTitle(GetDlgItem(dialog, 2419), 0), "3D Name");
  EXPECT_EQ(ColumnTitle(GetDlgItem(dialog, 2419), 2), "New Texture");
  SendMessageA(dialog, WM_CLOSE, 0, 0);  // closing keeps the swaps
  EXPECT_EQ(m_form.Swaps().GetSwapCount(), 1u);
  DestroyWindow(dialog);

  dialog = OpenModelData(64311, true, &m_form.Swaps());
  ASSERT_NE(dialog, nullptr);
  // OK builds the swaps anew from the list rows. With no rows the count falls from 1 to 0, where
  // WM_CLOSE above left it at 1.
  SendMessageA(dialog, WM_COMMAND, IDOK, 0);  // a swap without a row is lost
  EXPECT_EQ(m_form.Swaps().GetSwapCount(), 0u);
  DestroyWindow(dialog);
}

}  // namespace
