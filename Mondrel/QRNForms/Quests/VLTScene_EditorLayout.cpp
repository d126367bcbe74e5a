// The scene chart's geometry, its drawing and the reading back of moves and
// resizes. Phases are columns of their stored widths from x = 20; a header
// row (50, 140 or 225 high, by the most condition lists any phase has) is on
// top; each actor's row holds a band per action kind (dialogue, package,
// timer), each as tall as its tallest action. An action of an actor that is
// not in the actor list is drawn in a row below the last one.

#include <algorithm>
#include <cstdio>
#include <string>

#include "Mondrel/QRNForms/Quests/VLTScene_Editor.h"
#include "Platform/Win32/Win32Gdi.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"
#include "QRNShared/QRNForms/Quests/VLTScene.h"
#include "QRNShared/QRNForms/Quests/VLTSceneAction.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionDialogue.h"
#include "QRNShared/QRNForms/Quests/VLTSceneActionPackage.h"
#include "QRNShared/QRNForms/Quests/VLTScenePhase.h"
#include "QXCore/QXString.h"
#include "QXMain/MessageHandler.h"

namespace scene_layout {

// Indexed by the number of non-empty condition lists, 0 to 2. The heights follow the boxes
// RenderPhase places: the phase header ends at 45, a first condition box at 130 and a second at
// 215.
constexpr int32_t kHeaderHeights[3] = {50, 140, 225};
constexpr int32_t kDialogueCaptionHeight = 16;

// Counts lists and not conditions: five start conditions without a completion condition give 1.
// The result must stay within 0 to 2, as it indexes kHeaderHeights.
int32_t ConditionListCount(const VLTScenePhase* phase) {
  return (phase->GetStartConditions().IsEmpty() ? 0 : 1) + (phase->GetCompletionConditions().IsEmpty() ? 0 : 1);
}

// The format needs exactly one %s, which receives the plural s. Only the heading goes through the
// fixed buffer; the list is appended as a string, so its length is not limited by it.
std::string ConditionText(const QRNCondition& conditions, const char* format) {
  std::string list;
  conditions.BuildDescription(list);
  char head[64];
  std::snprintf(head, sizeof head, format, conditions.GetCount() > 1 ? "s" : "");
  return std::string(head) + list;
}

// The behaviour letters of a label: normal, pause, end.
char BehaviorLetter(uint32_t value) { return value == 1 ? 'P' : value == 2 ? 'E' : 'N'; }

float TableContentHeight(const FlowchartTable* table) {
  float height = float(table->GetCaptionHeight());
  for (uint32_t row = 0; row < table->GetRowCount(); ++row) height += table->GetRowHeight(row);
  return height;
}

}  // namespace scene_layout

VLTSceneChart::VLTSceneChart(VLTScene* scene, Flowchart* chart) : m_scene(scene), m_chart(chart) {}

VLTSceneChart::~VLTSceneChart() = default;

// Drops the references without deleting items from the chart. The next Render finds no entries and
// makes new items.
void VLTSceneChart::ForgetItems() {
  for (auto* map : {&m_timerBoxes, &m_actionTables, &m_phaseHeaders, &m_startConditionBoxes,
                    &m_completionConditionBoxes, &m_phaseColumns, &m_phaseTags, &m_actorLanes, &m_actorLabels}) {
    map->clear();
  }
}

// ---- geometry ----

int32_t VLTSceneChart::GetPhaseWidth(uint32_t phase) const {
  const VLTScenePhase* p = m_scene != nullptr ? m_scene->GetPhaseAt(phase) : nullptr;
  return p != nullptr ? int32_t(p->GetWidth()) : 0;
}

// Adds up the widths before the phase. With widths 200 and 150, phase 0 starts at 20 and phase 1
// at 220, and a position of 2 or more gives 370, the right end of the last column.
int32_t VLTSceneChart::GetPhaseX(uint32_t phase) const {
  int32_t x = kFirstPhaseX;
  const uint32_t count = m_scene != nullptr ? m_scene->GetPhaseCount() : 0;
  for (uint32_t j = 0; j < phase && j < count; ++j) x += GetPhaseWidth(j);
  return x;
}

int32_t VLTSceneChart::GetTotalPhaseWidth() const {
  int32_t total = 0;
  for (uint32_t j = 0; m_scene != nullptr && j < m_scene->GetPhaseCount(); ++j) total += GetPhaseWidth(j);
  return total;
}

