// The data handler's whole-data checks of art assets: the model test, the
// model size list, the per-model texture lists, the dismemberment check of
// skinned models and the icon and texture check. Main thread only.

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "Gamebryo/CoreLibs/NiMain/QXDismemberSkinInstance.h"
#include "Platform/Gamebryo/NiGeometry.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiSourceTexture.h"
#include "Platform/Gamebryo/NiTexturingProperty.h"
#include "Platform/Win32/Win32Crt.h"
#include "QRNShared/QRNForms/Objects/QRNObjectSTAT.h"
#include "QRNShared/QRNForms/Gameplay/VLTMaterialObject.h"
#include "QRNShared/FaceGen/QXFaceGenManager.h"
#include "QRNShared/FileIO/DataHandlerEditorHooks.h"
#include "QRNShared/FileIO/ModelLoader.h"
#include "QRNShared/FileIO/ModelTests.h"
#include "QRNShared/FileIO/QRN.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNModelDB.h"
#include "QRNShared/FormComponents/QRNBipedModelForm.h"
#include "QRNShared/FormComponents/QRNIcon.h"
#include "QRNShared/FormComponents/QRNModel.h"
#include "QRNShared/FormComponents/QRNModelTextureSwap.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/FormComponents/VLTDestructibleObjectForm.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/IFormFactory.h"
#include "QRNShared/QRNForms/Objects/QRNBoundObject.h"
#include "QRNShared/QRNForms/Character/QRNRace.h"
#include "QRNShared/QRNForms/Character/VLTBodyPart.h"
#include "QRNShared/QRNForms/Character/VLTBodyPartData.h"
#include "QRNShared/QRNForms/Objects/QRNObject.h"
#include "QRNShared/QRNForms/Objects/QRNObjectLIGH.h"
#include "QRNShared/QRNForms/Objects/QRNObjectWEAP.h"
#include "QRNShared/QRNForms/Objects/VLTProjectile.h"
#include "QRNShared/QRNForms/Objects/VLTDebris.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXHavok/CollisionElementCount.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/MessageHandler.h"
#include "QXMain/QXModelDB.h"
#include "QXMain/QXValueNode.h"
#include "QXShader/QXShaderProperty.h"
#include "QXShader/Shaders/QXLightingShaderProperty.h"
#include "QXMain/SettingT.h"
#include "QXResource/FileFinder.h"

