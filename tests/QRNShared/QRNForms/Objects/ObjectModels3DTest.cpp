// References of activators, explosions and projectiles get their base's
// model; a projectile's fade-node root never fades out by distance.

#include <gtest/gtest.h>

#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Objects/VLTExplosion.h"
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXMain/QXStream.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/QXShaderManager.h"

namespace {

class ObjectModels3DTest : public WorldTest::WorldFixture {
 protected:
  void SetUp() override {
    // The base set-up runs first, as the lines below write into the fixture's folder.
    WorldFixture::SetUp();
    QXShaderManager::RegisterClasses();  // the fade node loads as itself, as at start-up
    NiPointer<QXFadeNode> root = new QXFadeNode();
    root->SetName("Shot");
    QXStream stream;
    stream.InsertObject(root);
    // The empty file puts the meshes folder in place; SaveToFile then writes the real model over
    // it.
    m_folder.Write("meshes/Shot.nif", "");
    ASSERT_TRUE(stream.SaveToFile((m_folder.Path() + "/meshes/Shot.nif").c_str()));
    stream.RemoveAllObjects();
  }
  template <class Form>
  Form* MakeObject(const char* editorID) {
    auto* form = new Form();
    // Editor ID and model path are set before the form is handed to the data handler, so it is
    // complete when it is registered.
    form->SetEditorID(editorID);
    form->SetModelPath("Shot.nif");
    (*m_handler)->AddForm(form);
    return form;
  }
};

}  // namespace

TEST_F(ObjectModels3DTest, ReferencesShowTheirBasesModelAndProjectilesNeverFade) {
  QRNBoundObject* bases[] = {MakeObject<QRNObjectACTI>("Lever"), MakeObject<VLTExplosion>("Blast"),
                             MakeObject<VLTProjectile>("Bolt")};
  for (QRNBoundObject* base : bases) {
    SCOPED_TRACE(base->GetFormEditorID());
    auto* reference = new QRNObjectREFR();
    reference->SetBaseObject(base);
    NiPointer<NiAVObject> clone = base->Create3D(reference);
    ASSERT_NE(clone, nullptr);
    // This check protects the cast below: a root loaded as a plain node has no fade members to
    // read.
    ASSERT_TRUE(clone->IsFadeNode());
    auto* fade = static_cast<QXFadeNode*>(clone->IsNode());
    const bool projectile = base->GetFormType() == kFormTypePROJ;
    // All three bases share one model file, so a difference in this flag must come from the base's
    // form type and not from the model.
    EXPECT_EQ(fade->GetIgnoreFade(), projectile);
    if (projectile) EXPECT_FLOAT_EQ(fade->GetCurrentFade(), 1.0f);  // the others fade in from 0
    QRNObjectREFR::Release(reference);
  }
}
