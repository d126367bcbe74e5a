#pragma once
// VLTStoryManagerTreeForm: a form that sits in the story manager's tree:
// the nodes and the quests (quests are its leaves). UI thread.

#include <cstdint>

#include "QRNShared/QRNForms/QRNForm.h"

class QRNCondition;

class VLTStoryManagerTreeForm : public QRNForm {
 public:
  // Reads the story manager window's node panel into the form; leaves read nothing.
  virtual void GetNodeDialog(HWND /*panel*/) {}
  // The number of child forms; a leaf answers 0.
  virtual uint32_t GetChildCount() const { return 0; }
  // The child at index (not owned), null past the end and for a leaf.
  virtual VLTStoryManagerTreeForm* GetChildAt(uint32_t /*index*/) const { return nullptr; }
  // The form's conditions (owned by the form).
  virtual QRNCondition* GetConditions() = 0;
};
