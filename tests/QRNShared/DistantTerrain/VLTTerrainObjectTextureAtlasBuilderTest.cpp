// The object LOD texture atlas: which LOD textures pass the checks, what the
// report says when one does not, and the two atlas files it writes.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Platform/D3D9/D3D9.h"
#include "Platform/D3D9/D3DX9.h"
#include "Platform/Gamebryo/NiDX9Renderer.h"
#include "QRNShared/DistantTerrain/TerrainChunkBuildTestSupport.h"
#include "QRNShared/DistantTerrain/VLTObjectBlockFile.h"
#include "QRNShared/DistantTerrain/VLTTerrainObjectTextureAtlasBuilder.h"
#include "QRNShared/QRNForms/Objects/QRNObjectACTI.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QXMain/QXTextureAtlasList.h"
#include "tests/Platform/D3D9TestSupport.h"

namespace {

constexpr int kModels = static_cast<int>(WarningCategory::Models);

// Runs the atlas builder on real image files and a graphics device. A test writes TGA sources,
// meshes naming them as DDS textures and statics using the meshes, then calls Run. The outcome is
// read from the error report, the two texture sets, the log and the atlas files on disk. The log
// keeps its entries for the whole test, so checks made in a loop must allow for earlier runs.
class ObjectAtlasTest : public TerrainChunkBuild::ChunkBuildDeviceFixture {
 protected:
  // A w x h 32-bit TGA source below "..\Source\TGATextures\".
  void WriteSource(const std::string& relative, uint16_t w, uint16_t h, uint32_t argb) {
    // Built from a list of characters, not from a literal, so the zero bytes stay in the string.
    // Width and height are split low byte first: 64 becomes 0x40, 0x00.
    std::string bytes = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, char(w & 0xFF), char(w >> 8), char(h & 0xFF), char(h >> 8),
                         32, 0x28};
    // Each pixel is written low byte first, so 0xFF8080FF ends up as FF 80 80 FF in the file.
    for (uint32_t i = 0; i < uint32_t(w) * h; ++i)
      for (int k = 0; k < 4; ++k) bytes.push_back(char(argb >> (8 * k)));
    const std::filesystem::path path = std::filesystem::path(m_work.Path()) / "Source/TGATextures" / relative;
    // Needed for every source, since the table test removes the whole source folder between its
    // cases.
    std::filesystem::create_directories(path.parent_path());
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }
  // A LOD mesh "Meshes/<relative>" of one triangle named geometry with the two texture names.
  void WriteMesh(const std::string& relative, const char* geometry, const char* diffuse, const char* normal) {
    NiPointer<NiNode> root = VLTObjectBlockFile::MakeRoot();
    VLTObjectBlockFile::ShapeSource source;
    source.name = geometry;
    source.positions = {{0, 0, 0}, {100, 0, 0}, {0, 100, 0}};
    source.uvs = {{0, 0}, {1, 0}, {0, 1}};
    source.indices = {0, 1, 2};
    source.segments = {{0, 1}};
    source.diffuse = diffuse;
    source.normalMap = normal;
    VLTObjectBlockFile::AddShape(root, 0, 0, 4, source);
    WriteModelRoot("Meshes/" + relative, root);
  }
  // A static with distant LOD whose level paths are paths ("" for none), placed in cell (0, 0).
  QRNObjectSTAT* LODStatic(const char* id, const std::vector<const char*>& paths, uint32_t flags = 0) {
    QRNObjectSTAT* base = MakeStatic(id, "");
    base->SetFlags(base->GetFlags() | QRNObjectSTAT::kFlagHasDistantLOD | flags);
    // Only the levels given are set; a list shorter than four leaves the others as MakeStatic made
    // them.
    for (uint32_t level = 0; level < paths.size(); ++level) base->SetLODModelPath(level, paths[level]);
    Place(Cell(0, 0), base);
    return base;
  }
  // Turns a null report into text, so that it can be compared and printed like any other and no
  // std::string is built from null.
  std::string Report(VLTTerrainObjectTextureAtlasBuilder& builder) {
    const char* report = builder.GetErrorReport();
    return report != nullptr ? report : "(none)";
  }
  static bool Exists(const char* path) { return std::filesystem::exists(Slashed(path)); }

  std::string m_expected;  // a report line only known once its form exists
};

constexpr const char* kRock = "..\\Source\\TGATextures\\lod\\rock.tga";