namespace {

// With the defaults TestModels reports empty paths and files that can't be found but loads no
// model. Loading starts when bFileTestLoad or bFileCheckModelCollision is set, or when the caller
// asks for bounds to be fixed. The two skip settings end their whole check before it looks at a
// form.
SettingT<INISettingCollection> bFileSkipModelChecks(false, "bFileSkipModelChecks:TestAllCells");
SettingT<INISettingCollection> bFileCheckModelCollision(false, "bFileCheckModelCollision:TestAllCells");
SettingT<INISettingCollection> bFileGoneMessage(true, "bFileGoneMessage:TestAllCells");
SettingT<INISettingCollection> bFileNeededMessage(true, "bFileNeededMessage:TestAllCells");
SettingT<INISettingCollection> bFileTestLoad(false, "bFileTestLoad:TestAllCells");
SettingT<INISettingCollection> bFileUnusedObject(false, "bFileUnusedObject:TestAllCells");
SettingT<INISettingCollection> bFileSkipIconChecks(false, "bFileSkipIconChecks:TestAllCells");
SettingT<INISettingCollection> bFileShowIcons(true, "bFileShowIcons:TestAllCells");
SettingT<INISettingCollection> bFileShowTextures(true, "bFileShowTextures:TestAllCells");

constexpr int kStatusForm = 2;
constexpr int kStatusModel = 3;
constexpr uint32_t kFlagMarker = 0x800000;
constexpr uint32_t kCategoryActivator = 0;
constexpr uint32_t kCategoryLight = 6;
constexpr uint32_t kCategoryNPC = 13;
constexpr uint32_t kCategoryWeapon = 12;
// TestLoad counts up before it compares, so the purge runs at the end of the 22nd load and the
// count starts again from 0.
constexpr uint32_t kTestLoadsBetweenPurges = 22;
constexpr uint32_t kFormsBetweenWorldClears = 101;
// The rows are tab-separated text. This file is only appended to, so a second run adds its own
// heading row below the earlier rows, whereas ExportModelSizes deletes its file first.
constexpr char kCollisionFile[] = "TestModels - Collision Info.xls";
constexpr char kModelSizeFile[] = "ModelSize.xls";

// One model check of a form: the message prefix and the model.
struct ModelPass {
  // A prefix that isn't empty ends with a space, because the messages print it directly before the
  // word "model".
  const char* m_prefix = "";
  QRNModel* m_model = nullptr;
};

// The passes of a form: a plain model once; a biped model's or an armour
// addon's two models, the female one first (the male one where it is empty).
uint32_t GetModelPasses(QRNForm* form, ModelPass (&passes)[2]) {
  // The plain model is tried first, so a form that is a QRNModel gives one pass even if it is a
  // biped model form too. Entries past the returned count keep a null model and must not be used.
  if (auto* model = dynamic_cast<QRNModel*>(form)) {
    passes[0] = {"", model};
    return 1;
  }
  auto* biped = dynamic_cast<QRNBipedModelForm*>(form);
  if (biped == nullptr) return 0;
  const bool addon = form->GetFormType() == kFormTypeARMA;
  QRNModel* male = &biped->GetMaleModel();
  QRNModel* female = &biped->GetFemaleModel();
  // Only the pointer is redirected and the form isn't changed. Both passes then name the male
  // model, so a file that can't be found is reported under both prefixes.
  if (female->GetModelPath()[0] == '\0') female = male;
  passes[0] = {addon ? "Female ARMA " : "Female World ", female};
  passes[1] = {addon ? "Male ARMA " : "Male World ", male};
  return 2;
}

// Without a current FileFinder each path counts as not found, so a caller can't tell a missing
// file from a missing finder.
bool FindDataFile(const std::string& path) {
  FileFinder* finder = FileFinder::GetCurrent();
  return finder != nullptr && finder->FindFile(path.c_str(), nullptr, 0, FileFinder::kAllTypes) != FileFinder::kNotFound;
}

// "Meshes\" + path, or, failing that, the same file with an "x" before its name.
bool FindModelFile(const char* path) {
  const std::string meshes = std::string("Meshes\\") + path;
  if (FindDataFile(meshes)) return true;
  const std::string relative(path);
  // Both kinds of slash end a folder. "Clutter\Cup.nif" has its last slash at 7, so nameStart is 8
  // and the second try is "Meshes\Clutter\xCup.nif". A bare "Cup.nif" gives nameStart 0 and
  // "Meshes\xCup.nif".
  const size_t slash = relative.find_last_of("\\/");
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // The drive, when given, stays with the folder.
  return FindDataFile("Meshes\\" + relative.substr(0, nameStart) + "x" + relative.substr(nameStart));
}

// A component's folder and path joined with one backslash.
std::string JoinFolder(const char* folder, const char* path) {
  std::string joined(folder);
  // The separator is added only when neither side brings one: "Textures" and "Rock.dds" become
  // "Textures\Rock.dds". An empty folder adds none, so the path comes back unchanged. Neither
  // argument may be null.
  if (!joined.empty() && joined.back() != '\\' && path[0] != '\\') joined += '\\';
  return joined + path;
}

// Appends line to file, ended by "\r\n" unless it already ends so.
void AppendLine(const char* file, const char* line) {
  std::string text(line);
  // The length test must come first. For a shorter text, size() - 2 would wrap to a huge position
  // and compare would throw std::out_of_range.
  if (text.size() < 2 || text.compare(text.size() - 2, 2, "\r\n") != 0) text += "\r\n";
  if (!AppendLogLine(file, text.c_str(), false)) {
    ReportWarning(WarningCategory::Default, "Unable to write file \"%s\".", file);
  }
}

// The state of one model test run.
struct ModelTestRun {
  // TestModels sets both switches before the first load, and they stay the same for the whole run.
  bool m_fixBounds = false;
  bool m_collision = false;
  // The NPC whose bounds later NPCs copy while bounds are being fixed. It stays null until the
  // first NPC has gone through the loading branch of TestLoad. The pointer isn't owned.
  QRNBoundObject* m_firstNPC = nullptr;
  // Loads since the last purge, not the total of the run.
  uint32_t m_testLoads = 0;
  // The lighting and utility techniques collected in this run (technique to count).
  std::map<uint32_t, uint32_t> m_lightingTechniques;
  std::map<uint32_t, uint32_t> m_utilityTechniques;

