#pragma once
// QXModelDB: every model file (.nif) the editor has loaded, once, as a
// shared scene graph. Callers ask by path and get a counted reference to the
// model's root node, loaded through the resource system (loose files and
// .qxa archives) either on the calling thread (demand) or on the I/O worker
// (request, queue). Models stay while anyone holds them and are freed by the
// release passes. A missing model can be replaced by the error marker model.
//
// One process-wide instance from Initialize to Shutdown (GetSingleton is
// null before and after). Any thread may request, demand and release.

#include <cstdint>
#include <string>

#include "Platform/Gamebryo/NiNode.h"
#include "QXCore/QXTSingleton.h"
#include "QXMain/QXLoadingEntryDB.h"
#include "QXMain/QXQueuedResourceCollection.h"
#include "QXSystem/QXFixedString.h"

class QXModelDB : public QXLoadingEntryDB {
 public:
  // What every load, request and demand takes.
  struct Parameters {
    uint32_t m_requestWord = 0;     // passed on with the request (the editor passes 0)
    uint32_t m_loaderValue = 0;     // the loading thread's loader value while the stream loads
    bool m_prepare = false;         // prepare the geometry for rendering once available
    bool m_prepareAsMorphing = false;  // prepare as if the model had morph controllers
    bool m_useErrorMarker = false;  // load the error marker in place of a missing model
    bool m_process = false;         // hand the fresh model to the installed model processor
  };
  static_assert(sizeof(Parameters) <= kParameterBytes, "model parameters travel in a pending-load record");
  // The arguments a model demand gets by default (what the form components
  // pass): request word 0, loader value 3, prepared, not as morphing, the
  // error marker in place of a model that cannot be found, processed.
  struct DemandArguments : Parameters {
    DemandArguments();
  };

  // The hook that sees every freshly loaded model whose request asks for
  // processing. Constructing one installs it (one at a time).
  class QXModelProcessor : public QXTSingletonExplicit<QXModelProcessor> {
   public:
    QXModelProcessor() = default;
    virtual ~QXModelProcessor() = default;
    // May replace the root. The base does nothing.
    virtual void ProcessModel(const Parameters& parameters, const char* path, NiPointer<NiNode>& root, void* extra);
  };

  // The collection of model requests that a caller hands to the I/O manager
  // (task class 1). Made while queueing; QueueMe hands it over.
  class QueuedHandles : public QXQueuedResourceCollection<QXModelDB> {
   public:
    static constexpr uint32_t kTaskClass = 1;
    QueuedHandles(uint32_t priority, QueuedFile* parent);
    // Requests path with the collection's priority (nothing for an empty path).
    void QueueModel(const char* path, const Parameters& parameters);
    void AssignSequence() override;
    // "Could not load model %s\n" (MODELS).
    void OnLoadFailed(const char* path) override;
  };

  // The prepare step of the shader subsystem (installed by the renderer):
  // sets up a loaded model's geometry for rendering.
  using PrepareFunction = void (*)(NiAVObject* root, bool morphing);

  // Record of DumpModelCounts: lines are appended to output when it is set.
  struct DumpRecord {
    std::string* m_output = nullptr;
    int32_t m_threshold = 0;
  };

  static constexpr uint32_t kMaxPath = 260;  // a model path is at most 259 characters

  static void Initialize();
  static void Shutdown();
  static QXModelDB* GetSingleton();

  // 0 available (root set, counted), 1 not found (root null).
  static uint32_t Demand(const char* path, NiPointer<NiNode>& root, const Parameters& parameters);
  static uint32_t DemandEntry(const char* path, QXEntryHandle& handle, const Parameters& parameters);
  // 0 available, 6 pending (the I/O worker is woken), 1 not found.
  static uint32_t RequestEntry(const char* path, QXEntryHandle& handle, const Parameters& parameters,
                               uint32_t priority);
  // Look-ups without loading.
  static bool FindLoadedEntry(const char* path, QXEntryHandle& handle);
  static bool GetLoadedModel(const char* path, NiPointer<NiNode>& root);
  // Puts a model built elsewhere into the database under path: 0 stored, 1 failed.
  static uint32_t AddModel(const char* path, NiNode* root, QXEntryHandle& handle, uint32_t requestFlags);
  // The names the form classes use for a cached copy (a scaled or projected
  // model): FindEntry loads nothing and is false for an empty name; AddEntry
  // registers root under name (nothing for an empty name) so a later
  // FindEntry finds it.
  static bool FindEntry(const char* name, QXEntryHandle& handle) { return FindLoadedEntry(name, handle); }
  static uint32_t AddEntry(const char* name, NiNode* root, QXEntryHandle& handle, uint32_t flag) {
    return AddModel(name, root, handle, flag);
  }
  // Makes key resolve to a resource the directory index found, so that the
  // same file loads a second time as its own model under another folder.
  static uint32_t AddResourceEntry(const ID& key, const QXResource::StreamPtr& stream);
  // A loaded entry's conversion word (the word Prepare uses): users that turn
  // the model into something else claim it (0 -> 1) and mark it done (1 -> 2)
  // by compare-exchange, so the conversion happens once.
  enum ConversionState : uint32_t { kUnconverted = 0, kConversionClaimed = 1, kConverted = 2 };
  static uint32_t GetConversionState(const QXEntryHandle& handle);
  static bool ClaimConversion(const QXEntryHandle& handle);
  static bool FinishConversion(const QXEntryHandle& handle);
  // Prepares the handle's model once (only when the parameters ask for it).
  static void Prepare(const QXEntryHandle& handle, const Parameters& parameters);
  // Lists every available model whose root count is above the threshold.
  static void DumpModelCounts(DumpRecord& record);

  // The model path of path (under "meshes\") in buffer (kMaxPath bytes).
  static const char* MakeModelPath(const char* path, char* buffer);
  // The root of an available entry (null otherwise).
  static NiNode* GetRoot(const QXResource::Entry* entry);

  // The error marker path ("Meshes\Marker_Error.NIF"; empty disables it).
  static void SetErrorMarkerPath(const char* path);
  static QXFixedString GetErrorMarkerPath();
  // Whether requests may create entries for unknown IDs (false at start).
  static void SetByName(bool byName);
  static bool GetByName();
  static void SetPrepareFunction(PrepareFunction function);
  // The calling thread's loader value, which the model and texture loaders
  // set for the duration of a load; Set answers the previous value.
  static uint32_t GetThreadLoaderValue();
  static uint32_t SetThreadLoaderValue(uint32_t value);
  // Whether the root or any object below it has a morph controller.
  static bool HasMorphController(NiAVObject* object);

  // The database's loader: loads path from stream into root.
  void LoadModel(QXResource::Stream* stream, const char* path, const Parameters& parameters, NiPointer<NiNode>& root,
                 void* extra);

  QXModelDB();
  ~QXModelDB() override;

 protected:
  void LoadData(Entry* entry, QXResource::Stream* stream, const char* path, const void* parameters) override;
  void ReleaseData(Entry* entry) override;
  bool IsDataUnshared(Entry* entry) override;

 private:
  // Hands the error marker's stream to the entry of id; true when it worked.
  bool GiveErrorMarker(const ID& id);
  static void StoreRoot(Entry* entry, NiNode* root);
};
