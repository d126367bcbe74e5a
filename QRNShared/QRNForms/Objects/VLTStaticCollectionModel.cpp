// The combined model of a static collection: the stages and the driver
// (VLTStaticCollection::BuildCollectionModel). UI thread.

#include "QRNShared/QRNForms/Objects/VLTStaticCollectionModel.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/Gamebryo/NiAlphaProperty.h"
#include "Platform/Gamebryo/NiCloningProcess.h"
#include "Platform/Gamebryo/KitMemoryManager.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiTriStrips.h"
#include "Platform/Gamebryo/NiTriStripsData.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QXHavok/phxCollisionObject.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/QXResourceSystem.h"
#include "QXMain/QXStream.h"
#include "QXMain/QXXFlags.h"
#include "QXShader/QXFadeNode.h"
#include "QXShader/Shaders/QXLightingShaderMaterial.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXShader/Shaders/QXShaderTextureSet.h"

namespace StaticCollectionModel {

namespace {

// Never gives null: a missing object and an unset name both come back as "", so callers can pass
// the result straight to a %s.
const char* NameOf(const NiObjectNET* object) {
  const char* name = object != nullptr ? object->GetName().c_str() : nullptr;
  return name != nullptr ? name : "";
}

// Two texture sets are the same when they are one object or name the same textures.
bool SameTextureSet(const QXShaderTextureSet* a, const QXShaderTextureSet* b) {
  if (a == b) return true;
  if (a == nullptr || b == nullptr) return false;
  for (uint32_t slot = 0; slot < QXShaderTextureSet::kSlotCount; ++slot) {
    const char* left = a->GetTexturePath(slot);
    const char* right = b->GetTexturePath(slot);
    // Paths compare without regard to case, and a null path equals an empty one, so an unset slot
    // matches a slot set to "".
    if (_stricmp(left != nullptr ? left : "", right != nullptr ? right : "") != 0) return false;
  }
  return true;
}

// The same object, or two lighting shaders whose materials use the same textures.
bool SameShader(NiProperty* batchShader, NiProperty* shader) {
  if (batchShader == shader) return true;
  // Shaders of different classes are told apart here, without the warning below; that one is for
  // two shaders of one class that is not the lighting shader.
  if (batchShader == nullptr || shader == nullptr || batchShader->GetRTTI() != shader->GetRTTI()) return false;
  auto* left = NiDynamicCast<QXLightingShaderProperty>(batchShader);
  auto* right = NiDynamicCast<QXLightingShaderProperty>(shader);
  if (left == nullptr || right == nullptr) {
    ReportWarning(WarningCategory::Shaders, "Unsupported Shader Property found in scenegraph.");
    return false;
  }
  const QXLightingShaderMaterial* leftMaterial = left->GetLightingMaterial();
  const QXLightingShaderMaterial* rightMaterial = right->GetLightingMaterial();
  // Two shaders without a material match each other; one with and one without do not.
  if (leftMaterial == nullptr || rightMaterial == nullptr) return leftMaterial == rightMaterial;
  return SameTextureSet(leftMaterial->GetTextureSet(), rightMaterial->GetTextureSet());
}

bool SameAlpha(NiProperty* batchAlpha, NiProperty* alpha) {
  if (alpha == nullptr) return true;  // a geometry without one matches on colours and shader alone
  if (batchAlpha == alpha) return true;
  // A geometry with an alpha property never joins a batch that has none; otherwise the two
  // properties are compared by content.
  return batchAlpha != nullptr && batchAlpha->IsEqual(alpha);
}

// A null property stays null. The local pointer holds the clone until the returned pointer has
// taken its own reference; with a bare pointer nothing would own the clone in between.
NiPointer<NiProperty> CloneProperty(NiProperty* property) {
  if (property == nullptr) return nullptr;
  NiCloningProcess process(static_cast<NiCloningProcess::CopyType>(NiObject::GetDefaultCopyType()));
  NiPointer<NiObject> clone(property->Clone(process));
  return NiPointer<NiProperty>(NiDynamicCast<NiProperty>(static_cast<NiObject*>(clone)));
}

// The angle is in radians, as std::cos and std::sin take it. At 0 the three points are the unit
// axes, which is the identity; the Y and Z versions work alike.
NiMatrix3 RotationX(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return NiMatrix3(NiPoint3(1.0f, 0.0f, 0.0f), NiPoint3(0.0f, c, s), NiPoint3(0.0f, -s, c));
}
NiMatrix3 RotationY(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return NiMatrix3(NiPoint3(c, 0.0f, -s), NiPoint3(0.0f, 1.0f, 0.0f), NiPoint3(s, 0.0f, c));
}
NiMatrix3 RotationZ(float angle) {
  const float c = std::cos(angle), s = std::sin(angle);
  return NiMatrix3(NiPoint3(c, s, 0.0f), NiPoint3(-s, c, 0.0f), NiPoint3(0.0f, 0.0f, 1.0f));
}

// Appends strip to the batch's strip, joined by degenerate triangles.
void AppendStrip(Batch& batch, const uint16_t* indices, uint32_t count, uint32_t offset) {
  if (count == 0) return;
  if (!batch.m_strip.empty()) {
    // The next strip has to start at an even position to keep its winding. With 0 1 2 so far and 0
    // 1 2 coming at offset 3, the size 3 is odd, so 2 2 3 is put between: 0 1 2 2 2 3 3 4 5, and
    // the new strip starts at position 6. After four indices two joining ones are enough, and the
    // start is again 6.
    const bool odd = (batch.m_strip.size() & 1) != 0;
    const uint16_t last = batch.m_strip.back();
    batch.m_strip.push_back(last);
    // An odd strip so far would flip the winding of the next one: one more repetition.
    if (odd) batch.m_strip.push_back(last);
    batch.m_strip.push_back(uint16_t(indices[0] + offset));
    // The counter is not the strip's length: it goes up by 4 or 5 for a join that writes 2 or 3
    // indices. The strip's own indices are counted by AddGeometryToBatch.
    batch.m_indexCounter += odd ? 5 : 4;
  }
  for (uint32_t i = 0; i < count; ++i) batch.m_strip.push_back(uint16_t(indices[i] + offset));
}

// The tangent and texture flags stay false here; the first geometry added to the batch sets them
// in AddGeometryToBatch.
Batch MakeBatch(const std::string& name, NiProperty* shader, NiProperty* alpha, bool hasColors) {
  Batch batch;
  batch.m_name = name;
  batch.m_shader = shader;
  batch.m_alpha = alpha;
  batch.m_hasColors = hasColors;
  return batch;
}

// Pads the number to at least three digits: "Rock" and 7 give "Rock007", 1000 gives "Rock1000". A
// result over 599 characters is cut off.
std::string NumberedName(const std::string& prefix, int number) {
  char name[600];
  std::snprintf(name, sizeof name, "%s%03i", prefix.c_str(), number);
  return name;
}

// Finds or opens the batch for one geometry, then adds the geometry once per placement. A geometry
// without a shader is skipped with a warning, one without strip data silently.
void MergeGeometry(BuildContext& context, NiTriStrips* geometry, const NiTransform& accumulated,
                   const std::vector<VLTStaticCollection::REF_COL_DATA>& placements) {
  NiProperty* shader = geometry->GetShaderProperty();
  if (shader == nullptr) {
    ReportWarning(WarningCategory::Shaders,
                  "AV Object '%s' with no shader property was found in scene graph. This object will be skipped.",
                  NameOf(geometry));
    return;
  }
  auto* data = NiDynamicCast<NiTriStripsData>(geometry->GetModelData());
  if (data == nullptr) return;
  NiProperty* alpha = geometry->GetProperty(NiProperty::ALPHA);
  const bool hasColors = data->GetColors() != nullptr;
  // An index equal to the batch count means that nothing matched. The search runs from the oldest
  // batch and takes the first match, which may have been opened by an earlier static.
  size_t index = context.m_batches.size();
  for (size_t i = 0; i < context.m_batches.size(); ++i) {
    const Batch& batch = context.m_batches[i];
    if (batch.m_hasColors == hasColors && SameShader(batch.m_shader, shader) && SameAlpha(batch.m_alpha, alpha)) {
      index = i;
      break;
    }
  }
  if (index == context.m_batches.size()) {
    context.m_batches.push_back(MakeBatch(NumberedName(context.m_staticName, ++context.m_staticNumber), shader,
                                          alpha, hasColors));
    // Overflow numbers restart with each new batch number, so names stay distinct within a static:
    // "Rock001_1" is followed by "Rock002_1".
    context.m_overflowNumber = 0;
  }
  for (const VLTStaticCollection::REF_COL_DATA& placement : placements) {
    // The first empty placement ends the list, and entries after it are not used. MergeObject
    // stops at the same point, so geometry and collision cover the same placements.
    if (placement.IsEmpty()) break;
    // An overflow opens a batch that the next placements fill.
    index = AddGeometryToBatch(context, index, geometry, PlacementTransform(placement) * accumulated);
  }
}

}  // namespace

// Geometry and collision both get their placement from here, so a change to the rotation order
// moves the two together. The angles are in radians.
NiTransform PlacementTransform(const VLTStaticCollection::REF_COL_DATA& placement) {
  NiTransform transform;
  transform.m_Rotate =
      RotationX(placement.m_rotation[0]) * RotationY(placement.m_rotation[1]) * RotationZ(placement.m_rotation[2]);
  transform.m_Translate = NiPoint3(placement.m_position[0], placement.m_position[1], placement.m_position[2]);
  transform.m_fScale = placement.m_scale;
  return transform;
}

std::string StaticModelFile(const QRNForm* staticForm, bool lod) {
  const auto* object = dynamic_cast<const QRNBoundObject*>(staticForm);
  if (object == nullptr) return {};
  std::string path = object->GetModelPathText();
  if (path.empty() || !lod) return path;
  // An empty result in LOD mode makes BuildCollectionModel leave the static out without a warning.
  if (!object->HasLODMesh(false)) return {};
  // The LOD model: the extension replaced (a path without one takes the suffix).
  const size_t dot = path.find_last_of('.');
  const size_t slash = path.find_last_of("\\/");
  // Only a dot after the last slash starts an extension. "Rocks\Rock.NIF" becomes
  // "Rocks\Rock_lod.NIF", while "v1.2\Rock" has its dot at 2 and its slash at 4, so it is kept
  // whole and becomes "v1.2\Rock_lod.NIF".
  if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) path.erase(dot);
  return path + "_lod.NIF";
}

