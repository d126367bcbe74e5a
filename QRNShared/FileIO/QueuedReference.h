#pragma once
// The background model loader's tasks for placed references.
//
// QueuedReference: made on the UI thread for a reference whose base object
// is neither a tree nor a character. RequestFiles notes the base object's
// model path and load category; the I/O manager's worker loads the model
// through the model database (the error model where it is missing), makes
// the reference's copy of it (Run) and hands the task to the completed queue
// (Finish); the UI thread's post-processing applies the base object's
// texture swaps and gives the reference its 3D through the world manager
// (PostProcess). A task given to the model loader's own thread instead
// builds the 3D there (RunInBackground). A cancelled task is never attached.
//
// QueuedTree: the same for TREE base objects; the loaded root must be a
// QXTreeNode or a QXLeafAnimNode.

#include <cstdint>
#include <string>

#include "Platform/Gamebryo/NiAVObject.h"
#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QRNShared/misc/BipedAnim.h"
#include "QXMain/IOTask.h"
#include "QXSystem/QXPointerHandle.h"

class QRNObjectCELL;

class QueuedReference : public IOTask {
 public:
  // reference: a live reference (UI thread); its handle is taken here.
  QueuedReference(QRNObjectREFR* reference, uint32_t priority);
  ~QueuedReference() override;

  // ---- Worker and loader-thread steps ----
  void Run() override;
  void Finish() override;
  bool GetDescription(char* buffer, uint32_t size) override;
  // Slot 6: the task's own Load3DInBackground.
  bool RunInBackground() override;
  // Slot 7: the task's Attach3D.
  void PostProcess() override;
  // On the loader thread: loads the model and builds the reference's 3D;
  // true when there was something to post-process (false once cancelled).
  virtual bool Load3DInBackground();
  // On the UI thread: hands the 3D built in the background to the reference.
  void Attach3D();

  // ---- Steps on the UI thread ----
  // Notes the model path and category of the base object; false when it has no model.
  virtual bool RequestFiles(QRNObjectREFR* reference);
  // After the task is in the loader's table (outside its lock): queues the
  // loads that come with the reference's own (nothing here).
  virtual void QueueParts(QRNObjectREFR* /*reference*/) {}
  // Checks a loaded root; true when it may be used.
  virtual bool ValidateRoot(NiAVObject* root);
  // Marks the task cancelled: it is never attached, and its built 3D is dropped.
  void Cancel();
  bool IsCancelled() const { return __atomic_load_n(&m_cancelled, __ATOMIC_SEQ_CST); }
  // True for the one caller that settles the task (post-processing or cancelling),
  // which lowers the cell's counters.
  bool Settle() { return !__atomic_exchange_n(&m_settled, true, __ATOMIC_SEQ_CST); }

  // The reference's 3D made from the loaded model (a copy of the shared root).
  NiAVObject* GetLoaded3D() const { return m_loaded3D; }
  void ClearLoaded3D() { m_loaded3D = nullptr; }
  // Told by the world manager that the result was taken.
  void FinishAttach() { m_loaded3D = nullptr; }
  NiNode* GetModel() const { return m_model; }
  const QXPointerHandle<QRNObjectREFR>& GetHandle() const { return m_handle; }
  QRNObjectCELL* GetCell() const { return m_cell; }
  uint32_t GetLoadCategory() const { return m_loadCategory; }
  const std::string& GetModelPath() const { return m_modelPath; }

 protected:
  // Looks the model up in the model database (loading it when it is not
  // there yet) and keeps it when ValidateRoot accepts it. Worker threads.
  void LoadModel();
  // Builds the reference's own 3D from the loaded model (once); withSwaps
  // applies the base object's texture swaps to it (once).
  void Build3D(bool withSwaps);

  QXPointerHandle<QRNObjectREFR> m_handle;
  QRNObjectCELL* m_cell = nullptr;
  std::string m_modelPath;
  uint32_t m_formID = 0;  // the reference's, for the description
  const QRNForm* m_baseObject = nullptr;
  uint32_t m_loadCategory = 1;
  NiPointer<NiNode> m_model;         // the shared model root
  NiPointer<NiAVObject> m_loaded3D;  // the reference's own copy
  bool m_cancelled = false;
  bool m_settled = false;
  bool m_swapsApplied = false;
};

class QueuedTree : public QueuedReference {
 public:
  using QueuedReference::QueuedReference;
  // A tree built here and never taken by its reference leaves the tree manager.
  ~QueuedTree() override;
  bool RequestFiles(QRNObjectREFR* reference) override;
  // The background steps register the tree's new 3D with the tree manager
  // (a tree node after InitTreeNode, or a leaf-animation node) on the
  // thread that built it.
  void Run() override;
  bool Load3DInBackground() override;
  void PostProcess() override;
  // A root that is neither a QXTreeNode nor a QXLeafAnimNode gives the MODELS
  // warning "%s is not a QXTreeNode or a QXLeafAnimNode. Please re-export this
  // file properly." and is not used.
  bool ValidateRoot(NiAVObject* root) override;

 private:
  void RegisterBuiltTree();
  // Unregisters the built tree when nothing but this task holds it any more.
  void DropUntakenTree();
  NiPointer<NiAVObject> m_registered;
};

// QueuedCharacter: the task of a character. Its background load is the
// reference's, followed by the character step, during which the thread's
// loading reference and 3D root name the character and its new root. While
// it is queued the models of what the NPC wears are queued with it, and the
// character step makes the copies of its armour and carried parts; the UI thread's
// post-processing dresses the NPC with them once its 3D is built (a copy
// whose object shows something else by then is dropped).
class QueuedCharacter : public QueuedReference {
 public:
  using QueuedReference::QueuedReference;
  void Run() override;
  bool Load3DInBackground() override;
  void PostProcess() override;
  // The copy made for object index (null when none is held).
  NiAVObject* GetLoadedPart(uint32_t index) const {
    return index < BipedAnim::kObjectCount ? static_cast<NiAVObject*>(m_parts[index].m_3D) : nullptr;
  }
  // Gives the reference its biped object when it has none, then the
  // reference's own requests. (The NPC's worn items, their biped models and
  // the FaceGen head come with the NPC, race and FaceGen classes.)
  bool RequestFiles(QRNObjectREFR* reference) override;
  // An NPC's worn items go on its biped and their models are queued (with
  // the I/O manager; an NPC of a levelled template has none).
  void QueueParts(QRNObjectREFR* reference) override;

 protected:
  // The character's own part of the background load: copies of the armour
  // and carried parts noted when the task was queued.
  virtual void LoadCharacterInBackground();

 private:
  // The character step with the thread's loading mark set.
  void RunCharacterStep();
  // Hands each held copy to the object it was made for (UI thread).
  void HandOverParts(QRNObjectREFR* reference, BipedAnim& biped);

  // One armour or carried object's part as it was when the task was queued: the item
  // and model component are only compared on the UI thread, never followed
  // elsewhere; the path is what the background step loads.
  struct HeldPart {
    const QRNForm* m_item = nullptr;
    const QRNModel* m_part = nullptr;
    std::string m_path;
    NiAVObjectPtr m_3D;
    BipedAnim::PreloadedPart m_preloaded;
  };
  HeldPart m_parts[BipedAnim::kObjectCount];
  bool m_partsLoaded = false;
};
