#pragma once

class CorvanAppDelegate;
class KRUserDefaultsManager;

// The services the shell lends the screens below it, installed in this one
// place: the search list's and the chart summary's hosts, the pop-ups'
// picker panels, the history's preferences and panels, and the host of
// every folder below (the Shell...Host classes: rights, pickers, the
// office's switch for translating grouping names, the merge of person
// printouts, the media import panel and the appointment editor panel's
// toolbar). Installed once by the application delegate, taken back when it
// goes.
namespace ScreenServices {
void install(CorvanAppDelegate &delegate, KRUserDefaultsManager &preferences);
void uninstall();
} // namespace ScreenServices