  void TestLoad(QRNForm* form, const ModelPass& pass, const char* objectName);
  // A static's directional material: each shader property collected with
  // flag 23 (and 41 unless the material holds shader data), then with 37 too.
  void CollectDirectionalMaterial(const QRNForm* form);
};

// Forms other than statics, and statics without a material object, leave here without effect.
// TestLoad can therefore call this for each form it handles.
void ModelTestRun::CollectDirectionalMaterial(const QRNForm* form) {
  const auto* object = form->GetFormType() == kFormTypeSTAT ? dynamic_cast<const QRNObjectSTAT*>(form) : nullptr;
  auto* material = object != nullptr ? dynamic_cast<VLTMaterialObject*>(object->GetMaterial()) : nullptr;
  if (material == nullptr) return;
  QXMaterialObject& part = material->GetMaterialObject();
  // The properties must exist before they are counted, or the loop below could find none to
  // collect.
  part.EnsureProperties();
  for (uint32_t i = 0; i < part.GetShaderPropertyCount(); ++i) {
    QXLightingShaderProperty* property = part.GetShaderProperty(i);
    if (property == nullptr) continue;
    property->SetFlag(23, true);
    if (!part.HasShaderData()) property->SetFlag(41, true);
    // Collected once here and once more after flag 37 is set, so that both flag states are counted
    // in the maps. The flags stay set on the property afterwards.
    property->CollectTechniques(&m_lightingTechniques, &m_utilityTechniques, nullptr, nullptr, nullptr, nullptr);
    property->SetFlag(37, true);
    property->CollectTechniques(&m_lightingTechniques, &m_utilityTechniques, nullptr, nullptr, nullptr, nullptr);
  }
}

// Loads one model by putting the form on a temporary reference and asking that reference for its
// 3D, then takes the reference apart again. TestModels calls this only for bound objects whose
// path isn't empty and whose file was found.
void ModelTestRun::TestLoad(QRNForm* form, const ModelPass& pass, const char* objectName) {
  const char* path = pass.m_model->GetModelPath();
  char status[600];
  std::snprintf(status, sizeof status, "读取 %smodel \"%s\" for %s \"%s\".", pass.m_prefix, path, objectName,
                form->GetFormEditorID());
  DataHandlerEditorHooks::SetStatusBarText(kStatusModel, status);
  auto* reference = new QRNObjectREFR();
  // This count keeps the temporary reference alive while it loads and is measured. The DecRefCount
  // at the end is its counterpart, so a return added in between would leak the reference.
  reference->IncRefCount();
  reference->SetBaseObject(form);
  auto* bound = dynamic_cast<QRNBoundObject*>(form);
  const uint8_t type = form->GetFormType();
  // While bounds are being fixed only the first NPC is loaded. Each later one takes over that
  // NPC's bounds and skips Load3D, which also means it gives no loading warnings.
  if (type == kFormTypeNPC_ && m_fixBounds && m_firstNPC != nullptr && bound != nullptr) {
    const float radius = bound->GetBoundRadius();
    bound->CopyBounds(m_firstNPC);
    // The order of the tests matters: a check-out is tried only when the setting asks for it and
    // the radius really changed, so forms with the right bounds already aren't checked out
    // needlessly.
    if (QRNBoundObjectSettings::bCheckOutOnBoundFix.GetBool() && bound->GetBoundRadius() != radius && !form->TryCheckOut()) {
      ReportWarning(WarningCategory::Forms, "Failed to check out %s form '%s' (%08X). Bound change will not be saved.",
                    form->GetSignatureText(), form->GetFormEditorID(), form->GetFormID());
    }
  } else if (type != kFormTypeLVLN && type != kFormTypeLVLI) {
    // Without bound fixing this is set again for each NPC, which does no harm because the copying
    // branch above needs m_fixBounds.
    if (type == kFormTypeNPC_) m_firstNPC = bound;
    // Load3D's result isn't looked at. Trouble is noticed by comparing the warning count before
    // and after, and the extra message ties those warnings to the model and the form.
    const uint32_t warnings = GetWarningCount();
    reference->Load3D();
    if (GetWarningCount() != warnings) {
      ReportWarning(WarningCategory::Models, "Warnings were encountered loading %smodel '%s' for %s %s.\r\n",
                    pass.m_prefix, path, objectName, form->GetFormEditorID());
    }
  }
  CollectDirectionalMaterial(form);
  NiAVObject* loaded = reference->Get3D();
  if (loaded != nullptr && m_fixBounds && bound != nullptr) bound->UpdateBoundsFromModel(loaded);
  if (m_collision && type != kFormTypeNPC_) {
    // Read after the bounds update above, so a run that also fixes bounds lists the new radius. A
    // form without bounds lists 0.
    const float radius = bound != nullptr ? bound->GetBoundRadius() : 0.0f;
    const uint32_t triangles = loaded != nullptr && QRN::GetSingletonOrNull() != nullptr
                                   ? QRN::CountTriangles(loaded, true)
                                   : 0;
    CollisionElementCounts counts;
    CountCollisionElements(loaded, &counts);
    // A zero divisor gives 0 instead of infinity or NaN in the table. 120 convex vertices on a
    // radius of 60 give 2.00, and on a radius of 0 they give 0.00.
    auto ratio = [](double a, double b) { return b != 0.0 ? a / b : 0.0; };
    char line[800];
    // The order of the values must match the heading row that TestModels writes: path, radius,
    // display triangles, then count, count per radius and count per display triangle, first for
    // convex vertices and then for collision triangles.
    std::snprintf(line, sizeof line, "%s\t%.2f\t%i\t%i\t%.2f\t%.2f\t%i\t%.2f\t%.2f", path, double(radius),
                  int(triangles), int(counts.m_convexVertices), ratio(counts.m_convexVertices, radius),
                  ratio(counts.m_convexVertices, triangles), int(counts.m_triangles), ratio(counts.m_triangles, radius),
                  ratio(counts.m_triangles, triangles));
    AppendLine(kCollisionFile, line);
  }
  // The 3D, the handle and the base object are let go while the reference is still held. The count
  // drops last, and the reference must not be touched after that. "loaded" isn't used past this
  // point either.
  reference->Set3D(nullptr, false);
  reference->DestroyHandle();
  reference->SetBaseObject(nullptr);
  reference->DecRefCount();
  // A full run may load every model in the data, so unused textures and models are released at
  // intervals to keep memory from growing through the whole walk.
  if (++m_testLoads >= kTestLoadsBetweenPurges) {
    m_testLoads = 0;
    if (QRN* world = QRN::GetSingletonOrNull()) world->ReleaseUnusedTextures(false);
    QXFaceGenManager::Update();
    if (ModelLoader* loader = ModelLoader::GetSingletonOrNull()) loader->ReleaseUnusedModels(true);
  }
}

bool CheckDismemberableSkinsOf(NiAVObject* object, const char* objectName) {
  if (object == nullptr) return false;
  if (NiNode* node = object->IsNode()) {
    bool reported = false;
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      // The recursive call stands before "|| reported" on purpose. The other way round, the first
      // reported child would stop the search and the remaining siblings would get no warning.
      if (NiAVObject* child = node->GetAt(i)) reported = CheckDismemberableSkinsOf(child, objectName) || reported;
    }
    return reported;
  }
  auto* geometry = NiDynamicCast<NiGeometry>(object);
  NiSkinInstance* skin = geometry != nullptr ? geometry->GetSkinInstance() : nullptr;
  // Geometry without a skin is fine, and so is a skin of a class derived from
  // QXDismemberSkinInstance, since the cast accepts subclasses. Only a skin of another kind goes
  // on to the warning.
  if (skin == nullptr || NiDynamicCast<QXDismemberSkinInstance>(skin) != nullptr) return false;
  const char* name = geometry->GetName();
  ReportWarning(WarningCategory::Models,
                "'%s' object '%s' has a skin instance that is not dismemberable. Add 'W' array to object in max.",
                objectName != nullptr ? objectName : "", name != nullptr ? name : "");
  return true;
}