// The comparison is case-sensitive, and a null name is accepted and gets the ordinary size.
TEST(ObjectAtlasSize, IsTwiceAsLargeOnlyForIlvarisSpelledExactly) {
  EXPECT_EQ(VLTTerrainObjectTextureAtlasBuilder::AtlasSize("Ilvaris"), 2048);
  EXPECT_EQ(VLTTerrainObjectTextureAtlasBuilder::AtlasSize("ilvaris"), 1024);
  EXPECT_EQ(VLTTerrainObjectTextureAtlasBuilder::AtlasSize("TestWorld"), 1024);
  EXPECT_EQ(VLTTerrainObjectTextureAtlasBuilder::AtlasSize(nullptr), 1024);
}

TEST_F(ObjectAtlasTest, AMatchingPairIsPackedAndBothAtlasesAreWrittenWithoutTheirTemporaryFiles) {
  WriteSource("lod/rock.tga", 64, 64, 0xFF808080u);
  // The suffix is written _N here and still passes the check for "_n", so case does not matter
  // there, while the normal set keeps the name as the mesh spells it.
  WriteSource("lod/Rock_N.tga", 64, 64, 0xFF8080FFu);
  WriteMesh("lod/rock0.nif", "Rock", "textures\\lod\\rock.dds", "textures\\lod\\Rock_N.dds");
  // Several levels share one mesh, yet each set holds its texture once.
  LODStatic("RockLOD", {"lod\\rock0.nif", "lod\\rock0.nif", "", "lod\\rock0.nif"});
  VLTTerrainObjectTextureAtlasBuilder builder(m_worldSpace);
  builder.Run();
  EXPECT_EQ(Report(builder), "(none)");
  EXPECT_EQ(builder.GetDiffuseSet(), std::set<std::string>{kRock});
  EXPECT_EQ(builder.GetNormalSet(), std::set<std::string>{"..\\Source\\TGATextures\\lod\\Rock_N.tga"});
  EXPECT_EQ(builder.GetNormalSizes().at("..\\Source\\TGATextures\\lod\\Rock_N.tga"), 64u);
  EXPECT_EQ(m_log->CountLog("Creating atlas..."), 1);
  EXPECT_EQ(m_log->CountLog("Normal set: 1 items; diffuse set: 1 items."), 1);
  EXPECT_EQ(m_log->CountText("Texture atlas:"), 0);

  // The diffuse entry got its rectangle in the packed atlas.
  ASSERT_NE(builder.GetDiffuseAtlas(), nullptr);
  // Looked up by the source path, the same key the diffuse set uses.
  const QXTextureAtlasList::Entry* entry = FindAtlasEntryRect(*builder.GetDiffuseAtlas(), kRock);
  ASSERT_NE(entry, nullptr);
  EXPECT_GT(entry->uMaximum, entry->uMinimum);
  EXPECT_GT(entry->vMaximum, entry->vMinimum);
  EXPECT_EQ(entry->maximumSize, INT32_MAX);

  char diffuse[VLTTerrainUtils::kPathSize], normal[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::SourceObjectAtlasName(diffuse, sizeof diffuse, "TestWorld");
  VLTTerrainUtils::SourceObjectAtlasNormalsName(normal, sizeof normal, "TestWorld");
  D3DXIMAGE_INFO info{};
  ASSERT_EQ(D3DXGetImageInfoFromFile(diffuse, &info), D3D_OK);
  // A single 64-pixel texture gives a 64-pixel atlas, so the 1024 from AtlasSize is an upper bound
  // and not a fixed side.
  EXPECT_EQ(info.Width, 64u);
  ASSERT_EQ(D3DXGetImageInfoFromFile(normal, &info), D3D_OK);
  // The normal map is reduced to half its diffuse map's side, in RGB with every level.
  EXPECT_EQ(info.Width, 32u);
  EXPECT_EQ(info.Format, D3DFMT_R8G8B8);
  // A side of 32 has the levels 32, 16, 8, 4, 2 and 1.
  EXPECT_EQ(info.MipLevels, 6u);
  // Only the temporary names must be gone; the finished atlases were opened just above under their
  // own names.
  EXPECT_FALSE(Exists("atlas_out_diffuse0.dds"));
  EXPECT_FALSE(Exists("atlas_out_normals0.dds"));
}

TEST_F(ObjectAtlasTest, EachFailedCheckStopsTheAtlasWithItsReportLine) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::string report;
    int modelsWarnings;  // warnings in MODELS carrying the report's first line
  };
  // The table stores the setUp functions without running them. Each one runs in the loop right
  // before its builder, so its files and forms do not exist for earlier cases.
  const Case cases[] = {
      {"normal map not named after the diffuse map",
       [&] {
         WriteSource("lod/rock.tga", 16, 16, 0xFF808080u);
         WriteSource("lod/rock_nrm.tga", 16, 16, 0xFF8080FFu);
         WriteMesh("lod/a.nif", "Boulder", "textures\\lod\\rock.dds", "textures\\lod\\rock_nrm.dds");
         LODStatic("RockLOD", {"lod\\a.nif"});
       },
       "The LOD normal map on geometry 'Boulder' on base object 'RockLOD' is named incorrectly.  The name must be the "
       "name of the diffuse map plus _n.  (Reusing normal maps on LOD objects wouldn't save you any memory anyway.)\n"
       "Diffuse map: ..\\Source\\TGATextures\\lod\\rock.tga \nNormal map: ..\\Source\\TGATextures\\lod\\rock_nrm.tga\n",
       0},
      {"sizes differ",
       [&] {
         // 32 x 16 and 16 x 32 have equally many pixels, so a check of the area alone would let
         // this pair through.
         WriteSource("lod/wide.tga", 32, 16, 0xFF808080u);
         WriteSource("lod/wide_n.tga", 16, 32, 0xFF8080FFu);
         WriteMesh("lod/a.nif", "Wall", "textures\\lod\\wide.dds", "textures\\lod\\wide_n.dds");
         LODStatic("WallLOD", {"lod\\a.nif"});
       },
       "LOD diffuse texture '..\\Source\\TGATextures\\lod\\wide.tga' and normal texture "
       "'..\\Source\\TGATextures\\lod\\wide_n.tga' are not the same size (but should be).\n",
       1},
      {"the same texture twice",
       [&] {
         // The name rock.tga also breaks the _n rule, but the report is about the same texture
         // being used twice, so that check has to come before the naming check.
         WriteSource("lod/rock.tga", 16, 16, 0xFF808080u);
         WriteMesh("lod/a.nif", "Boulder", "textures\\lod\\rock.dds", "textures\\lod\\rock.dds");
         LODStatic("SameLOD", {"lod\\a.nif"});
       },
       "The diffuse and normal maps on the geometry named 'Boulder' are the same texture "
       "('..\\Source\\TGATextures\\lod\\rock.tga').\n",
       0},
      {"a missing level-2 mesh after two good levels",
       [&] {
         WriteSource("lod/rock.tga", 16, 16, 0xFF808080u);
         WriteSource("lod/rock_n.tga", 16, 16, 0xFF8080FFu);
         WriteMesh("lod/a.nif", "Boulder", "textures\\lod\\rock.dds", "textures\\lod\\rock_n.dds");
         // Levels 0 and 1 are good, but one failing level is enough to stop the whole atlas.
         LODStatic("GoneLOD", {"lod\\a.nif", "lod\\a.nif", "lod\\gone.nif"});
       },
       "Data\\Meshes\\lod\\gone.nif\n", 0},
      {"a non-static with distant LOD",
       [&] {
         auto* base = new QRNObjectACTI();
         base->SetEditorID("LeverLOD");
         base->SetFlags(base->GetFlags() | QRNObjectSTAT::kFlagHasDistantLOD);
         (*m_handler)->AddForm(base);
         Place(Cell(0, 0), base);
         char text[200];
         std::snprintf(text, sizeof text, "Object LOD only supported for statics.  LeverLOD (0x%08X) is not a static.\n",
                       base->GetFormID());
         // The line contains the form ID, which exists only after AddForm, so it cannot stand in
         // the table. The loop takes m_expected when a case's own report is empty.
         m_expected = text;
       },
       "", 0},
      {"a geometry without a lighting property",
       [&] {
         NiPointer<NiNode> root = new NiNode();
         // This shape is attached without a lighting property, which WriteMesh cannot produce, so
         // the model is put together by hand.
         NiPointer<NiTriShape> shape = WorldTest::MakeTriangleShape();
         shape->SetName("Bare");
         root->AttachChild(shape);
         WriteModelRoot("Meshes/lod/a.nif", root);
         LODStatic("BareLOD", {"lod\\a.nif"});
       },
       "LOD build error: Geometry 'Bare' missing a texture property.\n", 1},
      {"no normal texture",
       [&] {
         // No source is written at all, but the report names the geometry and not a missing TGA:
         // the absent normal name is found before any source is looked for.
         WriteMesh("lod/a.nif", "Boulder", "textures\\lod\\rock.dds", "");
         LODStatic("NoNormalLOD", {"lod\\a.nif"});
       },
       "Missing DDS textures for object Boulder--check editorwarnings.txt for texture name.\n", 1},
      {"a missing diffuse source",
       [&] {
         // Only the normal source exists, so the diffuse one is the file that fails.
         WriteSource("lod/rock_n.tga", 16, 16, 0xFF8080FFu);
         WriteMesh("lod/a.nif", "Boulder", "textures\\lod\\rock.dds", "textures\\lod\\rock_n.dds");
         LODStatic("NoDiffuseLOD", {"lod\\a.nif"});
       },
       "..\\Source\\TGATextures\\lod\\rock.tga\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    m_expected.clear();
    // Sources left from an earlier case would hide a failure: with rock.tga still there, the
    // missing diffuse case would pass. Meshes are not removed, but each case that uses lod/a.nif
    // writes it anew.
    std::filesystem::remove_all(std::filesystem::path(m_work.Path()) / "Source/TGATextures");
    c.setUp();
    // Reports of earlier cases stay in the log; the count below starts at this index so that it
    // sees only this run.
    const size_t reports = m_log->m_reports.size();
    VLTTerrainObjectTextureAtlasBuilder builder(m_worldSpace);
    builder.Run();
    const std::string expected = c.report.empty() ? m_expected : c.report;
    EXPECT_EQ(Report(builder), expected);
    // No atlas was made.
    EXPECT_EQ(m_log->CountLog("Creating atlas..."), 0);
    int models = 0;
    // A logged warning is compared with the first line without its line break, so the text is cut
    // at the first one.
    const std::string first = expected.substr(0, expected.find('\n'));
    for (size_t i = reports; i < m_log->m_reports.size(); ++i)
      models += m_log->m_reports[i].m_category == kModels && m_log->m_reports[i].m_text == first;
    // A 0 means that this line does not appear under MODELS; the failure may still be logged there
    // or elsewhere in other words.
    EXPECT_EQ(models, c.modelsWarnings);
    // The next case starts with an empty cell.
    QRNObjectCELL* cell = Cell(0, 0);
    // Always takes index 0, since each removal shortens the list. LODStatic puts everything into
    // this cell, so one leftover bad static would fail the following cases too.
    while (cell->GetReferenceCount() > 0) {
      QRNObjectREFR* reference = cell->GetReferenceAt(0);
      cell->RemoveReference(reference);
    }
  }
  // The missing diffuse source was reported with its geometry.
  EXPECT_EQ(m_log->CountText("LOD diffuse texture '..\\Source\\TGATextures\\lod\\rock.tga' missing for geometry 'Boulder'"),
            1);
}

