#pragma once
// Walks over the data handler's forms of one type on behalf of a quest: are
// the quest's own forms of the type free to edit, delete them, list the
// forms as rows of a list view, run a dialogue tool's operation on each
// topic or branch. A form's owning quest is its topic's, branch's, scene's
// or dialogue view's quest (a topic info's and a package's as their
// conditions know it). UI thread only.

#include <cstdint>
#include <functional>

#include "Platform/Win32/Win32.h"

class QRNForm;

// What a walk is asked to do.
struct QuestFormWalkRequest {
  const QRNForm* m_quest = nullptr;   // the owning quest the walk is about (null: every quest's forms)
  const QRNForm* m_except = nullptr;  // the form AddFormsToListExcept leaves out
  HWND m_list = nullptr;              // the list view that gets the rows (item data the form, texts asked for)
  std::function<bool(QRNForm*)> m_run;  // the per-topic or per-branch operation; false stops the walk
};

// Appends a row to the list view whose item data is data and whose texts are asked for.
void AppendCallbackRow(HWND list, void* data);
// The quest that owns form; null for a form no quest owns.
const QRNForm* GetOwningQuest(const QRNForm* form);
// False as soon as a form of the type owned by the request's quest is checked out by another user.
bool AllOwnedFormsEditable(uint8_t formType, const QuestFormWalkRequest& request);
// Every form of the type owned by the request's quest that is not deleted yet
// is checked out and marked deleted; false as soon as one stays undeleted.
bool DeleteOwnedForms(uint8_t formType, const QuestFormWalkRequest& request);
// One row per form of the type but the request's form and deleted forms.
void AddFormsToListExcept(uint8_t formType, const QuestFormWalkRequest& request);
// One row per form of the type.
void AddFormsToList(uint8_t formType, const QuestFormWalkRequest& request);
// The request's operation on every topic (branch) among the forms of the
// type owned by the request's quest; false when the operation stopped the walk.
bool ForEachTopicRun(uint8_t formType, const QuestFormWalkRequest& request);
bool ForEachBranchRun(uint8_t formType, const QuestFormWalkRequest& request);
