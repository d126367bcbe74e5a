// The behaviour graph and EGT model components and their browse buttons.
#include "QRNShared/FormComponents/VLTBehaviorGraphModel.h"
#include "QRNShared/FormComponents/VLTTextureModel.h"

#include "Mondrel/QRNForms/FormComponents/ComponentFileChooser.h"
#include "QRNShared/FormComponents/ComponentTestSupport.h"

#include "Platform/Win32/Win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The file chooser's answer for the next browse; empty = cancelled.
std::string s_answer;
std::string s_filter;
std::string s_startFolder;

bool FakeChooser(HWND, const char*, const char* filter, const char*, const char* startFolder, char* result,
                 uint32_t resultSize) {
  // Assigning from a char pointer stops at the first zero, so only the filter's first string is
  // kept.
  s_filter = filter;
  s_startFolder = startFolder;
  // A cancel leaves the caller's buffer as it was.
  if (s_answer.empty()) return false;
  std::snprintf(result, resultSize, "%s", s_answer.c_str());
  return true;
}

class BrowseModelComponentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetComponentFileChooser(&FakeChooser);
    // A plain window is enough for a page, since the component finds its controls by their child
    // ids.
    m_page = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    for (int id : {int(QRNModel::kDefaultNameControl), int(VLTBehaviorGraphModel::kEditorIDControl)}) {
      CreateWindowExA(0, "Edit", "", WS_CHILD, 0, 0, 100, 20, m_page, (HMENU)(intptr_t)id, nullptr, nullptr);
    }
  }
  void TearDown() override {
    SetComponentFileChooser(nullptr);
    DestroyWindow(m_page);
  }
  std::string Text(int id) {
    char text[300] = {};
    GetDlgItemTextA(m_page, id, text, sizeof text);
    return text;
  }
  bool Browse(QRNModel& model) {
    INT_PTR result = -1;
    const bool handled = model.HandleComponentDialogMessage(m_page, WM_COMMAND, MAKEWPARAM(model.GetDataControlId(), 0),
                                                           0, &result);
    // A handled message must store 0, and one that is not handled must leave the -1 alone.
    EXPECT_EQ(result, handled ? 0 : -1);
    return handled;
  }
  HWND m_page = nullptr;
};

TEST_F(BrowseModelComponentTest, BehaviorGraphBrowserStoresHkpAsHkx) {
  struct Case {
    const char* m_answer;
    const char* m_path;
    const char* m_editorID;
  };
  // Only the last letter of an hkp extension changes, so HKP becomes HKx. The suggested editor ID
  // joins folders and name without the extension and drops the hyphen: Actors\Wolf-2\Wolf.hkx
  // gives ActorsWolf2Wolf. The empty answer clears the path box.
  const std::vector<Case> cases = {
      {"Actors\\Wolf\\Wolf.hkp", "Actors\\Wolf\\Wolf.hkx", "ActorsWolfWolf"},
      {"Actors\\Wolf\\Wolf.HKP", "Actors\\Wolf\\Wolf.HKx", "ActorsWolfWolf"},
      {"Actors\\Wolf-2\\Wolf.hkx", "Actors\\Wolf-2\\Wolf.hkx", "ActorsWolf2Wolf"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.m_answer);
    VLTBehaviorGraphModel model;
    model.InitComponent();
    SetDlgItemTextA(m_page, int(QRNModel::kDefaultNameControl), "Actors\\Old\\Old.hkx");
    SetDlgItemTextA(m_page, int(VLTBehaviorGraphModel::kEditorIDControl), "");
    s_answer = c.m_answer;
    EXPECT_TRUE(Browse(model));
    // The chooser opens in the folder of the path in the box, Actors\Old, below Data\Meshes.
    EXPECT_EQ(s_startFolder, "Data\\Meshes\\Actors\\Old");
    EXPECT_EQ(s_filter, "Behavior Graph Files (*.HKX, *.HKP)");
    EXPECT_EQ(Text(int(QRNModel::kDefaultNameControl)), c.m_path);
    EXPECT_EQ(Text(int(VLTBehaviorGraphModel::kEditorIDControl)), c.m_editorID);
  }
  VLTBehaviorGraphModel model;
  model.InitComponent();
  SetDlgItemTextA(m_page, int(VLTBehaviorGraphModel::kEditorIDControl), "Kept");
  s_answer = "Actors\\Bear.hkx";
  EXPECT_TRUE(Browse(model));
  EXPECT_EQ(Text(int(VLTBehaviorGraphModel::kEditorIDControl)), "Kept");
  // Notification 1 on the same button is no click, so the browse does not run.
  INT_PTR result = 0;
  EXPECT_FALSE(model.HandleComponentDialogMessage(m_page, WM_COMMAND, MAKEWPARAM(model.GetDataControlId(), 1), 0,
                                                  &result));
}

TEST_F(BrowseModelComponentTest, TextureModelBrowserFillsPathAndEditorID) {
  VLTTextureModel model;
  model.InitComponent();
  model.SetModelPath("Trees\\Old.egt");
  s_answer = "Trees\\Pine_01.egt";
  EXPECT_TRUE(Browse(model));
  // The name box is still empty here, so the folder comes from the model's stored path
  // Trees\Old.egt.
  EXPECT_EQ(s_startFolder, "Data\\Meshes\\Trees");
  EXPECT_EQ(s_filter, "EGT Files (*.EGT)");
  EXPECT_EQ(Text(int(QRNModel::kDefaultNameControl)), "Trees\\Pine_01.egt");
  // Unlike the behaviour graph, the suggestion takes the file name alone and keeps the underscore.
  EXPECT_EQ(Text(int(VLTTextureModel::kEditorIDControl)), "Pine_01");
  model.GetComponentDialog(m_page);
  EXPECT_STREQ(model.GetModelPath(), "Trees\\Pine_01.egt");
  // With no answer the browse empties the box, and reading the page back then empties the stored
  // path.
  s_answer.clear();
  EXPECT_TRUE(Browse(model));
  model.GetComponentDialog(m_page);
  EXPECT_STREQ(model.GetModelPath(), "");
}

}  // namespace
