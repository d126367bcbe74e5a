// The dialogue views page's chart: filled from the working copy (the view
// file when there is a good one, else a layout of the view's forms), read
// back into it with the layout written to the view file, the items matched
// to their forms, and the info selection.

#include "Mondrel/QRNForms/Dialogue/VLTDialogueView_Editor.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Mondrel/QRNForms/Dialogue/VLTDialogueView_EditorState.h"
#include "Mondrel/misc/DialogFramework/QRNDialog.h"
#include "Mondrel/Script/VersionControl/MRPerforce.h"
#include "Mondrel/misc/VersionControl/FileInfo.h"
#include "Mondrel/misc/VersionControl/IClient.h"
#include "Platform/Flowchart/FlowchartTreeLayout.h"
#include "QRNShared/FileIO/QRNDataHandler.h"
#include "QRNShared/FileIO/QRNFile.h"
#include "QRNShared/QRNForms/Dialogue/DialogueViewFolders.h"
#include "QRNShared/QRNForms/Dialogue/DialogueViewSettings.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopic.h"
#include "QRNShared/QRNForms/Dialogue/QRNTopicInfo.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueBranch.h"
#include "QRNShared/QRNForms/Dialogue/VLTDialogueView.h"
#include "QRNShared/QRNForms/FormEnumString.h"
#include "QRNShared/QRNForms/Quests/QRNQuest.h"

namespace dialogue_view_chart {

// The live form of a type that a chart item names: the tag when it is such a
// form the data handler holds, else the form whose ID the tooltip starts with.
QRNForm* ItemForm(const FlowchartBox* item, uint8_t formType) {
  if (item == nullptr) return nullptr;
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  if (handler == nullptr) return nullptr;
  QRNForm* found = nullptr;
  const uintptr_t tag = item->GetTag();
  if (tag != 0) {
    handler->ForEachFormOfType(formType, [&](QRNForm* form) -> uint32_t {
      if (reinterpret_cast<uintptr_t>(form) != tag) return 1;
      found = form;
      return 0;
    });
  }
  if (found == nullptr) {
    const char* tip = item->GetToolTip();
    char digits[9] = {};
    bool hex = true;
    for (int i = 0; i < 8; ++i) {
      const char c = tip[i];
      hex = hex && ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'));
      if (!hex) break;
      digits[i] = c;
    }
    if (hex) {
      QRNForm* form = QRNForm::LookupByID(uint32_t(std::strtoul(digits, nullptr, 16)));
      if (form != nullptr && form->GetFormType() == formType) found = form;
    }
  }
  return found != nullptr && !found->IsDeleted() ? found : nullptr;
}

}  // namespace dialogue_view_chart

QRNTopic* VLTDialogueViewEditor::GetTableTopic(const FlowchartBox* item) {
  return item != nullptr && item->AsTable() != nullptr ? dynamic_cast<QRNTopic*>(dialogue_view_chart::ItemForm(item, kFormTypeDIAL))
                                                       : nullptr;
}

VLTDialogueBranch* VLTDialogueViewEditor::GetBoxBranch(const FlowchartBox* item) {
  return item != nullptr && item->AsTable() == nullptr
             ? dynamic_cast<VLTDialogueBranch*>(dialogue_view_chart::ItemForm(item, kFormTypeDLBR))
             : nullptr;
}

std::string VLTDialogueViewEditor::DescribeTag(uintptr_t tag) {
  char text[32];
  QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull();
  QRNForm* found = nullptr;
  for (uint8_t type : {uint8_t(kFormTypeDIAL), uint8_t(kFormTypeDLBR)}) {
    if (handler == nullptr || found != nullptr) break;
    handler->ForEachFormOfType(type, [&](QRNForm* form) -> uint32_t {
      if (reinterpret_cast<uintptr_t>(form) != tag) return 1;
      found = form;
      return 0;
    });
  }
  if (found != nullptr)
    std::snprintf(text, sizeof text, "%08X", found->GetFormID());
  else
    std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(tag));
  return text;
}

void VLTDialogueViewEditor::ClearDialogueViewChart(Flowchart* chart, VLTDialogueView* view, QRNQuest* quest) {
  if (chart != nullptr) chart->ClearAll();
  if (view == nullptr) return;
  if (quest != nullptr) {
    quest->RemoveFromDialogueView(view);
  } else if (QRNDataHandler* handler = QRNDataHandler::GetSingletonOrNull()) {
    handler->ForEachFormOfType(kFormTypeQUST, [&](QRNForm* form) -> uint32_t {
      if (const auto* each = dynamic_cast<const QRNQuest*>(form)) each->RemoveFromDialogueView(view);
      return 1;
    });
  }
  // Forms outside the quest's lists (a topic moved away meanwhile) forget the view too.
  for (QRNForm* form : view->GetBranches())
    if (auto* branch = dynamic_cast<VLTDialogueBranch*>(form)) branch->RemoveViewBoxes(view, nullptr, false);
  for (QRNForm* form : view->GetTopics())
    if (auto* topic = dynamic_cast<QRNTopic*>(form)) topic->RemoveViewNode(view);
}

