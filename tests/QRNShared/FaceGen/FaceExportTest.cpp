// The face export: an NPC's preprocessed face model and face tint written
// under Data for its owning file and the low 24 bits of its form ID, the
// model read back by our model stream, and the NPCs that never export.

#include <filesystem>
#include <fstream>

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QXShader/QXFadeNode.h"
#include "tests/Platform/D3D9TestSupport.h"
#include "tests/QRNShared/FaceGen/FaceGenHeadFixture.h"

namespace {

// Adds to the head fixture what an export needs: a Direct3D device, a current renderer and an
// owning file. m_exported is an NPC that meets the export's conditions, and tests change it or
// make others that don't.
class FaceExportTest : public facegen_head_test::FaceGenHeadTest {
 protected:
  void SetUp() override {
    FaceGenHeadTest::SetUp();
    // A NULLREF device renders nothing, so the tests need no graphics hardware.
    CreateTestDevice(D3DDEVTYPE_NULLREF, &m_direct3D, &m_device);
    m_renderer = std::make_unique<NiDX9Renderer>(m_device);
    NiDX9Renderer::SetRenderer(m_renderer.get());
    m_file = std::make_unique<QRNFile>("Vardel.esm");
    m_race->AddHeadPart(0, m_part);
    // The low 24 bits of 0x0105ABCD are 05ABCD, and padded to eight digits they give the file name
    // 0005ABCD.
    m_exported = MakeNPC(0x0105ABCD, "Bram");
  }
  // The order matters. The base fixture goes before m_file, which the NPCs point to; the renderer
  // is unset before it is destroyed, so no stale global pointer remains; and the device is
  // released after the renderer that uses it. The batch flag is static and would otherwise carry
  // over into the next test.
  void TearDown() override {
    QRNNPC::SetBatchRunInProgress(false);
    FaceGenHeadTest::TearDown();
    m_file.reset();
    NiDX9Renderer::SetRenderer(nullptr);
    m_renderer.reset();
    if (m_device != nullptr) m_device->Release();
    if (m_direct3D != nullptr) m_direct3D->Release();
  }

  // The NPC gets its form ID before it is added to the data. AddFile determines the folder its
  // exports go to.
  QRNNPC* MakeNPC(uint32_t id, const char* editorID) {
    auto* npc = new QRNNPC();
    npc->SetFormID(id, false);
    npc->SetEditorID(editorID);
    (*m_data)->AddForm(npc);
    npc->SetRace(m_race);
    npc->SetHeadPart(m_part, false, false);
    npc->AddFile(m_file.get());
    return npc;
  }
  std::filesystem::path Geometry(const char* name) const {
    return m_data->GetPath() / "Data/Meshes/Actors/Character/FaceGenData/FaceGeom/Vardel.esm" / name;
  }
  std::filesystem::path Tint(const char* name) const {
    return m_data->GetPath() / "Data/Textures/Actors/Character/FaceGenData/FaceTint/Vardel.esm" / name;
  }
  // Every file the export wrote under Data.
  size_t ExportedFileCount() const {
    size_t count = 0;
    // The iterator throws if the Data folder is missing. Directories don't count, so an export
    // that only makes folders gives 0.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_data->GetPath() / "Data")) {
      count += entry.is_regular_file();
    }
    return count;
  }

  IDirect3D9* m_direct3D = nullptr;
  IDirect3DDevice9* m_device = nullptr;
  std::unique_ptr<NiDX9Renderer> m_renderer;
  std::unique_ptr<QRNFile> m_file;
  QRNNPC* m_exported = nullptr;
};

