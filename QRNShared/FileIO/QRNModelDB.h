#pragma once
// QRNModelDB: the game-data layer over the engine's model database
// (QXModelDB). Init sets the model database up at start-up with the
// program's model processor, which names every model root "BASE " + its
// path, and with the error model "Meshes\Marker_Error.NIF", shown where a
// model cannot be loaded; Shutdown releases it. Forms and the background
// model loader request model files through it.

#include <cstdint>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QXMain/QXModelDB.h"

class QRNForm;

class QRNModelDB {
 public:
  static constexpr const char* kErrorModelPath = "Meshes\\Marker_Error.NIF";

  // The one model processor (a second reports "QXTSingletonExplicit is
  // already initialized"); the model database calls it for every model it
  // creates with processing asked for.
  class QRNProcessor : public QXModelDB::QXModelProcessor {
   public:
    // Binds a controller manager's object palette to a named root; names
    // the root "BASE " + path when a path is given; updates the root and
    // gives a fade-node root its fade distances from its bound.
    void ProcessModel(const QXModelDB::Parameters& parameters, const char* path, NiPointer<NiNode>& root,
                      void* extra) override;
    // Models processed so far (one per model the database loaded). Any thread.
    uint32_t GetProcessedCount() const { return __atomic_load_n(&m_processed, __ATOMIC_SEQ_CST); }

   private:
    uint32_t m_processed = 0;
  };

  // Queued model handles of a form or of the background loader.
  class QRNQueuedHandles : public QXModelDB::QueuedHandles {
   public:
    QRNQueuedHandles(uint32_t priority, QueuedFile* owner) : QXModelDB::QueuedHandles(priority, owner) {}
    // Requests the model (path prefixed with "meshes\" unless it has it). A
    // null or empty path requests nothing and is reported: for a form the
    // MODELS warning "'%s' QRNQueuedHandles::AddRequest with no filename."
    // with its editor ID, else the assertion "QRNQueuedHandles::AddRequest with no filename.".
    void AddRequest(const QRNForm* form, const char* path, const QXModelDB::Parameters& parameters);
    // AddRequest with the form's model path.
    void AddModelRequest(const QRNForm* form, const QXModelDB::Parameters& parameters);
  };

  // Creates the processor, stores the error model, initialises the model
  // database (by-name requests on). Start-up, after the resource system.
  static void Init();
  // Releases the model database's entries and destroys the processor.
  static void Shutdown();
  static bool IsInitialised() { return s_processor != nullptr && QXModelDB::GetSingleton() != nullptr; }
  static QRNProcessor* GetProcessor() { return s_processor; }

  // "meshes\" + path unless the path starts with it (any case, '\' or '/'); out holds size bytes.
  static void MakeMeshesPath(const char* path, char* out, uint32_t size);
  // Whether the model database holds a loaded entry for the path (prefixed as above).
  static bool HasModel(const char* path);
  // The parameters of the editor's model requests: prepared for the shaders, processed, error model where missing.
  static QXModelDB::Parameters GetRequestParameters();
  // The shared root of a form's model, loaded on first demand on the calling
  // thread (the error model where the file is missing, with the model
  // database's one warning). A null or empty path is reported as by
  // AddRequest. False without a root. Any thread.
  // requestWord (the model loader's priority class) travels with the demand.
  static bool RequestModel(const QRNForm* form, const char* path, NiPointer<NiNode>& root, uint32_t requestWord = 0);
  // Frees the models nothing references (passes: how many release passes).
  static void ReleaseUnusedModels(uint32_t passes);

 private:
  static bool ReportMissingPath(const QRNForm* form, const char* path);

  inline static QRNProcessor* s_processor = nullptr;
};