NiPointer<NiAVObject> LoadStaticModel(const std::string& file) {
  if (file.empty()) return nullptr;
  // Loose or archived, as the game finds it; not through the model database (its copies are shared).
  const std::string name = "Meshes\\" + file;
  QXResource::StreamPtr source;
  if (QXResource::OpenStream(name.c_str(), source, 0) != QXResource::kResultSuccess || source == nullptr ||
      source->Open(0) != QXResource::kResultSuccess) {
    return nullptr;
  }
  const uint64_t size = source->GetSize();
  // A file above 0x7FFFFFFF bytes gets an empty buffer, which the check below turns into a failed
  // load, as it does for an empty file or a short read.
  std::vector<char> bytes(size <= 0x7FFFFFFFu ? size_t(size) : 0);
  uint64_t read = 0;
  source->DoRead(bytes.data(), bytes.size(), &read);
  source->Close();
  QXStream stream;
  if (bytes.empty() || read != bytes.size() || !stream.LoadFromBuffer(bytes.data(), uint32_t(bytes.size())) ||
      stream.GetObjectCount() == 0) {
    return nullptr;
  }
  NiObject* first = stream.GetObjectAt(0);
  // The returned pointer takes its reference before the local stream is destroyed, so the model
  // outlives the stream that loaded it. Later objects in the stream are not looked at.
  return NiPointer<NiAVObject>(first != nullptr ? first->IsAVObject() : nullptr);
}

