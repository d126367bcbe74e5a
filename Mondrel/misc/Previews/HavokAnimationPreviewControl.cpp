/*
 * Plays a character's .hkx animations on the bones of a previewed model. SetSource makes a
 * container for the character name, which reads the skeleton and animation list, and then gives it
 * the model; a loaded animation moves nothing until both are there. Selecting a list row builds a
 * file path and loads it. Update scales the time by the speed setting and moves the container's
 * clock, which writes the sampled pose to the bones. The speed and movement settings are
 * file-level objects, so all controls share one value of each.
 */
#include "Mondrel/misc/Previews/HavokAnimationPreviewControl.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "Platform/Win32/Win32Crt.h"
#include "Platform/Havok/hkaInterleavedUncompressedAnimation.h"
#include "QXAnimation/QXhkbUtils.h"
#include "QXMain/MessageHandler.h"
#include "QXResource/FilePathUtilities.h"

namespace {

SettingT<INISettingCollection> s_speed(1.0f, "fAnimationPreviewSpeed:General");
SettingT<INISettingCollection> s_allowMovement(false, "bAnimationAllowMovement:General");

// Stands in for a null string pointer, so the result can go straight to printf-style and list
// calls.
const char* Text(const QXString& text) { return text.c_str() != nullptr ? text.c_str() : ""; }

}  // namespace

SettingT<INISettingCollection>& AnimationPreviewSpeed() { return s_speed; }
SettingT<INISettingCollection>& AnimationAllowMovement() { return s_allowMovement; }

// ---- container ----

HavokAnimationPreviewContainer::HavokAnimationPreviewContainer(const char* characterName) : m_name(characterName) {
  // The character's skeleton (with its rig file held) and animation names
  // come from its project, read through the .hkx file database.
  std::vector<std::string> names;
  QXhkbUtils::LoadPreviewCharacter(characterName, m_skeleton, names);
  // The index stored with each path is its position in the project's list.
  for (size_t i = 0; i < names.size(); ++i) m_animations.emplace_back(QXString(names[i].c_str()), uint32_t(i));
}

void HavokAnimationPreviewContainer::SetModel(NiNode* model) {
  m_model = model;
  // The bones are plain pointers into the old model, so they are dropped as soon as the model
  // changes.
  m_bones.clear();
  m_skeletonRoot = nullptr;
  // The skeleton's bones are found in the model by name; its first bone is the root.
  const hkaSkeleton* skeleton = m_skeleton.m_skeleton;
  if (model != nullptr && skeleton != nullptr && !skeleton->m_bones.empty()) {
    // One entry is pushed for each skeleton bone, found or not, so that index i means the same
    // bone in the skeleton, the pose and m_bones.
    for (const std::string& bone : skeleton->m_bones) m_bones.push_back(model->GetObjectByName(NiFixedString(bone.c_str())));
    m_skeletonRoot = m_bones[0];
  }
  if (m_skeletonRoot == nullptr) {
    const char* fixed = model != nullptr ? model->GetName().c_str() : nullptr;
    const char* name = fixed != nullptr ? fixed : "";
    ReportWarning(WarningCategory::Animation, "Havok Animation Preview for %s has no skeleton.", name);
  }
}

void HavokAnimationPreviewContainer::LoadAnimation(const char* path) {
  if (path == nullptr || path[0] == '\0') return;
  // The file's first binding replaces the playing animation; a file that
  // cannot be read leaves it playing.
  QXhkbUtils::PreviewBinding binding;
  // Loading into a local keeps m_binding, the clock and the playing state untouched when the file
  // fails.
  if (!QXhkbUtils::LoadAnimationBinding(path, binding)) {
    ReportWarning(WarningCategory::Animation, "Could not load animation file %s", path);
    return;
  }
  m_binding = binding;
  m_time = 0;
  m_playing = true;
}

