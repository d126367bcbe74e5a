/*
 * Sorts a head TRI's morphs into one-byte references at construction, and later turns a category
 * and index, or a name, back into a morph to apply. A byte below kFirstStat is a differential
 * index, one from kFirstStat to 254 is a statistical index plus kFirstStat, and kNoMorph marks an
 * empty slot. The differential morphs are placed first and the statistical ones second, so that a
 * statistical morph can displace a differential one of the same name. The slot arrays follow the
 * order of the name tables, so the two must change together.
 */
#include "QRNShared/FaceGen/QXFaceGenMorphDataHead.h"

#include <cstring>
#include <strings.h>

#include "QXMain/MessageHandler.h"

const NiRTTI QXFaceGenMorphDataHead::ms_RTTI("QXFaceGenMorphDataHead", &QXFaceGenMorphData::ms_RTTI);

namespace {

// A name's position is its slot index, and QXFaceGenNiNode applies the animation weight of the
// same index, so reordering a table would send weights to the wrong morphs.
const char* const kPhonemeNames[16] = {"Aah", "BigAah", "BMP", "ChJSh", "DST", "Eee", "Eh", "FV",
                                       "I",   "K",      "N",   "Oh",    "OohQ", "R", "Th", "W"};
const char* const kExpressionNames[17] = {
    "DialogueAnger", "DialogueFear", "DialogueHappy", "DialogueSad",  "DialogueSurprise", "DialoguePuzzled",
    "DialogueDisgusted", "MoodNeutral", "MoodAnger",  "MoodFear",     "MoodHappy",        "MoodSad",
    "MoodSurprise",  "MoodPuzzled",  "MoodDisgusted", "CombatAnger",  "CombatShout"};
// QXFaceGenNiNode::ApplyWeights relies on fixed positions here: LookDown to LookUp at 8 to 11, and
// HeadPitch at 14 as the end of its loop.
const char* const kModifierNames[17] = {"BlinkLeft",   "BlinkRight", "BrowDownLeft", "BrowDownRight", "BrowInLeft",
                                        "BrowInRight", "BrowUpLeft", "BrowUpRight",  "LookDown",      "LookLeft",
                                        "LookRight",   "LookUp",     "SquintLeft",   "SquintRight",   "HeadPitch",
                                        "HeadRoll",    "HeadYaw"};
const char* const kCustomNames[1] = {"SkinnyMorph"};

// Compares without regard to case and returns the first match, or -1 when the name is not in the
// table.
int FindName(const char* const* names, uint32_t count, const char* name) {
  for (uint32_t i = 0; i < count; ++i) {
    if (strcasecmp(names[i], name) == 0) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

QXFaceGenMorphDataHead::QXFaceGenMorphDataHead(const QXFaceGenDB::TRI::Arrays& arrays) : QXFaceGenMorphData(arrays) {
  // A slot is one byte, so memset with 255 marks each of them empty before the morphs are sorted
  // in.
  std::memset(m_phonemes, kNoMorph, sizeof m_phonemes);
  std::memset(m_expressions, kNoMorph, sizeof m_expressions);
  std::memset(m_modifiers, kNoMorph, sizeof m_modifiers);
  std::memset(m_custom, kNoMorph, sizeof m_custom);
  struct Table {
    uint8_t* slots;
    const char* const* names;
    uint32_t count;
    const char* kind;
  } const tables[4] = {{m_expressions, kExpressionNames, 17, "expression"},
                       {m_modifiers, kModifierNames, 17, "modifier"},
                       {m_phonemes, kPhonemeNames, 16, "phoneme"},
                       {m_custom, kCustomNames, 1, "Custom Morph"}};

  uint32_t diffCount = arrays.m_diffMorphs.GetSize();
  // The clamp keeps the highest differential index at 175, so its byte cannot be mistaken for a
  // statistical one, which starts at 176.
  if (diffCount > kMaxDiffMorphs) {
    PrintWarning("DiffMorph has %d morphs, clamped to %d.  Some will not be available.", static_cast<int>(diffCount),
                 static_cast<int>(kMaxDiffMorphs));
    diffCount = kMaxDiffMorphs;
  }
  for (uint32_t i = 0; i < diffCount; ++i) {
    const QXFaceGenDB::TRI::DiffMorph& morph = arrays.m_diffMorphs[i];
    // A morph that kept no vertices would bend nothing, so it takes no slot and its name stays
    // free.
    if (morph.m_keptCount == 0) continue;
    bool placed = false;
    for (const Table& table : tables) {
      const int slot = FindName(table.names, table.count, morph.m_name.c_str());
      if (slot >= 0) {
        // When two differential morphs share a slot name, the later one in the file replaces the
        // earlier.
        table.slots[slot] = static_cast<uint8_t>(i);
        placed = true;
        break;
      }
    }
    if (!placed) m_namedMorphs.push_back(static_cast<uint8_t>(i));
  }

  uint32_t statCount = arrays.m_statMorphs.GetSize();
  // With at most 79 statistical morphs the last byte is 78 + 176 = 254, which leaves 255 free for
  // kNoMorph.
  if (statCount > kMaxStatMorphs) {
    PrintWarning("StatMorph has %d morphs, clamped to %d.  Some will not be available.", static_cast<int>(statCount),
                 static_cast<int>(kMaxStatMorphs));
    statCount = kMaxStatMorphs;
  }
  for (uint32_t i = 0; i < statCount; ++i) {
    const QXFaceGenDB::TRI::StatMorph& morph = arrays.m_statMorphs[i];
    if (morph.m_vertexIndices.GetSize() == 0) continue;
    // Statistical morph 3, for example, is stored as 179, and ApplyByName subtracts kFirstStat to
    // get 3 back.
    const auto byte = static_cast<uint8_t>(i + kFirstStat);
    bool placed = false;
    for (const Table& table : tables) {
      const int slot = FindName(table.names, table.count, morph.m_name.c_str());
      if (slot < 0) continue;
      if (table.slots[slot] != kNoMorph) {
        ReportWarning(WarningCategory::FaceGen,
                      "Statistical and Differential FaceGen morphs found for %s \"%s\".  Only statistical will be used.",
                      table.kind, morph.m_name.c_str());
      }
      table.slots[slot] = byte;
      placed = true;
      break;
    }
    if (placed) continue;
    // A differential named morph of the same name gives way to this one.
    for (auto it = m_namedMorphs.begin(); it != m_namedMorphs.end(); ++it) {
      // The range test must come first: a statistical byte in the list is no index into
      // m_diffMorphs.
      if (*it < kFirstStat && strcasecmp(arrays.m_diffMorphs[*it].m_name.c_str(), morph.m_name.c_str()) == 0) {
        ReportWarning(WarningCategory::FaceGen,
                      "Statistical and Differential FaceGen morphs found for Race Morph \"%s\".  Only statistical will "
                      "be used.",
                      morph.m_name.c_str());
        // Erasing invalidates the iterator, so the loop has to end here.
        m_namedMorphs.erase(it);
        break;
      }
    }
    m_namedMorphs.push_back(byte);
  }
}

// An unknown category has 0 slots, so the index test in GetSlotName and GetMorph rejects it, and
// their default branches are reached by kCustom alone.
uint32_t QXFaceGenMorphDataHead::GetSlotCount(uint32_t category) {
  switch (category) {
    case kPhonemes:
      return 16;
    case kExpressions:
    case kModifiers:
      return 17;
    case kCustom:
      return 1;
    default:
      return 0;
  }
}

const char* QXFaceGenMorphDataHead::GetSlotName(uint32_t category, uint32_t index) {
  if (index >= GetSlotCount(category)) return nullptr;
  switch (category) {
    case kPhonemes:
      return kPhonemeNames[index];
    case kExpressions:
      return kExpressionNames[index];
    case kModifiers:
      return kModifierNames[index];
    default:
      return kCustomNames[index];
  }
}

uint8_t QXFaceGenMorphDataHead::GetMorph(uint32_t category, uint32_t index) const {
  if (index >= GetSlotCount(category)) return kNoMorph;
  switch (category) {
    case kPhonemes:
      return m_phonemes[index];
    case kExpressions:
      return m_expressions[index];
    case kModifiers:
      return m_modifiers[index];
    default:
      return m_custom[index];
  }
}

void QXFaceGenMorphDataHead::ApplyMorph(uint32_t category, uint32_t index, FaceGenMorphTarget& target,
                                        float weight) const {
  // A pair out of range or without a morph arrives as kNoMorph, which ApplySlot turns down, so
  // callers need not check first.
  ApplySlot(GetMorph(category, index), target, weight, category == kCustom && index == 0);
}

// Searches the named list alone, so a morph that went into a slot is not found here. The first
// match ends the search and its ApplySlot result is returned.
bool QXFaceGenMorphDataHead::ApplyByName(const char* name, FaceGenMorphTarget& target, float weight,
                                         bool toBase) const {
  if (name == nullptr) return false;
  for (uint8_t byte : m_namedMorphs) {
    const char* morphName = byte < kFirstStat ? m_arrays.m_diffMorphs[byte].m_name.c_str()
                                              : m_arrays.m_statMorphs[byte - kFirstStat].m_name.c_str();
    if (strcasecmp(morphName, name) == 0) return ApplySlot(byte, target, weight, toBase);
  }
  return false;
}