// One height serves the whole row: a single phase with both condition lists makes it 225 for all
// phases. A scene without phases gets 50.
int32_t VLTSceneChart::GetHeaderHeight() const {
  int32_t most = 0;
  for (uint32_t j = 0; m_scene != nullptr && j < m_scene->GetPhaseCount(); ++j) {
    most = std::max(most, scene_layout::ConditionListCount(m_scene->GetPhaseAt(j)));
  }
  return scene_layout::kHeaderHeights[most];
}

// A timer's height is fixed, but a table answers with the height it has on the chart now, so
// RenderAction must have sized it first. Without an item the answer is 0 and the action adds
// nothing to its band.
int32_t VLTSceneChart::GetActionHeight(const VLTSceneAction* action) const {
  if (action == nullptr) return 0;
  if (action->GetType() == VLTSceneAction::kTimer) return kTimerHeight;
  const FlowchartBox* table = FindActionItem(action);
  return table != nullptr ? int32_t(table->GetBottom() - table->GetTop()) : 0;
}

// The action's type is the index into heights, so types above kTimer are skipped to stay within
// the three entries. Actions of one kind share a band: heights of 60 and 90 give 90.
void VLTSceneChart::GetBandHeights(int32_t aliasID, int32_t heights[3]) const {
  heights[0] = heights[1] = heights[2] = 0;
  for (uint32_t i = 0; m_scene != nullptr && i < m_scene->GetActionCount(); ++i) {
    const VLTSceneAction* action = m_scene->GetActionAt(i);
    if (action->GetActorAlias() != aliasID || action->GetType() > VLTSceneAction::kTimer) continue;
    heights[action->GetType()] = std::max(heights[action->GetType()], GetActionHeight(action));
  }
}

// An alias that is not in the list gives the actor count, one past the last row, which
// GetActorRowTop accepts as the row below the actors.
uint32_t VLTSceneChart::GetRowOf(int32_t aliasID) const {
  const uint32_t count = m_scene != nullptr ? m_scene->GetActorCount() : 0;
  for (uint32_t a = 0; a < count; ++a) {
    if (m_scene->GetActorAt(a) == aliasID) return a;
  }
  return count;
}

// Empty bands take neither height nor gap: bands of 90, 0 and 40 add 130 and two kBandGap to the
// base height.
int32_t VLTSceneChart::GetActorRowHeight(uint32_t actor) const {
  if (m_scene == nullptr || m_scene->GetActionCount() == 0) return kRowBaseHeight;
  int32_t heights[3];
  GetBandHeights(m_scene->GetActorAt(actor), heights);
  int32_t height = kRowBaseHeight;
  for (int32_t band : heights) {
    if (band > 0) height += band + kBandGap;
  }
  return height;
}

// The actor count is a valid argument too. It gives the point one gap below the last row, which
// serves unlisted actors' actions and the lower end of the phase columns.
int32_t VLTSceneChart::GetActorRowTop(uint32_t actor) const {
  int32_t top = GetHeaderHeight() + kRowGap;
  const uint32_t count = m_scene != nullptr ? m_scene->GetActorCount() : 0;
  for (uint32_t a = 0; a < actor && a < count; ++a) top += GetActorRowHeight(a) + kRowGap;
  return top;
}

// Starts below the row's base height and steps over the bands of the kinds before this one. A
// timer therefore lies under its actor's dialogue and package bands, and moves up where one of
// them is empty.
int32_t VLTSceneChart::GetActionTop(const VLTSceneAction* action) const {
  if (action == nullptr) return 0;
  int32_t top = GetActorRowTop(GetRowOf(action->GetActorAlias())) + kRowBaseHeight;
  int32_t heights[3];
  GetBandHeights(action->GetActorAlias(), heights);
  for (uint32_t kind = 0; kind < action->GetType() && kind < 3; ++kind) {
    if (heights[kind] > 0) top += heights[kind] + kBandGap;
  }
  return top;
}

// Keeps the last phase whose left edge is strictly less than x, so an x past the last column still
// gives the last phase, and -1 means at or left of the first edge. With phases at 20 and 220, x
// 220 gives 0 and x 230 gives 1.
int32_t VLTSceneChart::GetPhaseAtX(float x) const {
  int32_t found = -1;
  for (uint32_t j = 0; m_scene != nullptr && j < m_scene->GetPhaseCount(); ++j) {
    if (float(GetPhaseX(j)) < x) found = int32_t(j);
  }
  return found;
}

