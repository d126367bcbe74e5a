/*
 * Split walks the text once and closes the current run at each tag, and Strip joins the runs it
 * returns.
 */
#include "Platform/Flowchart/FlowchartMarkup.h"

std::vector<FlowchartMarkup::Run> FlowchartMarkup::Split(const std::string& text) {
  std::vector<Run> runs;
  Run current;
  auto flush = [&] {
    // Tags side by side leave no empty run; a repeated opening tag still splits the text into two
    // bold runs.
    if (!current.text.empty()) runs.push_back(current);
    current.text.clear();
  };
  for (size_t i = 0; i < text.size();) {
    if (text.compare(i, 3, "<b>") == 0) {
      flush();
      current.bold = true;
      i += 3;
    } else if (text.compare(i, 4, "</b>") == 0) {
      flush();
      current.bold = false;
      i += 4;
    } else {
      current.text += text[i++];
    }
  }
  flush();
  return runs;
}

std::string FlowchartMarkup::Strip(const std::string& text) {
  std::string out;
  for (const Run& run : Split(text)) out += run.text;
  return out;
}
