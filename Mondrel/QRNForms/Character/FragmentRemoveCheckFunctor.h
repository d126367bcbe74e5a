#pragma once
// FragmentRemoveCheckFunctor: the remove check of a perk's attached-scripts
// pane. Removing the perk's fragment script while its entries hold
// fragments asks first, and No keeps the script. UI thread.

#include <string>

#include "Mondrel/Script/ICanRemoveScriptFunctor.h"

class VLTPerk;

class FragmentRemoveCheckFunctor : public MRScript::ICanRemoveScriptFunctor {
 public:
  explicit FragmentRemoveCheckFunctor(VLTPerk* perk) : m_perk(perk) {}
  ~FragmentRemoveCheckFunctor() override = default;

  bool CanRemove(HWND window, const VLTMRModifiableBoundScript& script) override;

  static constexpr const char* kQuestion =
      "Are you sure you wish to remove the fragment script? If you do, fragments will stop working.";
  static constexpr const char* kTitle = "Perk Script Dialog";

 private:
  VLTPerk* m_perk;
};