// Answers an alias ID and not a row number. A y in the gap under a row, or below the last one,
// counts for the row above it; -1 means that y is not below the top of any row.
int32_t VLTSceneChart::GetActorAtY(float y) const {
  int32_t found = -1;
  for (uint32_t a = 0; m_scene != nullptr && a < m_scene->GetActorCount(); ++a) {
    if (float(GetActorRowTop(a)) < y) found = m_scene->GetActorAt(a);
  }
  return found;
}

// ---- items ----

FlowchartBox* VLTSceneChart::CreateStyledBox(uint32_t color, int32_t style, bool fixed) {
  // These bounds are provisional; the render methods place the box with SetBounds once they have
  // it from FindOrCreate.
  FlowchartBox* box = m_chart->CreateBox(100, 100, 100, 100);
  if (box == nullptr) return nullptr;
  box->SetFillColor(color);
  box->SetStyle(style);
  if (fixed) box->SetAllowedEdits(kFlowchartEditNone);
  return box;
}

// Lets repeated renders keep using the same chart items. An entry whose item is no longer on the
// chart gets a new one. The tag is set on reuse as well, because a key can stay the same while the
// object behind the tag changes, as when an alias ID resolves to another alias.
FlowchartBox* VLTSceneChart::FindOrCreate(std::unordered_map<const void*, FlowchartBoxRef>& map, const void* key,
                                          uint32_t color, int32_t style, bool fixed, uintptr_t tag) {
  auto found = map.find(key);
  if (found != map.end() && found->second.Get() != nullptr && m_chart->IsOnChart(found->second.Get())) {
    found->second.Get()->SetTag(tag);
    return found->second.Get();
  }
  FlowchartBox* box = CreateStyledBox(color, style, fixed);
  if (box == nullptr) return nullptr;
  box->SetTag(tag);
  map[key] = FlowchartBoxRef(box);
  return box;
}

void VLTSceneChart::DeleteFrom(std::unordered_map<const void*, FlowchartBoxRef>& map, const void* key) {
  auto found = map.find(key);
  if (found == map.end()) return;
  // Copied out first, because erase destroys the map's own reference along with the iterator.
  FlowchartBoxRef item = found->second;
  map.erase(found);
  if (item.Get() != nullptr && m_chart->IsOnChart(item.Get())) m_chart->DeleteItem(item.Get());
}

// Registers the new table under the action so that FindActionItem finds it. On failure nothing is
// registered, and Render then reports the action as having no item.
FlowchartTable* VLTSceneChart::CreateActionTable(const VLTSceneAction* action) {
  m_chart->SetTableFillColor(kTableColor);
  FlowchartTable* table = m_chart->CreateTable(0, 0, 200, 130);
  if (table == nullptr) return nullptr;
  table->SetRowCount(0);
  table->SetFillColor(action->GetType() == VLTSceneAction::kPackage ? kPackageTableColor : kTableColor);
  table->SetTag(reinterpret_cast<uintptr_t>(action));
  QXString description;
  action->GetDescription(description);
  table->SetCaption(description.c_str());
  m_actionTables[action] = FlowchartBoxRef(table);
  return table;
}

static FlowchartBox* FindIn(const std::unordered_map<const void*, FlowchartBoxRef>& map, const void* key) {
  auto found = map.find(key);
  return found != map.end() ? found->second.Get() : nullptr;
}

// RenderAction files timers in one map and the other kinds in the second, so both have to be
// asked. Null means that the action has not been drawn.
FlowchartBox* VLTSceneChart::FindActionItem(const VLTSceneAction* action) const {
  if (FlowchartBox* box = FindIn(m_timerBoxes, action)) return box;
  return FindIn(m_actionTables, action);
}
FlowchartBox* VLTSceneChart::FindPhaseHeader(const VLTScenePhase* phase) const { return FindIn(m_phaseHeaders, phase); }
FlowchartBox* VLTSceneChart::FindStartConditionBox(const VLTScenePhase* phase) const {
  return FindIn(m_startConditionBoxes, phase);
}
FlowchartBox* VLTSceneChart::FindCompletionConditionBox(const VLTScenePhase* phase) const {
  return FindIn(m_completionConditionBoxes, phase);
}
FlowchartBox* VLTSceneChart::FindPhaseColumn(const VLTScenePhase* phase) const { return FindIn(m_phaseColumns, phase); }
FlowchartBox* VLTSceneChart::FindPhaseTag(const VLTScenePhase* phase) const { return FindIn(m_phaseTags, phase); }
// The maps are keyed by pointer while actors are known by number, so lookups go through the same
// AliasKey that RenderActor stores under.
FlowchartBox* VLTSceneChart::FindActorLane(int32_t aliasID) const { return FindIn(m_actorLanes, AliasKey(aliasID)); }
FlowchartBox* VLTSceneChart::FindActorLabel(int32_t aliasID) const { return FindIn(m_actorLabels, AliasKey(aliasID)); }

