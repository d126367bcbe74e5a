#pragma once
// The Havok animation preview of a preview control: a list of a character's
// animation files, a play/pause button, a speed field with its spin control
// and an allow-movement check box. The container holds what the animation
// kit loaded for the character (its skeleton, animation list and the
// playing animation), all read through the .hkx file database: the
// skeleton and animation list from the character's project, the playing
// animation's binding from its file. While it plays, its sampled tracks pose
// the model's bones. UI thread only.

#include <cstdint>
#include <utility>
#include <vector>

#include "Platform/Gamebryo/NiNode.h"
#include "Platform/Win32/Win32User.h"
#include "QXAnimation/QXhkbUtils.h"
#include "QXCore/QXString.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"
#include "QXSystem/QXIntrusiveRefCounted.h"
#include "QXSystem/QXTSmartPointer.h"

// "fAnimationPreviewSpeed:General" and "bAnimationAllowMovement:General" (editor INI).
SettingT<INISettingCollection>& AnimationPreviewSpeed();
SettingT<INISettingCollection>& AnimationAllowMovement();

class HavokAnimationPreviewContainer : public QXIntrusiveRefCounted {
 public:
  // Keeps the name (the project file under meshes) and reads the
  // character's animation list from the project.
  explicit HavokAnimationPreviewContainer(const char* characterName);

  // Keeps the model and looks for the skeleton's root in it (ANIMATION warning without one).
  void SetModel(NiNode* model);
  // An empty path changes nothing; otherwise the file's animation replaces
  // the playing one, or an ANIMATION warning leaves it playing.
  void LoadAnimation(const char* path);
  // Advances the playing animation by seconds and poses the model's bones
  // at the new time (bones without a track take the reference pose).
  void Update(float seconds, bool allowMovement);

  const QXString& GetName() const { return m_name; }
  bool HasSkeleton() const { return m_skeletonRoot != nullptr; }
  bool HasAnimation() const { return m_playing; }
  // The character's animation skeleton, null when its rig was not read.
  const hkaSkeleton* GetSkeleton() const { return m_skeleton.m_skeleton; }
  // The playing animation's binding, null before one loaded.
  const hkaAnimationBinding* GetBinding() const { return m_binding.m_binding; }
  float GetTime() const { return m_time; }
  NiNode* GetModel() const { return m_model; }
  // The character's animation list: {animation path, its index}.
  const std::vector<std::pair<QXString, uint32_t>>& GetAnimations() const { return m_animations; }

 private:
  bool m_playing = false;
  float m_time = 0;
  QXhkbUtils::PreviewSkeleton m_skeleton;
  QXhkbUtils::PreviewBinding m_binding;
  NiNodePtr m_model;
  NiAVObject* m_skeletonRoot = nullptr;
  std::vector<NiAVObject*> m_bones;
  std::vector<std::pair<QXString, uint32_t>> m_animations;
  QXString m_name;
};

class HavokAnimationPreviewControl : public QXIntrusiveRefCounted {
 public:
  static constexpr float kSpinStep = 0.1f;

  HavokAnimationPreviewControl(int listID, int spinID, int editID, int buttonID, int checkBoxID);

  void InitControls(HWND dialog);
  // A new container for a new (case-insensitive) character name, none for an empty one; then the model.
  void SetSource(const char* characterName, NiNode* model);
  void FillAnimationList(HWND dialog);
  void Update(float seconds);
  void ClearAnimation();
  bool HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result);

  HavokAnimationPreviewContainer* GetContainer() const { return m_container.Get(); }
  bool IsPaused() const { return m_paused; }
  int GetListID() const { return m_listID; }

 private:
  // The folder part of the character's path.
  QXString CharacterFolder() const;
  void ShowSpeed(HWND dialog) const;

  QXTSmartPointer<HavokAnimationPreviewContainer> m_container;
  QXString m_animationPath;
  int m_listID, m_spinID, m_editID, m_buttonID, m_checkBoxID;
  bool m_paused = false;
};
