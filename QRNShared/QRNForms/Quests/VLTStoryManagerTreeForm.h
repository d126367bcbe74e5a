#pragma once
// VLTStoryManagerTreeForm: a form that sits in the story manager's tree
// (quests are its leaves). This is the part quests need: the count of
// children a node holds and the conditions a node is tested with. UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"

class QRNCondition;

class VLTStoryManagerTreeForm : public QRNForm {
 public:
  // The number of child nodes; a leaf answers 0.
  virtual uint32_t GetChildCount() const { return 0; }
  // The node's conditions (owned by the node).
  virtual QRNCondition* GetConditions() = 0;
};
