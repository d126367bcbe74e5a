#pragma once
// The questions the form components ask of the classes built on them (a
// texture set's textures, a global's value, a light's carry flag, an
// enchantment's validity, an actor value's step names, a package's owner
// quest) go through hooks that
// those classes fill. InstallFormComponentHooks fills every hook whose
// provider is built; it runs once from start-up (RegisterWorldFormFactories,
// which the editor and the test programs call). The hooks of the magic
// items' costs, the NPCs' weight and health, the idles' event names and
// flags and the races' slot names stay empty until those classes are built:
// the components then answer as each setter's comment says. UI thread.

void InstallFormComponentHooks();
