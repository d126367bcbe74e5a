#pragma once
// NiCloningProcess: the state of one cloning operation. The clone map takes a
// source object to its clone; the process map records objects whose clone has
// been processed (links fixed up). Both are keyed by address.

#include <unordered_map>

class NiObject;

class NiCloningProcess {
 public:
  // How a clone's name is made: the same name, or the name plus the suffix character.
  enum CopyType { CLONE_COPY_NONE = 0, CLONE_COPY_EXACT = 1, CLONE_COPY_UNIQUE = 2 };

  explicit NiCloningProcess(CopyType copyType = CLONE_COPY_EXACT, char appendChar = '$')
      : m_eCopyType(copyType), m_cAppendChar(appendChar) {}

  std::unordered_map<const NiObject*, NiObject*> m_kCloneMap;
  std::unordered_map<const NiObject*, bool> m_kProcessMap;
  CopyType m_eCopyType;
  char m_cAppendChar;
  float m_afScale[3] = {1.0f, 1.0f, 1.0f};

  // The clone of source made in this process, or null.
  NiObject* FindClone(const NiObject* source) const {
    auto found = m_kCloneMap.find(source);
    return found == m_kCloneMap.end() ? nullptr : found->second;
  }
};