// Keeps the order of first appearance. Names are compared as resource IDs, so two spellings that
// give the same ID are stored once. The search is linear, which suits the short list of one model.
void AddUniqueTexture(const char* name, QXTArray<QXResource::ID>& textures) {
  if (name == nullptr || name[0] == '\0') return;
  const QXResource::ID id(name);
  for (const QXResource::ID& known : textures) {
    if (known == id) return;
  }
  textures.Add(id);
}

// The named source textures a studio shader property visits.
class TextureIDCollector : public QXShaderProperty::ForEachVisitor {
 public:
  explicit TextureIDCollector(QXTArray<QXResource::ID>& textures) : m_textures(textures) {}
  int32_t Visit(NiTexture* texture) override {
    // Only textures that come from a file have a name to record, so other kinds are passed over.
    if (auto* source = NiDynamicCast<NiSourceTexture>(texture)) AddUniqueTexture(source->GetFilename(), m_textures);
    return 1;
  }

 private:
  // The collector only borrows the array and must not outlive it. CollectChildData creates one on
  // the stack for each shader property.
  QXTArray<QXResource::ID>& m_textures;
};

// Depth first, children in order: the textures of each object's shader
// property (or plain texturing property) and the values of the value nodes,
// each once. addons may be null.
void CollectChildData(NiAVObject* object, QXTArray<QXResource::ID>& textures, QXTArray<uint32_t>* addons) {
  // Child slots can be empty, and the recursion passes them on unchecked, so this test ends those
  // branches as well as a null root.
  if (object == nullptr) return;
  for (uint32_t i = 0; i < object->GetPropertyCount(); ++i) {
    NiProperty* property = object->GetPropertyAt(i);
    // The shader property is tried first, and the plain texturing property counts only when that
    // cast fails, so one property is never read both ways.
    if (auto* shader = NiDynamicCast<QXShaderProperty>(property)) {
      TextureIDCollector collector(textures);
      shader->ForEachTexture(collector);
    } else if (auto* texturing = NiDynamicCast<NiTexturingProperty>(property)) {
      AddUniqueTexture(texturing->GetBaseTextureName(), textures);
    }
  }
  if (NiNode* node = object->IsNode()) {
    // A value node is still a node: after its value is recorded the walk goes on into its
    // children.
    if (auto* value = NiDynamicCast<QXValueNode>(node); value != nullptr && addons != nullptr) {
      const auto index = static_cast<uint32_t>(value->GetValue());
      bool present = false;
      for (uint32_t known : *addons) present = present || known == index;
      if (!present) addons->Add(index);
    }
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) CollectChildData(node->GetAt(i), textures, addons);
  }
}