VLTBaseAlias* VLTSceneChart::GetAlias(int32_t aliasID) const {
  QRNQuest* quest = m_scene != nullptr ? m_scene->GetParentQuest() : nullptr;
  return quest != nullptr ? quest->GetAliasByID(aliasID) : nullptr;
}

// ---- package rows ----

int32_t VLTSceneChart::MeasureText(const char* text, const FlowchartFont& font) {
  // A memory DC is enough, since text is only measured here. If none can be made the width counts
  // as 0, which FitPackageText takes as fitting any positive limit.
  HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return 0;
  // A negative height asks GDI for that character height, without the internal leading a positive
  // one would include.
  HFONT handle = CreateFontA(-font.height, 0, 0, 0, font.weight, 0, 0, 0, 0, 0, 0, 0, 0, font.face.c_str());
  HGDIOBJ old = handle != nullptr ? SelectObject(dc, handle) : nullptr;
  SIZE size = {0, 0};
  GetTextExtentPoint32A(dc, text, int(std::strlen(text)), &size);
  if (handle != nullptr) {
    // A font must not be deleted while it is selected into a DC, so the previous one goes back
    // first.
    SelectObject(dc, old);
    DeleteObject(handle);
  }
  DeleteDC(dc);
  return int32_t(size.cx);
}

std::string VLTSceneChart::FitPackageText(const char* text, int32_t limit, const FlowchartFont& font) {
  std::string whole = text != nullptr ? text : "";
  // Also bounds the loop below, in which each try creates a DC and a font for measuring.
  if (whole.size() > kMaxPackageTextBytes) whole.resize(kMaxPackageTextBytes);
  if (MeasureText(whole.c_str(), font) < limit) return whole;
  std::string tried = whole;
  // Three dots replace at least four bytes, so each try is shorter than the whole text:
  // GuardPatrolDay becomes GuardPatro..., then GuardPatr..., and at the end G... . Text of four
  // bytes or fewer is returned uncut, and when no try fits the shortest one is returned.
  for (size_t i = 4; i < whole.size(); ++i) {
    tried = whole.substr(0, whole.size() - i) + "...";
    if (MeasureText(tried.c_str(), font) < limit) break;
  }
  return tried;
}

// The table must already have its final width, because the length allowed for the text is derived
// from its edges.
void VLTSceneChart::FillPackageTable(const VLTSceneAction* action, FlowchartTable* table) const {
  const auto* package = dynamic_cast<const VLTSceneActionPackage*>(action);
  if (package == nullptr || table == nullptr) return;
  const auto& packages = package->GetPackages();
  table->SetRowCount(uint32_t(packages.size()));
  const FlowchartFont& font = table->GetFont() != nullptr ? *table->GetFont() : m_chart->GetFont();
  // MeasureText answers in pixels, so the table's document edges are converted to client
  // coordinates before they are subtracted.
  const int32_t pixels =
      m_chart->DocToClient(table->GetRight(), 0).x - m_chart->DocToClient(table->GetLeft(), 0).x;
  // Eight tenths of what the ID column leaves: 300 pixels with a first column of 60 leave 240 and
  // give a limit of 192.
  const int32_t limit = (pixels - int32_t(table->GetColumnWidth(0))) * 8 / 10;
  for (uint32_t row = 0; row < packages.size(); ++row) {
    // An entry without a form keeps its row, shown as 00000000 with empty text, so that rows and
    // package entries stay aligned.
    const QRNForm* form = packages[row].m_form;
    char id[16];
    std::snprintf(id, sizeof id, "%08X", form != nullptr ? form->GetFormID() : 0u);
    const std::string text = FitPackageText(form != nullptr ? form->GetFormEditorID() : "", limit, font);
    table->SetCellText(0, row, id);
    table->SetCellText(1, row, text.c_str());
    table->SetCellColor(0, row, kPackageCellColor);
    table->SetCellColor(1, row, kPackageCellColor);
    table->SetCellStyle(1, row, kFlowchartStyleHeader);
  }
}

// ---- drawing ----

