#pragma once
// DialogueSubtypeTable: the fixed tables of topic subtypes (97 entries) and
// dialogue categories (8 entries). A topic's subtype is an index into the
// subtype table; the subtype's entry gives its category, its four-letter
// code (the DIAL record's SNAM) and its two flags. Constant data, except the
// game-setting pointers that start-up fills.

#include <cstdint>

class GameSetting;

struct TopicSubtype {
  const char* m_name;   // display name ("Custom", "ForceGreet" ...)
  uint8_t m_category;   // 0 to 7
  char m_code[5];       // "CUST" ...; the first letter is the low byte of the saved word
  GameSetting* m_setting = nullptr;  // "sTopicSubtypeText<category><name>", made at start-up

  // The code as the 32-bit value SNAM holds.
  uint32_t GetCode() const {
    return uint32_t(uint8_t(m_code[0])) | uint32_t(uint8_t(m_code[1])) << 8 | uint32_t(uint8_t(m_code[2])) << 16 |
           uint32_t(uint8_t(m_code[3])) << 24;
  }
};

struct TopicCategory {
  const char* m_displayName;   // "Topic", "Scene" ...
  const char* m_internalName;  // "PlayerDialogue", "SceneDialogue" ...
  uint16_t m_firstSubtype;     // the subtype a new topic of the category gets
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
// Subtypes 0 to 12 are offered in the dialogue menu.
bool IsMenuTopic(uint16_t subtype);
// The three "Custom" subtypes (0, 3, 14): a quest may hold any number of
// topics of these; of every other subtype at most one.
bool AllowsMultiple(uint16_t subtype);

// Creates the 97 string game settings "sTopicSubtypeText%s%s" (category's
// internal name, subtype's name), each defaulting to the subtype's name.
// Called once by start-up after the game-setting collection exists; a second
// call does nothing.
void RegisterTopicSubtypeSettings();
// Releases the settings and their names at exit.
void ReleaseTopicSubtypeSettingNames();

}  // namespace DialogueSubtypeTable

// The index (0 to 96) of the subtype whose code is code; kSubtypeCount (97) when none has it.
uint16_t SubtypeFromCode(uint32_t code);
