#pragma once

// Whether a new per-language name of a grouping is proposed as a machine
// translation of the grouping's name. Grouping names can reveal a patient's
// condition, so the name leaves the office only when the office has turned
// this on; otherwise the untranslated name is proposed. The program reads
// the office's setting (ChartHost); until it is installed, it is off.
namespace GroupingNameTranslation {
bool officeAllowsTranslation();
} // namespace GroupingNameTranslation