void VLTSceneChart::FillDialogueTable(const VLTSceneAction* action, FlowchartTable* table) {
  const auto* dialogue = dynamic_cast<const VLTSceneActionDialogue*>(action);
  QRNTopic* topic = dialogue != nullptr ? dialogue->GetTopic() : nullptr;
  // Without a topic the table is left as it is; RenderAction handles that case itself by emptying
  // it.
  if (topic == nullptr) return;
  const bool showAll = (m_scene->GetSceneFlags() & VLTScene::kFlagShowAllText) != 0;
  topic->FillFlowchartTable(m_scene, m_chart, table, nullptr, showAll, true, true);
}

// Settles an action's left and right edges, its height and its text. The top stays 0 for now,
// because a row's place depends on the heights of the actions above it; Render sets it in a second
// pass.
void VLTSceneChart::RenderAction(VLTSceneAction* action) {
  // The item stands 10 inside its phases: from a phase starting at 220 to one ending at 570 it
  // runs from 230 to 560. The inset also makes GetPhaseAtX, which needs x beyond the phase's edge,
  // give the right phase when ApplyEdits reads the item back.
  const float x1 = float(GetPhaseX(action->GetStartPhase()) + 10);
  const float x2 = float(GetPhaseX(action->GetEndPhase()) + GetPhaseWidth(action->GetEndPhase()) - 10);
  QXString description;
  action->GetDescription(description);
  if (action->GetType() == VLTSceneAction::kTimer) {
    FlowchartBox* box = FindOrCreate(m_timerBoxes, action, kTimerColor, kFlowchartStyleRounded, false,
                                     reinterpret_cast<uintptr_t>(action));
    if (box == nullptr) return;
    box->SetBounds(x1, 0, x2, float(kTimerHeight));
    box->SetText(description.c_str());
    box->SetStyle(kFlowchartStyleRounded);
    return;
  }
  FlowchartBox* item = FindIn(m_actionTables, action);
  FlowchartTable* table = item != nullptr && m_chart->IsOnChart(item) ? item->AsTable() : CreateActionTable(action);
  if (table == nullptr) return;
  table->SetTag(reinterpret_cast<uintptr_t>(action));
  if (action->GetType() == VLTSceneAction::kPackage) {
    const auto* package = static_cast<const VLTSceneActionPackage*>(action);
    if (!package->GetPackages().empty()) {
      // The bounds are set twice: first for the width, which decides how much text fits, and then
      // for the height, which is known only when the rows are filled.
      table->SetBounds(x1, 0, x2, float(kTimerHeight));
      FillPackageTable(action, table);
      table->SetBounds(x1, 0, x2, scene_layout::TableContentHeight(table));
    } else {
      // A table kept from an earlier render may still hold rows from packages that are gone.
      table->SetRowCount(0);
      table->SetBounds(x1, 0, x2, float(kTimerHeight));
    }
  } else {
    // What is neither a timer nor a package is taken to be a dialogue. The unchecked cast depends
    // on this, so a new action type needs its own branch before this one.
    const auto* dialogue = static_cast<const VLTSceneActionDialogue*>(action);
    if (dialogue->GetTopic() != nullptr) {
      table->SetBounds(x1, 0, x2, float(kTimerHeight));
      FillDialogueTable(dialogue, table);
      if ((m_scene->GetSceneFlags() & VLTScene::kFlagShowAllText) != 0) {
        table->SetBounds(x1, 0, x2, scene_layout::TableContentHeight(table));
      } else {
        table->SetCaptionHeight(scene_layout::kDialogueCaptionHeight);
        // The table's top is 0 at this point, so passing its bottom keeps the height it has after
        // the fill.
        table->SetBounds(x1, 0, x2, table->GetBottom());
      }
    } else {
      table->SetRowCount(0);
      table->SetBounds(x1, 0, x2, float(kTimerHeight));
    }
  }
  table->SetCaption(description.c_str());
}