TEST_F(FaceExportTest, AnNPCsFaceModelAndTintAreWrittenForItsFileAndLowFormIDAndReadBack) {
  QRNNPC* templateNPC = MakeNPC(0x0105ABCE, "Template");
  m_exported->SetTemplate(templateNPC);
  ASSERT_TRUE(m_exported->ExportFaceGenData(true, true));
  // Exporting must leave the NPC as it was, with its template still set and no head in the cache.
  EXPECT_EQ(m_exported->GetTemplate(), templateNPC);
  EXPECT_EQ(QRNNPC::FindCachedHead(m_exported), nullptr);

  // One "Data" tree: the tint's per-file folder beside the others.
  EXPECT_FALSE(std::filesystem::exists(m_data->GetPath() / "data"));
  ASSERT_TRUE(std::filesystem::exists(Geometry("0005ABCD.NIF")));
  EXPECT_TRUE(std::filesystem::exists(Tint("0005ABCD.dds")));
  std::ifstream tga(Tint("0005ABCD.tga"), std::ios::binary);
  char header[18] = {};
  ASSERT_TRUE(tga.read(header, sizeof header));
  EXPECT_EQ(header[2], 2);
  // Width and height are little-endian: the bytes 0 and 1 give 0 | 1 << 8 = 256. The casts keep a
  // signed char from extending its sign into the result.
  EXPECT_EQ(uint8_t(header[12]) | uint8_t(header[13]) << 8, 256);
  EXPECT_EQ(uint8_t(header[14]) | uint8_t(header[15]) << 8, 256);
  EXPECT_EQ(header[16], 32);
  // Header plus four bytes per pixel, 18 + 262144 = 262162, so the file has no compression and no
  // footer.
  EXPECT_EQ(std::filesystem::file_size(Tint("0005ABCD.tga")), 18u + 256u * 256u * 4u);

  QXStream stream;
  ASSERT_TRUE(stream.LoadFromFile(Geometry("0005ABCD.NIF").string().c_str()));
  ASSERT_GE(stream.GetObjectCount(), 1u);
  auto* fade = NiDynamicCast<QXFadeNode>(stream.GetObjectAt(0));
  ASSERT_NE(fade, nullptr);
  ASSERT_GE(fade->GetChildCount(), 2u);
  NiNode* skinned = nullptr;
  NiAVObject* bone = nullptr;
  for (uint32_t i = 0; i < fade->GetArrayCount(); ++i) {
    NiAVObject* child = fade->GetAt(i);
    // The child array can contain empty slots, so the loop runs over the array size and skips
    // nulls.
    if (child == nullptr) continue;
    if (child->GetName() == NiFixedString("QXFaceGenNiNodeSkinned")) {
      skinned = NiDynamicCast<NiNode>(child);
    } else {
      bone = child;
    }
  }
  ASSERT_NE(skinned, nullptr);
  ASSERT_NE(bone, nullptr);
  EXPECT_EQ(NiDynamicCast<QXFaceGenNiNode>(skinned), nullptr);  // a plain node now
  ASSERT_EQ(skinned->GetChildCount(), 1u);
  NiAVObject* face = skinned->GetObjectByName(NiFixedString("SampleFace"));
  ASSERT_NE(face, nullptr);
  ASSERT_NE(face->IsGeometry(), nullptr);
  NiSkinInstance* skin = face->IsGeometry()->GetSkinInstance();
  ASSERT_NE(skin, nullptr);
  // The skin's links must survive the round trip: its bone is the node stored beside the skinned
  // node, not a copy.
  EXPECT_EQ(skin->GetBone(0), bone);
  EXPECT_EQ(skin->GetRootParent(), static_cast<NiAVObject*>(skinned));
  EXPECT_EQ(m_warnings->Count("Preprocessed face"), 0);
}

TEST_F(FaceExportTest, ABatchRunWritesOnlyTheTGATint) {
  QRNNPC::SetBatchRunInProgress(true);
  ASSERT_TRUE(m_exported->ExportFaceGenData(true, true));
  EXPECT_TRUE(std::filesystem::exists(Tint("0005ABCD.tga")));
  // The same arguments also write a DDS outside a batch run, so the flag alone makes the
  // difference.
  EXPECT_FALSE(std::filesystem::exists(Tint("0005ABCD.dds")));
  EXPECT_TRUE(std::filesystem::exists(Geometry("0005ABCD.NIF")));
}

