#pragma once
// The dialog extra-data elements that panels of other editors keep in their
// window's list: the embedded conditions panel (types 6 and 7), quest stage
// panels (18) and the story-manager dialogs (24); the quest filter (20) is
// in DialogExtraData.h.
// Their contents beyond what is declared here belong to those panels. UI
// thread only.

#include <cstdint>
#include <memory>
#include <unordered_set>

#include "Mondrel/misc/DialogFramework/DialogExtraData.h"
#include "QXCore/QXSimpleList.h"

class QRNForm;
class QRNSubWindow;

// The sub-window of an embedded conditions panel (owned; destroyed like a type-5 sub-window).
class DialogExtraConditionsDialog : public QXExtraData {
 public:
  explicit DialogExtraConditionsDialog(QRNSubWindow* subWindow)
      : QXExtraData(kDialogExtraConditionsDialog), m_subWindow(subWindow) {}
  ~DialogExtraConditionsDialog() override;  // destroys the controls and the sub-window
  DialogExtraConditionsDialog(const DialogExtraConditionsDialog&) = delete;
  DialogExtraConditionsDialog& operator=(const DialogExtraConditionsDialog&) = delete;
  QRNSubWindow* m_subWindow;
};

// The conditions panel's current item (not owned).
class DialogExtraCurrCondItem : public QXExtraData {
 public:
  explicit DialogExtraCurrCondItem(void* item = nullptr) : QXExtraData(kDialogExtraCurrCondItem), m_item(item) {}
  void* m_item;
};

// A quest stage panel's state: six words, an object the element owns
// (deleted with it, whatever its type) and an index.
class DialogExtraQuestStageData : public QXExtraData {
 public:
  DialogExtraQuestStageData() : QXExtraData(kDialogExtraQuestStageData) {}
  uintptr_t m_words[6] = {};
  std::shared_ptr<void> m_object;
  int32_t m_index = -1;
};

// The story manager window's state: whether a panel is being filled, the
// panel's working copy (a temporary form, owned) of the selected node or
// quest, the selected and context forms, the selected tree item, and the
// search: its pattern, last hit and the forms "find next" has visited.
class DialogExtraStoryManagerData : public QXExtraData {
 public:
  DialogExtraStoryManagerData() : QXExtraData(kDialogExtraStoryManagerData) {}
  ~DialogExtraStoryManagerData() override;
  DialogExtraStoryManagerData(const DialogExtraStoryManagerData&) = delete;
  DialogExtraStoryManagerData& operator=(const DialogExtraStoryManagerData&) = delete;
  bool m_updating = false;
  QRNForm* m_workingCopy = nullptr;
  QRNForm* m_selectedForm = nullptr;
  QRNForm* m_contextForm = nullptr;
  void* m_selectedItem = nullptr;
  char m_searchPattern[260] = "";
  QRNForm* m_lastSearchHit = nullptr;
  std::unordered_set<QRNForm*> m_visited;
};