void VLTSceneChart::RenderPhase(uint32_t position) {
  VLTScenePhase* phase = m_scene->GetPhaseAt(position);
  const float x = float(GetPhaseX(position));
  const float w = float(GetPhaseWidth(position));
  const uintptr_t tag = reinterpret_cast<uintptr_t>(phase);
  if (FlowchartBox* box = FindOrCreate(m_phaseTags, phase, kTagColor, kFlowchartStyleRounded, true, tag)) {
    // First place of the tag, across the phase's right edge. UpdateFloatingLabels moves it to the
    // column's middle once the header is scrolled out of view.
    box->SetBounds(x + w - 35, 5, x + w + 25, 30);
  }
  const uint32_t actors = m_scene->GetActorCount();
  // With actors the column reaches one gap below the last row; without them it ends with the
  // header row.
  const float bottom = float(actors == 0 ? GetHeaderHeight() : GetActorRowTop(actors));
  if (FlowchartBox* box = FindOrCreate(m_phaseColumns, phase, kColumnColor, kFlowchartStyleRounded, true, tag)) {
    box->SetBounds(x, 0, x + w, bottom);
  }
  if (FlowchartBox* box = FindOrCreate(m_phaseHeaders, phase, kHeaderColor, kFlowchartStyleHeader, true, tag)) {
    // The header alone may be resized: its width is the phase's.
    box->SetAllowedEdits(kFlowchartEditResize);
    // The box is the phase's width less 5 on each side. ApplyEdits adds these 10 back when it
    // reads the width, so the two must change together.
    box->SetBounds(x + 5, 5, x + w - 5, 45);
    char text[600];
    const bool named = !phase->GetName().empty();
    // Phases count from 0 in the scene and from 1 on the chart. snprintf cuts a name that would
    // overrun the buffer.
    std::snprintf(text, sizeof text, "Phase %d%s%s%s", int(position) + 1, named ? ": " : "", phase->GetName().c_str(),
                  PhaseHasFragments(phase) ? " (s)" : "");
    box->SetText(text);
    box->SetStyle(kFlowchartStyleHeader);
  }
  const bool hasStart = !phase->GetStartConditions().IsEmpty();
  if (hasStart) {
    if (FlowchartBox* box =
            FindOrCreate(m_startConditionBoxes, phase, kConditionColor, kFlowchartStylePlain, true, tag)) {
      box->SetBounds(x + 5, 55, x + w - 5, 130);
      box->SetText(scene_layout::ConditionText(phase->GetStartConditions(), "Start condition%s:\n").c_str());
      box->SetStyle(kFlowchartStylePlain);
    }
  } else {
    // The conditions may have been removed since the last render, and without this their old box
    // would stay on the chart.
    DeleteFrom(m_startConditionBoxes, phase);
  }
  if (!phase->GetCompletionConditions().IsEmpty()) {
    if (FlowchartBox* box =
            FindOrCreate(m_completionConditionBoxes, phase, kConditionColor, kFlowchartStylePlain, true, tag)) {
      // Under a start box the completion box takes the second place, 140 to 215. Alone it moves up
      // to 55 to 130, because the header row may then be only 140 high.
      const float end = hasStart ? 215.0f : 130.0f;
      box->SetBounds(x + 5, end - 75, x + w - 5, end);
      box->SetText(scene_layout::ConditionText(phase->GetCompletionConditions(), "Completion condition%s:\n").c_str());
      box->SetStyle(kFlowchartStylePlain);
    }
  } else {
    DeleteFrom(m_completionConditionBoxes, phase);
  }
}

void VLTSceneChart::RenderActor(uint32_t position) {
  const int32_t aliasID = m_scene->GetActorAt(position);
  VLTBaseAlias* alias = GetAlias(aliasID);
  // Null when the quest has no such alias. The lane and label are still drawn, since they are
  // keyed by the ID and not by the alias.
  const uintptr_t tag = reinterpret_cast<uintptr_t>(alias);
  const float top = float(GetActorRowTop(position));
  // The columns begin at 20, so 40 more than their total width reaches 20 past the last one.
  const float right = float(GetTotalPhaseWidth() + 40);
  if (FlowchartBox* lane = FindOrCreate(m_actorLanes, AliasKey(aliasID), kLaneColor, kFlowchartStyleRounded, true, tag)) {
    lane->SetBounds(0, top, right, top + float(GetActorRowHeight(position)));
    lane->SetTag(tag);
  }
  if (FlowchartBox* label = FindOrCreate(m_actorLabels, AliasKey(aliasID), kLabelColor, kFlowchartStylePlain, true, tag)) {
    label->SetTransparent(true);
    label->SetBounds(35, top + 5, right, top + 24);
    label->SetStyle(kFlowchartStylePlain);
    label->SetTag(tag);
    // In the order of the behaviour numbers passed to GetActorBehavior. An actor named Guard with
    // value 1 for the second and 2 for the last reads "Guard: D(N), C(P), PD(N), OC(E)".
    static const char* const kShortNames[VLTScene::kBehaviorCount] = {"D", "C", "PD", "OC"};
    std::string text = alias != nullptr ? alias->GetName().c_str() : "";
    text += ": ";
    for (uint32_t b = 0; b < VLTScene::kBehaviorCount; ++b) {
      char entry[16];
      std::snprintf(entry, sizeof entry, "%s(%c)%s", kShortNames[b],
                    scene_layout::BehaviorLetter(m_scene->GetActorBehavior(aliasID, b)),
                    b + 1 < VLTScene::kBehaviorCount ? ", " : "");
      text += entry;
    }
    label->SetText(text.c_str());
  }
}

