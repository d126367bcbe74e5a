/*
 * Builds the node tree of an object block and moves it to and from model stream bytes. A writer
 * calls MakeRoot, then AddShape once per shape, then Write, which encodes the tree before it
 * touches the disk. Readers get the first top object back through Decode or Read and can pass it
 * to IsOutOfDate. The methods share no state, so the tree itself carries everything from one step
 * to the next.
 */
#include "QRNShared/DistantTerrain/VLTObjectBlockFile.h"

#include <algorithm>
#include <cstring>

#include "Gamebryo/CoreLibs/NiMain/QXSegmentedTriShape.h"
#include "Platform/Gamebryo/KitMemoryManager.h"
#include "Platform/Win32/Win32File.h"
#include "QRNShared/DistantTerrain/VLTTerrainUtils.h"
#include "QRNShared/FileIO/QRN.h"
#include "QXMain/QXMultiBound.h"
#include "QXMain/QXMultiBoundAABB.h"
#include "QXMain/QXMultiBoundNode.h"
#include "QXMain/QXResourceNiBinaryStream.h"
#include "QXMain/QXStream.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"
#include "QXSystem/QXFile.h"

NiPointer<NiNode> VLTObjectBlockFile::MakeRoot() {
  NiPointer<NiNode> root = new NiNode();
  root->SetName("obj");
  return root;
}

bool VLTObjectBlockFile::IsHDName(const char* name) {
  // The match is exact and case-sensitive. AddShape lets it decide the address mode, the shader
  // flag and whether vertex colours are kept.
  return name != nullptr && (std::strcmp(name, "objHD") == 0 || std::strcmp(name, "objsnowHD") == 0);
}

void VLTObjectBlockFile::AddShape(NiNode* root, int32_t x, int32_t y, uint32_t dimension, const ShapeSource& source) {
  // The empty test protects positions[0] below, and the zero test the division by d.
  if (root == nullptr || source.positions.empty() || dimension == 0) return;
  const float d = float(dimension);
  // The count is 16 bits wide, as the indices are, so a source may hold at most 65535 positions.
  const auto count = static_cast<uint16_t>(source.positions.size());
  std::vector<NiPoint3> positions(source.positions);
  NiPoint3 low = positions[0], high = positions[0];
  // The box is measured on the undivided positions while the copy is scaled down. With dimension
  // 8, x = 4096 is stored as 512, and the shape's scale of 8 brings it back to 4096.
  for (NiPoint3& p : positions) {
    low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
    high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    p = {p.x / d, p.y / d, p.z / d};
  }
  const bool hd = IsHDName(source.name.c_str());
  // Optional arrays count only when they hold one element per position; otherwise the shape is
  // made without them, as the constructor receives no array length but count.
  const bool colors = hd && source.colors.size() == source.positions.size();
  const NiPoint2* uvs = source.uvs.size() == source.positions.size() ? source.uvs.data() : nullptr;
  NiPointer<QXSegmentedTriShape> shape = new QXSegmentedTriShape(
      count, positions.data(), nullptr, colors ? source.colors.data() : nullptr, uvs, false, uvs != nullptr ? 1 : 0,
      static_cast<uint16_t>(source.indices.size() / 3), source.indices.data(),
      static_cast<uint32_t>(source.segments.size()));
  // All three arrays must match or none is used. They go into one array of 3 * count vectors:
  // normals first, then tangents, then bitangents.
  if (source.normals.size() == source.positions.size() && source.tangents.size() == source.positions.size() &&
      source.bitangents.size() == source.positions.size()) {
    std::vector<NiPoint3> nbt(source.normals);
    nbt.insert(nbt.end(), source.tangents.begin(), source.tangents.end());
    nbt.insert(nbt.end(), source.bitangents.begin(), source.bitangents.end());
    shape->GetModelData()->SetNormalTangentSpace(nbt.data());
  }
  shape->GetModelData()->SetDataFlags(kDataFlags);
  for (uint32_t k = 0; k < source.segments.size(); ++k) shape->SetSegment(k, source.segments[k].first, source.segments[k].second);
  shape->ShowAll();
  shape->SetName(source.name.c_str());
  shape->SetTranslate(NiPoint3(x * QRN::kCellSize, y * QRN::kCellSize, 0.0f));
  shape->SetScale(d);

  NiPointer<QXShaderTextureSet> textures = QXShaderTextureSet::Create();
  textures->SetTexturePath(0, source.diffuse.c_str());
  textures->SetTexturePath(1, source.normalMap.c_str());
  QXLightingShaderMaterial material;
  material.SetTextureSet(textures);
  material.m_uiClampMode = hd ? kAddressTile : kAddressClamp;
  NiPointer<QXLightingShaderProperty> property = new QXLightingShaderProperty();
  property->SetFlag(hd ? kFlagHD : kFlagPlain, true);
  if (colors) property->SetFlag(kFlagVertexColors, true);
  property->SetMaterial(&material, true);
  shape->SetShaderProperty(property);

  NiPointer<QXMultiBoundNode> bound = new QXMultiBoundNode();
  bound->SetName(source.name.c_str());
  bound->SetCullingMode(1);
  NiPointer<QXMultiBound> multiBound = new QXMultiBound();
  const NiPoint3 origin(x * QRN::kCellSize, y * QRN::kCellSize, 0.0f);
  // The shape's translation does not reach its parent, so the box needs the block's origin added
  // here. For x = 4 and local x from 0 to 16384, the origin is 16384, the centre 24576 and the
  // half size 8192.
  const NiPoint3 centre((low.x + high.x) / 2 + origin.x, (low.y + high.y) / 2 + origin.y, (low.z + high.z) / 2);
  const NiPoint3 half((high.x - low.x) / 2, (high.y - low.y) / 2, (high.z - low.z) / 2);
  multiBound->SetShape(new QXMultiBoundAABB(centre, half));
  bound->SetMultiBound(multiBound);
  bound->AttachChild(shape);
  root->AttachChild(bound);
}

