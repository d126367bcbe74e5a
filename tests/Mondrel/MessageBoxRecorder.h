/*
 * Ties a message box hook to an object's lifetime: the static callback finds its recorder through
 * the context pointer, logs the box, then takes the front answer.
 */
#pragma once
// Records every message box shown while it lives and answers them from a
// queue (Yes when the queue is empty).

#include <deque>
#include <string>
#include <vector>

#include "Platform/Win32/Win32Window.h"

struct ShownBox {
  std::string text;
  std::string caption;
};

class MessageBoxRecorder {
 public:
  MessageBoxRecorder() { Win32SetMessageBoxHook(&Answer, this); }
  ~MessageBoxRecorder() { Win32SetMessageBoxHook(nullptr, nullptr); }
  // The hook holds this object's address, and a copy's destructor would remove the hook while the
  // original still lives.
  MessageBoxRecorder(const MessageBoxRecorder&) = delete;
  MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

  bool Shown(const std::string& text) const {
    for (const ShownBox& box : m_boxes) {
      if (box.text == text) return true;
    }
    return false;
  }

  std::vector<ShownBox> m_boxes;
  std::deque<int> m_answers;

 private:
  static int Answer(HWND, LPCSTR text, LPCSTR caption, UINT, void* context) {
    auto* self = static_cast<MessageBoxRecorder*>(context);
    self->m_boxes.push_back({text != nullptr ? text : "", caption != nullptr ? caption : ""});
    // With {IDYES, IDNO} queued, a third box gets Yes.
    if (self->m_answers.empty()) return IDYES;
    const int answer = self->m_answers.front();
    self->m_answers.pop_front();
    return answer;
  }
};
