#pragma once
// SettingT: a setting that registers itself with its collection's single
// instance when constructed and removes itself when destroyed. Settings are
// static objects, one per tunable:
//
//   static SettingT<INISettingCollection> bAllowYesToAll(true, "bAllowYesToAll:MESSAGES");
//
// Each notes the source file of its definition (SettingSourceUnits.h).

#include "QXMain/Setting.h"
#include "QXMain/SettingSourceUnits.h"

template <class Collection>
class SettingT : public Setting {
 public:
  // file: the defining source file (the compiler's built-in, given as a
  // default argument at the setting's definition).
  template <class Value>
  SettingT(Value value, const char* name, const char* file = __builtin_FILE()) : Setting(value, name) {
    NoteSettingSourceUnit(this, file);
    Collection::GetSingleton()->Add(this);
  }
  ~SettingT() override {
    Collection::GetSingleton()->Remove(this);
    ForgetSettingSourceUnit(this);
  }
};