void HavokAnimationPreviewContainer::Update(float seconds, bool) {
  // A set m_skeletonRoot also proves that the skeleton exists, because SetModel finds the root
  // through it; the dereference of the skeleton below relies on this.
  if (m_skeletonRoot == nullptr || !m_playing || m_binding.m_binding == nullptr) return;
  // The clock loops over the animation's length.
  const hkaAnimationBinding& binding = *m_binding.m_binding;
  const float duration = binding.m_duration;
  // With a length of 2 s, time 1.5 and a step of 1 give 0.5. A length of 0 holds the clock at 0
  // and avoids fmod by zero.
  m_time = duration > 0 ? std::fmod(m_time + seconds, duration) : 0;
  // A negative speed runs the clock backwards, and fmod keeps the sign: time 0.5 and a step of -1
  // give -0.5, which becomes 1.5 for a length of 2.
  if (m_time < 0) m_time += duration;
  // The tracks sampled at that time pose their bones; a bone without a
  // track keeps the skeleton's reference pose. The animation files carry no
  // extracted root motion, so the model itself stays where it stands.
  const hkaSkeleton& skeleton = *m_skeleton.m_skeleton;
  std::vector<hkQsTransform> pose(skeleton.m_bones.size());
  // The whole pose starts from the reference pose, so the tracks below only need to overwrite the
  // bones they drive.
  for (size_t bone = 0; bone < pose.size(); ++bone)
    if (bone < skeleton.m_referencePose.size()) pose[bone] = skeleton.m_referencePose[bone];
  if (const hkaInterleavedUncompressedAnimation* animation = binding.m_animation) {
    std::vector<hkQsTransform> tracks;
    std::vector<float> floats;
    animation->SampleTracks(m_time, tracks, floats);
    const std::vector<int16_t>& boneOfTrack = binding.m_transformTrackToBoneIndices;
    for (size_t track = 0; track < tracks.size(); ++track) {
      // An empty map means that track i drives bone i. With a map of {0, 3}, track 1 drives bone
      // 3, and track 2 lies past the map's end, gets -1 and is skipped.
      const int32_t bone = track < boneOfTrack.size() ? boneOfTrack[track] : (boneOfTrack.empty() ? int32_t(track) : -1);
      if (bone >= 0 && size_t(bone) < pose.size()) pose[size_t(bone)] = tracks[track];
    }
  }
  QXhkbUtils::CopyPoseToBones(pose, pose.size(), m_bones);
  // The bones' world transforms follow their new local ones before the next draw.
  if (m_model != nullptr) m_model->Update(0.0f);
}

// ---- control ----

HavokAnimationPreviewControl::HavokAnimationPreviewControl(int listID, int spinID, int editID, int buttonID,
                                                           int checkBoxID)
    : m_listID(listID), m_spinID(spinID), m_editID(editID), m_buttonID(buttonID), m_checkBoxID(checkBoxID) {}

void HavokAnimationPreviewControl::ShowSpeed(HWND dialog) const {
  char text[64];
  // Changing an edit field's text can send EN_CHANGE, whose handler reads the speed back from the
  // field, so the setting may end up rounded to these four decimals.
  std::snprintf(text, sizeof(text), "%.4f", s_speed.GetFloat());
  SetDlgItemTextA(dialog, m_editID, text);
}

void HavokAnimationPreviewControl::InitControls(HWND dialog) {
  if (HWND list = GetDlgItem(dialog, m_listID)) {
    SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
    // Deletes column 0 until the list reports that none is left, so running the set-up again does
    // not add a second column.
    while (SendMessageA(list, LVM_DELETECOLUMN, 0, 0) != 0) {
    }
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    RECT client = {};
    GetClientRect(list, &client);
    // Leaves room for the vertical scroll bar, so its appearance does not force a horizontal one.
    ListViewInsertColumn(list, 0, "物理动作", client.right - client.left - GetSystemMetrics(SM_CXVSCROLL), LVCFMT_LEFT);
  }
  ShowSpeed(dialog);
  CheckDlgButton(dialog, m_checkBoxID, s_allowMovement.GetBool() ? BST_CHECKED : BST_UNCHECKED);
  // At set-up the caption names the state, the reverse of what a click shows.
  SetDlgItemTextA(dialog, m_buttonID, m_paused ? "暂停" : "播放");
}

void HavokAnimationPreviewControl::SetSource(const char* characterName, NiNode* model) {
  const char* name = characterName != nullptr ? characterName : "";
  // The same name in another case keeps the container, along with its playing animation and clock;
  // only a different name reads the project again.
  if (m_container.Get() == nullptr || _stricmp(Text(m_container->GetName()), name) != 0) {
    if (name[0] != '\0') {
      m_container = QXTSmartPointer<HavokAnimationPreviewContainer>(new HavokAnimationPreviewContainer(name));
    } else {
      m_container = QXTSmartPointer<HavokAnimationPreviewContainer>();
    }
  }
  if (m_container.Get() == nullptr) return;
  // The character's skeleton (read from its project) finds its bones in the model.
  if (m_container->GetSkeleton() != nullptr && model != nullptr) m_container->SetModel(model);
  m_container->LoadAnimation("");
}

QXString HavokAnimationPreviewControl::CharacterFolder() const {
  QXString folder, file;
  if (m_container.Get() != nullptr) SplitPathAndFileName(Text(m_container->GetName()), folder, file);
  return folder;
}

