// Material objects (MATO): records read and written back byte for byte in
// both byte orders, a short DATA, property streams that do or do not yield
// a property, other record types refused, copying and comparing, and the
// properties taken from another model.

#include "QRNShared/QRNForms/Gameplay/VLTMaterialObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Platform/Gamebryo/KitMemoryManager.h"
#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/RecordsTestSupport.h"
#include "QXMain/QXStream.h"
#include "QXResource/QXResourceLocationList.h"
#include "QXResource/QXResourceLooseFileLocation.h"
#include "QXResource/QXResourceSystem.h"
#include "QXShader/QXShaderManager.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

using world_record_test::Bits;

// A model stream holding one alpha property with flags.
std::string AlphaStream(uint16_t flags) {
  // The smart pointer keeps the property alive while the stream saves it. SaveToBuffer allocates
  // the buffer and leaves it to the caller, so it is copied with its size, as it may hold zero
  // bytes, and then given back with NiFree.
  NiPointer<NiAlphaProperty> alpha(new NiAlphaProperty());
  alpha->SetFlags(flags);
  QXStream stream;
  stream.InsertObject(alpha);
  char* buffer = nullptr;
  uint32_t size = 0;
  EXPECT_TRUE(stream.SaveToBuffer(buffer, size));
  std::string bytes(buffer, size);
  NiFree(buffer);
  return bytes;
}

// DATA of the twelve words given (floats but the last).
std::string MaterialData(FixtureBuilder& b, const std::vector<float>& values, uint32_t flags) {
  // The flags word is added only after a full set of eleven floats, which makes DATA 12 * 4 = 48
  // bytes. With fewer floats the flags argument is ignored and DATA ends early.
  Layout data = b.Sub();
  for (float value : values) data.U32(Bits(value));
  if (values.size() == 11) data.U32(flags);
  return b.Sub().Chunk("DATA", data.Get()).Get();
}

// Eleven floats in DATA's order, counted from 0. The load test shows two of the places: the scale
// is number 3 and the direction's x is number 4.
const std::vector<float> kDefaults = {0.4f, 0.4f, 512.0f, 512.0f, 0.0f, 0.0f, -1.0f, 1.0f, 0.0f, 0.0f, 0.0f};

}  // namespace

TEST(MaterialObject, RecordsLoadAndSaveBackByteForByteInBothByteOrders) {
  ReportCapture capture;
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    // AlphaStream takes no builder, so the bytes inside DNAM are the same in big and little
    // records; only the sub-record around them changes. The two flag values differ so that the
    // properties can be told apart.
    const std::string dnam1 = b.Sub().Chunk("DNAM", AlphaStream(0x00ED)).Get();
    const std::string dnam2 = b.Sub().Chunk("DNAM", AlphaStream(0x1201)).Get();
    const struct {
      const char* name;
      std::string chunks;
      uint32_t properties;
    } cases[] = {
        {"defaults, no DNAM", b.Text("EDID", "MatoPlainMoss") + MaterialData(b, kDefaults, 0), 0},
        {"two properties", b.Text("EDID", "MatoSnowTwo") + b.Text("MODL", "Landscape\\MatoSnow.nif") +
                               b.Sub().Chunk("MODT", b.Sub().U32(2).U32(0).U32(0).Get()).Get() + dnam1 + dnam2 +
                               MaterialData(b, {0.25f, 0.5f, 64, 128, 0.6f, 0.0f, -0.8f, 2.0f, 1.0f, 0.5f, 0.25f}, 1),
         2},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.name);
      VLTMaterialObject material;
      ASSERT_TRUE(world_record_test::LoadOneRecord("MATO", c.chunks, material, big));
      // The material counts as initialised after loading, without a call to InitItem here.
      EXPECT_TRUE(material.IsInitialized());
      EXPECT_EQ(material.GetPropertyCount(), c.properties);
      for (uint32_t i = 0; i < material.GetPropertyCount(); ++i) {
        EXPECT_NE(NiDynamicCast<NiAlphaProperty>(material.GetProperty(i)), nullptr);
      }
      // The streams must come back byte for byte too, along with the model path and its MODT.
      EXPECT_EQ(world_record_test::SavedSubRecords(material, big), c.chunks);
    }
    VLTMaterialObject two;
    ASSERT_TRUE(world_record_test::LoadOneRecord("MATO", cases[1].chunks, two, big));
    EXPECT_TRUE(two.HasShaderData());  // flag bit 0: single pass
    EXPECT_FLOAT_EQ(two.m_singlePassColor[1], 0.5f);
    EXPECT_FLOAT_EQ(two.GetDirection().x, 0.6f);
    EXPECT_FLOAT_EQ(two.GetScale(), 128.0f);
    // The loop above has found both properties to be alpha properties, so a static_cast will do.
    // 0x1201 belongs to the second DNAM, which shows that properties keep the order of the record.
    EXPECT_EQ(static_cast<NiAlphaProperty*>(two.GetProperty(1))->GetFlags(), 0x1201);
  }
  EXPECT_EQ(capture.Count("Warnings encountered"), 0u);
  FixtureBuilder b(false);
  VLTMaterialObject other;
  EXPECT_FALSE(world_record_test::LoadOneRecord("STAT", b.Text("EDID", "MatoNotOne"), other));
}