// Whether the model flags of this form's model follow its shaders: races,
// weapons, and an armour addon's male and female biped models.
bool ShaderFlagsFollowModel(const QRNModel* model, QRNForm* form) {
  // For races and weapons the answer doesn't depend on which model is passed, so a weapon's scope
  // model counts too.
  if (form == nullptr) return false;
  switch (form->GetFormType()) {
    case kFormTypeRACE:
    case kFormTypeWEAP:
      return true;
    case kFormTypeARMA:
      if (auto* biped = dynamic_cast<QRNBipedModelForm*>(form)) {
        // Compared by address, so an addon's other models, such as a destruction stage's
        // replacement, are turned down.
        return model == &biped->GetMaleModel() || model == &biped->GetFemaleModel();
      }
      return false;
    default:
      return false;
  }
}

}  // namespace

bool IsMarkerObject(const QRNForm* form) {
  if (form == nullptr) return false;
  // Base objects answer for themselves (a light without a model is a marker too).
  if (const auto* object = dynamic_cast<const QRNObject*>(form)) return object->IsMarker();
  // Reached only by forms that aren't a QRNObject. The flag decides first, then the form type, and
  // an activator is judged by its model path.
  if ((form->GetFlags() & kFlagMarker) != 0) return true;
  const uint8_t type = form->GetFormType();
  if (type == kFormTypeTXST || type == kFormTypeIDLM) return true;
  if (type == kFormTypeACTI) {
    QXString path;
    form->GetModelPath(path);
    // The whole path must match, ignoring case. The same file name inside a folder doesn't make a
    // marker.
    return _stricmp(path.c_str(), "EditorMarker.NIF") == 0;
  }
  return false;
}

// Accepts null and answers false, which UpdateModelTextureList relies on before it uses the form.
// Objects qualify unless they are markers; other forms qualify by type.
bool HasModelTextureList(QRNForm* form) {
  if (form == nullptr || form->IsDeleted()) return false;
  if (form->IsObject()) return !IsMarkerObject(form);
  switch (form->GetFormType()) {
    case kFormTypeHDPT:
    case kFormTypeRACE:
    case kFormTypeDEBR:
    case kFormTypeBPTD:
    case kFormTypeIPCT:
      return true;
    default:
      return false;
  }
}

void CollectModelTextures(NiAVObject* node, QXTArray<QXResource::ID>& textures) {
  CollectChildData(node, textures, nullptr);
}

void CollectModelChildData(NiAVObject* node, QXTArray<QXResource::ID>& textures, QXTArray<uint32_t>& addons) {
  CollectChildData(node, textures, &addons);
}

// The result is either 0 or 2. A single matching geometry at any depth is enough, and the search
// stops at the first one found.
uint8_t ModelShaderFlagValue(NiAVObject* object) {
  if (object == nullptr) return 0;
  if (auto* geometry = NiDynamicCast<NiGeometry>(object)) {
    NiProperty* property = geometry->GetShaderProperty();
    // Exactly the lighting shader's class, not a subclass of it.
    if (property != nullptr && property->GetRTTI() == &QXLightingShaderProperty::ms_RTTI) {
      auto* lighting = static_cast<QXLightingShaderProperty*>(property);
      if (lighting->GetFlag(10) || lighting->GetFlag(21)) return 2;
    }
  }
  if (NiNode* node = object->IsNode()) {
    for (uint32_t i = 0; i < node->GetArrayCount(); ++i) {
      if (ModelShaderFlagValue(node->GetAt(i)) != 0) return 2;
    }
  }
  return 0;
}

// Loads the model, gathers its textures and node values and hands them to the model, which reports
// whether its stored lists changed. False means either that nothing changed or that the model
// could not be loaded.
bool UpdateTextureListFromModel(QRNModel* model, QRNForm* form) {
  if (model == nullptr) return false;
  const char* path = model->GetModelPath();
  char full[QXModelDB::kMaxPath];
  QRNModelDB::MakeMeshesPath(path, full, sizeof full);
  NiPointer<NiNode> root;
  QXModelDB::Parameters parameters;
  parameters.m_process = true;
  // Demand must come last, since it needs a path and an existing model database. An empty path
  // fails silently because a form may have no model; the other failures give a warning.
  if (path[0] == '\0' || QXModelDB::GetSingleton() == nullptr ||
      QXModelDB::Demand(full, root, parameters) != QXResource::kResultSuccess || root == nullptr) {
    if (path[0] != '\0') ReportWarning(WarningCategory::Models, "Could not load 3D for model %s", path);
    return false;
  }
  QXTArray<QXResource::ID> textures;
  QXTArray<uint32_t> addons;
  CollectChildData(root, textures, &addons);
  bool changed = model->UpdateModelChildData(textures, addons, form);
  // The update stands before "|| changed" so that it runs even when the texture lists have already
  // changed.
  if (ShaderFlagsFollowModel(model, form)) changed = model->UpdateShaderFlagBits(ModelShaderFlagValue(root), form) || changed;
  root = nullptr;  // the model is released
  return changed;
}

