#include "QRNShared/FileIO/QRNModelDB.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "QRNShared/QRNForms/QRNForm.h"
#include "QXCore/IAssertionHandler.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/QXResourceResult.h"

namespace {

constexpr char kMeshesPrefix[] = "meshes\\";

}  // namespace

void QRNModelDB::QRNProcessor::ProcessModel(const QXModelDB::Parameters&, const char* path, NiPointer<NiNode>& root,
                                            void*) {
  if (root == nullptr) {
    return;
  }
  if (path != nullptr && path[0] != '\0') {
    std::string name = "BASE ";
    name += path;
    root->SetName(name.c_str());
  }
  __atomic_add_fetch(&m_processed, 1, __ATOMIC_SEQ_CST);
}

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
  AddRequest(form, path.c_str(), parameters);
}

void QRNModelDB::Init() {
  if (s_processor == nullptr) {
    s_processor = new QRNProcessor();
  }
  QXModelDB::SetErrorMarkerPath(kErrorModelPath);
  QXModelDB::SetByName(true);
  QXModelDB::Initialize();
}

void QRNModelDB::Shutdown() {
  QXModelDB::Shutdown();
  delete s_processor;
  s_processor = nullptr;
}

void QRNModelDB::MakeMeshesPath(const char* path, char* out, uint32_t size) {
  if (out == nullptr || size == 0) {
    return;
  }
  const char* text = path != nullptr ? path : "";
  const size_t prefixLength = sizeof(kMeshesPrefix) - 1;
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
  parameters.m_useErrorMarker = true;
  parameters.m_process = true;
  return parameters;
}

bool QRNModelDB::RequestModel(const QRNForm* form, const char* path, NiPointer<NiNode>& root) {
  root = nullptr;
  if (ReportMissingPath(form, path) || QXModelDB::GetSingleton() == nullptr) {
    return false;
  }
  char full[QXModelDB::kMaxPath];
  MakeMeshesPath(path, full, sizeof(full));
  return QXModelDB::Demand(full, root, GetRequestParameters()) == QXResource::kResultSuccess && root != nullptr;
}

void QRNModelDB::ReleaseUnusedModels(uint32_t passes) {
  QXModelDB* database = QXModelDB::GetSingleton();
  for (uint32_t pass = 0; database != nullptr && pass < passes; ++pass) {
    database->ReleasePass();
  }
}
