// The engine's model stream: plain mode, reference mode and file errors.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "QXCore/AssertionCapture.h"
#include "QXMain/QXNodeReferences.h"
#include "QXMain/QXReference.h"
#include "QXMain/QXStream.h"

namespace {

// Builds small node graphs in memory, saves them to bytes and loads those bytes through a second
// stream to compare the results. A stream without a reference table must write what the kit's
// stream writes. With a table, an object listed in it goes out as a named reference, and the
// loading stream needs its own table to turn that name back into an object. Block types must be
// registered before anything is created by name or loaded, so the suite does that once up front.
class QXStreamTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { QXStream::RegisterBlockTypes(); }

  // The stream allocates the buffer and the caller frees it with NiFree, so the bytes are copied
  // out first. Removing the objects afterwards leaves the stream empty and lets the same graph be
  // saved again through another stream.
  static std::vector<uint8_t> Save(NiStream& stream, NiObject* root) {
    stream.InsertObject(root);
    char* buffer = nullptr;
    uint32_t size = 0;
    // A fatal ASSERT needs a function returning void, so a failed save is only recorded here. If
    // the call leaves null and 0 in place, the result is an empty vector.
    EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
    std::vector<uint8_t> bytes(buffer, buffer + size);
    NiFree(buffer);
    stream.RemoveAllObjects();
    return bytes;
  }
  // Looks for the raw characters anywhere in the bytes, without a terminator, so a longer name
  // containing the text also matches. "QXReference" is not part of "QXNodeReferences", so finding
  // one says nothing about the other.
  static bool Contains(const std::vector<uint8_t>& bytes, const std::string& text) {
    return std::search(bytes.begin(), bytes.end(), text.begin(), text.end()) != bytes.end();
  }
};

// Every block type of the studio's table, the kit's and the studio's classes
// of the kit libraries, made by name after the one registration call.
TEST_F(QXStreamTest, TheOneRegistrationMakesEveryBlockTypeByName) {
  for (const char* name :
       {"QXReference", "QXNodeReferences", "NiQXBoneLODController", "QXBound", "QXXFlags",
        "QXDecalPlacementVectorExtraData", "QXWindModifier", "QXParentVelocityModifier", "QXFurnitureMarkerNode",
        "QXAnimInteractionMarker", "QXInvMarker", "QXPSysArrayEmitter", "QXWArray", "QXDamageStage", "QXBlastNode",
        "QXValueNode", "QXPSysMultiTargetEmitterCtlr", "QXMasterParticleSystem", "QXMultiBound", "QXMultiBoundNode",
        "QXMultiBoundAABB", "QXMultiBoundOBB", "QXMultiBoundCapsule", "QXMultiBoundSphere", "QXDebrisNode",
        "QXPSysStripUpdateModifier", "QXPSysSubTexModifier", "QXPSysScaleModifier", "QXBoneLODExtraData",
        "QXBehaviorGraphExtraData", "QXProceduralLightningController", "QXLagBoneController",
        "QXNonUniformScaleExtraData", "NiNode", "NiCamera", "NiParticleSystem", "QXLODTriShape",
        "QXDismemberSkinInstance", "QXStripPSysData", "NiBoolTimelineInterpolator", "QXAnimNotes",
        "QXFrustumFOVController"}) {
    NiObjectPtr object = NiStream::CreateObjectByType(name);
    // Fatal, because the next line dereferences the object. Comparing the type name afterwards
    // catches a name registered with another class's creator.
    ASSERT_NE(object, nullptr) << name;
    EXPECT_STREQ(object->GetRTTI()->GetName(), name);
  }
  QXStream::RegisterBlockTypes();  // a second call changes nothing
  EXPECT_NE(NiStream::GetLoader("QXXFlags"), nullptr);
}

TEST_F(QXStreamTest, TheStudiosReferenceBlockTypesAreRegistered) {
  NiObjectPtr reference = NiStream::CreateObjectByType("QXReference");
  NiObjectPtr nodeReferences = NiStream::CreateObjectByType("QXNodeReferences");
  // An exact match: an object of a derived class would fail here.
  EXPECT_TRUE(NiIsExactKindOf(&QXReference::ms_RTTI, static_cast<NiObject*>(reference)));
  EXPECT_TRUE(NiIsExactKindOf(&QXNodeReferences::ms_RTTI, static_cast<NiObject*>(nodeReferences)));
}

TEST_F(QXStreamTest, WithoutAReferenceTableTheStreamBehavesAsTheKitsStream) {
  NiNodePtr root = new NiNode;
  root->SetName("Root");
  NiNodePtr child = new NiNode;
  child->SetName("Child");
  root->AttachChild(child);
  QXStream stream;
  EXPECT_EQ(stream.FindReference("Root"), nullptr);
  EXPECT_EQ(stream.FindReference(nullptr), nullptr);
  std::vector<uint8_t> engineBytes = Save(stream, root);
  NiStream kit;
  // Equal bytes also require that the first save left the graph unchanged, since the same root is
  // saved twice.
  EXPECT_EQ(Save(kit, root), engineBytes);
  QXStream loader;
  ASSERT_TRUE(loader.LoadFromBuffer(reinterpret_cast<const char*>(engineBytes.data()), uint32_t(engineBytes.size())));
  EXPECT_TRUE(loader.GetObjectAt(0)->IsEqual(root));
  loader.ClearObjects();
  EXPECT_EQ(loader.GetObjectCount(), 0u);
  EXPECT_EQ(loader.GetLoadedObjectCount(), 0u);
}

