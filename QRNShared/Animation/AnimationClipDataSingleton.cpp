#include "QRNShared/Animation/AnimationClipDataSingleton.h"

#include <algorithm>
#include <cctype>
#include <cstring>


NiPoint3 AnimationClipData::GetTranslationAt(float time) const {
  if (m_translation.empty()) {
    return NiPoint3{0.0f, 0.0f, 0.0f};
  }
  const float end = m_translation.back().first;
  time = std::clamp(time, 0.0f, std::max(end, 0.0f));
  float previousTime = 0.0f;
  NiPoint3 previous{0.0f, 0.0f, 0.0f};
  for (const auto& [keyTime, value] : m_translation) {
    if (time <= keyTime) {
      const float span = keyTime - previousTime;
      const float f = span > 1.1920929e-7f ? (time - previousTime) / span : 1.0f;
      return previous * (1.0f - f) + value * f;
    }
    previousTime = keyTime;
    previous = value;
  }
  return m_translation.back().second;
}

NiPoint3 AnimationClipData::GetTotalTranslation() const {
  return m_translation.empty() ? NiPoint3{0.0f, 0.0f, 0.0f} : m_translation.back().second;
}

bool AnimationClipData::PlaysFor(uint32_t equipType) const {
  return std::find(m_equipTypes.begin(), m_equipTypes.end(), equipType) != m_equipTypes.end();
}

std::string AnimationClipDataSingleton::GetProjectName(const char* path) {
  if (path == nullptr || *path == 0) {
    return {};
  }
  const char* name = path;
  for (const char* c = path; *c != 0; ++c) {
    if (*c == '\\' || *c == '/') name = c + 1;
  }
  std::string result(name);
  const size_t dot = result.rfind('.');
  if (dot != std::string::npos && dot != 0) result.resize(dot);
  return result;
}

std::string AnimationClipDataSingleton::Key(const std::string& projectName) {
  std::string key = projectName;
  for (char& c : key) c = char(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

void AnimationClipDataSingleton::SetProject(const std::string& projectName, AnimationProjectData data) {
  m_projects[Key(projectName)] = std::move(data);
}

void AnimationClipDataSingleton::Clear() { m_projects.clear(); }

bool AnimationClipDataSingleton::LoadProject(const char* path) {
  // Behaviour project files cannot be read yet (the kit finds no project), so
  // only a project whose data is stored is had.
  const std::string name = GetProjectName(path);
  return !name.empty() && FindProject(name) != nullptr;
}

const AnimationProjectData* AnimationClipDataSingleton::FindProject(const std::string& projectName) const {
  const auto found = m_projects.find(Key(projectName));
  return found != m_projects.end() ? &found->second : nullptr;
}

std::vector<const AnimationClipData*> AnimationClipDataSingleton::GetEventClips(const std::string& projectName,
                                                                                const std::string& eventName,
                                                                                uint32_t equipType) const {
  std::vector<const AnimationClipData*> clips;
  const AnimationProjectData* project = FindProject(projectName);
  if (project == nullptr) {
    return clips;
  }
  const auto found = project->m_eventClips.find(eventName);
  if (found == project->m_eventClips.end()) {
    return clips;
  }
  for (const AnimationClipData& clip : found->second) {
    if (clip.PlaysFor(equipType)) clips.push_back(&clip);
  }
  return clips;
}
