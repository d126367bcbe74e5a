// The text search window (see FindTextDialog.h).

#include "Mondrel/misc/Search/FindTextDialog.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "Mondrel/QRNForms/Character/IdleAnimationsDialog.h"
#include "Mondrel/QRNForms/Quests/QRNQuest_Editor.h"
#include "Mondrel/misc/DialogFramework/ControlWrappers.h"
#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/misc/RenderWindow/VLTRenderWindow.h"
#include "Mondrel/misc/Search/FindTextWorkingData.h"
#include "Mondrel/misc/Search/SearchResultOrdering.h"
#include "Platform/Win32/Win32.h"
#include "Platform/Win32/Win32CommonControls.h"
#include "QRNShared/ExtraData/ExtraDataList.h"
#include "QRNShared/ExtraData/MapMarkerData.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FormComponents/QRNDescription.h"
#include "QRNShared/FormComponents/QRNTexture.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"
#include "QRNShared/QRNForms/FormComponentCast.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/FormIDMapWalk.h"
#include "QRNShared/QRNForms/Gameplay/GameSetting.h"
#include "QRNShared/QRNForms/QRNForm.h"
#include "QRNShared/Magic/EffectSetting.h"
#include "QRNShared/QRNForms/Character/QRNFaction.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/QRNQuestObjective.h"
#include "QRNShared/QRNForms/Quests/QRNQuestStage.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTStoryManagerBranchNode.h"
#include "QRNShared/Pathfinding/NavMesh/NavMesh.h"
#include "QRNShared/QRNForms/Character/QRNIdleForm.h"
#include "QRNShared/QRNForms/World/QRNObjectCELL.h"
#include "QRNShared/QRNForms/World/QRNObjectLAND.h"
#include "QRNShared/QRNForms/World/QRNObjectREFR.h"
#include "QXResource/FilePathUtilities.h"

namespace {

// Counts the terminator, so a text cut to this size keeps 4,095 characters. The matcher's cut and
// the row text buffer both use it.
constexpr uint32_t kTextBufferSize = 4096;
// Sizes the caption, heading and list tables, which are all indexed by tab number; a new tab needs
// an entry in each and a case in ShowTab and SortCurrentTab.
constexpr int kTabCount = 5;
// The tab captions as stored, and the heading of each tab.
constexpr const char* kTabCaptions[kTabCount] = {"信息", "脚本", "物件,等", "任务阶段", "任务目标"};
constexpr const char* kTabHeadings[kTabCount] = {"话题", "脚本", "物件", "任务阶段", "任务目标"};

// The one open window: set by InitWindow once its extra list exists, cleared when that window is
// destroyed. OpenFindTextWindow relies on it to avoid a second window.
HWND g_findTextWindow = nullptr;
// A story-manager chain deeper than this is a loop in the data.
constexpr uint32_t kMaximumStoryManagerDepth = 1024;

// One search's matching state: the pattern and case rule, and the buffer
// that every candidate text is copied into. The search sets the matcher's
// case switch and no other option, so the copy is matched as it stands.
class TextMatcher {
 public:
  // The pattern is stored as given. Only candidate texts are folded later, so for a search that
  // ignores case the caller must pass a pattern that is already lower-cased, or its capitals match
  // nothing.
  TextMatcher(const char* pattern, bool caseSensitive) : m_pattern(pattern), m_caseSensitive(caseSensitive) {
    m_buffer.reserve(kTextBufferSize);
    // "*text*" with no wildcard or escape inside (the search's own wrapping)
    // matches exactly the texts that hold text: both sides are lower-cased
    // unless the search is case-sensitive, so a plain search finds the same.
    const size_t length = m_pattern.size();
    // "*iron*" becomes the literal "iron", while "*ir?n*" and "iron*" stay wildcard patterns. The
    // length test keeps a lone "*" from serving as both the first and the last star; "**" gives an
    // empty literal, which every text holds.
    if (length >= 2 && m_pattern.front() == '*' && m_pattern.back() == '*') {
      const std::string inner = m_pattern.substr(1, length - 2);
      if (inner.find_first_of("*?[\\") == std::string::npos) {
        m_literal = inner;
        m_isLiteral = true;
      }
    }
  }

  // Whether text (cut at 4,095 characters unless whole) matches the pattern as a whole.
  bool Matches(const char* text, bool whole = false) const {
    // A missing text counts as an empty one, so callers may pass the result of a getter unchecked.
    // An empty text fails any non-empty literal but is found by "**".
    if (text == nullptr) text = "";
    size_t length = std::strlen(text);
    // A match that lies wholly beyond character 4,095 is missed unless whole is set: of a
    // 5,000-character name the last 905 characters are not looked at.
    if (!whole && length > kTextBufferSize - 1) length = kTextBufferSize - 1;
    // A text shorter than the searched text cannot hold it (most forms have no name or model).
    if (m_isLiteral && length < m_literal.size()) return false;
    // The plain search looks for the text in place: no copy, each byte folded once.
    if (m_isLiteral) return m_caseSensitive ? std::string_view(text, length).find(m_literal) != std::string_view::npos
                                            : HoldsLiteralFolded(text, length);
    // Reuses the capacity reserved by the constructor, so the wildcard path does not allocate for
    // each form unless a whole text is longer than that.
    m_buffer.assign(text, length);
    if (!m_caseSensitive) {
      // Folds only A to Z, byte by byte, so other bytes keep their value whatever the locale.
      for (char& character : m_buffer) {
        if (character >= 'A' && character <= 'Z') character = char(character - 'A' + 'a');
      }
    }
    if (m_isLiteral) return m_buffer.find(m_literal) != std::string::npos;
    return WildcardMatchPrepared(m_buffer.c_str(), m_pattern.c_str());
  }
  const char* GetPattern() const { return m_pattern.c_str(); }