void HavokAnimationPreviewControl::FillAnimationList(HWND dialog) {
  HWND list = GetDlgItem(dialog, m_listID);
  if (list == nullptr) return;
  SendMessageA(list, LVM_DELETEALLITEMS, 0, 0);
  ListViewInsertTextItem(list, " NONE", -1, -1, nullptr);
  if (m_container.Get() == nullptr || m_container->GetName().IsEmpty()) return;
  // The project's animations come first, as bare file names. The folder is left out because
  // HandleMessage puts it back when a row is selected.
  for (const auto& [path, word] : m_container->GetAnimations()) {
    QXString folder, file;
    SplitPathAndFileName(Text(path), folder, file);
    ListViewInsertTextItem(list, Text(file), -1, -1, nullptr);
  }
  char pattern[MAX_PATH];
  // Adds the files in the character's Animations folder itself; subfolders are not searched.
  std::snprintf(pattern, sizeof(pattern), "Data\\Meshes\\%s\\Animations\\*.hkx", Text(CharacterFolder()));
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    // In a do-while loop, continue still runs the FindNextFileA condition, so the search moves on
    // past a directory.
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
    // A file that the project already listed is not shown twice.
    if (ListViewFindItemByText(list, found.cFileName) < 0) ListViewInsertTextItem(list, found.cFileName, -1, -1, nullptr);
  } while (FindNextFileA(search, &found));
  FindClose(search);
}

void HavokAnimationPreviewControl::Update(float seconds) {
  // Returning here while paused leaves the container's clock where it is, so play resumes from the
  // same time.
  if (m_paused || m_container.Get() == nullptr) return;
  m_container->Update(seconds * s_speed.GetFloat(), s_allowMovement.GetBool());
}

void HavokAnimationPreviewControl::ClearAnimation() {
  if (m_container.Get() != nullptr) m_container->LoadAnimation("");
}

bool HavokAnimationPreviewControl::HandleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam,
                                                 INT_PTR* result) {
  if (message == WM_NOTIFY && lParam != 0) {
    const NMHDR* header = reinterpret_cast<const NMHDR*>(lParam);
    // The idFrom and code tests come before the cast to NMLISTVIEW, since only list notifications
    // carry that structure. A double click on a row that is already selected loads it again and
    // restarts it from time 0.
    if (int(header->idFrom) == m_listID &&
        (header->code == UINT(NM_DBLCLK) ||
         (header->code == UINT(LVN_ITEMCHANGED) &&
          (reinterpret_cast<const NMLISTVIEW*>(lParam)->uNewState & LVIS_SELECTED) != 0))) {
      char row[MAX_PATH] = {};
      ListViewGetSelectedText(GetDlgItem(dialog, m_listID), row, sizeof(row));
      char path[MAX_PATH * 2] = {};
      if (row[0] != '\0') {
        std::snprintf(path, sizeof(path), "Data\\Meshes\\%s\\Animations\\%s", Text(CharacterFolder()), row);
      }
      m_animationPath = path;
      if (m_container.Get() != nullptr) m_container->LoadAnimation(path);
      if (result != nullptr) *result = 0;
      return true;
    }
    if (int(header->idFrom) == m_spinID && header->code == UINT(UDN_DELTAPOS)) {
      const auto* change = reinterpret_cast<const NMUPDOWN*>(lParam);
      // The delta is subtracted, so a delta of -1 at speed 1.0 gives 1.1. There is no lower limit,
      // and the speed can pass below 0.
      s_speed.SetFloat(s_speed.GetFloat() - float(change->iDelta) * kSpinStep);
      ShowSpeed(dialog);
      // Returning false lets the spin control go on with its own position change.
      return false;
    }
    return false;
  }
  if (message != WM_COMMAND) return false;
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  if (id == m_editID && code == EN_CHANGE) {
    char text[64] = {};
    GetDlgItemTextA(dialog, m_editID, text, int(sizeof(text)));
    // atof gives 0 for an empty or non-numeric field, which holds the animation still until a
    // number is typed. The field is not rewritten here, as that would disturb the typing.
    s_speed.SetFloat(float(std::atof(text)));
    return false;
  }
  if (id == m_buttonID && code == BN_CLICKED) {
    m_paused = !m_paused;
    SetDlgItemTextA(dialog, m_buttonID, m_paused ? "播放" : "暂停");
    // The speed can be changed only while playing; both controls are switched back on when play
    // resumes.
    EnableWindow(GetDlgItem(dialog, m_spinID), m_paused ? FALSE : TRUE);
    EnableWindow(GetDlgItem(dialog, m_editID), m_paused ? FALSE : TRUE);
    if (result != nullptr) *result = 0;
    return true;
  }
  if (id == m_checkBoxID && code == BN_CLICKED) {
    s_allowMovement.SetBool(IsDlgButtonChecked(dialog, m_checkBoxID) == BST_CHECKED);
    if (result != nullptr) *result = 0;
    return true;
  }
  return false;
}
