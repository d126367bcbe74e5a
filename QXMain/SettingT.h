#pragma once
// SettingT: a setting that registers itself with its collection's single
// instance when constructed and removes itself when destroyed. Settings are
// static objects, one per tunable:
//
//   static SettingT<INISettingCollection> bAllowYesToAll(true, "bAllowYesToAll:MESSAGES");

#include "QXMain/Setting.h"

template <class Collection>
class SettingT : public Setting {
 public:
  template <class Value>
  SettingT(Value value, const char* name) : Setting(value, name) {
    Collection::GetSingleton()->Add(this);
  }
  ~SettingT() override { Collection::GetSingleton()->Remove(this); }
};
