#include "QRNShared/QRNForms/Dialogue/DialogueViewBox.h"

#include <algorithm>

namespace DialogueViewBoxes {

FlowchartBox* Find(const std::vector<DialogueViewBox>& boxes, const QRNForm* view) {
  const auto found = std::find_if(boxes.begin(), boxes.end(), [&](const DialogueViewBox& entry) { return entry.m_view == view; });
  return found != boxes.end() ? found->m_box.Get() : nullptr;
}

void Set(std::vector<DialogueViewBox>& boxes, QRNForm* view, FlowchartBox* box) {
  const auto found = std::find_if(boxes.begin(), boxes.end(), [&](const DialogueViewBox& entry) { return entry.m_view == view; });
  if (box == nullptr) {
    if (found != boxes.end()) boxes.erase(found);
    return;
  }
  if (found != boxes.end()) {
    found->m_box = FlowchartBoxRef(box);
  } else {
    boxes.push_back(DialogueViewBox{view, FlowchartBoxRef(box)});
  }
}

}  // namespace DialogueViewBoxes
