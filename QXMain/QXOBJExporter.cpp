/*
 * Writes one triangle geometry as a Wavefront OBJ mesh and an MTL material file. Export checks its
 * arguments, opens both files and passes the same material name to WriteMesh and WriteMaterial,
 * which ties the two files together. WriteMesh notes whether it wrote texture coordinates and
 * normals, and its facet lines at the end depend on those two flags, so the sections must keep
 * their order.
 */
#include "QXMain/QXOBJExporter.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiTexturingProperty.h"
#include "Platform/Gamebryo/NiTriBasedGeom.h"
#include "Platform/Gamebryo/NiTriShapeData.h"
#include "Platform/Gamebryo/NiTriStripsData.h"
#include "QXCore/QXAssert.h"
#include "QXMain/MessageHandler.h"
#include "QXSystem/QXFile.h"

namespace {

constexpr char kSourceFile[] = "QXOBJExporter";
constexpr uint32_t kLineSize = 1024;
constexpr uint32_t kWriteBuffer = 0x2800;

// Formats into a line of at most 1,024 characters and ends it with "\r\n".
void WriteLine(QXFile& file, const char* format, ...) __attribute__((format(printf, 2, 3)));
void WriteLine(QXFile& file, const char* format, ...) {
  char line[kLineSize];
  va_list arguments;
  va_start(arguments, format);
  // At most 1,023 characters and the terminator are kept. Longer text is cut, but the line end is
  // added afterwards and so is never lost.
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  // A "\n" inside the text is a line break of its own.
  std::string text;
  for (const char* at = line; *at != '\0'; ++at) {
    if (*at == '\n') {
      text += "\r\n";
    } else {
      text += *at;
    }
  }
  text += "\r\n";
  file.Write(text.data(), uint32_t(text.size()));
}

// The text goes in as an argument, not as the format, so a percent sign in a geometry name is
// written as it stands.
void WriteComment(QXFile& file, const char* text) { WriteLine(file, "# %s", text); }

const char* GeometryName(const NiTriBasedGeom* geometry) {
  const char* name = geometry->GetName();
  return name != nullptr && name[0] != '\0' ? name : "(unnamed)";
}

// The triangles of the data as corner triples, in the data's order (a
// strip's odd triangles turned round so that all face the same way).
std::vector<uint32_t> CollectTriangles(const NiGeometryData* data) {
  std::vector<uint32_t> corners;
  // Data that is neither a triangle list nor strips gives no corners, and the mesh file then has
  // an empty facet section.
  if (const auto* shape = NiDynamicCast<NiTriShapeData>(data)) {
    const uint16_t* list = shape->GetTriList();
    const uint32_t count = uint32_t(shape->GetTriangleCount()) * 3;
    // The loop ends at the stated triangle count or at the end of the list, whichever comes first:
    // 4 triangles stated over 9 entries give 3.
    for (uint32_t i = 0; list != nullptr && i + 2 < shape->GetTriListLength() && i < count; i += 3) {
      corners.insert(corners.end(), {list[i], list[i + 1], list[i + 2]});
    }
  } else if (const auto* strips = NiDynamicCast<NiTriStripsData>(data)) {
    const uint16_t* lengths = strips->GetStripLengths();
    const uint16_t* indices = strips->GetStripLists();
    uint32_t start = 0;
    for (uint16_t s = 0; lengths != nullptr && indices != nullptr && s < strips->GetStripCount(); ++s) {
      const uint32_t length = lengths[s];
      // A strip that would run past the index array ends the collection, and the triangles found
      // so far are kept. Lengths 5 and 4 with a sum of 8 drop the second strip, since 9 is more
      // than 8.
      if (start + length > strips->GetStripLengthSum()) break;
      // Adding to j instead of subtracting from length keeps the unsigned values from wrapping for
      // strips of 0 or 1 indices. A strip of 5 gives 3 triangles.
      for (uint32_t j = 0; j + 2 < length; ++j) {
        const uint16_t* at = indices + start + j;
        if (j % 2 == 0) {
          corners.insert(corners.end(), {at[0], at[1], at[2]});
        } else {
          // For a strip 10, 11, 12, 13 the first triangle is 10, 11, 12 and the second 11, 13, 12;
          // without the swap every second facet would face backwards.
          corners.insert(corners.end(), {at[0], at[2], at[1]});
        }
      }
      start += length;
    }
  }
  return corners;
}

}  // namespace

