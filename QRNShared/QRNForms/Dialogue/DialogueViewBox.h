#pragma once
// DialogueViewBox: a dialogue form's box in one dialogue view: the view form
// and a counted reference to the chart box. Topics and branches keep one per
// view; the helpers find, store, replace and remove them by view.

#include <vector>

#include "Platform/Flowchart/FlowchartBox.h"

class QRNForm;

struct DialogueViewBox {
  QRNForm* m_view = nullptr;
  FlowchartBoxRef m_box;
};

namespace DialogueViewBoxes {

// The box stored for view, or null.
FlowchartBox* Find(const std::vector<DialogueViewBox>& boxes, const QRNForm* view);
// Stores box for view (retained; a replaced box is released); a null box removes the entry.
void Set(std::vector<DialogueViewBox>& boxes, QRNForm* view, FlowchartBox* box);

}  // namespace DialogueViewBoxes
