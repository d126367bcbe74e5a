#pragma once
// QRNObjectLIGH: the light base object. Until its own record layout is built
// it keeps its sub-records as read (QRNPlaceholderForm) and carries the
// editor's radius display switch, which command 40031 sets on every light
// from "bLight Radius:General". UI thread.

#include "QRNShared/QRNForms/QRNPlaceholderForm.h"

class QRNObjectLIGH : public QRNPlaceholderForm {
 public:
  QRNObjectLIGH();

  // The light's radius display switch (off for a new light).
  void SetRadiusDisplay(bool on) { m_radiusDisplay = on; }
  bool IsRadiusDisplayed() const { return m_radiusDisplay; }

 private:
  bool m_radiusDisplay = false;
};