// Walks the scene graph depth first, handing each child its parent's accumulated transform.
// Collision is gathered before the type of the object is looked at, so an object skipped below as
// unsupported still contributes its collision.
void MergeObject(BuildContext& context, NiAVObject* object, const NiTransform& accumulated,
                 const std::vector<VLTStaticCollection::REF_COL_DATA>& placements) {
  // Also covers a null child entry, which the loop over the node's array passes on unchecked.
  if (object == nullptr) return;
  const NiTransform transform = accumulated * object->GetLocalTransform();
  if (auto* collision = NiDynamicCast<phxCollisionObject>(object->GetCollisionObject()); collision != nullptr) {
    for (const VLTStaticCollection::REF_COL_DATA& placement : placements) {
      if (placement.IsEmpty()) break;
      const NiTransform world = PlacementTransform(placement) * transform;
      NiCloningProcess process(static_cast<NiCloningProcess::CopyType>(NiObject::GetDefaultCopyType()));
      // The clone is made at the full world scale, that of the placement times those of the
      // model's nodes, equal on all three axes.
      process.m_afScale[0] = process.m_afScale[1] = process.m_afScale[2] = world.m_fScale;
      NiPointer<NiObject> clone(collision->Clone(process));
      auto* cloned = NiDynamicCast<NiCollisionObject>(static_cast<NiObject*>(clone));
      // A clone that fails costs only this placement its collision; the remaining ones are still
      // tried.
      if (cloned == nullptr) continue;
      NiPointer<NiNode> node = new NiNode;
      node->SetTranslate(world.m_Translate);
      node->SetRotate(world.m_Rotate);
      // The node takes the size of the scale without its sign, while the cloning process above was
      // given the signed value.
      node->SetScale(std::fabs(world.m_fScale));
      node->SetCollisionObject(cloned);
      // Inserting at the front reverses the order: placements A then B are stored as B, A, and
      // AttachCollision then names B "Havok0" and A "Havok1".
      context.m_collisionNodes.insert(context.m_collisionNodes.begin(), node);
    }
  }
  if (auto* node = NiDynamicCast<NiNode>(object)) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) MergeObject(context, node->GetAt(i), transform, placements);
  } else if (auto* strips = NiDynamicCast<NiTriStrips>(object)) {
    MergeGeometry(context, strips, transform, placements);
  } else {
    ReportWarning(WarningCategory::Models, "Unsupported AV Object '%s' found in scene graph. This object will be skipped.",
                  NameOf(object));
  }
}