QXOBJExporter::QXOBJExporter() { std::snprintf(m_message, sizeof m_message, "No errors."); }

bool QXOBJExporter::Export(NiTriBasedGeom* geometry, const char* objPath, const char* mtlPath) {
  QX_ASSERT_FILE(kSourceFile, geometry != nullptr, "QXOBJExporter::Export: Invalid geom ptr");
  QX_ASSERT_FILE(kSourceFile, objPath != nullptr, "QXOBJExporter::Export: Invalid mesh filename");
  QX_ASSERT_FILE(kSourceFile, mtlPath != nullptr, "QXOBJExporter::Export: Invalid material filename");
  // The assertions only report the condition here; this test is what ends the call before a null
  // pointer is used.
  if (geometry == nullptr || objPath == nullptr || mtlPath == nullptr) return false;
  m_geometry = geometry;
  m_objPath = objPath;
  m_mtlPath = mtlPath;
  // Cleared for each export, or the flags of an earlier geometry would shape this one's facet
  // lines.
  m_hasTextureCoordinates = 0;
  m_hasNormals = 0;
  QXFile obj(objPath, QXFile::kWrite, kWriteBuffer, false);
  QXFile mtl(mtlPath, QXFile::kWrite, kWriteBuffer, false);
  // Both files are checked before a line goes to either, so a bad material path also stops the
  // mesh from being written.
  for (auto [file, path] : {std::pair<QXFile*, const char*>{&obj, objPath}, {&mtl, mtlPath}}) {
    if (!file->IsGood()) {
      ReportWarning(WarningCategory::Default, "QXOBJExporter::Export: Unable to create file \"%s\".", path);
      return false;
    }
  }
  char materialName[128];
  // The address tells apart geometries that exist at the same time; the name usually differs from
  // one run to the next.
  std::snprintf(materialName, sizeof materialName, "exported_material_%p", static_cast<void*>(geometry));
  WriteMesh(obj, materialName);
  // By now the mesh is written. When the material is refused, Export answers false although the
  // mesh file has its full content, and the material file gets no line.
  const bool written = WriteMaterial(mtl, materialName);
  obj.Close();
  mtl.Close();
  return written;
}

