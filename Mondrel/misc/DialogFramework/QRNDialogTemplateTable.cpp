// The dialog resource of each editable form type.

#include "Mondrel/misc/DialogFramework/QRNFormDialog.h"

#include "QRNShared/QRNForms/FormEnumString.h"
#include "QXMain/MessageHandler.h"

namespace {

// Pairs a form type with its dialog resource number. The numbers reach 41512, which needs the
// unsigned 16 bits. Types may share a resource: 4 and 6 both give 3353.
struct TemplateEntry {
  uint8_t m_formType;
  uint16_t m_resource;
};

// Types without an entry have no edit dialog of this kind.
constexpr TemplateEntry kTemplates[] = {
    {4, 3353},   {5, 3387},   {6, 3353},   {7, 3269},   {8, 3275},   {9, 192},    {10, 160},   {11, 157},
    {12, 3271},  {13, 3228},  {14, 159},   {15, 190},   {16, 373},   {18, 163},   {19, 188},   {20, 230},
    {21, 166},   {22, 279},   {23, 455},   {24, 147},   {25, 3272},  {26, 136},   {27, 144},   {28, 145},
    {29, 196},   {30, 3247},  {31, 156},   {32, 138},   {33, 3396},  {34, 140},   {35, 3346},  {36, 3290},
    {37, 3237},  {38, 287},   {39, 280},   {40, 3239},  {41, 3325},  {42, 262},   {43, 3202},  {44, 168},
    {45, 138},   {46, 165},   {47, 3261},  {48, 3268},  {49, 3328},  {50, 3262},  {51, 3398},  {52, 5506},
    {53, 217},   {54, 308},   {55, 285},   {56, 428},   {57, 446},   {61, 141},   {71, 286},   {73, 3350},
    {76, 3369},  {77, 3365},  {79, 243},   {80, 305},   {81, 3246},  {82, 3250},  {83, 3251},  {84, 324},
    {85, 3253},  {87, 3267},  {88, 322},   {89, 331},   {90, 339},   {91, 3274},  {92, 329},   {93, 3277},
    {94, 3278},  {96, 3286},  {98, 344},   {99, 3361},  {100, 3288}, {101, 3289}, {102, 41512}, {103, 3312},
    {104, 3354}, {105, 3316}, {106, 376},  {108, 3336}, {109, 3344}, {110, 395},  {111, 396},  {114, 397},
    {115, 3379}, {116, 3366}, {118, 404},  {119, 3371}, {120, 3373}, {121, 3372}, {123, 3377}, {124, 3380},
    {125, 3385}, {126, 3386}, {127, 3395}, {128, 443},  {129, 444},  {130, 5503}, {131, 451},  {132, 453},
    {133, 5521}, {134, 5527},
};

}  // namespace

// Searches the table from the start, so its order does not matter while each type has one row.
// Type 7 gives 3269; type 17 has no row, so it ends in the warning and 0, on which OpenFormDialog
// opens nothing.
int QRNDialog::GetDialogTemplateForFormType(uint8_t formType) {
  for (const TemplateEntry& entry : kTemplates) {
    if (entry.m_formType == formType) return entry.m_resource;
  }
  // A byte can exceed the last known type, so the range is checked before indexing; the name may
  // still be null, which the warning's %s must not receive.
  const char* signature = formType < kFormTypeCount ? formEnumString[formType].pFormString : "";
  ReportWarning(WarningCategory(6), "QRNDialog trying to use dialog box template for unknown type '%s'.",
                signature != nullptr ? signature : "");
  return 0;
}