// Numbers rise from 0, and later groups lie over earlier ones: columns, headers with their
// conditions, lanes, labels, phase tags, actions. A missing item is passed over without using up a
// number.
void VLTSceneChart::OrderItems() {
  int32_t z = 0;
  const uint32_t phases = m_scene->GetPhaseCount();
  const uint32_t actors = m_scene->GetActorCount();
  auto number = [&](FlowchartBox* box) {
    if (box != nullptr) box->SetZIndex(z++);
  };
  for (uint32_t j = 0; j < phases; ++j) number(FindPhaseColumn(m_scene->GetPhaseAt(j)));
  for (uint32_t j = 0; j < phases; ++j) {
    const VLTScenePhase* phase = m_scene->GetPhaseAt(j);
    number(FindPhaseHeader(phase));
    number(FindStartConditionBox(phase));
    number(FindCompletionConditionBox(phase));
  }
  for (uint32_t a = 0; a < actors; ++a) number(FindActorLane(m_scene->GetActorAt(a)));
  for (uint32_t a = 0; a < actors; ++a) number(FindActorLabel(m_scene->GetActorAt(a)));
  for (uint32_t j = 0; j < phases; ++j) number(FindPhaseTag(m_scene->GetPhaseAt(j)));
  // Actions stay above every layout item.
  for (uint32_t i = 0; i < m_scene->GetActionCount(); ++i) number(FindActionItem(m_scene->GetActionAt(i)));
}

// Actions take two passes: the first makes and sizes them, the second sets their tops from the
// finished band heights. Phases and actors follow because columns and lanes use the same heights,
// and the z order comes after the items it numbers. All places are derived from the scene, so
// calling this again also undoes a move that was not accepted.
bool VLTSceneChart::Render() {
  if (m_scene == nullptr || m_chart == nullptr) return false;
  for (uint32_t i = 0; i < m_scene->GetActionCount(); ++i) RenderAction(m_scene->GetActionAt(i));
  for (uint32_t i = 0; i < m_scene->GetActionCount(); ++i) {
    VLTSceneAction* action = m_scene->GetActionAt(i);
    FlowchartBox* item = FindActionItem(action);
    // An action whose item could not be made ends the render here, before any phase or actor is
    // drawn.
    if (item == nullptr) {
      ReportWarning(WarningCategory::Default, "Scene chart: action %u has no chart item.", action->GetIndex());
      return false;
    }
    const float left = item->GetLeft();
    const float right = item->GetRight();
    const float top = float(GetActionTop(action));
    const auto* dialogue = dynamic_cast<const VLTSceneActionDialogue*>(action);
    const float height = dialogue != nullptr && dialogue->GetTopic() == nullptr ? float(kTimerHeight)
                                                                                 : float(GetActionHeight(action));
    // Moves the item to its band and keeps its height, so the band heights read for the following
    // actions do not change during the loop.
    item->SetBounds(left, top, right, top + height);
  }
  for (uint32_t j = 0; j < m_scene->GetPhaseCount(); ++j) RenderPhase(j);
  for (uint32_t a = 0; a < m_scene->GetActorCount(); ++a) RenderActor(a);
  const float scrollX = m_chart->GetScrollX();
  const float scrollY = m_chart->GetScrollY();
  m_chart->ScrollTo(scrollX, scrollY);
  OrderItems();
  UpdateFloatingLabels(m_chart->GetScrollX(), m_chart->GetScrollY());
  FlowchartWindow::Invalidate(m_chart);
  return true;
}

// Keeps the actors' names at the left of the view and the phase numbers at its top while the chart
// scrolls. It only moves existing items, so labels and tags not yet drawn are skipped.
void VLTSceneChart::UpdateFloatingLabels(float scrollX, float scrollY) {
  if (m_scene == nullptr) return;
  const float right = float(GetTotalPhaseWidth() + 40);
  for (uint32_t a = 0; a < m_scene->GetActorCount(); ++a) {
    FlowchartBox* label = FindActorLabel(m_scene->GetActorAt(a));
    if (label == nullptr) continue;
    const float top = float(GetActorRowTop(a));
    label->SetBounds(scrollX + 35, top + 5, right, top + 29);
  }
  // The limit is the top of the first actor row. Until the view has scrolled that far the headers
  // name the phases, so the tags are emptied and made transparent.
  const bool headerInView = scrollY < float(GetHeaderHeight() + kRowGap);
  for (uint32_t j = 0; j < m_scene->GetPhaseCount(); ++j) {
    FlowchartBox* tag = FindPhaseTag(m_scene->GetPhaseAt(j));
    if (tag == nullptr) continue;
    if (headerInView) {
      tag->SetText("");
      tag->SetTransparent(true);
      continue;
    }
    char number[16];
    std::snprintf(number, sizeof number, "%d", int(j) + 1);
    tag->SetText(number);
    tag->SetTransparent(false);
    // A phase at 220 of width 150 has its middle at 295, so the tag runs from 280 to 310.
    const float middle = float(GetPhaseX(j) + GetPhaseWidth(j) / 2);
    tag->SetBounds(middle - 15, scrollY + 5, middle + 15, scrollY + 30);
  }
}