namespace dialogue_view_chart {

// The tree layout the page gives: the root, the arrow style setting.
void ArrangeFrom(Flowchart* chart, FlowchartBox* root) {
  if (root == nullptr) return;
  FlowchartTreeLayout layout;
  layout.SetRoot(root);
  layout.SetArrowStyle(DialogueViewSettings::iDialogueViewArrowStyle.GetInt());
  layout.Arrange(chart);
}

// A view of a master file under version control whose files go through
// Perforce gets the depot's latest layout before it is read.
void SyncViewFile(const VLTDialogueView* view) {
  const QRNFile* file = view != nullptr ? view->GetFile(0) : nullptr;
  if (file == nullptr || !file->GetStateFlag0() || !DialogueViewFolders::Resolve()) return;
  const QXPerforce::ClientPointer client = MRPerforce::Perforce::GetClient();
  if (!client) return;
  char name[16];
  std::snprintf(name, sizeof name, "%08X.xml", view->GetFormID());
  std::vector<std::string> updated;
  client->SyncAndGetUpdatedFiles((DialogueViewFolders::GetDepotFolder() + name).c_str(), updated);
}

}  // namespace dialogue_view_chart

void VLTDialogueViewEditor::LayoutBranch(VLTDialogueView* view, Flowchart* chart, VLTDialogueBranch* branch,
                                         bool arrange) {
  if (view == nullptr || chart == nullptr || branch == nullptr) return;
  // A branch laid out anew starts right of what the chart shows already.
  const float right = chart->GetItemCount() > 0 ? chart->GetDocumentRight() : 0.0f;
  FlowchartBox* box = branch->CreateViewBox(chart, view);
  if (arrange) {
    auto* start = dynamic_cast<QRNTopic*>(branch->GetStartingTopic());
    FlowchartBox* root = start != nullptr ? start->GetViewNode(view) : nullptr;
    if (root == nullptr) root = box;
    const float margin = VLTDialogueBranch::kViewBoxMargin;
    const float left = right > 0.0f ? right + 2.0f * margin : margin;
    root->SetBounds(left, margin, left + root->GetRight() - root->GetLeft(), margin + root->GetBottom() - root->GetTop());
    dialogue_view_chart::ArrangeFrom(chart, root);
  }
  branch->FitViewBox(view);
}

void VLTDialogueViewEditor::LayoutTopic(VLTDialogueView* view, Flowchart* chart, QRNTopic* topic, bool arrange) {
  if (view == nullptr || chart == nullptr || topic == nullptr) return;
  FlowchartTable* table = topic->CreateViewBox(chart, view, true);
  if (!arrange) return;
  FlowchartBox* root = table;
  if (view->GetTopics().size() != 1 && !view->GetTopics().empty()) {
    auto* first = dynamic_cast<QRNTopic*>(view->GetTopics().front());
    if (first != nullptr && first->GetViewNode(view) != nullptr) root = first->GetViewNode(view);
  }
  dialogue_view_chart::ArrangeFrom(chart, root);
}

bool VLTDialogueViewEditor::LoadViewFile(VLTDialogueView* view, Flowchart* chart) {
  if (view == nullptr || chart == nullptr) return false;
  const std::string path = view->GetViewFilePath();
  if (!chart->LoadFromXml(path.c_str())) return false;
  chart->SetVersionWord(0);
  // 1-2. Each item kept only for a live form the view shows; it becomes that form's item.
  std::vector<FlowchartBox*> items;
  for (uint32_t i = 0; i < chart->GetItemCount(); ++i) items.push_back(chart->GetItem(i));
  for (FlowchartBox* item : items) {
    if (item->AsTable() == nullptr) {
      VLTDialogueBranch* branch = GetBoxBranch(item);
      if (branch == nullptr || !view->HasBranch(branch)) {
        chart->DeleteItem(item);
        continue;
      }
      branch->SetViewBox(view, item);
      item->SetTag(reinterpret_cast<uintptr_t>(static_cast<QRNForm*>(branch)));
    } else {
      QRNTopic* topic = GetTableTopic(item);
      bool kept = topic != nullptr;
      if (kept && topic->GetBranch() != nullptr) {
        kept = view->HasBranch(topic->GetBranch());
      } else if (kept) {
        const std::vector<QRNForm*>& topics = view->GetTopics();
        kept = std::find(topics.begin(), topics.end(), topic) != topics.end();
      }
      if (!kept) {
        chart->DeleteItem(item);
        continue;
      }
      topic->SetViewNode(view, item);
      item->SetTag(reinterpret_cast<uintptr_t>(static_cast<QRNForm*>(topic)));
    }
  }
  // The loaded arrows are the data's to draw: the tables' arrows are made again from the links.
  while (chart->GetArrowCount() > 0) chart->DeleteArrow(chart->GetArrow(0));
  // 3. Every form laid out without arranging: new ones get their items.
  for (QRNForm* form : view->GetBranches())
    if (auto* branch = dynamic_cast<VLTDialogueBranch*>(form)) LayoutBranch(view, chart, branch, false);
  for (QRNForm* form : view->GetTopics())
    if (auto* topic = dynamic_cast<QRNTopic*>(form)) LayoutTopic(view, chart, topic, false);
  return true;
}

