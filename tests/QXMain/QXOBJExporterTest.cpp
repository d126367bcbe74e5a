// The OBJ exporter: files compared byte for byte.

#include "QXMain/QXOBJExporter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "Platform/D3D9/D3D9.h"
#include "Platform/Gamebryo/NiPixelData.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiTexturingProperty.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "QXMain/CullingTestSupport.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/TemporaryWorkingFolder.h"

namespace {

// One triangle; uvs and normals when asked.
NiPointer<NiTriShape> Triangle(bool uvs, bool normals) {
  NiPointer<NiTriShapeData> data = new NiTriShapeData();
  // The third vertex has different values in y and z, so swapped axes would show in the written
  // file.
  const NiPoint3 vertices[3] = {{0, 0, 0}, {1, 0, 0}, {0, 2, 0.5f}};
  const NiPoint3 up[3] = {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}};
  const NiPoint2 coordinates[3] = {{0, 0}, {1, 0.25f}, {0, 1}};
  // A null array together with a set count of 0 tells the data that the channel is absent, which
  // is what the exporter's facet form depends on.
  data->SetData(3, vertices, normals ? up : nullptr, nullptr, uvs ? coordinates : nullptr, uvs ? 1 : 0);
  const uint16_t triangle[3] = {0, 1, 2};
  data->SetTriangles(1, triangle);
  return new NiTriShape(data);
}

// The material name contains the shape's address and changes from run to run. Building it here
// with the same format lets the expected text still be compared byte for byte.
std::string MaterialName(const NiTriShape* shape) {
  char name[128];
  std::snprintf(name, sizeof name, "exported_material_%p", static_cast<const void*>(shape));
  return name;
}

}  // namespace

TEST(QXOBJExporter, APlainGeometryGetsPlainFacetsAndABlueMaterial) {
  TemporaryWorkingFolder folder;
  // The folders are made beforehand because the exporter does not create them; a path into a
  // missing folder fails the export, as the last test shows.
  std::filesystem::create_directories(folder.GetPath() / "out");
  NiPointer<NiTriShape> shape = Triangle(false, false);
  shape->SetName("Rock");
  QXOBJExporter exporter;
  EXPECT_STREQ(exporter.GetMessage(), "No errors.");
  std::filesystem::create_directories(folder.GetPath() / "out" / "sub");
  ASSERT_TRUE(exporter.Export(shape, "out/rock.obj", "out/sub/rock.mtl"));
  const std::string material = MaterialName(shape);
  // Facet indices start at 1 in OBJ, so the triangle 0, 1, 2 is written as 1 2 3. The mtllib line
  // carries the bare file name although the material went to out/sub. Lines end in CR LF.
  EXPECT_EQ(folder.Read("out/rock.obj"),
            "# Exported NiTriBasedGeom: Rock\r\n\r\n\r\n"
            "# Vertices:\r\nv 0.000000 0.000000 0.000000\r\nv 1.000000 0.000000 0.000000\r\n"
            "v 0.000000 2.000000 0.500000\r\n\r\n\r\n"
            "# Tex Coords:\r\n# No texture coordinates.\r\n\r\n\r\n"
            "# Normals:\r\n# No normals.\r\n\r\n\r\n"
            "# Facets:\r\nf 1 2 3\r\n\r\n\r\n"
            "# Material def:\r\nmtllib rock.mtl\r\nusemtl " + material + "\r\n");
  // Without a texturing property the ambient and diffuse colours are blue, 0 0 1. A textured shape
  // gets white and map lines instead.
  EXPECT_EQ(folder.Read("out/sub/rock.mtl"),
            "# Material for NiTriBasedGeom 'Rock'\r\n\r\n\r\n"
            "newmtl " + material + "\r\n"
            "Ka 0.000000 0.000000 1.000000\r\nKd 0.000000 0.000000 1.000000\r\nKs 0.000000 0.000000 0.000000\r\n"
            "Ns 1.000000\r\n");
}

TEST(QXOBJExporter, FacetFormsFollowTheTextureCoordinatesAndNormals) {
  TemporaryWorkingFolder folder;
  struct Case {
    bool uvs;
    bool normals;
    const char* facet;
  };
  // The slots of a facet corner are position, texture coordinate and normal. With normals but no
  // coordinates the middle slot stays empty, which gives the double slash.
  const Case cases[] = {{true, false, "f 1/1 2/2 3/3"}, {false, true, "f 1//1 2//2 3//3"}, {true, true, "f 1/1/1 2/2/2 3/3/3"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facet);
    NiPointer<NiTriShape> shape = Triangle(c.uvs, c.normals);
    QXOBJExporter exporter;
    ASSERT_TRUE(exporter.Export(shape, "mesh.obj", "mesh.mtl"));
    // The two queries are asked after Export, since they describe the geometry just written.
    EXPECT_EQ(exporter.HasTextureCoordinates(), c.uvs);
    EXPECT_EQ(exporter.HasNormals(), c.normals);
    const std::string obj = folder.Read("mesh.obj");
    EXPECT_NE(obj.find(std::string("# Facets:\r\n") + c.facet + "\r\n"), std::string::npos) << obj;
    EXPECT_NE(obj.find("# Exported NiTriBasedGeom: (unnamed)\r\n"), std::string::npos);
    // The stored v of 0.25 is written as 1 - 0.25 = 0.75. Comparing the search result with the
    // flag checks that the line is there when wanted and absent otherwise.
    EXPECT_EQ(obj.find("vt 1.000000 0.750000\r\n") != std::string::npos, c.uvs);  // v flipped
    EXPECT_EQ(obj.find("vn 0.000000 0.000000 1.000000\r\n") != std::string::npos, c.normals);
  }
}

