#pragma once
// AlterOutsidePluginAnswer: while it lives, version control answers yes for
// every form checked out by the current user but not in the active plugin
// ("... is not in the active plugin. Do you want to alter this object?"),
// so a long generation run asks nothing form by form. The flags word is put
// back as it was when it ends.

#include <cstdint>

class QRNVersionControlServices;

class AlterOutsidePluginAnswer {
 public:
  AlterOutsidePluginAnswer();
  ~AlterOutsidePluginAnswer();
  AlterOutsidePluginAnswer(const AlterOutsidePluginAnswer&) = delete;
  AlterOutsidePluginAnswer& operator=(const AlterOutsidePluginAnswer&) = delete;

 private:
  QRNVersionControlServices* m_services;
  uint32_t m_saved = 0;
};