void QXOBJExporter::WriteMesh(QXFile& file, const char* materialName) {
  const NiGeometryData* data = m_geometry->GetModelData();
  // Without model data the count is 0 and the arrays below are null, so the section headings are
  // written with nothing under them.
  const uint16_t vertexCount = data != nullptr ? data->GetVertexCount() : 0;
  char text[kLineSize];
  std::snprintf(text, sizeof text, "Exported NiTriBasedGeom: %s", GeometryName(m_geometry));
  WriteComment(file, text);
  // The break in the text and the one WriteLine adds make two empty lines.
  WriteLine(file, "\n");
  WriteComment(file, "Vertices:");
  const NiPoint3* vertices = data != nullptr ? data->GetVertices() : nullptr;
  for (uint16_t i = 0; vertices != nullptr && i < vertexCount; ++i) {
    // "%f" writes six decimals, so a coordinate of 0.0000004 goes out as 0.000000.
    WriteLine(file, "v %f %f %f", double(vertices[i].x), double(vertices[i].y), double(vertices[i].z));
  }
  WriteLine(file, "\n");
  WriteComment(file, "Tex Coords:");
  const NiPoint2* uvs = data != nullptr && data->GetTextureSets() > 0 ? data->GetTextureSet(0) : nullptr;
  if (uvs != nullptr) {
    // Only the first texture set is exported. OBJ counts v from the bottom of the image, so it is
    // turned over: 0.25 becomes 0.75.
    for (uint16_t i = 0; i < vertexCount; ++i) WriteLine(file, "vt %f %f", double(uvs[i].x), double(1.0f - uvs[i].y));
    m_hasTextureCoordinates = 1;
  } else {
    WriteComment(file, "No texture coordinates.");
  }
  WriteLine(file, "\n");
  WriteComment(file, "Normals:");
  const NiPoint3* normals = data != nullptr ? data->GetNormals() : nullptr;
  if (normals != nullptr) {
    for (uint16_t i = 0; i < vertexCount; ++i) {
      WriteLine(file, "vn %f %f %f", double(normals[i].x), double(normals[i].y), double(normals[i].z));
    }
    m_hasNormals = 1;
  } else {
    WriteComment(file, "No normals.");
  }
  WriteLine(file, "\n");
  // Indices go out in 32 bits: meshes of 65,535 vertices and more keep theirs.
  WriteComment(file, "Facets:");
  const std::vector<uint32_t> corners = CollectTriangles(data);
  for (size_t i = 0; i + 2 < corners.size(); i += 3) {
    // OBJ counts from 1, so corner 0 is written as 1. One number serves position, texture
    // coordinate and normal, because all three sections hold one line per vertex in the same
    // order.
    const unsigned a = corners[i] + 1, b = corners[i + 1] + 1, c = corners[i + 2] + 1;
    // A facet may refer only to sections that were written. With normals alone the middle place
    // stays empty, as in "1//1 2//2 3//3".
    if (m_hasTextureCoordinates && m_hasNormals) {
      WriteLine(file, "f %u/%u/%u %u/%u/%u %u/%u/%u", a, a, a, b, b, b, c, c, c);
    } else if (m_hasTextureCoordinates) {
      WriteLine(file, "f %u/%u %u/%u %u/%u", a, a, b, b, c, c);
    } else if (m_hasNormals) {
      WriteLine(file, "f %u//%u %u//%u %u//%u", a, a, b, b, c, c);
    } else {
      WriteLine(file, "f %u %u %u", a, b, c);
    }
  }
  WriteLine(file, "\n");
  WriteComment(file, "Material def:");
  const char* fileName = m_mtlPath;
  for (const char* at = m_mtlPath; *at != '\0'; ++at) {
    // The last separator of either kind wins: "out/mats\a.mtl" leaves "a.mtl". With the folder
    // gone, readers that look beside the mesh need both files in one folder.
    if (*at == '/' || *at == '\\') fileName = at + 1;
  }
  char library[261];
  // A file name longer than 260 characters is cut here.
  std::snprintf(library, sizeof library, "%s", fileName);
  WriteLine(file, "mtllib %s", library);
  WriteLine(file, "usemtl %s", materialName);
}

bool QXOBJExporter::WriteMaterial(QXFile& file, const char* materialName) {
  // The property is asked for by its type, which is what permits the static_cast; null means the
  // geometry has none.
  auto* texturing = static_cast<NiTexturingProperty*>(m_geometry->GetProperty(NiProperty::TEXTURING));
  const char* texture = nullptr;
  // No texturing property at all is accepted and gives the untextured material. A property without
  // a base map is an error, noted in m_message before any line is written.
  if (texturing != nullptr) {
    if (texturing->GetBaseTexture() == nullptr) {
      std::snprintf(m_message, sizeof m_message, "Diffuse map missing.");
      return false;
    }
    texture = texturing->GetBaseTextureName();
  }
  char text[kLineSize];
  std::snprintf(text, sizeof text, "Material for NiTriBasedGeom '%s'", GeometryName(m_geometry));
  WriteComment(file, text);
  WriteLine(file, "\n");
  WriteLine(file, "newmtl %s", materialName);
  // Textured: white lit by its map; untextured: blue.
  const double lit = texture != nullptr ? 1.0 : 0.0;
  // Only red and green follow lit while blue is fixed at 1.0, which gives 1 1 1 with a map and 0 0
  // 1 without.
  WriteLine(file, "%s %f %f %f", "Ka", lit, lit, 1.0);
  WriteLine(file, "%s %f %f %f", "Kd", lit, lit, 1.0);
  WriteLine(file, "%s %f %f %f", "Ks", 0.0, 0.0, 0.0);
  WriteLine(file, "%s %f", "Ns", 1.0);
  // The same map serves the ambient and the diffuse colour; without a texture name both lines are
  // left out.
  if (texture != nullptr) {
    WriteLine(file, "%s %s", "map_Ka", texture);
    WriteLine(file, "%s %s", "map_Kd", texture);
  }
  return true;
}
