#pragma once
// DialogueViewBox: a dialogue form's box in one dialogue view: the view form
// and a counted reference to the chart box. Topics and branches keep one per
// view; the helpers find, store, replace and remove them by view.

#include <string>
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
// ", in use by <holder>" for a checked-out form, else "".
// The text colour of a version-control stamp's holder: the current user's
// (iTextColorMyForm R, G, B: 0, 120, 0), another user's (iTextColorLockedForm:
// 255, 0, 0), or 0 for none; 0x00BBGGRR.
uint32_t HolderColor(uint32_t stamp);
std::string InUseText(const QRNForm* form);
// "\n\nLast User:%s\nDate:%d/%d/%d\nFile:%s" when the form's stamp names a
// last user the user table knows ("UNKNOWN" for a form without a file), else "".
std::string LastUserText(const QRNForm* form);

}  // namespace DialogueViewBoxes
