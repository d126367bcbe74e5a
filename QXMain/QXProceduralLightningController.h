#pragma once
// QXProceduralLightningController: animates a lightning bolt under its target
// node from nine interpolated values. A rising edge of Generation builds a
// new bolt on a tasklet worker (QXProceduralGeometry); once that is done the
// bolt is attached under the target with clones of the shader and alpha
// properties of the target's first child geometry. While Generation stays on
// a change of Mutation re-shapes the bolt in place and, when permitted, a
// change of ArcOffset rescales it in place; Generation off detaches it.
//
// Update runs on the thread that updates the scene graph; it never touches a
// running task's data, only a finished one's.

#include <cstdint>

#include "Platform/Gamebryo/NiInterpController.h"
#include "Platform/Gamebryo/NiTriShape.h"
#include "QXCore/QXTEventSource.h"
#include "QXCore/Win32/QXWin32TaskletManager.h"
#include "QXMain/QXProceduralGeometry.h"

class QXTaskletGroup;

// One generation: builds the geometry and the shape on a tasklet worker.
// Its record and shape are private to the worker until IsDone.
class QXProceduralLightningTask : public QXWin32TaskletData {
 public:
  QXProceduralLightningTask(const LightningShape& shape, const LightningParams& params);
  ~QXProceduralLightningTask() override;

  bool ShouldRun() override { return true; }
  void Run() override;
  void Finish() override;

  bool IsDone() const { return m_bDone.load(std::memory_order_acquire); }
  ProceduralGeometry& GetGeometry() { return m_kGeometry; }
  // The built shape; null when the geometry could not be created.
  NiTriShape* GetShape() const { return m_spShape; }

 private:
  ProceduralGeometry m_kGeometry;
  NiTriShapePtr m_spShape;
  LightningShape m_kShape;
  LightningParams m_kParams;
  std::atomic<bool> m_bDone{false};
};

class QXProceduralLightningController : public NiInterpController {
 public:
  static const NiRTTI ms_RTTI;
  const NiRTTI* GetRTTI() const override { return &ms_RTTI; }
  // The model stream's create function (null when allocation fails).
  static NiObject* CreateObject();

  // Indices of the interpolated values.
  enum InterpolatorIndex : uint16_t {
    GENERATION = 0,
    MUTATION,
    SUBDIVISION,
    NUM_BRANCHES,
    NUM_BRANCHES_VAR,
    LENGTH,
    LENGTH_VAR,
    WIDTH,
    ARC_OFFSET,
    INTERPOLATOR_COUNT
  };

  QXProceduralLightningController() = default;
  // Waits for a running generation first.
  ~QXProceduralLightningController() override;

  // The bolt currently attached under the target, or null.
  NiTriShape* GetShape() const { return m_spShape; }
  const ProceduralGeometry& GetGeometry() const { return m_kGeometry; }
  LightningShape& GetLightningShape() { return m_kShape; }
  LightningParams& GetParams() { return m_kParams; }
  NiObject* GetTemplateShaderProperty() const { return m_spTemplateShaderProperty; }
  void SetTemplateShaderProperty(NiObject* property) { m_spTemplateShaderProperty = property; }
  // Told about every shape the controller installs or re-shapes.
  QXTEventSource<NiTriShape>& GetShapeListeners() { return m_kShapeListeners; }
  // The running or finished generation, and its group (null before the first).
  QXProceduralLightningTask* GetTask() const { return m_pTask; }
  QXTaskletGroup* GetTaskletGroup() const { return m_pTaskletGroup; }

  void Update(float time) override;
  bool TargetIsRequiredType() const override;
  uint16_t GetInterpolatorCount() const override { return INTERPOLATOR_COUNT; }
  const char* GetInterpolatorID(uint16_t index = 0) override;
  uint16_t GetInterpolatorIndex(const char* id) const override;
  uint16_t GetInterpolatorIndex(const NiFixedString& id) const override;
  NiInterpolator* GetInterpolator(uint16_t index = 0) const override;
  void SetInterpolator(NiInterpolator* interpolator, uint16_t index = 0) override;
  bool InterpolatorIsCorrectType(NiInterpolator* interpolator, uint16_t index) const override;
  // The values are not posed from the target: none.
  NiInterpolator* CreatePoseInterpolator(uint16_t index = 0) override;
  // The blend interpolator for index; null (the kit has no bool or float blend interpolator).
  NiInterpolator* CreateBlendInterpolator(uint16_t index, bool managerControlled, float weightThreshold) const;
  const char* GetCtlrID() const { return "ProcLightningController"; }

  void LoadBinary(NiStream& stream) override;
  void LinkObject(NiStream& stream) override;
  bool RegisterStreamables(NiStream& stream) override;
  void SaveBinary(NiStream& stream) override;
  bool IsEqual(NiObject* other) override;
  void GetViewerStrings(NiViewerStringsArray* strings) override;
  NiObject* CreateClone(NiCloningProcess& process) override;
  void ProcessClone(NiCloningProcess& process) override;

 private:
  void StartGeneration();
  void InstallShape(NiNode* node);
  // Reads the four float values (length, variance, width, arc offset) into the params.
  void ReadFloatParams(float time, NiObjectNET* target);
  bool ReadBool(uint16_t index, float time, NiObjectNET* target) const;
  bool ReadFloat(uint16_t index, float time, NiObjectNET* target, float& value) const;

  QXTEventSource<NiTriShape> m_kShapeListeners;
  NiTriShapePtr m_spShape;
  ProceduralGeometry m_kGeometry;
  NiObjectPtr m_spTemplateShaderProperty;
  NiInterpolatorPtr m_aspInterpolators[INTERPOLATOR_COUNT];
  LightningShape m_kShape;
  LightningParams m_kParams;
  QXTaskletGroup* m_pTaskletGroup = nullptr;
  QXProceduralLightningTask* m_pTask = nullptr;  // owned
  QXTasklet m_kTasklet;
  bool m_bPreviousGeneration = false;
  bool m_bPreviousMutation = false;
};

using QXProceduralLightningControllerPtr = NiPointer<QXProceduralLightningController>;