bool CheckDismemberableSkins(NiAVObject* object, const char* objectName) {
  return CheckDismemberableSkinsOf(object, objectName);
}

void QRNDataHandler::TestModels(bool fixBounds, bool buildShaderLists) {
  if (bFileSkipModelChecks.GetBool()) return;
  // This request ends the call before any model is tested, even if fixBounds is set too.
  if (buildShaderLists) {
    // The list files' contents and the shaders' own fixed technique sets are
    // not defined for this program, and nothing reads such lists.
    ReportWarning(WarningCategory::Shaders,
                  "Shader list files are not made by this editor; no shader list was written.");
    return;
  }
  // Raised only after the early returns and lowered after the loops. A return added in between
  // would leave the testing state on.
  SetTestingModels(true);
  // One run object serves all the forms, because the first NPC and the purge count must carry over
  // from one load to the next.
  ModelTestRun run;
  run.m_fixBounds = fixBounds;
  run.m_collision = bFileCheckModelCollision.GetBool();
  if (run.m_collision) {
    AppendLine(kCollisionFile,
               "Model\tModel Bound\tDisplay Triangle Count\tConvex Vertices Count\tConvex Vertices / Size Ratio\t"
               "Convex Vertices / Display Geometry Ratio\tTriangle Collection Count\tTriangle Collection / Size "
               "Ratio\tTriangle Collection / Display Geometry Ratio");
  }
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    // Index and size are read afresh at each step, so the walk holds no iterator that a change to
    // the list during a load could invalidate.
    for (uint32_t index = 0; index < m_formsByType[type].GetSize(); ++index) {
      QRNForm* form = m_formsByType[type][index];
      if (form == nullptr) continue;
      // 5.1
      DataHandlerEditorHooks::SetStatusBarText(kStatusForm, form->GetFormEditorID());
      // 5.2
      IFormFactory* factory = IFormFactory::GetFormFactory(form->GetFormType());
      if (form->IsDeleted() || factory == nullptr) continue;
      const uint32_t category = factory->GetObjectCategory();
      const char* objectName = factory->GetObjectName() != nullptr ? factory->GetObjectName() : "";
      if (category == kObjectCategoryNotListed) continue;
      // 5.4
      bool skip = false;
      // Three separate reasons to pass a form over. Objects are skipped when they are markers.
      // Other forms are reported and skipped when bFileUnusedObject is set, but not while bounds
      // are being fixed. Failing that, a material that holds shader data is skipped.
      if (form->IsObject()) {
        skip = IsMarkerObject(form);
      } else if (!fixBounds && bFileUnusedObject.GetBool()) {
        ReportWarning(WarningCategory::Models, "Object \"%s\" (%s) not placed in the world.", form->GetFormEditorID(),
                      objectName);
        skip = true;
      } else if (const auto* material = dynamic_cast<const VLTMaterialObject*>(form)) {
        skip = material->GetMaterialObject().HasShaderData();
      }
      // 5.5
      ModelPass passes[2];
      const uint32_t passCount = GetModelPasses(form, passes);
      for (uint32_t p = 0; p < passCount && !skip; ++p) {
        const ModelPass& pass = passes[p];
        const char* path = pass.m_model != nullptr ? pass.m_model->GetModelPath() : "";
        if (path[0] == '\0') {
          // An embedded weapon (flag 0x20) is drawn by its owner and needs no model.
          const auto* weapon = dynamic_cast<const QRNObjectWEAP*>(form);
          const bool embeddedWeapon = category == kCategoryWeapon && weapon != nullptr &&
                                      (weapon->GetWeaponData().m_flags & QRNObjectWEAP::kFlagEmbedded) != 0;
          // Activators, lights, NPCs and embedded weapons may lack a model, so an empty path is
          // reported only for the rest.
          if (category != kCategoryActivator && category != kCategoryLight && category != kCategoryNPC &&
              !embeddedWeapon && bFileNeededMessage.GetBool()) {
            ReportWarning(WarningCategory::Models, "No model selected for %smodel %s \"%s\".", pass.m_prefix,
                          objectName, form->GetFormEditorID());
          }
          // Leaves this pass only, so a biped form's male model is still checked when the female
          // pass ends early.
          continue;
        }
        if (!FindModelFile(path)) {
          if (bFileGoneMessage.GetBool()) {
            ReportWarning(WarningCategory::Models, "%sModel \"%s\" not found for %s \"%s\".", pass.m_prefix, path,
                          objectName, form->GetFormEditorID());
          }
          continue;
        }
        // The file is known to exist here. Fixing bounds and measuring collision both need the
        // loaded model, so each forces the load even without bFileTestLoad.
        if (form->IsBoundObject() && (bFileTestLoad.GetBool() || fixBounds || run.m_collision)) {
          run.TestLoad(form, pass, objectName);
        }
      }
    }
  }
  SetTestingModels(false);
}

