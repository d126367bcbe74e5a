#pragma once
// QXOBJExporter: writes one triangle geometry of the scene graph as a
// Wavefront OBJ file with its MTL material file, so that generated meshes
// can be looked at in other tools. Lines end in "\r\n". UI thread.

#include <cstdint>

class NiTriBasedGeom;
class QXFile;

class QXOBJExporter {
 public:
  QXOBJExporter();
  QXOBJExporter(const QXOBJExporter&) = delete;
  QXOBJExporter& operator=(const QXOBJExporter&) = delete;

  // Writes the geometry's vertices, texture coordinates, normals and
  // facets to objPath and its material to mtlPath (referenced by file name).
  // True when the material was written; false for a null argument (an
  // assertion report), a file that cannot be created (reported with its
  // name) or a texturing property without a base texture ("Diffuse map
  // missing." in the message).
  [[nodiscard]] bool Export(NiTriBasedGeom* geometry, const char* objPath, const char* mtlPath);
  // "No errors." until an export fails for a reason it keeps.
  const char* GetMessage() const { return m_message; }
  bool HasTextureCoordinates() const { return m_hasTextureCoordinates != 0; }
  bool HasNormals() const { return m_hasNormals != 0; }

 private:
  void WriteMesh(QXFile& file, const char* materialName);
  bool WriteMaterial(QXFile& file, const char* materialName);

  const char* m_objPath = nullptr;  // borrowed
  const char* m_mtlPath = nullptr;  // borrowed
  NiTriBasedGeom* m_geometry = nullptr;
  uint8_t m_hasTextureCoordinates = 0;
  uint8_t m_hasNormals = 0;
  char m_message[1024];
};
