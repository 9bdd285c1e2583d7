#pragma once

#include <QObject>

#include <optional>

class KRWindowController;

// The panels in which a person picks, or first adds, a row that a pop-up
// menu offers: the contact panel browsing referrers or locations, the
// diagnosis panel and the product panel. They belong to the contact and
// catalogue screens, above this folder; the program installs one object
// that reaches them, and a pop-up's add item finds them only through it.
class RowPickerPanels : public QObject
{
    Q_OBJECT

public:
    enum class Kind { Referrer, Location, Diagnosis, Product };
    Q_ENUM(Kind)

    using QObject::QObject;
    ~RowPickerPanels() override;

    // The kind's shared panel, ready to run as a sheet (the contact panel
    // set to browse that kind, its window loaded); null when there is none.
    virtual KRWindowController *panelForKind(Kind kind) = 0;
    // The row chosen in that panel once it has closed: the row ID of the
    // contact panel's current contact, or of the selected diagnosis or
    // product; none when nothing (or a row without an ID) is chosen.
    virtual std::optional<qint64> chosenRowID(Kind kind, KRWindowController *panel) = 0;

    // The object of the process, null until the program (or a test)
    // installs one; not owned, and withdrawn when it is destroyed.
    static RowPickerPanels *sharedInstance();
    static void setSharedInstance(RowPickerPanels *panels);
};
