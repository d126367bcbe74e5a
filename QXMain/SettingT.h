#pragma once
// SettingT: a setting that registers itself with its collection's single
// instance when constructed and removes itself when destroyed. Settings are
// static objects, one per tunable:
//
//   static SettingT<INISettingCollection> bAllowYesToAll(true, "bAllowYesToAll:MESSAGES");
//
// Each notes the source file of its definition (SettingSourceUnits.h).

#include <source_location>

#include "QXMain/Setting.h"
#include "QXMain/SettingSourceUnits.h"

template <class Collection>
class SettingT : public Setting {
 public:
  template <class Value>
  SettingT(Value value, const char* name, std::source_location where = std::source_location::current())
      : Setting(value, name) {
    NoteSettingSourceUnit(this, where.file_name());
    Collection::GetSingleton()->Add(this);
  }
  ~SettingT() override {
    Collection::GetSingleton()->Remove(this);
    ForgetSettingSourceUnit(this);
  }
};