void VLTDialogueViewEditor::FillPage(HWND page, VLTDialogueView* view) {
  Flowchart* chart = GetChart(page);
  if (view == nullptr || chart == nullptr) return;
  // 1. The check box; the chart cleared of any earlier drawing.
  CheckDlgButton(page, kShowAllTextCheck,
                 (view->GetShowAllText() & VLTDialogueView::kShowAllText) != 0 ? BST_CHECKED : BST_UNCHECKED);
  ClearDialogueViewChart(chart, view, dynamic_cast<QRNQuest*>(view->GetQuest()));
  // 2. The anchor patterns.
  chart->RegisterAnchorPattern(VLTDialogueView::kInAnchorPattern);
  chart->RegisterAnchorPattern(VLTDialogueView::kOutAnchorPattern);
  // 3. The depot's layout first, for the view being edited.
  VLTDialogueView* source = GetEditedView(page);
  dialogue_view_chart::SyncViewFile(source != nullptr ? source : view);
  // 4-5. The file, or the view's forms laid out.
  if (!LoadViewFile(view, chart)) {
    chart->ClearAll();
    ClearDialogueViewChart(chart, view, dynamic_cast<QRNQuest*>(view->GetQuest()));
    for (QRNForm* form : view->GetBranches()) {
      auto* branch = dynamic_cast<VLTDialogueBranch*>(form);
      if (branch != nullptr && branch->GetViewBox(view) == nullptr) LayoutBranch(view, chart, branch, true);
    }
    for (QRNForm* form : view->GetTopics()) {
      auto* topic = dynamic_cast<QRNTopic*>(form);
      if (topic != nullptr && topic->GetViewNode(view) == nullptr) LayoutTopic(view, chart, topic, true);
    }
    chart->SetZoomFactor(100);
  }
  // 6. Routed.
  if (DialogueViewSettings::bDialogueViewRouteArrows.GetBool()) chart->RouteAllArrows();
  FlowchartWindow::Invalidate(chart);
}

void VLTDialogueViewEditor::ReadPage(HWND page, VLTDialogueView* view) {
  if (view == nullptr) return;
  const bool showAll = IsDlgButtonChecked(page, kShowAllTextCheck) == BST_CHECKED;
  const uint8_t bits = view->GetShowAllText();
  view->SetShowAllText(showAll ? uint8_t(bits | VLTDialogueView::kShowAllText)
                               : uint8_t(bits & ~VLTDialogueView::kShowAllText));
  // A layout changed in the chart goes to the file of the view the copy was
  // made from; a view only shown writes no file.
  VLTDialogueView* source = GetEditedView(page);
  Flowchart* chart = GetChart(page);
  if (source != nullptr && chart != nullptr && !source->IsDeleted() && view->IsModified()) source->WriteViewFile(chart);
}

void VLTDialogueViewEditor::RedrawTopic(HWND page, QRNTopic* topic, bool arrows) {
  VLTDialogueView* view = GetWorkingCopy(page);
  Flowchart* chart = GetChart(page);
  if (view == nullptr || chart == nullptr || topic == nullptr) return;
  topic->CreateViewBox(chart, view, arrows);
  if (auto* branch = dynamic_cast<VLTDialogueBranch*>(topic->GetBranch())) branch->FitViewBox(view);
  if (arrows && DialogueViewSettings::bDialogueViewRouteArrows.GetBool()) chart->RouteAllArrows();
}

void VLTDialogueViewEditor::EditViewInfo(HWND page, QRNTopicInfo* info) {
  if (info == nullptr || !info->IsNotCheckedOutByOther()) return;
  QRNDialog::OpenFormDialog(info, page, true, 1);
  RedrawTopic(page, info->GetTopic(), true);
}

void VLTDialogueViewEditor::SelectInfo(HWND page, QRNTopic* topic, int32_t row) {
  VLTDialogueView* view = GetWorkingCopy(page);
  if (view == nullptr) return;
  auto* previous = dynamic_cast<QRNTopicInfo*>(view->GetSelectedInfo());
  view->SetSelectedInfo(nullptr);
  if (previous != nullptr) RedrawTopic(page, previous->GetTopic(), false);
  if (topic == nullptr || row < 0) return;
  const int32_t index = topic->GetInfoIndexForRow(uint32_t(row));
  QRNTopicInfo* info = index >= 0 ? topic->GetInfoAt(uint32_t(index)) : nullptr;
  if (info == nullptr || topic->GetRowForInfoIndex(uint32_t(index)) != row) return;
  view->SetSelectedInfo(info);
  RedrawTopic(page, topic, false);
}