TEST_F(FaceExportTest, AFaceWithoutPartsOrWithAnUnnamedBoneIsReported) {
  NiNodePtr empty = new QXFaceGenNiNode;
  m_exported->ExportFaceGeometry(empty);
  EXPECT_FALSE(std::filesystem::exists(Geometry("0005ABCD.NIF")));
  EXPECT_EQ(m_warnings->Count("Preprocessed face for NPC 'Bram' (0105ABCD) should have at least 1 child under the "
                              "FaceGen node to be valid. Skipping export."),
            1);
  // Without a node only the folders are made.
  m_exported->ExportFaceGeometry(nullptr);
  // An empty name makes Geometry return the folder itself.
  EXPECT_TRUE(std::filesystem::is_directory(Geometry("")));
  EXPECT_EQ(ExportedFileCount(), 0u);

  NiPointer<NiNode> head;
  ASSERT_TRUE(m_race->BuildFaceGenHead(head, m_exported, false, false));
  NiAVObject* face = head->GetObjectByName(NiFixedString("SampleFace"));
  ASSERT_NE(face, nullptr);
  // Blanks the name of one bone in an otherwise valid head, so the warnings below come from that
  // bone alone.
  face->IsGeometry()->GetSkinInstance()->GetBone(0)->SetName("");
  m_exported->ExportFaceGeometry(head);
  EXPECT_EQ(m_warnings->Count("Invalid bone '' on NPC 'Bram' (0105ABCD). Please have an artist fix the art."), 1);
  // The bone stays with its skin, so the fade node holds only the FaceGen node.
  EXPECT_EQ(m_warnings->Count("should have at least 2 children under the fade node"), 1);
  EXPECT_FALSE(std::filesystem::exists(Geometry("0005ABCD.NIF")));
}

TEST_F(FaceExportTest, PresetPlayerTemplatedAndRacelessNPCsNeverExport) {
  // Left out of the direct calls below; it serves as the template and as a preset face in the
  // file-wide export.
  QRNNPC* preset = MakeNPC(0x01000901, "Preset");
  preset->QRNActorBaseData::SetFlag(QRNActorBase::kFlagPresetFace, true);
  QRNNPC* player = MakeNPC(0x7, "Player");
  QRNNPC* templated = MakeNPC(0x01000902, "Templated");
  templated->SetTemplate(preset);
  templated->SetTemplateFlags(1u << QRNActorBase::kUseTemplateTraits);
  QRNNPC* raceless = MakeNPC(0x01000903, "Raceless");
  raceless->SetRace(nullptr);
  for (QRNNPC* npc : {player, templated, raceless}) EXPECT_FALSE(npc->ExportFaceGenData(true, true));
  // Built by hand because MakeNPC would give it an owning file, and the lack of one is what is
  // tested.
  QRNNPC* unfiled = new QRNNPC();
  unfiled->SetFormID(0x01000904, false);
  (*m_data)->AddForm(unfiled);
  unfiled->SetRace(m_race);
  EXPECT_FALSE(unfiled->ExportFaceGenData(true, true));
  EXPECT_EQ(ExportedFileCount(), 0u);

  // The data file's export passes over the preset face and exports the rest of the file's NPCs.
  const std::vector<std::string> files = {"Vardel.esm"};
  // Marks the last exportable NPC as preset too, so the file-wide export has nothing to write
  // until the flag is cleared.
  m_exported->QRNActorBaseData::SetFlag(QRNActorBase::kFlagPresetFace, true);
  QXFaceGenManager::ExportFaceGenData(true, true, &files);
  EXPECT_EQ(ExportedFileCount(), 0u);
  m_exported->QRNActorBaseData::SetFlag(QRNActorBase::kFlagPresetFace, false);
  QXFaceGenManager::ExportFaceGenData(true, true, &files);
  EXPECT_TRUE(std::filesystem::exists(Geometry("0005ABCD.NIF")));
  // The three files are the model, the DDS and the TGA of m_exported; the file's other NPCs still
  // add none.
  EXPECT_EQ(ExportedFileCount(), 3u);
}

}  // namespace