void QRNDataHandler::ExportModelSizes() {
  // AppendLine only adds to a file, so an old list has to go first or its rows would stay in front
  // of the new ones. That the file may not exist yet doesn't matter, and the result is ignored.
  std::remove(kModelSizeFile);
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    for (uint32_t index = 0; index < m_formsByType[type].GetSize(); ++index) {
      QRNForm* form = m_formsByType[type][index];
      if (form == nullptr) continue;
      DataHandlerEditorHooks::SetStatusBarText(kStatusForm, form->GetFormEditorID());
      auto* bound = dynamic_cast<QRNBoundObject*>(form);
      // Forms without bounds, or with a radius of exactly 0, have no size to list.
      if (bound == nullptr || bound->GetBoundRadius() == 0.0f) continue;
      ModelPass passes[2];
      const uint32_t passCount = GetModelPasses(form, passes);
      for (uint32_t p = 0; p < passCount; ++p) {
        const char* path = passes[p].m_model->GetModelPath();
        if (path[0] == '\0') continue;
        char line[600];
        // The radius belongs to the form, not to the model, so both rows of a biped form show the
        // same number. A radius of 12.5 is written as 12.500.
        std::snprintf(line, sizeof line, type == kFormTypeTREE ? "Trees%s\t%0.3f\r\n" : "Meshes\\%s\t%0.3f\r\n", path,
                      double(bound->GetBoundRadius()));
        AppendLine(kModelSizeFile, line);
      }
    }
  }
  DataHandlerEditorHooks::SetStatusBarText(kStatusForm, "ModelSize.xls created.");
}

void QRNDataHandler::UpdateAllModelTextureLists() {
  // Declared outside both loops so that the count carries on from one form type to the next. Many
  // short lists would otherwise never reach the limit.
  uint32_t sinceClear = 0;
  for (uint32_t type = 0; type < kFormTypeCount; ++type) {
    if (type == kFormTypeNPC_ || type == kFormTypeLVLN || type == kFormTypeLVLI) continue;
    for (uint32_t index = 0; index < m_formsByType[type].GetSize(); ++index) {
      if (QRNForm* form = m_formsByType[type][index]) UpdateModelTextureList(form);
      // Empty slots count as well, so the world is cleared after every 101 slots, not after 101
      // updated models.
      if (++sinceClear >= kFormsBetweenWorldClears) {
        sinceClear = 0;
        QRN::ClearWorld();
      }
    }
  }
}

bool QRNDataHandler::UpdateModelTextureList(QRNForm* form) {
  char status[400];
  // Null ends here too, so the form can be used without a test below.
  if (!HasModelTextureList(form)) {
    std::snprintf(status, sizeof status, "%s has no model texture list", form != nullptr ? form->GetFormEditorID() : "");
    DataHandlerEditorHooks::SetStatusBarText(kStatusForm, status);
    return false;
  }
  bool changed = false;
  ModelPass passes[2];
  const uint32_t passCount = GetModelPasses(form, passes);
  // Walks the passes from last to first, so a biped form's male model comes before its female one.
  // With passCount 2 the body sees p as 1 and then 0; the test reads p before lowering it, so the
  // unsigned index never wraps inside the body.
  for (uint32_t p = passCount; p-- > 0;) {
    if (passes[p].m_model->GetModelPath()[0] != '\0') {
      changed = UpdateTextureListFromModel(passes[p].m_model, form) || changed;
    }
  }
  // Extra models by type; debris rebuilds its own lists.
  auto updateExtra = [&changed, form](QRNModel* model) {
    // As above, the update is called before "|| changed", so an earlier change never keeps a later
    // model from being updated.
    if (model != nullptr) changed = UpdateTextureListFromModel(model, form) || changed;
  };
  if (auto* race = dynamic_cast<QRNRace*>(form)) {
    for (uint32_t sex = 0; sex < 2; ++sex) {
      if (race->GetBodyTextureModel(sex).GetModelPath()[0] != '\0') updateExtra(&race->GetBodyTextureModel(sex));
    }
  } else if (auto* weapon = dynamic_cast<QRNObjectWEAP*>(form)) {
    // The scope's path isn't tested here, nor is a body part's limb model below.
    // UpdateTextureListFromModel returns false for an empty path without a warning.
    if (WeaponScopeModel* scope = weapon->GetScopeModel()) updateExtra(&scope->m_model);
  } else if (auto* projectile = dynamic_cast<VLTProjectile*>(form)) {
    if (projectile->GetMuzzleFlashModel().GetModelPath()[0] != '\0') updateExtra(&projectile->GetMuzzleFlashModel());
  } else if (auto* bodyParts = dynamic_cast<VLTBodyPartData*>(form)) {
    for (uint32_t i = 0; i < bodyParts->GetPartCount(); ++i) {
      if (VLTBodyPart* part = bodyParts->GetPart(i)) updateExtra(&part->m_limbModel);
    }
  }
  // Not part of the chain above, because a weapon or another of those forms can be destructible as
  // well.
  if (auto* destructible = dynamic_cast<VLTDestructibleObjectForm*>(form)) {
    if (DestructibleObjectData* data = destructible->GetData()) {
      for (const auto& stage : data->m_stages) {
        // A stage slot can be empty, and a stage need not replace the model.
        if (stage != nullptr && stage->m_replacementModel != nullptr) {
          changed = UpdateTextureListFromModel(stage->m_replacementModel.get(), form) || changed;
        }
      }
    }
  }
  if (auto* debris = dynamic_cast<VLTDebris*>(form)) changed = debris->UpdateTextureLists() || changed;
  std::snprintf(status, sizeof status, "%s's texture list %s updated", form->GetFormEditorID(),
                changed ? "was" : "was not");
  DataHandlerEditorHooks::SetStatusBarText(kStatusForm, status);
  return changed;
}

