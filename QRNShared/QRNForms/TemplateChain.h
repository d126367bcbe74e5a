#pragma once
// Walks of a chain of templates: a form names another of its kind whose data
// it takes, which may name another in turn. The data may make such a chain
// come back to a form it passed (a weapon naming itself, two NPCs naming each
// other); every walk here stops there, so a chain that loops always ends.
// UI thread only.

#include <algorithm>
#include <vector>

namespace TemplateChain {

// The form at which the chain from start, following next (a form's template,
// null at the chain's end), comes back to a form already passed; null when
// the chain ends. start itself counts as passed.
template <class Form, class Next>
Form* FindLoop(Form* start, Next next) {
  std::vector<Form*> passed;
  for (Form* form = start; form != nullptr; form = next(form)) {
    if (std::find(passed.begin(), passed.end(), form) != passed.end()) return form;
    passed.push_back(form);
  }
  return nullptr;
}

// Whether the chain from start, following next, reaches target (start itself
// included). Ends at a loop.
template <class Form, class Next>
bool Reaches(Form* start, const void* target, Next next) {
  std::vector<Form*> passed;
  for (Form* form = start; form != nullptr; form = next(form)) {
    if (form == target) return true;
    if (std::find(passed.begin(), passed.end(), form) != passed.end()) return false;
    passed.push_back(form);
  }
  return false;
}

// The last form of the chain from start: the first without a template, or,
// for a chain that loops, start itself (a loop has no end to take from).
template <class Form, class Next>
Form* Last(Form* start, Next next) {
  std::vector<Form*> passed;
  Form* form = start;
  for (Form* following = next(form); following != nullptr; following = next(form)) {
    passed.push_back(form);
    if (std::find(passed.begin(), passed.end(), following) != passed.end()) return start;
    form = following;
  }
  return form;
}

}  // namespace TemplateChain