 private:
  static char FoldedASCII(char character) {
    return character >= 'A' && character <= 'Z' ? char(character - 'A' + 'a') : character;
  }
  // Whether the first length bytes of text, ASCII letters lower-cased, hold the literal as it stands.
  bool HoldsLiteralFolded(const char* text, size_t length) const {
    const size_t size = m_literal.size();
    // Must come before the first character is read below: an empty literal has none to compare,
    // and it matches everything.
    if (size == 0) return true;
    const char first = m_literal[0];
    // The bound start + size <= length keeps every comparison inside the cut text. A literal of 4
    // in a text of 6 is tried at starts 0, 1 and 2, and the first character rules out most starts
    // cheaply.
    for (size_t start = 0; start + size <= length; ++start) {
      if (FoldedASCII(text[start]) != first) continue;
      size_t matched = 1;
      while (matched < size && FoldedASCII(text[start + matched]) == m_literal[matched]) ++matched;
      if (matched == size) return true;
    }
    return false;
  }

  std::string m_pattern;
  bool m_caseSensitive;
  std::string m_literal;  // the text between the stars of a "*text*" pattern
  bool m_isLiteral = false;
  // Scratch space that the const Matches overwrites, so one matcher must not be used from two
  // threads at once.
  mutable std::string m_buffer;
};

// The form results without duplicates. The walk over the form-ID map meets
// every form once, so its finds are checked only against the forms that were
// there before it; the few look-ups after it scan what the walk added, and
// index it once they grow many.
class FormResults {
 public:
  // Indexes what the caller's array already holds, so a search that appends to earlier results
  // does not repeat them through AddUnique.
  explicit FormResults(QXTArray<QRNForm*>& results) : m_results(results) { IndexAll(); }

  // Ignores null, which is why look-up results can be handed over without a check.
  void AddUnique(QRNForm* form) {
    if (form != nullptr && !Contains(form)) m_results.Add(form);
  }
  // Called before a walk that visits every form once.
  void BeginWalk() { IndexAll(); }
  // A find of that walk.
  void AddFromWalk(QRNForm* form) {
    // Checks the index only, not the entries added since BeginWalk. It is right only after
    // BeginWalk and for a source that yields each form once; a form given twice by the walk would
    // be listed twice.
    if (form != nullptr && m_present.count(form) == 0) m_results.Add(form);
  }
  // Appends even when present (a quest found twice is listed twice).
  void Add(QRNForm* form) { m_results.Add(form); }

 private:
  // Up to this many look-ups may scan the unindexed tail one by one before building the index is
  // worth its cost.
  static constexpr uint32_t kScansBeforeIndexing = 16;

  // Continues from where the last call stopped, so repeated calls insert only the new entries. It
  // relies on the array growing at its end; removing or reordering entries while this object lives
  // would make m_indexed wrong.
  void IndexAll() {
    for (; m_indexed < m_results.GetSize(); ++m_indexed) m_present.insert(m_results[m_indexed]);
  }
  bool Contains(QRNForm* form) {
    // Only look-ups that find an unindexed tail are counted. The 17th one indexes the tail, and
    // from then on the count stays above the limit, so each later look-up first indexes the few
    // entries added since the previous one.
    if (m_indexed < m_results.GetSize() && ++m_scans > kScansBeforeIndexing) IndexAll();
    if (m_present.count(form) != 0) return true;
    // The tail holds what Add, AddUnique and AddFromWalk appended after the last indexing;
    // m_present knows nothing of it yet.
    for (uint32_t i = m_indexed; i < m_results.GetSize(); ++i) {
      if (m_results[i] == form) return true;
    }
    return false;
  }

  // Refers to the caller's array, which must outlive this object; finds are visible there at once.
  QXTArray<QRNForm*>& m_results;
  std::unordered_set<QRNForm*> m_present;  // the first m_indexed results
  // Everything before this position is in m_present, and everything from it on has to be scanned.
  uint32_t m_indexed = 0;
  uint32_t m_scans = 0;
};

// The restoring guard of the wildcard matcher's case switch.
class MatchCaseScope {
 public:
  // The switch is shared state outside this file's classes, so the old value is kept and put back
  // on every way out. Scopes nest: the one in SearchFormTextInto restores the value set by the one
  // in SearchAllText, which the quest and topic passes still need.
  explicit MatchCaseScope(bool caseSensitive) : m_saved(GetPathMatchOptions()) {
    SetPathMatchOptions(caseSensitive ? uint8_t(kPathMatchCaseSensitive) : uint8_t(0));
  }
  ~MatchCaseScope() { SetPathMatchOptions(m_saved); }
  MatchCaseScope(const MatchCaseScope&) = delete;
  MatchCaseScope& operator=(const MatchCaseScope&) = delete;

