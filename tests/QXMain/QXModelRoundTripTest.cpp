// A model with nodes, shapes, properties, the kit's extra data and the
// studio's block types saves to a .nif and loads back equal through the
// resource system, from a loose file and from an archive; damaged copies of
// it fail cleanly.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModelStreamTestSupport.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiBillboardNode.h"
#include "Platform/Gamebryo/NiIntegerExtraData.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiStringExtraData.h"
#include "Platform/Gamebryo/NiSwitchNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXMain/QXAnimInteractionMarker.h"
#include "QXMain/QXBehaviorGraphExtraData.h"
#include "QXMain/QXBound.h"
#include "QXMain/QXDecalPlacementVectorExtraData.h"
#include "QXMain/QXFurnitureMarkerNode.h"
#include "QXMain/QXInvMarker.h"
#include "QXMain/QXResourceNiBinaryStream.h"
#include "QXMain/QXStream.h"
#include "QXMain/QXWArray.h"
#include "QXMain/QXXFlags.h"
#include "QXResource/QXResourceArchive.h"
#include "QXResource/ResourceTestSupport.h"
#include "tools/Qxa/QxaWriter.h"

namespace {

// Builds one model that mixes scene nodes, geometry and studio extra data, and sends it through
// saving and loading. MakeModel supplies the tree, LoadThroughResources opens a path through the
// resource system and returns the single root, and ExpectStudioFields checks values that IsEqual
// does not compare. One test goes through a loose file, one through plain and compressed archives,
// and the last cuts the saved bytes at four places and expects a matching error. The values in
// MakeModel and ExpectStudioFields must be changed together.
class QXModelRoundTripTest : public ResourceTest::ResourceSystemTest {
 protected:
  // Registration comes before any test in the suite, because blocks are created from the type
  // names stored in the file.
  static void SetUpTestSuite() { QXStream::RegisterBlockTypes(); }

  // Root { flags, bound, furniture, behaviour graph, inventory, interaction,
  //        index array, decals, string, integer;
  //        Body (shape with data and alpha), Switch { A, B }, Billboard (mode 5) }.
  static NiNodePtr MakeModel() {
    // The root is held by a smart pointer, while the objects below are made as raw pointers and
    // handed to an owner: extra data and children to a node, the mesh data and the property to the
    // shape. Returning the root keeps the whole tree alive.
    NiNodePtr root = new NiNode;
    root->SetName("Chair");
    auto* flags = new QXXFlags;
    flags->SetFlags(QXXFlags::HAVOK | QXXFlags::EDITOR_MARKER);
    root->AddExtraData(flags);
    auto* bound = new QXBound;
    bound->SetCenter(NiPoint3(0.0f, 0.0f, 40.0f));
    bound->SetExtents(NiPoint3(30.0f, 30.0f, 40.0f));
    root->AddExtraData(bound);
    auto* furniture = new QXFurnitureMarkerNode;
    QXFurnitureMarker marker;
    marker.m_kPosition = NiPoint3(0.0f, -20.0f, 45.0f);
    marker.m_fHeading = 3.14159f;
    // SIT is 1 and FRONT is 0x10000, so the kind becomes 0x10001, the literal that
    // ExpectStudioFields looks for.
    marker.m_uiKind = uint32_t{QXFurnitureMarkerNode::SIT} | uint32_t{QXFurnitureMarkerNode::FRONT};
    furniture->GetMarkers().Add(marker);
    root->AddExtraData(furniture);
    auto* graph = new QXBehaviorGraphExtraData;
    // The names "BGED" here and "DPV" below are the keys by which ExpectStudioFields finds these
    // items again.
    graph->SetName("BGED");
    graph->SetBehaviorGraphFile("Furniture\\Chair.hkx");
    root->AddExtraData(graph);
    auto* inventory = new QXInvMarker;
    inventory->SetRotation(0, 1571, 0);
    inventory->SetScale(0.75f);
    root->AddExtraData(inventory);
    auto* interaction = new QXAnimInteractionMarker;
    interaction->SetPosition(NiPoint3(1.0f, 2.0f, 3.0f));
    interaction->SetHeading(3142);
    root->AddExtraData(interaction);
    auto* indices = new QXWArray;
    const int32_t values[] = {3, 1, 4};
    indices->SetArray(values, 3);
    root->AddExtraData(indices);
    auto* decals = new QXDecalPlacementVectorExtraData;
    decals->SetName("DPV");
    QXDecalPlacementVectorExtraData::VectorGroup group;
    // The count says how many slots of the group are in use. With 1, slot 0 of both the positions
    // and the normals is filled.
    group.m_usVectorCount = 1;
    group.m_akPositions[0] = NiPoint3(5.0f, 6.0f, 7.0f);
    group.m_akNormals[0] = NiPoint3(0.0f, 0.0f, 1.0f);
    decals->AddGroup(group);
    root->AddExtraData(decals);
    auto* text = new NiStringExtraData("Prn");
    text->SetValue("SideWeapon");
    root->AddExtraData(text);
    auto* number = new NiIntegerExtraData("Count");
    // A negative value shows that the sign survives the trip through the file.
    number->SetValue(-7);
    root->AddExtraData(number);

    auto* data = new NiTriShapeData;
    const NiPoint3 vertices[3] = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    const NiPoint3 normals[3] = {{0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f}};
    // The null pointers and the zero leave out the optional per-vertex data, so this mesh has
    // positions and normals alone.
    data->SetData(3, vertices, normals, nullptr, nullptr, 0);
    const uint16_t triangle[3] = {0, 1, 2};
    data->SetTriangles(1, triangle);
    auto* body = new NiTriShape(data);
    body->SetName("Body");
    auto* alpha = new NiAlphaProperty;
    alpha->SetAlphaBlending(true);
    alpha->SetTestRef(128);
    body->AttachProperty(alpha);
    root->AttachChild(body);

    auto* choice = new NiSwitchNode;
    choice->SetName("Switch");
    auto* a = new NiNode;
    a->SetName("A");
    auto* b = new NiNode;
    b->SetName("B");
    b->SetTranslate(NiPoint3(0.0f, 0.0f, 5.0f));
    choice->AttachChild(a);
    choice->AttachChild(b);
    // Children take their slots in the order they are attached, so index 1 selects B.
    choice->SetIndex(1);
    root->AttachChild(choice);

    auto* billboard = new NiBillboardNode;
    billboard->SetName("Billboard");
    billboard->SetMode(NiBillboardNode::QXROTATE_ABOUT_UP);
    root->AttachChild(billboard);
    return root;
  }