TEST(MaterialObject, AShortDataSetsOnlyItsFirstWords) {
  for (bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    Layout shortData = b.Sub();
    // Eight of the twelve words are given, 32 bytes. A save writes DATA in full, so the three
    // floats and the flags left out come back as zeros.
    for (float value : {0.1f, 0.2f, 8.0f, 16.0f, 1.0f, 0.0f, 0.0f, 3.0f}) shortData.U32(Bits(value));
    VLTMaterialObject material;
    ASSERT_TRUE(world_record_test::LoadOneRecord(
        "MATO", b.Text("EDID", "MatoShortData") + b.Sub().Chunk("DATA", shortData.Get()).Get(), material, big));
    EXPECT_EQ(world_record_test::SavedSubRecords(material, big),
              b.Text("EDID", "MatoShortData") +
                  MaterialData(b, {0.1f, 0.2f, 8.0f, 16.0f, 1.0f, 0.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f}, 0));
  }
}

TEST(MaterialObject, AStreamThatYieldsNoPropertyWarnsOnceAndIsWrittenBackInItsPlace) {
  ReportCapture capture;
  FixtureBuilder b(false);
  const std::string chunks = b.Text("EDID", "MatoBadStream") + b.Sub().Chunk("DNAM", AlphaStream(0x00ED)).Get() +
                             b.Sub().Chunk("DNAM", std::string("not a model stream")).Get() +
                             MaterialData(b, kDefaults, 0);
  VLTMaterialObject material;
  // The form ID is passed because the warning prints it, as 000009A1.
  ASSERT_TRUE(world_record_test::LoadOneRecord("MATO", chunks, material, false, 0x9A1));
  EXPECT_EQ(material.GetPropertyCount(), 1u);
  EXPECT_EQ(capture.Count("Warnings encountered loading property data for material object 'MatoBadStream' (000009A1)"),
            1u);
  // One property was read, yet both DNAM sub-records must be written. The bytes that gave no
  // property are kept and stay second, so loading and saving does not lose them.
  EXPECT_EQ(world_record_test::SavedSubRecords(material), chunks);
}