 private:
  uint8_t m_saved;
};

const char* MapMarkerNameOf(QRNObjectREFR* reference) {
  // Null stands for both no extra data and no marker; the caller treats it like an empty name.
  ExtraDataList* extras = ExtraDataList::GetFormList(reference);
  MapMarkerData* marker = extras != nullptr ? extras->GetMapMarker() : nullptr;
  return marker != nullptr ? marker->GetName() : nullptr;
}

// model is the caller's buffer for the form's model path (kept across forms).
bool MatchesOtherTexts(const TextMatcher& matcher, QRNForm* form, QXString& model) {
  // The tests run in a fixed order and stop at the first hit, so the texts further down are
  // fetched only for forms whose name, model and texture all failed.
  if (matcher.Matches(form->GetFullName())) return true;
  form->GetModelPath(model);
  if (matcher.Matches(model.c_str())) return true;
  if (matcher.Matches(GetFormTexturePath(form, nullptr))) return true;
  if (const auto* description = FormComponentCast<QRNDescription>(form)) {
    // Descriptions are searched whole, however long.
    if (matcher.Matches(description->GetDescription().GetText(), true)) return true;
  }
  // A magic effect keeps its description of its own.
  if (const auto* effect = form->GetFormType() == kFormTypeMGEF ? dynamic_cast<const EffectSetting*>(form) : nullptr) {
    if (matcher.Matches(effect->GetDescription().GetText(), true)) return true;
  }
  return false;
}

// Whether a form of the form-ID map is a find of the walk over its texts.
bool IsFormTextFind(const TextMatcher& matcher, QRNForm* form, QXString& model) {
  // Remembers a marker match past the editor ID comparison below, because a reference that shares
  // its base's editor ID must still be found by its own map marker.
  bool marked = false;
  if (QRNObjectREFR* reference = form->AsReference()) {
    const char* markerName = MapMarkerNameOf(reference);
    // An empty marker name is skipped rather than matched, or a pattern such as "**" would mark
    // every reference with an unnamed marker.
    if (markerName != nullptr && *markerName != '\0' && matcher.Matches(markerName)) marked = true;
    QRNForm* base = reference->GetBaseObject();
    // A reference named as its base object would only repeat the base's match.
    if (base != nullptr && std::strcmp(reference->GetFormEditorID(), base->GetFormEditorID()) == 0) return marked;
  }
  const char* editorID = form->GetFormEditorID();
  return (editorID != nullptr && *editorID != '\0' && matcher.Matches(editorID)) || marked ||
         MatchesOtherTexts(matcher, form, model);
}

// One walk over the form-ID map serves both passes of the search: the string
// game settings that match come first in the results, then the walk's finds.
void SearchFormIDMap(const TextMatcher& matcher, FormResults& results) {
  // Settings and other finds are collected apart, since the walk meets them mixed while the
  // results list the settings first. Nothing is added to the results until the walk is over.
  std::vector<QRNForm*> settings;
  std::vector<QRNForm*> finds;
  QXString model;
  ForEachFormInFormIDMap([&](QRNForm* form) {
    if (form == nullptr) return;
    if (form->GetFormType() == kFormTypeGMST) {
      auto* setting = dynamic_cast<GameSetting*>(form);
      // Only string settings are compared by value; numbers and switches can still be found by
      // editor ID or the other texts below.
      if (setting != nullptr && setting->GetType() == Setting::kString && matcher.Matches(setting->GetString())) {
        settings.push_back(form);
      }
    }
    // A game setting is tested here too and can land in both lists. It is still listed once,
    // because the settings are indexed before the walk's finds are added.
    if (IsFormTextFind(matcher, form, model)) finds.push_back(form);
  });
  for (QRNForm* setting : settings) results.AddUnique(setting);
  // Factions whose rank titles (either sex's) match.
  if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeFACT, [&](QRNForm* form) -> uint32_t {
      const auto* faction = dynamic_cast<const QRNFaction*>(form);
      // The null test sits in the loop condition, so a form that is not a faction simply has no
      // ranks to visit. The first matching title ends the loop, as one hit is enough to list the
      // faction.
      for (uint32_t i = 0; faction != nullptr && i < faction->GetRankCount(); ++i) {
        const QRNFaction::FactionRank* rank = faction->GetRank(int32_t(i));
        if (rank != nullptr && (matcher.Matches(rank->m_maleTitle.GetText()) ||
                                matcher.Matches(rank->m_femaleTitle.GetText()))) {
          results.AddUnique(form);
          break;
        }
      }
      return 1;
    });
  }
  // Has to follow the settings and factions just added. Without it a faction found both by a rank
  // title and by its name would be appended a second time by the loop below.
  results.BeginWalk();
  for (QRNForm* form : finds) results.AddFromWalk(form);
}

// The form ID the pattern spells in hexadecimal (after its first "*", up to
// the end or the next "*"); 0 when it spells none.
uint32_t PatternFormID(const char* pattern) {
  // "*3c*" and "3c" both give 0x3C, that is 60. "*iron*" fails on its first letter, and "*dead
  // end*" gives 0 because the number stops at a space.
  if (*pattern == '*') ++pattern;
  // strtoul on its own would also accept leading blanks and a sign; requiring a hexadecimal digit
  // first rules these out.
  if (!std::isxdigit(uint8_t(*pattern))) return 0;
  char* end = nullptr;
  const unsigned long value = std::strtoul(pattern, &end, 16);
  if (end == pattern || (*end != '\0' && *end != '*') || value > 0xFFFFFFFFul) return 0;
  return uint32_t(value);
}

// Builds at most one record per quest, holding a row for each stage and each objective that
// matched. The record is created at the first match, so quests without one leave nothing behind.
// Records and rows are allocated here and handed over through questResults.
void SearchQuests(const TextMatcher& matcher, FormResults& forms, QXSimpleList<QuestSearchRecord*>& questResults) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  handler->ForEachFormOfType(kFormTypeQUST, [&](QRNForm* form) -> uint32_t {
    auto* quest = dynamic_cast<QRNQuest*>(form);
    if (quest == nullptr) return 1;
    QuestSearchRecord* record = nullptr;
    for (uint32_t position = 0; position < quest->GetStageCount(); ++position) {
      const QRNQuestStage* stage = quest->GetStageAt(position);
      bool found = false;
      // Stops at the first matching log entry, so a stage with several matching entries still gets
      // a single row.
      for (uint32_t i = 0; i < stage->GetItemCount() && !found; ++i) {
        const char* entry = stage->GetItem(i)->GetLogText().GetText();
        found = entry != nullptr && matcher.Matches(entry);
      }
      if (!found) continue;
      if (record == nullptr) {
        record = new QuestSearchRecord();
        record->m_quest = quest;
      }
      // Stores the stage's own index, not its position in the quest: stages with indices 10, 20
      // and 30 sit at positions 0, 1 and 2. OpenStageResult looks the stage up again by that
      // index.
      record->m_stages.PushBack(new QuestStageSearchRow{quest, int32_t(stage->GetIndex())});
    }
    for (uint32_t position = 0; position < quest->GetObjectiveCount(); ++position) {
      const QRNQuestObjective* objective = quest->GetObjectiveAt(position);
      const char* text = objective != nullptr ? objective->GetDisplayText().GetText() : nullptr;
      if (text == nullptr || !matcher.Matches(text)) continue;
      // The record may exist already from the stage loop; objectives then join it, so both tabs
      // draw on the same record.
      if (record == nullptr) {
        record = new QuestSearchRecord();
        record->m_quest = quest;
      }
      record->m_objectives.PushBack(new QuestObjectiveSearchRow{quest, int32_t(objective->GetIndex()), text});
    }
    if (record != nullptr) {
      questResults.PushBack(record);
      // The quest also joins the form results. This uses Add, so a quest that the form walk found
      // by its name appears there a second time.
      forms.Add(quest);
    }
    return 1;
  });
}