// ---- reading back ----

bool VLTSceneChart::ApplyEdits() {
  if (m_scene == nullptr || m_chart == nullptr) return false;
  // On a chart that cannot be edited nothing is read back, and the Render at the end puts the
  // items where the scene has them.
  if (IsEditable()) {
    const uint32_t actors = m_scene->GetActorCount();
    for (uint32_t i = 0; i < m_scene->GetActionCount(); ++i) {
      VLTSceneAction* action = m_scene->GetActionAt(i);
      const FlowchartBox* item = FindActionItem(action);
      if (item == nullptr) {
        ReportWarning(WarningCategory::Default, "Scene chart: action %u has no chart item.", action->GetIndex());
        return false;
      }
      int32_t actor = action->GetActorAlias();
      // Without actors there is no row to read, so the action keeps its alias. Otherwise the
      // item's top picks the row, and a top above the first row counts for the first actor.
      if (actors > 0) {
        actor = GetActorAtY(item->GetTop());
        if (actor < 0) actor = m_scene->GetActorAt(0);
      }
      // An item pushed left of the first phase starts in phase 0.
      const int32_t start = std::max(GetPhaseAtX(item->GetLeft()), 0);
      int32_t end = 0;
      for (uint32_t j = 0; j < m_scene->GetPhaseCount(); ++j) {
        // The right edge must pass a quarter of a phase to take it in, so a small overshoot does
        // not lengthen the action. For a phase at 220 of width 200 it must lie beyond 270.
        if (float(GetPhaseX(j) + int32_t(float(GetPhaseWidth(j)) * 0.25f)) < item->GetRight()) end = int32_t(j);
      }
      // Actions that did not change skip the overlap test, so two that already overlap in the
      // scene are left alone.
      if (start == action->GetStartPhase() && end == action->GetEndPhase() && actor == action->GetActorAlias()) {
        continue;
      }
      // A box narrowed until its end comes before its start goes back as a refused move does.
      if (end < start) continue;
      bool overlaps = false;
      // Actions of one type and actor share a band, so they may not share a phase. Spans 1 to 2
      // and 2 to 3 collide in phase 2, while 1 to 2 and 3 to 4 do not. The others count with their
      // stored phases, which for actions earlier in the list are already the new ones.
      for (uint32_t k = 0; k < m_scene->GetActionCount() && !overlaps; ++k) {
        const VLTSceneAction* other = m_scene->GetActionAt(k);
        overlaps = other != action && other->GetType() == action->GetType() && other->GetActorAlias() == actor &&
                   int32_t(other->GetStartPhase()) <= end && start <= int32_t(other->GetEndPhase());
      }
      if (overlaps) continue;
      action->SetStartPhase(uint16_t(start));
      action->SetEndPhase(uint16_t(end));
      action->SetActorAlias(actor);
    }
    // Widths are read after the actions, because SetWidth shifts what GetPhaseX answers while the
    // action items still stand where the old widths put them.
    for (uint32_t j = 0; j < m_scene->GetPhaseCount(); ++j) {
      VLTScenePhase* phase = m_scene->GetPhaseAt(j);
      const FlowchartBox* header = FindPhaseHeader(phase);
      if (header == nullptr) {
        ReportWarning(WarningCategory::Default, "Scene chart: phase %u has no header.", j + 1);
        return false;
      }
      // Adds back the 5 left free on each side by RenderPhase: a header 180 wide gives a phase of
      // 190. The stored width never falls below 10.
      const int32_t width = int32_t(header->GetRight() - header->GetLeft()) + 10;
      phase->SetWidth(uint32_t(std::max(width, 10)));
    }
  }
  // Drawing from the scene snaps accepted moves to their phases and bands and returns refused ones
  // to their old place.
  return Render();
}
