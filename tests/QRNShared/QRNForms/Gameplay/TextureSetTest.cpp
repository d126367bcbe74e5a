// The texture set form (TXST): its factory, its record read and written back
// in both byte orders (texture paths, decal data, flags), the renderer's
// texture types and their slots, the adaptor the renderer holds, copying and
// comparing, the built-in null texture set and the decal marker of a placed set.

#include "QRNShared/QRNForms/Gameplay/VLTTextureSet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Platform/Gamebryo/NiNode.h"
#include "QRNShared/DataFilesTestSupport.h"
#include "QRNShared/FormsTestSupport.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/World/WorldFormRecordSupport.h"
#include "QRNShared/WorldTestSupport.h"
#include "QXMain/QXDebugGeometry.h"
#include "QXMain/QXModelDB.h"
#include "QXShader/Shaders/QXTextureSet.h"

namespace {

// The six words are signed: 0xFFF0 is -16, so the box runs from (-16, -16, 0) to (16, 16, 2).
std::string Bounds(const FixtureBuilder& b) {
  return b.Sub().Chunk("OBND", b.Sub().U16(0xFFF0).U16(0xFFF0).U16(0).U16(16).U16(16).U16(2).Get()).Get();
}

// A DODT of its own values: floats and colour in the file's order, passes 7 and flags 0x5 as bytes.
std::string DecalChunk(const FixtureBuilder& b,
                       const std::string& passesAndFlags = std::string("\x07\x05\x00\x00", 4)) {
  Layout data = b.Sub();
  for (float value : {1.5f, 2.5f, 3.5f, 4.5f, 5.5f, 6.5f, 7.5f}) data.U32(FixtureBuilder::Bits(value));
  // Passes, flags and two padding bytes go in raw and are never swapped, while the colour is a
  // word in the file's byte order. The whole chunk data is 7 * 4 + 4 + 4 = 36 bytes.
  data.Raw(passesAndFlags).U32(0x00336699);
  return b.Sub().Chunk("DODT", data.Get()).Get();
}

}  // namespace

// The cast checks the class itself, which a matching form type alone would not prove.
TEST(TextureSet, ItsFactoryMakesTextureSetsInCategory35Group4) {
  IFormFactory* factory = IFormFactory::GetFormFactory(kFormTypeTXST);
  ASSERT_NE(factory, nullptr);
  EXPECT_EQ(factory->GetObjectCategory(), 35u);
  EXPECT_EQ(factory->GetObjectCategoryGroup(), 4u);
  std::unique_ptr<QRNForm> made(factory->Create());
  EXPECT_NE(dynamic_cast<VLTTextureSet*>(made.get()), nullptr);
}

// The saved bytes must equal the loaded ones, which fixes the order of the sub-records: editor ID,
// bounds, texture paths, decal data and then flags. A DNAM of 0 is written too, while a set
// without a decal writes no DODT.
TEST(TextureSet, RecordsLoadAndSaveBackByteForByteInBothByteOrders) {
  for (const bool big : {false, true}) {
    SCOPED_TRACE(big ? "big" : "little");
    FixtureBuilder b(big);
    const std::string head = b.Text("EDID", "WallSet") + Bounds(b);
    const std::string flags = b.Sub().Chunk("DNAM", b.Sub().U16(0x5).Get()).Get();
    std::string textures;
    for (int slot = 0; slot < 8; ++slot) {
      // Spells the codes TX00 to TX07, one for each slot, with the closing zero that makes up the
      // array of five.
      const char code[5] = {'T', 'X', '0', char('0' + slot), '\0'};
      textures += b.Text(reinterpret_cast<const char(&)[5]>(code), "wall\\wall_" + std::to_string(slot) + ".dds");
    }
    const struct {
      const char* m_name;
      std::string m_chunks;
    } cases[] = {
        {"diffuse only", head + b.Text("TX00", "wall\\wall_d.dds") + b.Sub().Chunk("DNAM", b.Sub().U16(0).Get()).Get()},
        {"every slot and a decal", head + textures + DecalChunk(b) + flags},
    };
    for (const auto& test : cases) {
      SCOPED_TRACE(test.m_name);
      VLTTextureSet set;
      ASSERT_TRUE(world_record_test::LoadOneRecord("TXST", test.m_chunks, set, big));
      EXPECT_EQ(world_record_test::SavedSubRecords(set, big), test.m_chunks);
    }
    // The decal's fields: floats and colour in the file's order, the two bytes as they stand.
    VLTTextureSet decal;
    ASSERT_TRUE(world_record_test::LoadOneRecord("TXST", cases[1].m_chunks, decal, big));
    ASSERT_NE(decal.GetDecalData(), nullptr);
    EXPECT_FLOAT_EQ(decal.GetDecalData()->m_minWidth, 1.5f);
    EXPECT_FLOAT_EQ(decal.GetDecalData()->m_parallaxScale, 7.5f);
    EXPECT_EQ(decal.GetDecalData()->m_parallaxPasses, 7);
    EXPECT_EQ(decal.GetDecalData()->m_flags, 0x5);
    EXPECT_EQ(decal.GetDecalData()->m_color, 0x00336699u);
    EXPECT_EQ(decal.GetFlags(), 0x5);
    EXPECT_STREQ(decal.GetTextureComponent(3)->GetPath(), "wall\\wall_3.dds");
  }
}