// A topic is found by its editor ID or full name, both lower-cased whatever
// the case switch; an info by a response's text or notes, or else its
// prompt. Every topic with a find gets a row, with its infos that matched.
void SearchTopics(const TextMatcher& matcher, QXSimpleList<TopicSearchRow*>& topicResults) {
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return;
  // Accepts null and returns a copy, so the form's own text is left unchanged.
  const auto lowered = [](const char* text) {
    std::string copy = text != nullptr ? text : "";
    for (char& character : copy) character = char(std::tolower(uint8_t(character)));
    return copy;
  };
  handler->ForEachFormOfType(kFormTypeDIAL, [&](QRNForm* form) -> uint32_t {
    auto* topic = dynamic_cast<QRNTopic*>(form);
    if (topic == nullptr) return 1;
    TopicSearchRow* row = nullptr;
    // Creates the topic's row on the first find and does nothing after that. The topic test and
    // every matching info can therefore call it freely, and a topic still gets one row.
    const auto record = [&] {
      if (row != nullptr) return;
      row = new TopicSearchRow();
      row->m_topic = topic;
      const TopicCategory* category = DialogueSubtypeTable::GetCategoryOfSubtype(topic->GetSubtype());
      row->m_categoryName = category != nullptr ? category->m_displayName : "";
    };
    // The lowered copies are temporaries that live until the whole condition has been evaluated,
    // which is long enough for the pointers passed to Matches.
    if (matcher.Matches(lowered(topic->GetFormEditorID()).c_str()) || matcher.Matches(lowered(topic->GetText()).c_str())) {
      record();
    }
    for (uint32_t i = 0; i < topic->GetInfoCount(); ++i) {
      QRNTopicInfo* info = topic->GetInfoAt(i);
      if (info == nullptr) continue;
      bool found = false;
      for (const QRNResponse& response : info->GetResponses()) {
        // Once found is true the remaining responses are not matched any more.
        found = found || matcher.Matches(response.GetText()) || matcher.Matches(response.m_notes.c_str());
      }
      // The prompt is tried only when no response matched, so an info is added once even if both
      // hold the text.
      if (!found && !matcher.Matches(info->GetPrompt())) continue;
      record();
      row->m_infos.PushBack(info);
    }
    if (row != nullptr) topicResults.PushBack(row);
    return 1;
  });
}

}  // namespace

// Rejects null, a trailing backslash and a "[" without its "]". "iron[ab]" and "a]b" pass, while
// "iron[ab" and "iron\" fail. SearchAllText asks this before any matching, so the wildcard matcher
// is not given an unfinished set or escape from there.
bool IsWellFormedWildcard(const char* text) {
  if (text == nullptr) return false;
  for (const char* scan = text; *scan != '\0'; ++scan) {
    if (*scan == '\\') {
      if (scan[1] == '\0') return false;
      // Steps over the escaped character, so "\[" does not open a set.
      ++scan;
    } else if (*scan == '[') {
      const char* close = scan + 1;
      while (*close != '\0' && *close != ']') {
        // An escaped "]" does not close the set: in "[a\]b]" the set ends at the last bracket.
        if (*close == '\\') {
          if (close[1] == '\0') return false;
          ++close;
        }
        ++close;
      }
      if (*close != ']') return false;
      // Leaves the scan on the closing bracket; the loop's own step then moves past it.
      scan = close;
    }
  }
  return true;
}

namespace {

// The form part of a search into results that the rest of the search goes on using.
void SearchFormTextInto(const char* pattern, FormResults& results, bool caseSensitive) {
  // The switch must be set before the first wildcard comparison and stay set through the whole
  // form walk.
  const MatchCaseScope caseScope(caseSensitive);
  const TextMatcher matcher(pattern, caseSensitive);
  // A GMST record loads into its game setting, which takes the record's form
  // ID: the loaded settings are the game-setting forms of the form-ID map.
  SearchFormIDMap(matcher, results);
  // 0 means that the pattern spells no ID, so form ID 0 is not looked up. A text such as "face" is
  // searched as a word and also looked up as ID 0xFACE.
  if (const uint32_t formID = PatternFormID(pattern)) results.AddUnique(QRNForm::LookupByID(formID));
  results.AddUnique(QRNForm::LookupByEditorID(pattern));
}

}  // namespace

// Takes the pattern as it stands, without adding stars or lower-casing it: "iron" finds only texts
// that are exactly "iron", and a search that ignores case needs a lower-case pattern. New finds
// are appended to what formResults already holds.
void SearchFormText(const char* pattern, QXTArray<QRNForm*>& formResults, bool caseSensitive) {
  if (pattern == nullptr || *pattern == '\0') return;
  FormResults results(formResults);
  SearchFormTextInto(pattern, results, caseSensitive);
}

// Adds to the four containers without clearing them. The result says whether any of them holds
// something at the end, which includes entries from before the call, so RunSearch empties them
// first.
bool SearchAllText(const char* text, QXTArray<QRNForm*>& scriptResults, QXSimpleList<TopicSearchRow*>& topicResults,
                   QXTArray<QRNForm*>& formResults, QXSimpleList<QuestSearchRecord*>& questResults,
                   bool caseSensitive) {
  const auto anyResults = [&] {
    return !scriptResults.IsEmpty() || !topicResults.IsEmpty() || !formResults.IsEmpty() || !questResults.IsEmpty();
  };
  // An empty or malformed text searches nothing, but the answer still reflects what the containers
  // held.
  if (text == nullptr || *text == '\0' || !IsWellFormedWildcard(text)) return anyResults();
  // A text without a star is wrapped so that it matches anywhere: "iron" becomes "*iron*". A text
  // with a star keeps its own anchoring, so "iron*" finds only texts that begin with iron.
  std::string pattern = std::strchr(text, '*') != nullptr ? std::string(text) : "*" + std::string(text) + "*";
  if (!caseSensitive) {
    // The matcher folds candidate texts only, so the pattern has to be lowered here or its
    // capitals would match nothing.
    for (char& character : pattern) character = char(std::tolower(uint8_t(character)));
  }
  const MatchCaseScope caseScope(caseSensitive);
  // One FormResults serves both the form and the quest pass, so its index is not built anew.
  FormResults forms(formResults);
  SearchFormTextInto(pattern.c_str(), forms, caseSensitive);
  const TextMatcher matcher(pattern.c_str(), caseSensitive);
  SearchQuests(matcher, forms, questResults);
  SearchTopics(matcher, topicResults);
  return anyResults();
}