size_t AddGeometryToBatch(BuildContext& context, size_t index, NiTriStrips* geometry, const NiTransform& world) {
  auto* data = NiDynamicCast<NiTriStripsData>(geometry->GetModelData());
  if (data == nullptr || index >= context.m_batches.size()) return index;
  const uint32_t vertices = data->GetVertexCount();
  const uint32_t indices = data->GetStripLengthSum();
  // A geometry goes into one batch whole and is never split. With 65000 vertices in the batch, 534
  // more make 65534 and still fit; 535 open an overflow batch.
  if (context.m_batches[index].m_vertices.size() + vertices > kBatchLimit ||
      context.m_batches[index].m_indexCounter + indices > kBatchLimit) {
    const Batch& full = context.m_batches[index];
    char name[600];
    // The name uses the static being merged, not the one that opened the full batch. If "Rock" has
    // opened no batch of its own yet and overflows an earlier static's, the new batch is
    // "Rock000_1".
    std::snprintf(name, sizeof name, "%s%03i_%i", context.m_staticName.c_str(), context.m_staticNumber,
                  ++context.m_overflowNumber);
    // The new batch is built completely before push_back can move the vector's elements, so the
    // reference to the full batch is still valid while it is read. It must not be used after this
    // call.
    context.m_batches.push_back(
        MakeBatch(name, CloneProperty(full.m_shader), CloneProperty(full.m_alpha), full.m_hasColors));
    index = context.m_batches.size() - 1;
  }
  // Taken only now, because the push_back above may have moved the batches.
  Batch& batch = context.m_batches[index];
  const uint32_t offset = uint32_t(batch.m_vertices.size());
  const bool firstGeometry = offset == 0;
  const NiPoint3* positions = data->GetVertices();
  const NiPoint3* normals = data->GetNormals();
  const NiPoint3* tangents = data->GetTangents();
  const NiPoint3* bitangents = data->GetBitangents();
  const NiColorA* colors = data->GetColors();
  const NiPoint2* textures = data->GetTextureSet(0);
  // The first geometry decides whether the batch carries tangents and texture coordinates. Later
  // ones that lack them get the default values below, and those that have them in a batch without
  // lose them. This keeps each array in use as long as m_vertices, which BuildBatchGeometry relies
  // on.
  if (firstGeometry) {
    batch.m_hasTangents = tangents != nullptr;
    batch.m_hasTextures = textures != nullptr;
  }
  for (uint32_t i = 0; i < vertices; ++i) {
    batch.m_vertices.push_back(world * positions[i]);
    // Directions are only rotated; applying the scale or the translation as well would change
    // their length or their direction.
    batch.m_normals.push_back(normals != nullptr ? world.m_Rotate * normals[i] : NiPoint3(0.0f, 0.0f, 1.0f));
    if (batch.m_hasTangents) {
      batch.m_tangents.push_back(tangents != nullptr ? world.m_Rotate * tangents[i] : NiPoint3(1.0f, 0.0f, 0.0f));
      batch.m_bitangents.push_back(bitangents != nullptr ? world.m_Rotate * bitangents[i] : NiPoint3(0.0f, 1.0f, 0.0f));
    }
    if (batch.m_hasColors) batch.m_colors.push_back(colors != nullptr ? colors[i] : NiColorA(1.0f, 1.0f, 1.0f, 1.0f));
    if (batch.m_hasTextures) batch.m_textures.push_back(textures != nullptr ? textures[i] : NiPoint2(0.0f, 0.0f));
  }
  const uint16_t* lengths = data->GetStripLengths();
  const uint16_t* strips = data->GetStripLists();
  // The strips lie one after another in a single list, so each starts where the lengths before it
  // end: lengths 5 and 4 give starts 0 and 5.
  uint32_t start = 0;
  for (uint16_t strip = 0; strip < data->GetStripCount(); ++strip) {
    AppendStrip(batch, strips + start, lengths[strip], offset);
    start += lengths[strip];
  }
  batch.m_indexCounter += indices;
  return index;
}