TEST_F(ObjectAtlasTest, AnHDStaticGivesOnlyItsLevelsOneToThree) {
  WriteSource("lod/rock.tga", 16, 16, 0xFF808080u);
  WriteSource("lod/rock_n.tga", 16, 16, 0xFF8080FFu);
  WriteMesh("lod/a.nif", "Boulder", "textures\\lod\\rock.dds", "textures\\lod\\rock_n.dds");
  // The level-0 mesh is missing: an HD static never asks for it.
  LODStatic("RockHD", {"lod\\hd.nif", "lod\\a.nif", "lod\\a.nif", "lod\\a.nif"}, QRNObjectSTAT::kFlagHDLODMaterial);
  VLTTerrainObjectTextureAtlasBuilder builder(m_worldSpace);
  builder.Run();
  // Had level 0 been read, the report would hold the path of hd.nif, just as the missing level-2
  // mesh is reported in the table above.
  EXPECT_EQ(Report(builder), "(none)");
  EXPECT_EQ(builder.GetDiffuseSet(), std::set<std::string>{kRock});
}

TEST_F(ObjectAtlasTest, AWorldspaceWithoutLODStaticsPacksTwoEmptySetsWithoutAnAssertion) {
  MakeStatic("Plain", "plain.nif");
  // The first static is never placed and this one has no distant LOD flag, so neither adds a
  // texture.
  Place(Cell(0, 0), MakeStatic("NoLOD", "x.nif"));
  VLTTerrainObjectTextureAtlasBuilder builder(m_worldSpace);
  builder.Run();
  EXPECT_EQ(builder.GetErrorReport(), nullptr);
  // Having nothing to pack is no error: the run still reaches the atlas step and logs it, with
  // both sets at 0.
  EXPECT_EQ(m_log->CountLog("Creating atlas..."), 1);
  EXPECT_EQ(m_log->CountLog("Normal set: 0 items; diffuse set: 0 items."), 1);
  // The two sets are equal in size, 0 and 0, so the complaint about different sizes must not
  // appear.
  EXPECT_EQ(m_log->CountText("Texture atlas: normal set and diffuse set have different sizes."), 0);
  EXPECT_FALSE(Exists("atlas_out_diffuse0.dds"));
  EXPECT_FALSE(Exists("atlas_out_normals0.dds"));
}

}  // namespace
