#pragma once
// QueuedTempEffect: the model loader's task of a temporary effect. Started,
// it goes to the loader's own thread, whose background step builds the
// effect (QXTempEffect::Initialize) unless the task was cancelled; the I/O
// manager's post-processing then places it on the UI thread
// (QXTempEffect::Attach). The task holds a count on the effect.

#include "Platform/Gamebryo/NiPointer.h"
#include "QRNShared/TempEffects/QXTempEffect.h"
#include "QXMain/IOTask.h"

class QueuedTempEffect : public IOTask {
 public:
  QueuedTempEffect(QXTempEffect* effect, uint32_t priority);
  ~QueuedTempEffect() override;

  // Hands the task to the model loader's thread; false without a model loader.
  bool Start();
  // "Queued temp effect".
  bool GetDescription(char* buffer, uint32_t size) override;
  // Loader thread: builds the effect; false (nothing to post-process) once cancelled.
  bool RunInBackground() override;
  // UI thread: places the built effect (not when cancelled).
  void PostProcess() override;
  void Run() override {}
  void Finish() override {}

  QXTempEffect* GetEffect() const { return m_effect; }

 private:
  NiPointer<QXTempEffect> m_effect;
};