TEST_F(QXStreamTest, InReferenceModeNamedObjectsAreWrittenAsReferencesAndResolvedOnLoad) {
  // Root (in the file) -> External (outside) -> Leaf (in the file).
  NiNodePtr root = new NiNode;
  root->SetName("Root");
  NiNodePtr external = new NiNode;
  external->SetName("External");
  NiNodePtr leaf = new NiNode;
  leaf->SetName("Leaf");
  root->AttachChild(external);
  external->AttachChild(leaf);

  QXStream saver;
  auto* table = new QXStream::ReferenceTable;
  // The key is the text of the node's own name. The node is declared before the stream, so it is
  // destroyed after it.
  table->Insert(external->GetName().c_str(), external);
  saver.SetReferenceTable(table);
  EXPECT_EQ(saver.FindReference(external->GetName().c_str()), external);
  std::vector<uint8_t> bytes = Save(saver, root);
  EXPECT_TRUE(Contains(bytes, "QXReference"));
  EXPECT_TRUE(Contains(bytes, "QXNodeReferences"));
  EXPECT_EQ(saver.GetObjectCount(), 0u);  // the collector was taken out again

  // Loading with another external object under the same name hangs the file's objects on it.
  NiNodePtr otherExternal = new NiNode;
  // The name is the only link to the saved file: it must equal the one the reference was written
  // under.
  otherExternal->SetName("External");
  QXStream loader;
  auto* loadTable = new QXStream::ReferenceTable;
  loadTable->Insert(otherExternal->GetName().c_str(), otherExternal);
  loader.SetReferenceTable(loadTable);
  ASSERT_TRUE(loader.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), uint32_t(bytes.size())))
      << loader.GetLastErrorMessage();
  auto* loadedRoot = NiDynamicCast<NiNode>(loader.GetObjectAt(0));
  ASSERT_NE(loadedRoot, nullptr);
  // Compares identity, not content: slot 0 holds the very node from the load table, and Leaf from
  // the file now hangs below it.
  EXPECT_EQ(loadedRoot->GetAt(0), otherExternal);
  EXPECT_EQ(otherExternal->GetParent(), loadedRoot);
  ASSERT_EQ(otherExternal->GetChildCount(), 1u);
  EXPECT_STREQ(otherExternal->GetAt(0)->GetName().c_str(), "Leaf");
  loadedRoot->DetachChild(otherExternal);
}

TEST_F(QXStreamTest, AReferenceWhoseNameIsNotInTheTableIsReportedAndLeftUnresolved) {
  NiNodePtr root = new NiNode;
  NiNodePtr external = new NiNode;
  external->SetName("Gone");
  root->AttachChild(external);
  QXStream saver;
  auto* table = new QXStream::ReferenceTable;
  table->Insert(external->GetName().c_str(), external);
  saver.SetReferenceTable(table);
  std::vector<uint8_t> bytes = Save(saver, root);

  // Set up before the load so that the expected report is counted.
  AssertionCapture capture;
  QXStream loader;
  // An empty table, unlike no table at all, still puts the stream in reference mode, so the lookup
  // of "Gone" takes place and misses.
  loader.SetReferenceTable(new QXStream::ReferenceTable);
  ASSERT_TRUE(loader.LoadFromBuffer(reinterpret_cast<const char*>(bytes.data()), uint32_t(bytes.size())));
  EXPECT_EQ(capture.Count("QXReference: the referenced object was not found."), 1);
  auto* loadedRoot = NiDynamicCast<NiNode>(loader.GetObjectAt(0));
  ASSERT_NE(loadedRoot, nullptr);
  // A miss does not fail the load: the parent simply ends up without that child.
  EXPECT_EQ(loadedRoot->GetChildCount(), 0u);
}

TEST_F(QXStreamTest, LoadingByFileNameFailsForMissingFilesAndFilesThatAreNotModels) {
  QXStream stream;
  EXPECT_FALSE(stream.LoadFromFile("/nonexistent/folder/model.nif"));
  std::string path = ::testing::TempDir() + "QXStreamTest_notamodel.nif";
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fputs("just some text\n", file);
  // Closing flushes the buffered text, so the load below finds it on disk.
  std::fclose(file);
  EXPECT_FALSE(stream.LoadFromFile(path.c_str()));
  EXPECT_EQ(stream.GetLastError(), NiStream::NOT_NIF_FILE);
  EXPECT_STREQ(stream.GetLastErrorMessage(), "Not a NIF file");
  // The checks after the load are non-fatal, so the temporary file is removed even when one of
  // them fails.
  std::remove(path.c_str());
}

}  // namespace
