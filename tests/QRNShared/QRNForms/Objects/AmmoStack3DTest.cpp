// A placed stack of ammunition shows as many arrows as it holds: the model's
// "Arrow<n>" nodes past the count are detached, a single arrow loses its
// quiver, and a full quiver keeps the model as loaded.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/QRNForms/Objects/QRNAmmo.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXMain/QXStream.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderManager.h"

namespace {

class AmmoStack3DTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    WorldFixture::SetUp();
    QXShaderManager::RegisterClasses();
    // A fade-node root with the quiver and twenty arrows under it.
    NiPointer<QXFadeNode> root = new QXFadeNode();
    root->SetName("Quiver");
    NiPointer<NiNode> quiver = new NiNode();
    quiver->SetName("ArrowQuiver");
    root->AttachChild(quiver);
    for (int i = 0; i < 20; ++i) {
      NiPointer<NiNode> arrow = new NiNode();
      char name[16];
      std::snprintf(name, sizeof name, "Arrow%d", i);
      arrow->SetName(name);
      root->AttachChild(arrow);
    }
    QXStream stream;
    stream.InsertObject(root);
    m_folder.Write("meshes/Arrows.nif", "");
    ASSERT_TRUE(stream.SaveToFile((m_folder.Path() + "/meshes/Arrows.nif").c_str()));
    stream.RemoveAllObjects();
    m_ammo = new QRNAmmo();
    m_ammo->SetEditorID("IronArrow");
    m_ammo->SetModelPath("Arrows.nif");
    (*m_handler)->AddForm(m_ammo);
  }
  static bool Has(NiAVObject* root, const char* name) { return root->GetObjectByName(NiFixedString(name)) != nullptr; }

  QRNAmmo* m_ammo = nullptr;
};

}  // namespace

TEST_F(AmmoStack3DTest, AStackShowsAsManyArrowsAsItHolds) {
  struct Row {
    int count;
    bool quiver;
    int arrows;  // Arrow0 .. Arrow<arrows - 1> stay
  };
  for (const Row& row : {Row{1, false, 20}, Row{5, true, 5}, Row{20, true, 20}, Row{25, true, 20}}) {
    SCOPED_TRACE(row.count);
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(m_ammo);
    reference->GetExtraDataList().SetCount(row.count);
    NiPointer<NiAVObject> clone = m_ammo->Create3D(reference);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(Has(clone, "ArrowQuiver"), row.quiver);
    for (int i = 0; i < 20; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "Arrow%d", i);
      EXPECT_EQ(Has(clone, name), i < row.arrows) << name;
    }
    EXPECT_EQ(clone->GetCollisionObject(), nullptr);
    QRNObjectREFR::Release(reference);
  }
}