TEST(QXOBJExporter, ATexturedGeometryNamesItsMapAndAMissingMapFailsTheExport) {
  TemporaryWorkingFolder folder;
  NiPointer<NiTriShape> shape = Triangle(true, false);
  NiPointer<NiTexturingProperty> texturing = new NiTexturingProperty();
  // A texturing property without a base map is an error, unlike having no such property at all,
  // which falls back to the blue material.
  shape->AttachProperty(texturing);
  QXOBJExporter exporter;
  EXPECT_FALSE(exporter.Export(shape, "mesh.obj", "mesh.mtl"));
  EXPECT_STREQ(exporter.GetMessage(), "Diffuse map missing.");
  // The failed export leaves no half-written material text behind.
  EXPECT_EQ(folder.Read("mesh.mtl"), "");

  // Preloading is a static setting shared by all source textures. It is off just while this one is
  // made from pixel data, and on again before anything else runs.
  NiSourceTexture::SetUsePreloading(false);
  texturing->SetBaseTexture(NiSourceTexture::CreateFromPixelData(new NiPixelData(4, 4, D3DFMT_A8R8G8B8),
                                                                 "textures\\rock.dds", NiTexture::GetDefaultFormatPrefs()));
  NiSourceTexture::SetUsePreloading(true);
  // The same exporter is used again after its failure, so an earlier error must not stick.
  ASSERT_TRUE(exporter.Export(shape, "mesh.obj", "mesh.mtl"));
  const std::string mtl = folder.Read("mesh.mtl");
  EXPECT_NE(mtl.find("Ka 1.000000 1.000000 1.000000\r\nKd 1.000000 1.000000 1.000000\r\nKs 0.000000 0.000000 "
                     "0.000000\r\nNs 1.000000\r\nmap_Ka textures\\rock.dds\r\nmap_Kd textures\\rock.dds\r\n"),
            std::string::npos)
      << mtl;
}

// The current message handler while it lives: warnings are kept.
struct WarningCapture : public MessageHandler {
  int Warning(const char* text) override {
    // Null becomes an empty text, because a std::string cannot be built from a null pointer.
    m_warnings.push_back(text != nullptr ? text : "");
    return 0;
  }
  // Looks for a part of the text, so a caller need not know what else the warning contains.
  bool Saw(const std::string& text) const {
    for (const std::string& warning : m_warnings) {
      if (warning.find(text) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<std::string> m_warnings;
};

TEST(QXOBJExporter, NullArgumentsAndUnopenableFilesAreReportedAndFail) {
  // A handler has to be running before the capture is made, and its pointer is kept so that it can
  // be deleted at the end.
  InitMessageHandler(true, false, true, true, nullptr);
  MessageHandler* started = GetMessageHandler();
  {
    // The captures put the started handler back when they go, so it is deleted after them.
    WarningCapture warnings;
    CullingTest::ReportCapture capture;
    TemporaryWorkingFolder folder;
    NiPointer<NiTriShape> shape = Triangle(false, false);
    QXOBJExporter exporter;
    // Each of the three calls has one null argument and two usable ones, so each report can be
    // traced to its own check.
    EXPECT_FALSE(exporter.Export(nullptr, "a.obj", "a.mtl"));
    EXPECT_FALSE(exporter.Export(shape, nullptr, "a.mtl"));
    EXPECT_FALSE(exporter.Export(shape, "a.obj", nullptr));
    EXPECT_TRUE(capture.Saw("QXOBJExporter::Export: Invalid geom ptr"));
    EXPECT_TRUE(capture.Saw("QXOBJExporter::Export: Invalid mesh filename"));
    EXPECT_TRUE(capture.Saw("QXOBJExporter::Export: Invalid material filename"));
    EXPECT_FALSE(exporter.Export(shape, "missing/folder/a.obj", "a.mtl"));
    // Null arguments reach the report capture, but a file that cannot be created arrives as a
    // warning through the message handler. That is why the test needs both captures.
    EXPECT_TRUE(warnings.Saw("Unable to create file \"missing/folder/a.obj\""));
  }
  delete started;
}