// A short DNAM or DODT keeps the defaults it does not cover; a leading
// backslash of a path is dropped; another record type is refused.
TEST(TextureSet, ShortSubRecordsKeepTheirDefaults) {
  FixtureBuilder b(false);
  const std::string shortDecal = b.Sub().Chunk("DODT", b.Sub().U32(FixtureBuilder::Bits(2.0f)).Get()).Get();
  VLTTextureSet set;
  ASSERT_TRUE(world_record_test::LoadOneRecord("TXST",
                                               b.Text("EDID", "Short") + b.Text("TX01", "\\rock_n.dds") + shortDecal +
                                                   b.Sub().Chunk("DNAM", std::string("\x03", 1)).Get(),
                                               set));
  // One byte of a two-byte DNAM is not taken in part: the flags stay 0 and do not become 3.
  EXPECT_EQ(set.GetFlags(), 0);
  ASSERT_NE(set.GetDecalData(), nullptr);
  // The four bytes of this DODT cover only the first float. The fields after it hold the defaults
  // of new decal data, such as a maximum width of 32 and 4 passes.
  EXPECT_FLOAT_EQ(set.GetDecalData()->m_minWidth, 2.0f);
  EXPECT_FLOAT_EQ(set.GetDecalData()->m_maxWidth, 32.0f);
  EXPECT_EQ(set.GetDecalData()->m_parallaxPasses, 4);
  EXPECT_EQ(set.GetDecalData()->m_color, 0xFFFFFFFFu);
  EXPECT_STREQ(set.GetTexturePath(1), "rock_n.dds");
  VLTTextureSet other;
  EXPECT_FALSE(world_record_test::LoadOneRecord("KYWD", b.Text("EDID", "Sharp"), other));
}

// The form and its adaptor take the renderer's texture type, while the component calls take the
// form's slot. The two numberings differ, so mixing them up gives the wrong texture.
TEST(TextureSet, RendererTypesNameTheirSlotsAndTheAdaptorOutlivesNoForm) {
  auto set = std::make_unique<VLTTextureSet>();
  for (uint32_t slot = 0; slot < VLTTextureSet::kSlotCount; ++slot) {
    set->SetTextureComponentPath(slot, ("tx0" + std::to_string(slot) + ".dds").c_str());
  }
  // Types 0, 1, 6 and 7 are their own slots. Types 2, 3 and 4 read slots 3, 4 and 5, and type 5
  // reads slot 2. Type 8 has no slot and gives null.
  const struct {
    uint32_t m_type;
    const char* m_path;
  } cases[] = {{0, "tx00.dds"}, {1, "tx01.dds"}, {2, "tx03.dds"}, {3, "tx04.dds"}, {4, "tx05.dds"},
               {5, "tx02.dds"}, {6, "tx06.dds"}, {7, "tx07.dds"}, {8, nullptr}};
  // The pointer holds a reference to the adaptor, which keeps it alive after the form is gone.
  NiPointer<QXTextureSet> renderer(VLTTextureSet::GetRendererTextureSet(set.get()));
  ASSERT_NE(renderer, nullptr);
  for (const auto& test : cases) {
    SCOPED_TRACE(test.m_type);
    if (test.m_path == nullptr) {
      EXPECT_EQ(set->GetTexturePath(test.m_type), nullptr);
      EXPECT_EQ(renderer->GetTexturePath(test.m_type), nullptr);
    } else {
      EXPECT_STREQ(set->GetTexturePath(test.m_type), test.m_path);
      EXPECT_STREQ(renderer->GetTexturePath(test.m_type), test.m_path);
    }
  }
  // A write through the adaptor reaches the form: type 2 is slot 3, and an empty path leaves that
  // component without one.
  renderer->SetTexturePath(2, "");
  EXPECT_EQ(set->GetTexturePath(2), nullptr);
  EXPECT_FALSE(set->GetTextureComponent(3)->HasPath());
  EXPECT_EQ(set->GetTextureComponent(8), nullptr);
  EXPECT_EQ(VLTTextureSet::GetRendererTextureSet(nullptr), nullptr);
  // The adaptor is still held here, as a renderer might hold it. With its form destroyed it must
  // answer with null and not reach into freed memory.
  set.reset();
  EXPECT_EQ(renderer->GetTexturePath(0), nullptr);
  NiPointer<NiTexture> texture;
  renderer->GetTexture(0, texture);
  EXPECT_EQ(texture, nullptr);
}

