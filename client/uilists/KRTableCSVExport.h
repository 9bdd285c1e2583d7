#pragma once

#include "uilists/LiveRowSet.h"

#include <QUrl>

class QWidget;

// The CSV export of a list's rows: each row's csvFriendlyStringData is a
// line (KRCSVWriter's layout), written never over an existing file. Who may
// export patient data is the program's to say (the logged-in staff member's
// permission, through UiHost); until it says, nobody may.
class KRTableCSVExport
{
public:
    static bool canAccessPatientCharts();
    // Whether the rows can be exported by the user: the permission, and rows
    // that have CSV lines.
    static bool canExport(const KRDataObjectList &rows);
    // Asks for a file (SavePanelPresenter, over the window) and exports the
    // rows to it.
    static void exportWithSavePanel(const KRDataObjectList &rows, QWidget *window);
    // Writes the rows; with the permission check, a user without it gets an
    // alert and nothing is written.
    static bool exportDataObjects(const KRDataObjectList &objects, const QUrl &url, bool checkPermissions);
};
