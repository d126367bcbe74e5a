// The topic as a table on a chart: its rows and caption, their sizing and
// their colours (see QRNTopic.h).

#include <cstdio>
#include <string>

#include "Platform/Flowchart/Flowchart.h"
#include "Platform/Flowchart/FlowchartTable.h"
#include "QRNShared/QRNForms/Dialogue/DialogueSubtypeTable.h"
#include "QRNShared/QRNForms/Dialogue/DialogueTableFit.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QXMain/INISettingCollection.h"
#include "QXMain/SettingT.h"

namespace topic_flowchart {

// FillFlowchartTable reads this at each call, so a changed value acts at the next fill and tables
// already drawn keep their width until then.
SettingT<INISettingCollection> iMaximumTopicFlowchartTableWidth(int32_t(200),
                                                                "iMaximumTopicFlowchartTableWidth:Flowchart");

constexpr uint32_t kStartingTopicFill = 0x80D7FF;
constexpr uint32_t kTopicFill = 0xDCDCDC;
// The prompt row has the same grey as an ordinary topic's fill, so it reads as part of the box,
// while the info rows stand out in white.
constexpr uint32_t kPromptRowColor = 0xDCDCDC;
constexpr uint32_t kSelectedPromptRowColor = 0xDCC0C0;
constexpr uint32_t kInfoRowColor = 0xFFFFFF;
constexpr uint32_t kSelectedInfoRowColor = 0xE1C8DC;

// The filling, the colouring and the row-to-slot search share this test and HasPrompt. They number
// rows independently of each other, so a change made in one place alone would shift rows against
// infos.
bool IsShown(const QRNTopicInfo* info) { return info != nullptr && !info->IsDeleted(); }
// An empty prompt counts as none and gets no row. The info must not be null, which is why callers
// ask IsShown first.
bool HasPrompt(const QRNTopicInfo* info) { return info->GetPrompt() != nullptr && info->GetPrompt()[0] != '\0'; }

// The marks come before the text in a fixed order: stored fragments, goodbye and say once together
// with the text "Farewell." give "[S] GS|Farewell.", and with none of the three the line is just
// "Farewell.".
std::string InfoLine(const QRNTopicInfo* info) {
  const uint16_t flags = info->GetInfoFlags();
  const bool goodbye = (flags & QRNTopicInfo::kFlagGoodbye) != 0;
  const bool sayOnce = (flags & QRNTopicInfo::kFlagSayOnce) != 0;
  QXString responses;
  info->GetResponsesText(responses, false);
  std::string line = info->HasStoredFragments() ? "[S] " : "";
  if (goodbye) line += "G";
  if (sayOnce) line += "S";
  if (goodbye || sayOnce) line += "|";
  // Appending a null pointer to a std::string is undefined, so a null text becomes an empty one.
  line += responses.c_str() != nullptr ? responses.c_str() : "";
  return line;
}

}  // namespace topic_flowchart

// Walks the infos as the fill does until the running row number meets the one asked for. With a
// prompted info in slot 0, a deleted one in slot 1 and an unprompted one in slot 2, row 0 gives
// -1, row 1 gives 0 and row 2 gives 2. Row 3 gives 0 as well, so a caller that must tell it from
// slot 0 has to check the row count itself.
int32_t QRNTopic::GetInfoIndexForRow(uint32_t row) const {
  namespace p = topic_flowchart;
  // Deleted infos have no rows in the table, so they are not counted here either.
  uint32_t next = 0;
  for (uint32_t index = 0; index < GetInfoCount(); ++index) {
    const QRNTopicInfo* info = GetInfoAt(index);
    if (!p::IsShown(info)) continue;
    if (p::HasPrompt(info)) {
      if (next == row) return -1;
      ++next;
    }
    if (next == row) return int32_t(index);
    ++next;
  }
  return 0;
}

