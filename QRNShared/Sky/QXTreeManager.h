#pragma once
// QXTreeManager: the tree manager's switches that the editor sets (forcing
// every tree to its full level of detail) and the trees' animation value. UI thread.

class NiCamera;

class QXTreeManager {
 public:
  // What the manager asks for the camera to cull trees for: the editor
  // installs one when its renderer is first made (not owned).
  class CullingCamera {
   public:
    virtual ~CullingCamera() = default;
    virtual NiCamera* GetCamera() const = 0;
  };
  static void SetCullingCamera(CullingCamera* camera);
  static CullingCamera* GetCullingCamera();

  // Whether trees are shown and registered: on from "bEnableTrees:Trees" at
  // start-up (Initialize). The trees' display switch (QXTreeNode) follows it,
  // so a tree node culls nothing of itself while trees are disabled.
  static void Initialize();
  static bool IsEnabled();
  static void SetEnabled(bool enabled);

  // Map mode: on while a local map renders (the caller restores the old value).
  static bool GetMapMode();
  static void SetMapMode(bool on);

  static bool GetForceFullLOD();
  static void SetForceFullLOD(bool force);
  // Gives the main shadow scene node the tree-animation value the lighting
  // and utility shaders read (nothing when there is no main node).
  static void SetTreeAnimationValue(float value);
  // Derives a tree's animation values 2-8 from its trunk (0) and branch (1)
  // flexibility; values 0, 1 and 9-11 stay as they are.
  static void DeriveTreeValues(float (&values)[12]);
};