NiPointer<NiTriStrips> BuildBatchGeometry(const Batch& batch) {
  NiPointer<NiTriStripsData> data = new NiTriStripsData;
  const uint16_t count = uint16_t(batch.m_vertices.size());
  data->SetData(count, batch.m_vertices.data(), batch.m_normals.empty() ? nullptr : batch.m_normals.data(),
                batch.m_hasColors ? batch.m_colors.data() : nullptr,
                batch.m_hasTextures ? batch.m_textures.data() : nullptr, batch.m_hasTextures ? 1 : 0);
  if (batch.m_hasTangents) {
    // The block holds all normals, then all tangents, then all bitangents. For 100 vertices that
    // is 300 points, with the tangents from 100 and the bitangents from 200.
    std::vector<NiPoint3> block(batch.m_normals);
    block.insert(block.end(), batch.m_tangents.begin(), batch.m_tangents.end());
    block.insert(block.end(), batch.m_bitangents.begin(), batch.m_bitangents.end());
    data->SetNormalTangentSpace(block.data());
  }
  data->SetDataFlags(batch.m_hasTangents ? NiGeometryData::kNormalTangentSpace : 0);
  const uint16_t length = uint16_t(batch.m_strip.size());
  // One strip is enough, since AppendStrip has already joined the strips of every geometry in the
  // batch.
  data->SetStrips(1, &length, batch.m_strip.data());
  NiPointer<NiTriStrips> geometry = new NiTriStrips(data);
  geometry->SetName(batch.m_name.c_str());
  geometry->SetShaderProperty(batch.m_shader);
  if (batch.m_alpha != nullptr) geometry->AttachProperty(batch.m_alpha);
  return geometry;
}

void AttachCollision(BuildContext& context, NiNode* root) {
  // Without collision the root is left as it is, with neither the flags nor a child added.
  if (context.m_collisionNodes.empty()) return;
  auto* flags = NiDynamicCast<QXXFlags>(root->FindExtraData("QXX"));
  if (flags == nullptr) {
    flags = new QXXFlags;
    root->AddExtraData(flags);
  }
  flags->SetFlag(QXXFlags::HAVOK, true);
  int number = 0;
  for (const NiPointer<NiNode>& node : context.m_collisionNodes) {
    char name[32];
    std::snprintf(name, sizeof name, "Havok%i", number++);
    node->SetName(name);
    root->AttachChild(node);
  }
}

bool WriteModel(NiNode* root, const std::string& file) {
  QXStream stream;
  stream.InsertObject(root);
  char* buffer = nullptr;
  uint32_t size = 0;
  if (!stream.SaveToBuffer(buffer, size)) return false;
  // An existing folder makes CreateDirectoryA fail harmlessly.
  CreateDirectoryA("Data\\Meshes", nullptr);
  // The parent folder has to be made first, because CreateDirectoryA creates only the last folder
  // of a path.
  CreateDirectoryA("Data\\Meshes\\SCOL", nullptr);
  const std::string path = "Data\\Meshes\\" + file;
  // CREATE_ALWAYS replaces the model of an earlier build, and the share mode 0 keeps others from
  // opening the file until it is closed.
  HANDLE output = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  bool written = output != INVALID_HANDLE_VALUE;
  if (written) {
    DWORD done = 0;
    // A write that stops short counts as a failure, even when WriteFile itself reports success.
    written = WriteFile(output, buffer, size, &done, nullptr) != FALSE && done == size;
    CloseHandle(output);
  }
  // Reached whether or not the file could be opened, so the saved buffer is released on both
  // paths.
  NiFree(buffer);
  return written;
}

}  // namespace StaticCollectionModel