  // Loads path through the resource system; the root or null.
  static NiObjectPtr LoadThroughResources(const char* path, QXStream& stream) {
    QXResourceNiBinaryStream binary(path);
    // An ASSERT needs a function that returns void, so this helper records the failure itself and
    // returns null. The tests then stop on their own ASSERT.
    if (!binary.IsValid()) {
      ADD_FAILURE() << path << " not found";
      return nullptr;
    }
    if (!stream.Load(&binary)) {
      ADD_FAILURE() << stream.GetLastErrorMessage();
      return nullptr;
    }
    // Any number of top-level objects other than one gives null. The smart pointer returned here
    // holds its own reference to the root.
    return stream.GetObjectCount() == 1 ? NiObjectPtr(stream.GetObjectAt(0)) : NiObjectPtr();
  }

  // Equality compares the studio's markers by name only: check their fields too.
  static void ExpectStudioFields(NiObject* loaded) {
    // An ASSERT in here leaves this helper, not the test that called it, so the caller runs on
    // after a failure.
    auto* root = NiDynamicCast<NiNode>(loaded);
    ASSERT_NE(root, nullptr);
    ASSERT_NE(QXXFlags::FindIn(root), nullptr);
    EXPECT_EQ(QXXFlags::FindIn(root)->GetFlags(), QXXFlags::HAVOK | QXXFlags::EDITOR_MARKER);
    QXFurnitureMarkerNode* furniture = QXFurnitureMarkerNode::FindIn(root);
    ASSERT_NE(furniture, nullptr);
    ASSERT_EQ(furniture->GetMarkers().GetSize(), 1u);
    EXPECT_EQ(furniture->GetMarkers()[0].m_uiKind, 0x10001u);
    EXPECT_EQ(furniture->GetMarkers()[0].m_kPosition, NiPoint3(0.0f, -20.0f, 45.0f));
    auto* graph = NiDynamicCast<QXBehaviorGraphExtraData>(root->FindExtraData("BGED"));
    ASSERT_NE(graph, nullptr);
    EXPECT_STREQ(graph->GetBehaviorGraphFile().c_str(), "Furniture\\Chair.hkx");
    auto* inventory = NiDynamicCast<QXInvMarker>(root->FindExtraData("INV"));
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->GetRotationY(), 1571);
    EXPECT_EQ(inventory->GetScale(), 0.75f);
    auto* interaction = NiDynamicCast<QXAnimInteractionMarker>(root->FindExtraData("INT"));
    ASSERT_NE(interaction, nullptr);
    EXPECT_EQ(interaction->GetHeading(), 3142);
    auto* decals = NiDynamicCast<QXDecalPlacementVectorExtraData>(root->FindExtraData("DPV"));
    ASSERT_NE(decals, nullptr);
    ASSERT_EQ(decals->GetGroupCount(), 1);
    // Slot 0 is the one that MakeModel filled, and the group count is asserted first so that
    // GetGroup(0) has a group to return.
    EXPECT_EQ(decals->GetGroup(0)->m_akPositions[0], NiPoint3(5.0f, 6.0f, 7.0f));
  }
};

