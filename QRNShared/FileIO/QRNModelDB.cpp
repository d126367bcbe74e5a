/*
 * Turns a form's model path into a request to the engine's model database and finishes the models
 * that database creates. Requests first pass ReportMissingPath, then MakeMeshesPath brings the
 * path to its prefixed form, and the result is either queued through the handles or demanded at
 * once by RequestModel. Init has to run first: without a database, HasModel and RequestModel
 * return false. The processor is shared by all requests and lives from Init to Shutdown.
 */
#include "QRNShared/FileIO/QRNModelDB.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "Platform/Gamebryo/NiControllerManager.h"
#include "Platform/Gamebryo/NiDefaultAVObjectPalette.h"
#include "QRNShared/QRNForms/Objects/VLTAddonNode.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/misc/SceneUtilities.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/QXResourceResult.h"
#include "QXShader/QXFadeNode.h"

namespace {

constexpr char kMeshesPrefix[] = "meshes\\";
// The kit's update flag the processor updates a fresh model with.
constexpr uint32_t kModelUpdateFlags = 8;

}  // namespace

void QRNModelDB::QRNProcessor::ProcessModel(const QXModelDB::Parameters&, const char* path, NiPointer<NiNode>& root,
                                            void*) {
  if (root == nullptr) {
    return;
  }
  // A controller manager's sequences find their targets in the model through its palette.
  if (auto* manager = NiDynamicCast<NiControllerManager>(root->GetControllers())) {
    NiDefaultAVObjectPalette* palette = manager->GetObjectPalette();
    // Runs before the root is renamed below, so the test sees the name the model came with; a root
    // without one leaves the palette's scene unset.
    if (palette != nullptr && root->GetName().Exists() && root->GetName().c_str()[0] != '\0') palette->SetScene(root);
  }
  if (path != nullptr && path[0] != '\0') {
    std::string name = "BASE ";
    name += path;
    root->SetName(name.c_str());
  }
  // Particle nodes of master addon nodes join their shared systems.
  VLTAddonNode::AttachMasterParticleSystems(root);
  // The model shown: its bound is brought up to date before it sizes the fade distances.
  root->Update(0.0f, kModelUpdateFlags);
  if (root->IsFadeNode()) SceneUtilities::SetModelFadeDistances(static_cast<QXFadeNode*>(static_cast<NiNode*>(root)), false);
  // Atomic because models may be processed on several threads at once. A null root returned
  // earlier and is not counted.
  __atomic_add_fetch(&m_processed, 1, __ATOMIC_SEQ_CST);
}

// True means the path is null or empty and has been reported, so the caller must stop.
bool QRNModelDB::ReportMissingPath(const QRNForm* form, const char* path) {
  if (path != nullptr && path[0] != '\0') {
    return false;
  }
  if (form != nullptr) {
    ReportWarning(WarningCategory::Models, "'%s' QRNQueuedHandles::AddRequest with no filename.",
                  form->GetFormEditorID());
  } else {
    ReportAssertionFailure(__FILE__, __LINE__, "QRNQueuedHandles::AddRequest with no filename.");
  }
  return true;
}

void QRNModelDB::QRNQueuedHandles::AddRequest(const QRNForm* form, const char* path,
                                              const QXModelDB::Parameters& parameters) {
  if (ReportMissingPath(form, path)) {
    return;
  }
  char full[QXModelDB::kMaxPath];
  MakeMeshesPath(path, full, sizeof(full));
  QueueModel(full, parameters);
}

void QRNModelDB::QRNQueuedHandles::AddModelRequest(const QRNForm* form, const QXModelDB::Parameters& parameters) {
  QXString path;
  if (form != nullptr) {
    form->GetModelPath(path);
  }
  // A null form leaves the path empty, so AddRequest reports it with the assertion instead of the
  // form's warning.
  AddRequest(form, path.c_str(), parameters);
}

void QRNModelDB::Init() {
  // A repeated Init keeps the existing processor.
  if (s_processor == nullptr) {
    s_processor = new QRNProcessor();
  }
  QXModelDB::SetErrorMarkerPath(kErrorModelPath);
  QXModelDB::SetByName(true);
  QXModelDB::Initialize();
}

void QRNModelDB::Shutdown() {
  // The database goes first, since it calls the processor for the models it creates.
  QXModelDB::Shutdown();
  delete s_processor;
  s_processor = nullptr;
}

// Compares the first seven characters without regard to case, taking '/' for '\'. "Meshes/a.nif"
// is therefore copied unchanged, while "clutter\a.nif" becomes "meshes\clutter\a.nif". A null path
// gives the bare prefix, and a result longer than size - 1 characters is cut and still terminated.
void QRNModelDB::MakeMeshesPath(const char* path, char* out, uint32_t size) {
  if (out == nullptr || size == 0) {
    return;
  }
  const char* text = path != nullptr ? path : "";
  const size_t prefixLength = sizeof(kMeshesPrefix) - 1;
  // Text shorter than the prefix cannot match, and this keeps the loop from reading past its end.
  bool prefixed = std::strlen(text) >= prefixLength;
  for (size_t i = 0; prefixed && i < prefixLength; ++i) {
    const char c = char(std::tolower(static_cast<unsigned char>(text[i])));
    prefixed = c == kMeshesPrefix[i] || (kMeshesPrefix[i] == '\\' && c == '/');
  }
  std::snprintf(out, size, "%s%s", prefixed ? "" : kMeshesPrefix, text);
}

bool QRNModelDB::HasModel(const char* path) {
  if (QXModelDB::GetSingleton() == nullptr) {
    return false;
  }
  char full[QXModelDB::kMaxPath];
  MakeMeshesPath(path, full, sizeof(full));
  QXEntryHandle handle;
  return QXModelDB::FindLoadedEntry(full, handle);
}

QXModelDB::Parameters QRNModelDB::GetRequestParameters() {
  QXModelDB::Parameters parameters;
  parameters.m_prepare = true;  // the shaders set up once, before a reference draws the model
  parameters.m_useErrorMarker = true;
  parameters.m_process = true;
  return parameters;
}

bool QRNModelDB::RequestModel(const QRNForm* form, const char* path, NiPointer<NiNode>& root, uint32_t requestWord) {
  // Cleared first, so an early failure does not leave the caller's previous model in root.
  root = nullptr;
  // The path is tested first, so a missing one is reported even when there is no database.
  if (ReportMissingPath(form, path) || QXModelDB::GetSingleton() == nullptr) {
    return false;
  }
  char full[QXModelDB::kMaxPath];
  MakeMeshesPath(path, full, sizeof(full));
  QXModelDB::Parameters parameters = GetRequestParameters();
  parameters.m_requestWord = requestWord;
  return QXModelDB::Demand(full, root, parameters) == QXResource::kResultSuccess && root != nullptr;
}

void QRNModelDB::ReleaseUnusedModels(uint32_t passes) {
  QXModelDB* database = QXModelDB::GetSingleton();
  // Zero passes, or no database, does nothing.
  for (uint32_t pass = 0; database != nullptr && pass < passes; ++pass) {
    database->ReleasePass();
  }
}
