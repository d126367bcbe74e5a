#pragma once
// QXPathBuilderBase: one build of one path; made on the caller's stack,
// built once and destroyed.

class QXPathBuilderBase {
 public:
  virtual ~QXPathBuilderBase() = default;
  virtual bool Build() = 0;
};