// ---- the driver ----------------------------------------------------------------------------

int VLTStaticCollection::AllStaticsHaveLODMeshes() const {
  // Without this return an empty collection would give 1, as its count of 0 equals its size of 0.
  if (m_statics.empty()) return 0;
  uint32_t with = 0;
  for (const StaticPlacements& entry : m_statics) {
    const auto* object = dynamic_cast<const QRNBoundObject*>(entry.m_static);
    if (object != nullptr && object->HasLODMesh(false)) ++with;
  }
  // 1 means all, 0 none and -1 some: two of three statics with a LOD mesh give -1. An entry that
  // is no bound object counts as one without.
  return with == m_statics.size() ? 1 : with == 0 ? 0 : -1;
}

// Runs all the stages for either the full or the LOD model. A static that cannot be loaded is
// reported and left out while the others are still built; the result is false only for an empty
// collection or a failed write.
bool VLTStaticCollection::BuildCollectionModel(bool lod) {
  using namespace StaticCollectionModel;
  if (m_statics.empty()) return false;
  const uint32_t warningsBefore = GetWarningCount();
  BuildContext context;
  context.m_lod = lod;
  NiPointer<NiNode> root = new QXFadeNode;
  // 1-3. Each static's model, merged with its placements into the batches.
  for (const StaticPlacements& entry : m_statics) {
    auto* object = dynamic_cast<QRNBoundObject*>(entry.m_static);
    if (object == nullptr) continue;
    const std::string file = StaticModelFile(object, lod);
    if (file.empty() && lod) continue;
    NiPointer<NiAVObject> model = LoadStaticModel(file);
    if (model == nullptr) {
      ReportWarning(WarningCategory::Models, "Failed to load 3D for object '%s' (%08X).", object->GetFormEditorID(),
                    object->GetFormID());
      continue;
    }
    if (!lod) {
      // Swaps have to be in place before the merge, because SameShader sorts geometry into batches
      // by its texture paths.
      if (auto* swaps = dynamic_cast<QRNModelTextureSwap*>(object)) swaps->ApplyTextureSwaps(model);
    }
    model->SetName(object->GetFormEditorID());
    context.m_staticName = object->GetFormEditorID() != nullptr ? object->GetFormEditorID() : "";
    // Names restart for each static while the batches carry on, so a later static can add to a
    // batch that bears an earlier one's name.
    context.m_staticNumber = 0;
    context.m_overflowNumber = 0;
    MergeObject(context, model, NiTransform(), entry.m_placements);
  }
  // 4. One strip geometry per batch.
  for (const Batch& batch : context.m_batches) root->AttachChild(BuildBatchGeometry(batch));
  context.m_batches.clear();
  // 5. The collision, not in the LOD model.
  if (lod) {
    // MergeObject gathers collision in both modes, so a LOD build drops it here.
    context.m_collisionNodes.clear();
  } else {
    AttachCollision(context, root);
  }
  // 6. The file, and the collection's model.
  root->Update(0.0f);
  char file[600];
  // For the editor ID "Wall" this gives "SCOL\Wall.NIF" or "SCOL\Wall_lod.NIF", the same suffix
  // that StaticModelFile forms.
  std::snprintf(file, sizeof file, lod ? "SCOL\\%s_lod.NIF" : "SCOL\\%s.NIF", GetFormEditorID());
  const bool written = WriteModel(root, file);
  if (!written) {
    ReportWarning(WarningCategory::Models, "Could not write the combined model 'Data\\Meshes\\%s'.", file);
  }
  if (!lod) SetModelPath(file);
  // Compared after the write, so that a failed write brings up the summary as well as a failed
  // load.
  if (GetWarningCount() != warningsBefore) {
    SetForceNextWarningBox(true);
    ReportWarning(WarningCategory::Default, "Warnings were encountered creating file '%s'. Check warnings file for more info.",
                  file);
  }
  return written;
}
