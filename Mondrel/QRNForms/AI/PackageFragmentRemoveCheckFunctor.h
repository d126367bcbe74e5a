#pragma once
// PackageInternal::FragmentRemoveCheckFunctor: the remove check of a
// package's attached-scripts list. Removing the package's fragment script
// while its panes hold fragments asks first, and No keeps it. UI thread.

#include <string>

#include "Mondrel/Script/ICanRemoveScriptFunctor.h"

class QRNPackage;

namespace PackageInternal {

class FragmentRemoveCheckFunctor : public MRScript::ICanRemoveScriptFunctor {
 public:
  explicit FragmentRemoveCheckFunctor(QRNPackage* package) : m_package(package) {}
  bool CanRemove(HWND window, const VLTMRModifiableBoundScript& script) override;
  static constexpr const char* kQuestion =
      "Are you sure you wish to remove the fragment script? If you do, fragments will stop working.";
  static constexpr const char* kTitle = "Package Script Dialog";

 private:
  QRNPackage* m_package;
};

}  // namespace PackageInternal