bool QRNTopic::FillFlowchartTable(const QRNForm* view, Flowchart* chart, FlowchartTable* table,
                                  const QRNTopicInfo* selected, bool showAllText, bool limitWidth,
                                  bool clearFirst) const {
  namespace p = topic_flowchart;
  if (chart == nullptr || table == nullptr) return false;
  // 1-2. Emptied when asked; the starting topic stands out.
  if (clearFirst) table->SetRowCount(0);
  // The cast of a null branch is null too, so a topic without a branch gets the ordinary fill.
  const auto* branch = dynamic_cast<const VLTDialogueBranch*>(GetBranch());
  const bool starting = branch != nullptr && branch->GetStartingTopic() == this;
  table->SetFillColor(starting ? p::kStartingTopicFill : p::kTopicFill);
  // 3. One row per shown info, one more per prompt.
  uint32_t rows = 0;
  for (uint32_t index = 0; index < GetInfoCount(); ++index) {
    const QRNTopicInfo* info = GetInfoAt(index);
    // This count must match the rows written by the loop below, because the table is given its row
    // count before any cell is filled.
    if (p::IsShown(info)) rows += p::HasPrompt(info) ? 2 : 1;
  }
  table->SetRowCount(rows);
  // 4. The rows' texts, styles and colours.
  const int32_t style = showAllText ? kFlowchartStylePlain : kFlowchartStyleHeader;
  uint32_t row = 0;
  for (uint32_t index = 0; index < GetInfoCount(); ++index) {
    const QRNTopicInfo* info = GetInfoAt(index);
    if (!p::IsShown(info)) continue;
    const bool isSelected = info == selected;
    if (p::HasPrompt(info)) {
      const std::string prompt = std::string("<b>") + info->GetPrompt() + "</b>";
      table->SetCellStyle(1, row, style);
      table->SetCellText(1, row, prompt.c_str());
      table->SetCellColor(1, row, isSelected ? p::kSelectedPromptRowColor : p::kPromptRowColor);
      ++row;
    }
    table->SetCellStyle(1, row, style);
    table->SetCellText(1, row, p::InfoLine(info).c_str());
    table->SetCellColor(1, row, isSelected ? p::kSelectedInfoRowColor : p::kInfoRowColor);
    ++row;
  }
  // 5. The caption.
  std::string caption = GetFormEditorID();
  // Subtype 0 adds no brackets, and a subtype without a table entry gives empty ones. Editor ID
  // "Greet", subtype "Hello" and text "Hi" make "Greet (Hello): <b>Hi</b>".
  if (GetSubtype() != 0) {
    const TopicSubtype* subtype = DialogueSubtypeTable::GetSubtype(GetSubtype());
    caption += std::string(" (") + (subtype != nullptr ? subtype->m_name : "") + ")";
  }
  if (GetText() != nullptr && GetText()[0] != '\0') caption += std::string(": <b>") + GetText() + "</b>";
  table->SetCaption(caption.c_str());
  // 6. Sized to the text.
  const float left = table->GetLeft();
  const float top = table->GetTop();
  // Taken before any fitting, so the sizes below all start from the width the table had on entry.
  const float width = table->GetRight() - left;
  FitViewBoxHeight(chart, table, width);
  float height = 0.0f;
  if (showAllText) {
    // The height is added up from the caption and the fitted rows: a caption of 20 with rows of 15
    // and 30 gives 65. Column 0 is taken off the width because the texts stand in column 1.
    height = float(table->GetCaptionHeight());
    for (uint32_t fitted = 0; fitted < table->GetRowCount(); ++fitted) {
      FitViewRowHeight(chart, table, fitted, width - table->GetColumnWidth(0));
      height += table->GetRowHeight(fitted);
    }
  } else {
    height = table->GetBottom() - table->GetTop();
  }
  const float maximum = float(p::iMaximumTopicFlowchartTableWidth.GetInt());
  // With a maximum of 200 and limitWidth, a table at left 10 that is 260 wide ends at 210, while
  // one 180 wide is not resized here and the height worked out above is not applied to it.
  if (!limitWidth) {
    table->SetSize(width, height);
  } else if (width > maximum) {
    table->SetBounds(left, top, left + maximum, top + height);
  }
  // 7. Coloured by who holds the topic and its infos.
  ColorViewNode(view);
  return true;
}

// Works on the table kept as the view's node, not on one passed in, so a table being filled gets
// these colours only once SetViewNode has stored it. Without a table there nothing happens.
void QRNTopic::ColorViewNode(const QRNForm* view) const {
  namespace p = topic_flowchart;
  FlowchartBox* box = GetViewNode(view);
  FlowchartTable* table = box != nullptr ? box->AsTable() : nullptr;
  if (table == nullptr) return;
  table->SetTextColor(DialogueViewBoxes::HolderColor(GetStamp()));
  uint32_t row = 0;
  for (uint32_t index = 0; index < GetInfoCount(); ++index) {
    const QRNTopicInfo* info = GetInfoAt(index);
    if (!p::IsShown(info)) continue;
    const uint32_t color = DialogueViewBoxes::HolderColor(info->GetStamp());
    // The row number advances once for the prompt and once for the line, in step with the rows the
    // fill made.
    if (p::HasPrompt(info)) table->SetRowTextColor(0, row++, color);
    table->SetRowTextColor(0, row++, color);
  }
}
