#pragma once
// FlowchartMarkup: the markup chart texts may carry: "<b>" starts and "</b>"
// ends a bold run; every other character is text as it stands ("<" included).
//
//   FlowchartMarkup::Split("Topic: <b>Hello</b>")  -> {"Topic: ", plain}, {"Hello", bold}
//   FlowchartMarkup::Strip("<b>Prompt</b>")        -> "Prompt"

#include <string>
#include <vector>

class FlowchartMarkup {
 public:
  struct Run {
    std::string text;
    bool bold = false;
  };
  // The text's runs in order; empty runs are left out. An unclosed "<b>"
  // runs to the end.
  static std::vector<Run> Split(const std::string& text);
  // The text without its tags.
  static std::string Strip(const std::string& text);
};