std::string VLTObjectBlockFile::Encode(NiNode* root) {
  std::string bytes;
  if (root == nullptr) return bytes;
  QXStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  if (stream.SaveToBuffer(buffer, size)) bytes.assign(buffer, size);
  // SaveToBuffer hands over a buffer that is freed here, after its bytes have been copied into the
  // string.
  NiFree(buffer);
  stream.RemoveAllObjects();
  return bytes;
}

bool VLTObjectBlockFile::Write(NiNode* root, const char* worldSpace, int32_t x, int32_t y, uint32_t dimension) {
  // Encoding comes first, so a tree that cannot be saved leaves the existing file in place.
  const std::string bytes = Encode(root);
  if (bytes.empty()) return false;
  char path[VLTTerrainUtils::kPathSize];
  VLTTerrainUtils::ObjectBlockName(path, sizeof path, worldSpace, x, y, static_cast<int>(dimension));
  DeleteFileA(path);
  QXFile file(path, QXFile::kWrite, 0, false);
  if (!file.IsGood()) return false;
  // A short write counts as failure.
  const bool written = file.Write(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
  file.Close();
  return written;
}

NiPointer<NiObject> VLTObjectBlockFile::Decode(const std::string& bytes) {
  QXStream stream;
  if (!stream.LoadFromBuffer(bytes.data(), static_cast<uint32_t>(bytes.size())) || stream.GetObjectCount() == 0) {
    return nullptr;
  }
  // The smart pointer takes its reference before the stream lets go of its objects, so the top
  // object outlives the stream.
  NiPointer<NiObject> top = stream.GetObjectAt(0);
  stream.RemoveAllObjects();
  return top;
}

NiPointer<NiObject> VLTObjectBlockFile::Read(QXResource::Stream* stream) {
  if (stream == nullptr) return nullptr;
  QXStream modelStream;
  bool loaded = false;
  {
    // The inner scope ends the binary stream as soon as loading is over; only modelStream is
    // needed after it.
    QXResourceNiBinaryStream binary(QXResource::StreamPtr(stream), true, true);
    loaded = modelStream.Load(&binary);
  }
  if (!loaded || modelStream.GetObjectCount() == 0) return nullptr;
  NiPointer<NiObject> top = modelStream.GetObjectAt(0);
  modelStream.RemoveAllObjects();
  return top;
}

bool VLTObjectBlockFile::IsOutOfDate(const NiObject* top) {
  // Only the top object is tested. The bound nodes that AddShape makes sit below a plain node, so
  // a tree from MakeRoot does not match.
  return top != nullptr && NiDynamicCast<QXMultiBoundNode>(const_cast<NiObject*>(top)) != nullptr;
}
