#include "Mondrel/QRNForms/EditorDialogs.h"

#include "Mondrel/QRNForms/CellDialog.h"
#include "Mondrel/QRNForms/ClimateDialog.h"
#include "Mondrel/QRNForms/EncounterZoneDialog.h"
#include "Mondrel/QRNForms/EncounterZoneLootDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNBipedModelFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNImageSpaceModifiableFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNTextureDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNValueFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/QRNWeightFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTBipedObjectFormDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTBlockBashDataDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTEquipTypeDialog.h"
#include "Mondrel/QRNForms/FormComponents/VLTMenuDisplayObjectDialog.h"
#include "Mondrel/QRNForms/ImageSpaceDialog.h"
#include "Mondrel/QRNForms/ImageSpaceModifierDialog.h"
#include "Mondrel/QRNForms/KeywordDialog.h"
#include "Mondrel/QRNForms/LandTextureDialog.h"
#include "Mondrel/QRNForms/LightingTemplateDialog.h"
#include "Mondrel/QRNForms/LocationDialog.h"
#include "Mondrel/QRNForms/ReferenceDialog.h"
#include "Mondrel/QRNForms/ReferenceEffectDialog.h"
#include "Mondrel/QRNForms/ShaderParticleGeometryDialog.h"
#include "Mondrel/QRNForms/WaterTypeDialog.h"
#include "Mondrel/QRNForms/WeatherDialog.h"
#include "Mondrel/QRNForms/WeatherListDialog.h"
#include "Mondrel/QRNForms/WorldSpaceDialog.h"

void RegisterEditorDialogs() {
  // The world forms.
  LightingTemplateDialog::Install();
  LandTextureDialog::Install();
  ShaderParticleGeometryDialog::Install();
  ReferenceEffectDialog::Install();
  WeatherListDialog::Install();
  EncounterZoneDialog::Install();
  KeywordDialog::Install();
  ClimateDialog::Install();
  ImageSpaceDialog::Install();
  ImageSpaceModifierDialog::Install();
  WorldSpaceDialog::Install();
  WaterTypeDialog::Install();
  WeatherDialog::Install();
  CellDialog::Install();
  LocationDialog::Install();
  ReferenceDialog::Install();
  EncounterZoneLootDialog::Install();
  // The form components.
  QRNValueFormDialog::Install();
  QRNWeightFormDialog::Install();
  QRNImageSpaceModifiableFormDialog::Install();
  VLTEquipTypeDialog::Install();
  VLTMenuDisplayObjectDialog::Install();
  VLTBlockBashDataDialog::Install();
  QRNTextureDialog::Install();
  VLTBipedObjectFormDialog::Install();
  QRNBipedModelFormDialog::Install();
}
