#pragma once
// DialogueSubtypeTable: the fixed tables of topic subtypes (97 entries) and
// dialogue categories (8 entries). A topic's subtype is an index into the
// subtype table; the subtype's entry gives its category. Constant data.

#include <cstdint>

struct TopicSubtype {
  const char* m_name;  // display name ("Custom", "ForceGreet" ...)
  uint8_t m_category;  // 0 to 7
};

struct TopicCategory {
  const char* m_displayName;   // "Topic", "Scene" ...
  const char* m_internalName;  // "PlayerDialogue", "SceneDialogue" ...
};

namespace DialogueSubtypeTable {

constexpr uint16_t kSubtypeCount = 97;  // 97 itself stands for no subtype
constexpr uint8_t kCategoryCount = 8;

// The entry of a subtype index, or null outside 0 to 96.
const TopicSubtype* GetSubtype(uint16_t subtype);
// The entry of a category number, or null outside 0 to 7.
const TopicCategory* GetCategory(uint8_t category);
// The category entry of a subtype, or null for an index outside the table.
const TopicCategory* GetCategoryOfSubtype(uint16_t subtype);

}  // namespace DialogueSubtypeTable