TEST(MaterialObject, CopiesShareThePropertiesAndCompareByPropertiesAndData) {
  FixtureBuilder b(false);
  // No editor ID: a copy never takes it, and two forms cannot share one.
  const std::string chunks = b.Sub().Chunk("DNAM", AlphaStream(0x00ED)).Get() +
                             MaterialData(b, {0.3f, 0.3f, 32, 32, 0, 1, 0, 1, 0, 0, 0}, 0);
  VLTMaterialObject source;
  ASSERT_TRUE(world_record_test::LoadOneRecord("MATO", chunks, source));
  VLTMaterialObject copy;
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  copy.CopyForm(&source);
  ASSERT_EQ(copy.GetPropertyCount(), 1u);
  // The pointers are equal, so the property is shared and not cloned: a change made through one
  // material shows in the other.
  EXPECT_EQ(copy.GetProperty(0), source.GetProperty(0));
  EXPECT_FALSE(copy.IsDifferentForm(&source));
  // A copy writes its properties as streams of its own; they read back as the same kind.
  VLTMaterialObject reread;
  // The bytes are read back instead of being compared with chunks, because the copy does not write
  // the streams that the source was loaded from.
  const std::string saved = world_record_test::SavedSubRecords(copy);
  ASSERT_TRUE(world_record_test::LoadOneRecord("MATO", saved, reread));
  ASSERT_EQ(reread.GetPropertyCount(), 1u);
  EXPECT_EQ(static_cast<NiAlphaProperty*>(reread.GetProperty(0))->GetFlags(), 0x00ED);
  // Each part is made to differ by itself. The flags go back to 0, the source's value, before the
  // properties are emptied, so the last check can fail only on the properties.
  copy.m_materialFlags = QXMaterialObject::kFlagSinglePass;
  EXPECT_TRUE(copy.IsDifferentForm(&source));
  copy.m_materialFlags = 0;
  copy.ReplaceProperties({});
  EXPECT_TRUE(copy.IsDifferentForm(&source));
}

TEST(MaterialObject, AnotherModelReplacesThePropertiesByItsShaderAndAlphaProperties) {
  ReportCapture capture;
  QXShaderManager::RegisterClasses();
  TemporaryWorkingFolder folder;
  QXResource::Initialize();
  // The test owns this location and the list is just given the pointer, hence the removal and the
  // delete at the end.
  auto* location = new QXResource::LooseFileLocation((folder.GetPath() / "Data").string().c_str());
  QXResource::GetLocationList()->AddLocation(location, 0);
  // A node over a shape with a lighting shader and an alpha property.
  NiPointer<NiTriShape> shape(new NiTriShape());
  // The shape holds its shader property and its alpha property in different ways, and it hangs
  // below the root node. Taking the properties must therefore go down the tree and collect both
  // kinds.
  shape->SetShaderProperty(new QXLightingShaderProperty());
  NiPointer<NiAlphaProperty> alpha(new NiAlphaProperty());
  alpha->SetFlags(0x1201);
  shape->AttachProperty(alpha);
  NiPointer<NiNode> root(new NiNode());
  root->AttachChild(shape);
  QXStream stream;
  stream.InsertObject(root);
  std::filesystem::create_directories(folder.GetPath() / "Data/Meshes/Mato");
  ASSERT_TRUE(stream.SaveToFile((folder.GetPath() / "Data/Meshes/Mato/Moss.nif").string().c_str()));

  FixtureBuilder b(false);
  VLTMaterialObject material;
  ASSERT_TRUE(world_record_test::LoadOneRecord(
      "MATO", b.Sub().Chunk("DNAM", AlphaStream(0x00ED)).Get() + MaterialData(b, kDefaults, 0), material));
  ASSERT_EQ(material.GetPropertyCount(), 1u);
  // The path is relative to Data/Meshes, where the file was saved above. The qualified name calls
  // QRNModel's own SetModelPath and not an override, which leaves taking the properties to the
  // explicit call that follows.
  material.QRNModel::SetModelPath("Mato\\Moss.nif");
  material.TakePropertiesFromModel();
  // Two means that the old property was replaced; adding to it would give three. The flags checked
  // below, 0x1201 and not 0x00ED, also show that the alpha property is the file's.
  ASSERT_EQ(material.GetPropertyCount(), 2u);
  EXPECT_NE(NiDynamicCast<QXLightingShaderProperty>(material.GetProperty(0)), nullptr);
  auto* taken = NiDynamicCast<NiAlphaProperty>(material.GetProperty(1));
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(taken->GetFlags(), 0x1201);
  // A model that does not load leaves no properties.
  material.QRNModel::SetModelPath("Mato\\Missing.nif");
  material.TakePropertiesFromModel();
  EXPECT_EQ(material.GetPropertyCount(), 0u);

  // The location leaves the list before it is deleted, so the list does not keep a pointer to
  // freed memory.
  QXResource::GetLocationList()->RemoveLocation(location);
  QXResource::Shutdown();
  delete location;
}