// CopyForm has to replace the target's whole state, which covers clearing what the source lacks as
// well as taking over what it has.
TEST(TextureSet, CopiesTakeEverythingAndDifferByAnyPart) {
  VLTTextureSet source;
  source.SetTextureComponentPath(0, "a.dds");
  source.SetTextureComponentPath(6, "b.dds");
  source.EnsureDecalData()->m_depth = 12.0f;
  source.SetFlags(VLTTextureSet::kFlagFaceGen);
  VLTTextureSet copy;
  // The copy starts with decal data and a path in slot 2 that the source does not have, so
  // leftovers would show.
  copy.EnsureDecalData();
  copy.SetTextureComponentPath(2, "stale.dds");
  copy.CopyForm(&source);
  EXPECT_FALSE(copy.IsDifferentForm(&source));
  EXPECT_STREQ(copy.GetTextureComponent(6)->GetPath(), "b.dds");
  EXPECT_FALSE(copy.GetTextureComponent(2)->HasPath());
  ASSERT_NE(copy.GetDecalData(), nullptr);
  // The decal data is duplicated, not shared, so either form can change or delete its own.
  EXPECT_NE(copy.GetDecalData(), source.GetDecalData());
  EXPECT_FLOAT_EQ(copy.GetDecalData()->m_depth, 12.0f);
  // Each entry changes one part of a fresh copy, so a part left out of the comparison fails under
  // its own name. The padding bytes count as well.
  const struct {
    const char* m_name;
    void (*m_change)(VLTTextureSet&);
  } changes[] = {
      {"path", [](VLTTextureSet& set) { set.SetTextureComponentPath(7, "c.dds"); }},
      {"no decal", [](VLTTextureSet& set) { set.DeleteDecalData(); }},
      {"decal colour", [](VLTTextureSet& set) { set.GetDecalData()->m_color = 0; }},
      {"decal padding", [](VLTTextureSet& set) { set.GetDecalData()->m_padding[1] = 1; }},
      {"flags", [](VLTTextureSet& set) { set.SetFlags(0); }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.m_name);
    VLTTextureSet changed;
    changed.CopyForm(&source);
    change.m_change(changed);
    EXPECT_TRUE(changed.IsDifferentForm(&source));
  }
  VLTTextureSet plain;
  plain.CopyForm(&copy);
  // The plain set holds decal data from the first copy. Copying again from a set that has lost its
  // own must remove it.
  copy.DeleteDecalData();
  plain.CopyForm(&copy);
  EXPECT_EQ(plain.GetDecalData(), nullptr);
  EXPECT_TRUE(plain.IsDifferentForm(nullptr));
}

// Before the first file the data handler makes "NullTextureSet" (0x28), a
// texture set of the form class; a clear forgets it and the next load makes it again.
TEST(TextureSet, TheNullTextureSetIsMadeBeforeEveryLoad) {
  // The data folder and its handler scope end with each pass, so the second load has to make the
  // set anew.
  for (int load = 0; load < 2; ++load) {
    LoadCapture capture;
    DataFolderScope data;
    data.WriteFile("Base.qdm", BuildDataFile(true, {}, {{"KYWD", 0x900, "Keyword"}}));
    data.Select({"Base.qdm"});
    ASSERT_TRUE(data->LoadFiles(false));
    auto* set = dynamic_cast<VLTTextureSet*>(QRNForm::LookupByID(VLTTextureSet::kNullTextureSetID));
    ASSERT_NE(set, nullptr);
    EXPECT_STREQ(set->GetFormEditorID(), "NullTextureSet");
    // Asking for the null set when it already exists returns that same form, not a second one
    // under the same ID.
    EXPECT_EQ(VLTTextureSet::CreateNullTextureSet(), set);
  }
}

namespace {
class TextureSet3DTest : public WorldTest::WorldFixture {};
}  // namespace

// The box stands in for the marker mesh, registered under the path Create3D looks up. Its own
// scale is left alone, so the 0.3 comes from the form.
TEST_F(TextureSet3DTest, APlacedTextureSetShowsTheDecalMarkerAtAThird) {
  NiPointer<NiNode> model = new NiNode();
  model->AttachChild(CreateBoxGeometry(16.0f, 16.0f, 16.0f, NiColorA(1.0f, 1.0f, 1.0f, 1.0f), false, false));
  QXEntryHandle handle;
  ASSERT_EQ(QXModelDB::AddModel("Meshes\\marker_decal.nif", model, handle, 0), 0u);
  VLTTextureSet set;
  set.SetEditorID("BloodDecal");
  NiPointer<NiAVObject> node = set.Create3D(nullptr);
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->GetName().c_str(), "BloodDecal");
  // The scale may sit on the returned node or on its first child. The child is read only when the
  // node itself is at 1, so the test accepts both arrangements.
  float scale = node->GetScale();
  if (auto* root = NiDynamicCast<NiNode>(static_cast<NiAVObject*>(node));
      root != nullptr && scale == 1.0f && root->GetArrayCount() > 0) {
    scale = root->GetAt(0)->GetScale();
  }
  EXPECT_FLOAT_EQ(scale, 0.3f);
  set.SetEditorID("");
}