namespace {

// Indexed by tab; 0 fills the second place of tabs with one list. Tabs 1 and 2 share the form
// list, so ShowTab has to refill it when switching between them.
constexpr int kTabLists[kTabCount][2] = {{kFindTextTopicList, kFindTextInfoList},
                                         {kFindTextFormList, 0},
                                         {kFindTextFormList, 0},
                                         {kFindTextStageList, 0},
                                         {kFindTextObjectiveList, 0}};
constexpr int kAllLists[] = {kFindTextTopicList, kFindTextInfoList, kFindTextFormList, kFindTextStageList,
                             kFindTextObjectiveList};

// snprintf ends the text within size, so a longer one is cut to size - 1 characters. A null text
// gives an empty one.
void CopyCut(char* target, int size, const char* text) {
  if (target == nullptr || size <= 0) return;
  std::snprintf(target, size_t(size), "%s", text != nullptr ? text : "");
}

const char* EditorIDOf(const QRNForm* form) { return form != nullptr ? form->GetFormEditorID() : ""; }

// The rows carry plain pointers to search results, so the lists must be emptied before those
// results are freed.
void ClearLists(HWND window) {
  for (int id : kAllLists) SendMessageA(GetDlgItem(window, id), LVM_DELETEALLITEMS, 0, 0);
}

void SetupColumns(HWND window) {
  const auto setup = [&](int id, std::initializer_list<std::pair<const char*, int>> columns) {
    HWND list = GetDlgItem(window, id);
    // A mask of 0 replaces the whole extended style instead of changing only the named bits.
    SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    int index = 0;
    // The column order is a contract: GetRowText picks the text, and SortCurrentTab forms the key,
    // from the same zero-based index.
    for (const auto& [title, width] : columns) ListViewInsertColumn(list, index++, title, width, LVCFMT_LEFT);
  };
  setup(kFindTextTopicList, {{"Category", 100}, {"Topic", 200}});
  setup(kFindTextInfoList, {{"Quest", 100}, {"Info", 400}});
  setup(kFindTextFormList, {{"Type", 100}, {"Info", 625}});
  setup(kFindTextStageList, {{"Quest", 200}, {"Stage", 100}});
  setup(kFindTextObjectiveList, {{"Quest", 200}, {"Objective", 100}, {"Text", 400}});
}

// Clears first, so calling it again for the same topic does not double the rows. A null topic
// leaves the list empty.
void FillInfoList(HWND window, const TopicSearchRow* topic) {
  HWND infos = GetDlgItem(window, kFindTextInfoList);
  SendMessageA(infos, LVM_DELETEALLITEMS, 0, 0);
  if (topic == nullptr) return;
  for (QRNForm* info : topic->m_infos) ListViewInsertCallbackRow(infos, info, 2, -1);
}

// Shows the tab's lists filled from the results; the others are hidden and disabled.
void ShowTab(HWND window, FindTextWorkingData& data) {
  // The control reports -1 when no tab is selected; the clamp turns that into tab 0 and keeps the
  // table look-ups in range.
  const int tab = std::clamp(int(data.m_currentTab), 0, kTabCount - 1);
  for (int id : kAllLists) {
    const bool shown = id == kTabLists[tab][0] || id == kTabLists[tab][1];
    HWND list = GetDlgItem(window, id);
    ShowWindow(list, shown ? SW_SHOW : SW_HIDE);
    EnableWindow(list, shown ? TRUE : FALSE);
  }
  ShowWindow(GetDlgItem(window, kFindTextInfoLabel), tab == 0 ? SW_SHOW : SW_HIDE);
  SetDlgItemTextA(window, kFindTextHeading, kTabHeadings[tab]);
  // All lists are emptied, not just the visible ones, so only the current tab's lists hold
  // pointers into the results.
  ClearLists(window);
  switch (tab) {
    case 0: {
      HWND topics = GetDlgItem(window, kFindTextTopicList);
      // The row stores just the pointer; its texts are asked for later through LVN_GETDISPINFOA.
      // The number after the pointer equals the list's column count, 3 for objectives and 2
      // elsewhere.
      for (TopicSearchRow* row : data.m_topicResults) ListViewInsertCallbackRow(topics, row, 2, -1);
      if (!data.m_topicResults.IsEmpty()) {
        ListViewSelectItem(topics, 0, false);
        // Fills the info list for the first topic directly, without depending on a notification
        // for the selection made above.
        FillInfoList(window, static_cast<TopicSearchRow*>(ListViewGetItemData(topics, 0)));
      }
      break;
    }
    case 1:
    case 2: {
      HWND forms = GetDlgItem(window, kFindTextFormList);
      const QXTArray<QRNForm*>& results = tab == 1 ? data.m_scriptResults : data.m_formResults;
      for (uint32_t i = 0; i < results.GetSize(); ++i) ListViewInsertCallbackRow(forms, results[i], 2, -1);
      break;
    }
    case 3: {
      HWND stages = GetDlgItem(window, kFindTextStageList);
      // Flattens the records into one list. A quest that matched only through objectives has no
      // stages here and adds no row; the objectives tab works the other way round.
      for (QuestSearchRecord* record : data.m_questResults) {
        for (QuestStageSearchRow* stage : record->m_stages) ListViewInsertCallbackRow(stages, stage, 2, -1);
      }
      break;
    }
    default: {
      HWND objectives = GetDlgItem(window, kFindTextObjectiveList);
      for (QuestSearchRecord* record : data.m_questResults) {
        for (QuestObjectiveSearchRow* objective : record->m_objectives) {
          ListViewInsertCallbackRow(objectives, objective, 3, -1);
        }
      }
      break;
    }
  }
}

void RunSearch(HWND window, FindTextWorkingData& data) {
  // Must come before ClearResults: the rows point at those results, and a repaint in between could
  // otherwise ask for the text of a freed row.
  ClearLists(window);
  data.ClearResults();
  // One more than the limit InitWindow sets on the edit box, which leaves room for the terminator.
  char text[kFindTextMaxLength + 1] = "";
  GetDlgItemTextA(window, kFindTextEdit, text, sizeof(text));
  data.m_caseSensitive = IsDlgButtonChecked(window, kFindTextCaseSensitive) == BST_CHECKED ? 1 : 0;
  if (text[0] == '\0') return;
  // With no results the lists simply stay empty from the clearing above.
  if (SearchAllText(text, data.m_scriptResults, data.m_topicResults, data.m_formResults, data.m_questResults,
                    data.m_caseSensitive != 0)) {
    ShowTab(window, data);
  }
}

// Answers the text request of a callback row. The row's lParam is cast by the ID of the asking
// list, so each list must be filled only with the row type its case expects; a wrong pairing would
// read one structure as another.
void GetRowText(NMLVDISPINFOA* info) {
  if (info == nullptr || (info->item.mask & LVIF_TEXT) == 0 || info->item.lParam == 0) return;
  char text[kTextBufferSize] = "";
  const int column = info->item.iSubItem;
  switch (info->hdr.idFrom) {
    case kFindTextTopicList: {
      const auto* row = reinterpret_cast<const TopicSearchRow*>(info->item.lParam);
      CopyCut(info->item.pszText, info->item.cchTextMax, column == 0 ? row->m_categoryName : EditorIDOf(row->m_topic));
      return;
    }
    case kFindTextInfoList: {
      // The info's quest and the one-line summary of its responses.
      const auto* form = reinterpret_cast<const QRNForm*>(info->item.lParam);
      const auto* topicInfo = dynamic_cast<const QRNTopicInfo*>(form);
      // Null when the form is not an info or has no owner topic; the quest column then shows
      // "UNKNOWN", as it does for a topic without a quest.
      const QRNTopic* topic = topicInfo != nullptr ? topicInfo->GetOwnerTopic() : nullptr;
      if (column == 0) {
        const QRNForm* quest = topic != nullptr ? topic->GetQuest() : nullptr;
        CopyCut(info->item.pszText, info->item.cchTextMax, quest != nullptr ? quest->GetFormEditorID() : "UNKNOWN");
      } else if (topicInfo != nullptr) {
        QXString summary;
        topicInfo->GetResponsesText(summary, false);
        CopyCut(info->item.pszText, info->item.cchTextMax, summary.c_str());
      } else {
        form->GetDescription(text, sizeof(text));
        CopyCut(info->item.pszText, info->item.cchTextMax, text);
      }
      return;
    }
    case kFindTextFormList: {
      const auto* form = reinterpret_cast<const QRNForm*>(info->item.lParam);
      if (column == 0) {
        CopyCut(info->item.pszText, info->item.cchTextMax, form->GetTypeName());
      } else if (form->GetFormType() == kFormTypeGMST) {
        // The form type has been checked just above, which is what makes the static cast valid.
        CopyCut(info->item.pszText, info->item.cchTextMax, static_cast<const GameSetting*>(form)->GetName());
      } else {
        form->GetDescription(text, sizeof(text));
        CopyCut(info->item.pszText, info->item.cchTextMax, text[0] != '\0' ? text : "NO INFO");
      }
      return;
    }
    case kFindTextStageList: {
      const auto* row = reinterpret_cast<const QuestStageSearchRow*>(info->item.lParam);
      if (column == 0) {
        CopyCut(info->item.pszText, info->item.cchTextMax, EditorIDOf(row->m_quest));
      } else {
        // A negative size would turn into a huge size_t; it becomes 0 instead, and snprintf then
        // writes nothing.
        std::snprintf(info->item.pszText, size_t(std::max(info->item.cchTextMax, 0)), "%d", int(row->m_index));
      }
      return;
    }
    case kFindTextObjectiveList: {
      const auto* row = reinterpret_cast<const QuestObjectiveSearchRow*>(info->item.lParam);
      if (column == 0) {
        CopyCut(info->item.pszText, info->item.cchTextMax, EditorIDOf(row->m_quest));
      } else if (column == 1) {
        std::snprintf(info->item.pszText, size_t(std::max(info->item.cchTextMax, 0)), "%d", int(row->m_index));
      } else {
        CopyCut(info->item.pszText, info->item.cchTextMax, row->m_text);
      }
      return;
    }
    default:
      return;
  }
}

// The key is twice the column, with the low bit as direction. Clicking column 1 gives 2, again 3,
// then 2 once more; clicking column 0 after that starts at 0.
void SortCurrentTab(HWND window, FindTextWorkingData& data, int column) {
  const int32_t wanted = 2 * column;
  data.m_sortKey = (data.m_sortKey == wanted || data.m_sortKey == wanted + 1) ? (data.m_sortKey ^ 1) : wanted;
  PFNLVCOMPARE compare = nullptr;
  int list = 0;
  // The list view hands the compare function the lParam of two rows, so the function has to match
  // the row type of the list chosen with it.
  switch (data.m_currentTab) {
    case 0: compare = &CompareTopicSearchRows; list = kFindTextTopicList; break;
    case 1:
    case 2: compare = &CompareFormSearchRows; list = kFindTextFormList; break;
    case 3: compare = &CompareStageSearchRows; list = kFindTextStageList; break;
    default: compare = &CompareObjectiveSearchRows; list = kFindTextObjectiveList; break;
  }
  SendMessageA(GetDlgItem(window, list), LVM_SORTITEMS, WPARAM(data.m_sortKey), reinterpret_cast<LPARAM>(compare));
}

// The quest's window, opened (or brought forward) at the request's place.
void OpenQuestWindowAt(QRNForm* quest, const QRNForm* form, const QRNQuestStage* stage = nullptr,
                       const QRNQuestObjective* objective = nullptr) {
  QRNQuestEditor::OpenRequest request;
  request.m_quest = quest;
  request.m_form = form;
  request.m_stage = stage;
  request.m_objective = objective;
  QRNQuestEditor::OpenQuestWindowAt(request);
}

// A topic info opens in its quest's window on its topic's tab, with the info selected.
void OpenInfoResult(QRNForm* info) {
  // A null row passes through the casts as null, and nothing opens.
  const auto* topicInfo = dynamic_cast<const QRNTopicInfo*>(info);
  const QRNTopic* topic = topicInfo != nullptr ? topicInfo->GetOwnerTopic() : nullptr;
  if (topic != nullptr) OpenQuestWindowAt(topic->GetQuest(), info);
}

// The row's values are taken first: opening the quest window may refresh this window's lists.
void OpenStageResult(const QuestStageSearchRow* row) {
  auto* quest = row != nullptr ? dynamic_cast<QRNQuest*>(row->m_quest) : nullptr;
  if (quest == nullptr) return;
  const int32_t index = row->m_index;
  // The row holds an index rather than a stage pointer, so the stage is searched for among those
  // the quest has now. If it is gone, the quest window opens without a stage.
  for (uint32_t position = 0; position < quest->GetStageCount(); ++position) {
    const QRNQuestStage* stage = quest->GetStageAt(position);
    if (stage != nullptr && int32_t(stage->GetIndex()) == index) {
      OpenQuestWindowAt(quest, nullptr, stage);
      return;
    }
  }
  OpenQuestWindowAt(quest, nullptr);
}

void OpenObjectiveResult(const QuestObjectiveSearchRow* row) {
  auto* quest = row != nullptr ? dynamic_cast<QRNQuest*>(row->m_quest) : nullptr;
  // The look-up takes 16 bits, so an index outside that range is refused before the cast; 70,000
  // would otherwise wrap to 4,464 and open another objective.
  if (quest == nullptr || row->m_index < 0 || row->m_index > 0xFFFF) return;
  OpenQuestWindowAt(quest, nullptr, nullptr, quest->GetObjectiveByIndex(uint16_t(row->m_index)));
}

// A cell opens in the render window; a worldspace's persistent cell has no place of its own there.
void OpenCellResult(QRNObjectCELL* cell) {
  if (cell == nullptr || (!cell->IsInterior() && cell->IsPersistentCell())) return;
  if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->ShowCell(cell, true);
}

// A topic opens in its quest's window at its own row (its branch first, or through its first info).
void OpenTopicResult(QRNForm* form) {
  auto* topic = dynamic_cast<QRNTopic*>(form);
  if (topic != nullptr) OpenQuestWindowAt(topic->GetQuest(), topic);
}

// Opens the place a form result lives: the quest window for dialogue and
// quest data, the idle animations window for idles, the render window for
// cells, land and navmeshes, the event node for story-manager nodes, and
// the form's own dialog otherwise.
void OpenFormResult(QRNForm* form) {
  if (form == nullptr) return;
  switch (form->GetFormType()) {
    case kFormTypeCELL:
      OpenCellResult(static_cast<QRNObjectCELL*>(form));
      return;
    case kFormTypeLAND:
      if (auto* land = dynamic_cast<QRNObjectLAND*>(form)) OpenCellResult(land->GetParentCell());
      return;
    case kFormTypeNAVM: {
      auto* navMesh = dynamic_cast<NavMesh*>(form);
      QRNObjectCELL* cell = navMesh != nullptr ? navMesh->GetParentCell() : nullptr;
      VLTRenderWindow* renderWindow = VLTRenderWindow::Get();
      if (cell == nullptr || renderWindow == nullptr) return;
      renderWindow->ShowCell(cell, true);
      NiPoint3 minimum, maximum;
      // Runs after ShowCell so that the view ends at the middle of the mesh: bounds (0, 0, 0) and
      // (200, 100, 40) lead to (100, 50, 20). Without bounds the view stays where ShowCell put it.
      if (navMesh->GetBounds(minimum, maximum)) renderWindow->GoToPosition((minimum + maximum) * 0.5f);
      return;
    }
    case kFormTypeINFO:
      OpenInfoResult(form);
      return;
    case kFormTypeDIAL:
      OpenTopicResult(form);
      return;
    case kFormTypeDLBR:
      if (auto* branch = dynamic_cast<VLTDialogueBranch*>(form)) OpenQuestWindowAt(branch->GetQuest(), branch);
      return;
    case kFormTypeDLVW:
      if (auto* view = dynamic_cast<VLTDialogueView*>(form)) OpenQuestWindowAt(view->GetQuest(), view);
      return;
    case kFormTypeSCEN:
      if (auto* scene = dynamic_cast<VLTScene*>(form)) OpenQuestWindowAt(scene->GetParentQuest(), scene);
      return;
    case kFormTypeIDLE:
      if (auto* idle = dynamic_cast<QRNIdleForm*>(form)) IdleAnimationsDialog::Open(idle);
      return;
    case kFormTypeSMBN:
    case kFormTypeSMQN:
    case kFormTypeSMEN: {
      // The nearest event node among the node and its parents.
      auto* node = dynamic_cast<VLTStoryManagerNodeBase*>(form);
      // Starts with the node itself, so an event node opens its own dialog. A chain that ends, or
      // reaches the depth limit, without an event node opens nothing.
      for (uint32_t depth = 0; node != nullptr && depth < kMaximumStoryManagerDepth; ++depth) {
        if (node->GetFormType() == kFormTypeSMEN) {
          node->OpenDialog(QRNDialog::GetMainWindow(), false, 1);
          return;
        }
        node = node->GetParent();
      }
      return;
    }
    case kFormTypeREFR:
      // The high bit tells whether Ctrl is down. A plain double-click goes to the reference in the
      // render window; with Ctrl held the case breaks out to the form's own dialog below.
      if ((GetKeyState(VK_CONTROL) & 0x8000) == 0) {
        QXPointerHandle<QRNObjectREFR> handle;
        form->AsReference()->GetHandle(handle);
        if (VLTRenderWindow* renderWindow = VLTRenderWindow::Get()) renderWindow->GoToReference(handle);
        return;
      }
      break;
    default:
      break;
  }
  form->OpenDialog(QRNDialog::GetMainWindow(), false, 1);
}

// Builds the window in the order its parts depend on each other: ShowTab at the end reads the
// working data and fills lists that need their columns. False means that no extra list could be
// made, and the dialog procedure then destroys the window.
bool InitWindow(HWND window) {
  BaseExtraList* extra = QRNDialog::CreateExtraList(window);
  if (extra == nullptr) return false;
  // The window owns this allocation. It is kept as an integer in the extra data, so it has to be
  // deleted by hand in DestroyFindTextWindow.
  extra->AddExtra(new DialogExtraWorkingData(reinterpret_cast<uintptr_t>(new FindTextWorkingData())));
  g_findTextWindow = window;
  // Keeps the typed text within the buffer that RunSearch reads it into.
  SendDlgItemMessageA(window, kFindTextEdit, EM_LIMITTEXT, kFindTextMaxLength, 0);
  HWND tabs = GetDlgItem(window, kFindTextTabs);
  for (int tab = 0; tab < kTabCount; ++tab) TabControlInsertItem(tabs, tab, kTabCaptions[tab], nullptr);
  SetupColumns(window);
  ShowTab(window, *GetFindTextWorkingData(window));
  QRNDialog::AddOpenFormDialog(window);
  ShowWindow(window, SW_SHOW);
  return true;
}

// Undoes InitWindow. The lists go first because their rows point into the working data, then the
// data, then the extra list that held its address.
void DestroyFindTextWindow(HWND window) {
  QRNDialog::RemoveOpenFormDialog(window);
  // Once this is null, the next OpenFindTextWindow creates a new window.
  if (g_findTextWindow == window) g_findTextWindow = nullptr;
  ClearLists(window);
  if (auto* extra = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(window, kDialogExtraWorkingData))) {
    delete reinterpret_cast<FindTextWorkingData*>(extra->m_first);
    // Makes GetFindTextWorkingData return null from here on, so a late notification does not reach
    // the deleted data.
    extra->m_first = 0;
  }
  QRNDialog::DestroyExtraList(window);
}