void QRNDataHandler::CheckIconsAndTextures() {
  // The walk needs the form maps, so without them the check ends with no message.
  if (bFileSkipIconChecks.GetBool() || !QRNForm::HasFormMaps()) return;
  // The walk gathers the forms under the map's read lock.
  ForEachFormInFormIDMap([](QRNForm* form) {
    auto* icon = dynamic_cast<QRNIcon*>(form);
    auto* texture = dynamic_cast<QRNTexture*>(form);
    auto* biped = dynamic_cast<QRNBipedModelForm*>(form);
    // A form may have more than one of these components, but just one branch below runs: the icon
    // first, then the texture, then the biped icon. The returns inside this lambda end the check
    // of one form, not the walk.
    if (icon == nullptr && texture == nullptr && biped == nullptr) return;
    DataHandlerEditorHooks::SetStatusBarText(kStatusForm, form->GetFormEditorID());
    const char* typeName = form->GetTypeName() != nullptr ? form->GetTypeName() : "";
    const char* editorID = form->GetFormEditorID();
    if (icon != nullptr) {
      // Only a light that can be carried shows an icon; any other light is
      // passed over whole (its icon branch is taken, not the texture one).
      if (!bFileShowIcons.GetBool()) return;
      if (form->GetFormType() == kFormTypeLIGH && !QRNObjectLIGH::CanBeCarried(form)) return;
      // An empty path and a path whose file can't be found get different messages; only the second
      // can name the file.
      if (!icon->HasPath()) {
        ReportWarning(WarningCategory::Forms, "Icon missing for %s '%s'.", typeName, editorID);
      } else if (!FindDataFile(JoinFolder(icon->GetRootFolder(), icon->GetPath()))) {
        ReportWarning(WarningCategory::Forms, "Icon '%s' missing for %s '%s'.", icon->GetPath(), typeName, editorID);
      }
    } else if (texture != nullptr) {
      if (!bFileShowTextures.GetBool()) return;
      const uint8_t type = form->GetFormType();
      if (!texture->HasPath()) {
        // Classes and worldspaces may go without a texture, so an empty path is reported only for
        // other types. A path that is set is checked for them as well.
        if (type != kFormTypeCLAS && type != kFormTypeWRLD) {
          ReportWarning(WarningCategory::Textures, "Texture missing for %s '%s'.", typeName, editorID);
        }
        return;
      }
      // Land textures lie one folder deeper. With a root of "Textures", "Dirt.dds" is looked up as
      // "Textures\Landscape\Dirt.dds", and for the other types as "Textures\Dirt.dds".
      const std::string folder = type == kFormTypeLTEX ? JoinFolder(texture->GetRootFolder(), "Landscape")
                                                       : std::string(texture->GetRootFolder());
      if (!FindDataFile(JoinFolder(folder.c_str(), texture->GetPath()))) {
        ReportWarning(WarningCategory::Textures, "Texture '%s' missing for %s '%s'.", texture->GetPath(), typeName,
                      editorID);
      }
    } else if (bFileShowIcons.GetBool()) {
      // Only the male icon is looked at, so a form with just a female icon is reported as having
      // none.
      QRNIcon& male = biped->GetMaleIcon();
      if (!male.HasPath()) {
        ReportWarning(WarningCategory::Forms, "Icon missing for %s '%s'.", typeName, editorID);
      } else if (!FindDataFile(JoinFolder(male.GetRootFolder(), male.GetPath()))) {
        ReportWarning(WarningCategory::Menus, "Icon '%s' missing for %s '%s'.", male.GetPath(), typeName, editorID);
      }
    }
  });
}