TEST_F(QXModelRoundTripTest, AModelSavedToALooseFileLoadsBackEqualThroughTheResourceSystem) {
  NiNodePtr model = MakeModel();
  const std::string path = m_folder.Path() + "/meshes/furniture/chair.nif";
  // Writing the placeholder creates the folder, so SaveToFile can open a new file inside it.
  m_folder.Write("meshes/furniture/placeholder.txt", "");
  QXStream saver;
  saver.InsertObject(model);
  ASSERT_TRUE(saver.SaveToFile(path.c_str()));

  QXStream loader;
  // The file was saved as meshes/furniture/chair.nif. Asking for it with capitals and backslashes
  // makes the lookup match without regard to case or kind of slash.
  NiObjectPtr loaded = LoadThroughResources("Meshes\\Furniture\\Chair.nif", loader);
  ASSERT_NE(loaded, nullptr);
  EXPECT_TRUE(loaded->IsEqual(model));
  // IsEqual is called on the left object, so both directions are tried: a one-sided comparison
  // could pass in one of them and fail in the other.
  EXPECT_TRUE(model->IsEqual(loaded));
  ExpectStudioFields(loaded);

  // Saving what was loaded gives the same file.
  std::vector<uint8_t> first = ModelStreamTest::Save(model);
  // The bytes are compared as a whole, so the order of blocks and strings has to come out the same
  // too, not just the values.
  EXPECT_EQ(ModelStreamTest::Save(loaded), first);
}

TEST_F(QXModelRoundTripTest, AModelPackedInAnArchiveLoadsBackEqualThroughTheResourceSystem) {
  NiNodePtr model = MakeModel();
  const std::vector<uint8_t> file = ModelStreamTest::Save(model);
  // The archives are registered by bare file name, so the folder that holds them is added as a
  // search path first.
  QXResource::AddGlobalPath("Data");
  for (auto compression : {Qxa::QxaWriter::Compression::Plain, Qxa::QxaWriter::Compression::Compressed}) {
    SCOPED_TRACE(compression == Qxa::QxaWriter::Compression::Plain ? "plain" : "compressed");
    Qxa::QxaWriter writer;
    // This test writes no loose mesh, so the model can be found only inside an archive.
    writer.AddFile("meshes\\furniture\\chair.nif", file.data(), file.size(), compression);
    std::vector<uint8_t> archive;
    ASSERT_TRUE(writer.WriteToMemory(archive));
    const std::string name = compression == Qxa::QxaWriter::Compression::Plain ? "plain.qxa" : "packed.qxa";
    m_folder.Write("Data/" + name, archive);
    QXResource::RegisterArchive(name.c_str());

    QXStream loader;
    NiObjectPtr loaded = LoadThroughResources("meshes\\furniture\\chair.nif", loader);
    ASSERT_NE(loaded, nullptr);
    EXPECT_TRUE(loaded->IsEqual(model));
    ExpectStudioFields(loaded);
  }
}

TEST_F(QXModelRoundTripTest, CutLooseFilesFailWithTheStreamError) {
  NiNodePtr model = MakeModel();
  const std::vector<uint8_t> file = ModelStreamTest::Save(model);
  struct Case {
    const char* m_name;
    size_t m_size;
    uint32_t m_error;
  };
  // Cut inside the header text, the type table, the blocks and the root list.
  const Case cases[] = {{"header", 30, NiStream::NOT_NIF_FILE},
                        {"types", 70, NiStream::CORRUPT_FILE},
                        {"blocks", file.size() / 2, NiStream::CORRUPT_FILE},
                        {"roots", file.size() - 2, NiStream::CORRUPT_FILE}};
  // Thirty bytes end within the header text, so the data is not even recognised as a NIF. The
  // three longer cuts keep that text and fail later as corrupt; the last drops 2 bytes of the
  // closing root list.
  for (const Case& c : cases) {
    const std::string relative = std::string("meshes/broken-") + c.m_name + ".nif";
    // Building the string from two iterators keeps the zero bytes of the binary data, where a C
    // string would end at the first one.
    m_folder.Write(relative, std::string(file.begin(), file.begin() + static_cast<long>(c.m_size)));
    QXStream loader;
    EXPECT_FALSE(loader.LoadFromFile((m_folder.Path() + "/" + relative).c_str())) << c.m_name;
    EXPECT_EQ(loader.GetLastError(), c.m_error) << c.m_name;
    // A failed load must not leave half-read objects in the stream.
    EXPECT_EQ(loader.GetObjectCount(), 0u) << c.m_name;

    // A fresh stream is used, so the error checked below cannot be left over from the first load.
    QXStream resourceLoader;
    QXResourceNiBinaryStream binary(relative.c_str());
    // The damaged file must still be found and opened. Otherwise the failure below would say
    // nothing about how its contents are read.
    ASSERT_TRUE(binary.IsValid()) << c.m_name;
    EXPECT_FALSE(resourceLoader.Load(&binary)) << c.m_name;
    EXPECT_EQ(resourceLoader.GetLastError(), c.m_error) << c.m_name;
  }
}

}  // namespace