INT_PTR HandleNotify(HWND window, const NMHDR* header, LPARAM lParam) {
  FindTextWorkingData* data = GetFindTextWorkingData(window);
  // Controls can notify before InitWindow has stored the working data, or after it was deleted;
  // such messages are left unhandled.
  if (header == nullptr || data == nullptr) return FALSE;
  // Tested apart from the switch because it depends on both the sender and the code. The new tab
  // must be stored before ShowTab, which reads it from the data.
  if (header->idFrom == UINT_PTR(kFindTextTabs) && header->code == TCN_SELCHANGE) {
    data->m_currentTab = int32_t(SendMessageA(header->hwndFrom, TCM_GETCURSEL, 0, 0));
    ShowTab(window, *data);
    return TRUE;
  }
  switch (header->code) {
    case LVN_GETDISPINFOA:
      GetRowText(reinterpret_cast<NMLVDISPINFOA*>(lParam));
      return TRUE;
    case LVN_COLUMNCLICK:
      SortCurrentTab(window, *data, reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem);
      return TRUE;
    case LVN_KEYDOWN:
      // Ctrl+F5 exports the list that received the key, which hwndFrom names.
      if (reinterpret_cast<const NMLVKEYDOWN*>(lParam)->wVKey == VK_F5 && (GetKeyState(VK_CONTROL) & 0x8000) != 0) {
        ExportListViewToTextFile(header->hwndFrom);
        return TRUE;
      }
      return FALSE;
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
      // Reacts only when a row goes from unselected to selected. Other state changes, such as the
      // old row losing its selection, would refill the info list needlessly.
      if (header->idFrom == UINT_PTR(kFindTextTopicList) && (change->uNewState & LVIS_SELECTED) != 0 &&
          (change->uOldState & LVIS_SELECTED) == 0) {
        FillInfoList(window, static_cast<const TopicSearchRow*>(ListViewGetItemData(header->hwndFrom, change->iItem)));
      }
      return FALSE;
    }
    case NM_DBLCLK: {
      const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
      // A double-click on the empty part of a list reports item -1.
      if (click->iItem < 0) return TRUE;
      void* row = ListViewGetItemData(header->hwndFrom, click->iItem);
      // Again the list decides what the row pointer is. The topic list has no case, so a
      // double-click there opens nothing; its rows act through selection.
      switch (header->idFrom) {
        case kFindTextFormList: OpenFormResult(static_cast<QRNForm*>(row)); break;
        case kFindTextInfoList: OpenInfoResult(static_cast<QRNForm*>(row)); break;
        case kFindTextStageList: OpenStageResult(static_cast<const QuestStageSearchRow*>(row)); break;
        case kFindTextObjectiveList: OpenObjectiveResult(static_cast<const QuestObjectiveSearchRow*>(row)); break;
        default: break;
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

// The window keeps ownership of the data. Null is returned before InitWindow has stored it and
// after DestroyFindTextWindow has deleted it, so callers have to check.
FindTextWorkingData* GetFindTextWorkingData(HWND window) {
  auto* extra = static_cast<DialogExtraWorkingData*>(QRNDialog::GetExtraData(window, kDialogExtraWorkingData));
  return extra != nullptr ? reinterpret_cast<FindTextWorkingData*>(extra->m_first) : nullptr;
}

HWND GetFindTextWindow() { return g_findTextWindow; }

HWND OpenFindTextWindow(HWND parent) {
  if (g_findTextWindow != nullptr) {
    ShowWindow(g_findTextWindow, SW_SHOW);
    SetForegroundWindow(g_findTextWindow);
    return g_findTextWindow;
  }
  // Creates a modeless dialog. WM_INITDIALOG runs before this call returns, so g_findTextWindow
  // has already been set by InitWindow when the caller gets the handle.
  return CreateDialogParamA(nullptr, MAKEINTRESOURCEA(kFindTextDialog), parent, &FindTextDlgProc, 0);
}

INT_PTR CALLBACK FindTextDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      if (!InitWindow(window)) DestroyWindow(window);
      return TRUE;
    case WM_NOTIFY:
      return HandleNotify(window, reinterpret_cast<const NMHDR*>(lParam), lParam);
    case WM_COMMAND:
      // Checks the notification code as well, so that other messages from the same button do not
      // start a search.
      if (LOWORD(wParam) == kFindTextSearch && HIWORD(wParam) == BN_CLICKED) {
        if (FindTextWorkingData* data = GetFindTextWorkingData(window)) RunSearch(window, *data);
        return TRUE;
      }
      // Closing the window reaches this too, since the default dialog handling turns WM_CLOSE into
      // this command. DestroyWindow is used because EndDialog is meant for modal dialogs.
      if (LOWORD(wParam) == IDCANCEL) {
        DestroyWindow(window);
        return TRUE;
      }
      return FALSE;
    // Every way of closing passes through here, so the clean-up is in one place and not beside
    // each DestroyWindow call.
    case WM_DESTROY:
      DestroyFindTextWindow(window);
      return TRUE;
    default:
      return FALSE;
  }
}
