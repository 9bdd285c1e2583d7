/*
 * Lets the user enter the service lines of an insurance claim. m_rows owns the lines and holds
 * their values; m_rowWidgets mirrors it index by index, and the handlers of each widget write back
 * into its row. Lines come from addRow or from one of three loaders (claim, patient transactions,
 * quote), which read everything before they replace what is there. Adding or removing a line
 * rebuilds all widgets, while an edit within a line refreshes only labels, marks and button texts.
 * Whether the lines can be accepted is worked out over all rows and signalled when it changes.
 */
#include "insurance/InsuranceClaimChargeEntryTableViewController.h"

#include "access/CorvanQueries.h"
#include "catalogue/DiagnosisPickerPopoverController.h"
#include "catalogue/ProductPickerPopoverController.h"
#include "insurance/InsuranceListTexts.h"
#include "records/CorvanProduct.h"
#include "records/CorvanQuoteCharge.h"
#include "support/QDError.h"
#include "ui/AlertPresenter.h"
#include "uicontrols/DatePickerButton.h"
#include "uicontrols/KRDatePicker.h"
#include "uicontrols/KRPopUpButton.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/MoneyField.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

using InsuranceListTexts::text;

namespace {

// Keeps blank input out of the record: " 25 " is stored as "25", while a field of spaces only is
// stored as no value rather than as an empty text.
std::optional<QString> chargeEntryFieldText(const QString &text)
{
    return text.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(text.trimmed());
}

QString chargeEntryShownText(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// The columns a picker fills: the four diagnoses and the procedure.
using CodeColumn = std::optional<QString> CorvanInsuranceClaimCharge::*;
// The index into this array is the `which` of the diagnosis buttons and of
// showDiagnosisPopoverForRow, so 0 is diagnosisCode1 and 3 is diagnosisCode4. The order must stay
// as it is.
constexpr std::array<CodeColumn, 4> DiagnosisColumns = {
    &CorvanInsuranceClaimCharge::diagnosisCode1, &CorvanInsuranceClaimCharge::diagnosisCode2,
    &CorvanInsuranceClaimCharge::diagnosisCode3, &CorvanInsuranceClaimCharge::diagnosisCode4};
constexpr std::array<CodeColumn, 4> ModifierColumns = {
    &CorvanInsuranceClaimCharge::interventionModifier1, &CorvanInsuranceClaimCharge::interventionModifier2,
    &CorvanInsuranceClaimCharge::interventionModifier3, &CorvanInsuranceClaimCharge::interventionModifier4};
using FlagColumn = std::optional<qint32> CorvanInsuranceClaimCharge::*;
// Each name does double duty: "emg" gives the check box its object name "emgCheckbox" and the
// row's text key "emgLabel". makeRowWidget and refreshRowStates both build on it, so a new flag
// needs only an entry here and a text for its key.
const std::array<std::pair<const char *, FlagColumn>, 3> FlagColumns = {{
    {"familyPlan", &CorvanInsuranceClaimCharge::familyPlan},
    {"emg", &CorvanInsuranceClaimCharge::emg},
    {"cob", &CorvanInsuranceClaimCharge::cob},
}};

QDateTime chargeEntryButtonDate(const std::optional<QDate> &date)
{
    // Noon is used because midnight does not exist on some days in time zones that change their
    // clocks then. The time never reaches the charge, since the handlers read back only the day.
    // No date becomes an invalid QDateTime, which the handlers turn back into no value.
    return date ? QDateTime(*date, QTime(12, 0)) : QDateTime();
}

// What the lines copied from elsewhere keep: the service, never its
// payments, links or bookkeeping.
CorvanInsuranceClaimCharge chargeEntryServiceOnly(const CorvanInsuranceClaimCharge &source)
{
    // Starts from an empty record and copies field by field, so whatever is not named below, the
    // row ID included, stays unset. A field added to the record later is dropped on copying until
    // it is listed here.
    CorvanInsuranceClaimCharge line;
    line.serviceStart = source.serviceStart;
    line.serviceEnd = source.serviceEnd;
    line.servicePlace = source.servicePlace;
    line.serviceType = source.serviceType;
    line.diagnosisCode1 = source.diagnosisCode1;
    line.diagnosisCode2 = source.diagnosisCode2;
    line.diagnosisCode3 = source.diagnosisCode3;
    line.diagnosisCode4 = source.diagnosisCode4;
    line.interventionCode = source.interventionCode;
    line.interventionModifier1 = source.interventionModifier1;
    line.interventionModifier2 = source.interventionModifier2;
    line.interventionModifier3 = source.interventionModifier3;
    line.interventionModifier4 = source.interventionModifier4;
    line.charge = source.charge;
    line.daysUnits = source.daysUnits;
    line.familyPlan = source.familyPlan;
    line.emg = source.emg;
    line.cob = source.cob;
    return line;
}

} // namespace

InsuranceClaimChargeEntryTableViewController::InsuranceClaimChargeEntryTableViewController(QObject *parent)
    : KRViewController(parent)
{ }

InsuranceClaimChargeEntryTableViewController::~InsuranceClaimChargeEntryTableViewController()
{
    // The rows hold a plain pointer to this controller as their delegate; it is cleared before the
    // members are destroyed so that no row can call back into a half-destroyed object.
    for (const auto &row : m_rows)
        row->setDelegate(nullptr);
}

void InsuranceClaimChargeEntryTableViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("InsuranceClaimChargeEntryTableViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    m_scroll = new QScrollArea(root);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(m_scroll);
    m_rowsLayout = new QVBoxLayout(content);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch is the last item of the layout and keeps the lines at the top when there are
    // few. Line widgets are inserted by index in front of it, never appended.
    m_rowsLayout->addStretch(1);
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll, 1);
    root->setMinimumSize(900, 260);
    // A loader may have run before the view existed; its lines are then kept and only given
    // widgets. Without any lines the table starts with one to fill in.
    if (m_rows.empty())
        reset();
    else
        rebuildRowWidgets();
}

std::unique_ptr<InsuranceClaimChargeEntryTableViewController::Row>
InsuranceClaimChargeEntryTableViewController::makeRow(const CorvanInsuranceClaimCharge &charge)
{
    auto row = std::make_unique<Row>();
    // The charge is set before the delegate, so filling a new row cannot report an update to this
    // controller while the row is not yet in m_rows.
    row->setInsuranceClaimCharge(charge);
    row->setDelegate(this);
    return row;
}

void InsuranceClaimChargeEntryTableViewController::replaceRows(std::vector<std::unique_ptr<Row>> rows)
{
    // The outgoing rows are detached before the assignment destroys them. The widgets still carry
    // pointers to those rows, so they are rebuilt right after, before anything else can use them.
    for (const auto &row : m_rows)
        row->setDelegate(nullptr);
    m_rows = std::move(rows);
    rebuildRowWidgets();
    updateCanAcceptStatus();
}

void InsuranceClaimChargeEntryTableViewController::takeLoadedRows(std::vector<std::unique_ptr<Row>> rows)
{
    // A load without a usable line starts over with one empty line.
    if (rows.empty())
        reset();
    else
        replaceRows(std::move(rows));
}

void InsuranceClaimChargeEntryTableViewController::reset()
{
    // The old lines go first, then addRow puts in one with the usual defaults, so a reset table
    // has exactly one line.
    replaceRows({});
    addRow();
}

void InsuranceClaimChargeEntryTableViewController::addRow()
{
    CorvanInsuranceClaimCharge charge;
    // A new line starts as one unit of service today, beginning and ending on the same day; the
    // other fields stay empty for the user.
    charge.serviceStart = QDate::currentDate();
    charge.serviceEnd = charge.serviceStart;
    charge.daysUnits = 1;
    m_rows.push_back(makeRow(charge));
    // All widgets are rebuilt, not just the new one, because the former last line is no longer
    // last and a single line is no longer the only one.
    rebuildRowWidgets();
    updateCanAcceptStatus();
}

void InsuranceClaimChargeEntryTableViewController::deleteRow(Row *row)
{
    // The row is looked up by address, as the handlers know it only by pointer; a pointer that is
    // not in the list changes nothing.
    const auto found =
        std::find_if(m_rows.begin(), m_rows.end(), [row](const auto &held) { return held.get() == row; });
    if (found == m_rows.end())
        return;
    (*found)->setDelegate(nullptr);
    // Erasing destroys the row, so `row` must not be used from here on. The rebuild then renews
    // the position flags of the remaining lines.
    m_rows.erase(found);
    rebuildRowWidgets();
    updateCanAcceptStatus();
}

void InsuranceClaimChargeEntryTableViewController::updateCanAcceptStatus()
{
    // One line that cannot be saved is enough to block acceptance of the whole table.
    const bool can =
        std::all_of(m_rows.begin(), m_rows.end(), [](const auto &row) { return row->canSave(); });
    // Done before the early return, because a line's marks can change while the overall answer
    // stays the same: with two incomplete lines, completing one must clear its marks although the
    // table still cannot be accepted.
    refreshRowStates();
    if (can == m_canAccept)
        return;
    // The new state is stored before the signal goes out, so a listener that asks during the
    // signal gets the current answer.
    m_canAccept = can;
    emit canAcceptForInsuranceClaimChanged();
}

void InsuranceClaimChargeEntryTableViewController::dataObjectDidUpdate(Row *row)
{
    Q_UNUSED(row);
    // Which row changed does not matter, since the answer depends on all of them.
    updateCanAcceptStatus();
}

QList<CorvanInsuranceClaimCharge>
InsuranceClaimChargeEntryTableViewController::validCorvanInsuranceClaimCharges() const
{
    // Lines that cannot be saved are left out without notice, so the result may be shorter than
    // the table. The order is that of the lines on screen.
    QList<CorvanInsuranceClaimCharge> charges;
    for (const auto &row : m_rows)
        if (row->canSave() && row->insuranceClaimCharge())
            charges.append(*row->insuranceClaimCharge());
    return charges;
}

bool InsuranceClaimChargeEntryTableViewController::loadWithValuesFromInsuranceClaim(
    const CorvanInsuranceClaim &claim)
{
    CorvanQueries *queries = queriesInstance();
    QDError error;
    std::optional<QList<CorvanInsuranceClaimCharge>> charges;
    // A claim without a row ID has no stored charges to ask for. The query is skipped, the list
    // stays empty and the table starts over with one empty line, which counts as success.
    if (claim.rowID) {
        if (queries)
            charges = CorvanQueryAdditions(*queries).corvanInsuranceClaimChargesWithInsuranceClaimRowID(
                claim.rowID, &error);
        // No value means that the read failed or that there is no connection; an empty list is a
        // valid answer. On failure the user is told and the lines already entered stay untouched.
        if (!charges) {
            CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
            return false;
        }
    }
    std::vector<std::unique_ptr<Row>> rows;
    // Only the service is taken over, so the new lines are not tied to the stored charges they
    // came from.
    for (const CorvanInsuranceClaimCharge &charge : charges.value_or(QList<CorvanInsuranceClaimCharge>()))
        rows.push_back(makeRow(chargeEntryServiceOnly(charge)));
    takeLoadedRows(std::move(rows));
    return true;
}

bool InsuranceClaimChargeEntryTableViewController::loadWithValuesFromCorvanPatientTransactions(
    const QList<CorvanPatientTransaction> &transactions)
{
    CorvanQueries *queries = queriesInstance();
    std::vector<std::unique_ptr<Row>> rows;
    // The rows are collected in a local list, so a failure at the third transaction leaves the
    // table as it was instead of half replaced.
    for (const CorvanPatientTransaction &transaction : transactions) {
        QDError error;
        std::optional<CorvanProduct> product;
        if (transaction.productID) {
            if (queries)
                product = CorvanQueryAdditions(*queries).productWithRowID(transaction.productID, &error);
            // An absent product alone does not show what happened, so the error decides: a failed
            // read stops the load, while a product that was simply not found gives a line without
            // a procedure code.
            if (!queries || !error.isNull()) {
                CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
                return false;
            }
        }
        CorvanInsuranceClaimCharge charge;
        charge.charge = transaction.amount;
        charge.daysUnits = transaction.units;
        charge.interventionCode = product ? product->code : std::nullopt;
        // The day is taken in local time: a moment at 23:30 UTC on 3 May counts as 4 May where
        // clocks are two hours ahead. A transaction without a date leaves both dates empty for the
        // user to fill in.
        if (transaction.date) {
            charge.serviceStart = transaction.date->toLocalDateTime().date();
            charge.serviceEnd = charge.serviceStart;
        }
        rows.push_back(makeRow(charge));
    }
    takeLoadedRows(std::move(rows));
    return true;
}

bool InsuranceClaimChargeEntryTableViewController::loadWithValuesFromQuote(const CorvanQuote &quote)
{
    CorvanQueries *queries = queriesInstance();
    QDError error;
    std::optional<QList<CorvanQuoteCharge>> quoteCharges;
    if (queries)
        quoteCharges = CorvanQueryAdditions(*queries).corvanQuoteChargeRowsWithQuoteID(quote.rowID, &error);
    // Also covers the case without a connection, in which the query never ran. Past this point
    // `queries` is known to be set, which is why the loop uses it without a test.
    if (!quoteCharges) {
        CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
        return false;
    }
    std::vector<std::unique_ptr<Row>> rows;
    for (const CorvanQuoteCharge &quoteCharge : *quoteCharges) {
        std::optional<CorvanProduct> product;
        if (quoteCharge.productID) {
            product = CorvanQueryAdditions(*queries).productWithRowID(quoteCharge.productID, &error);
            if (!error.isNull()) {
                CorvanQueryAdditions::runNoConnectionError(AlertPresenter::shared());
                return false;
            }
        }
        CorvanInsuranceClaimCharge charge;
        // A quote charge without a rebate has none to take off.
        if (quoteCharge.unitCharge)
            charge.charge = *quoteCharge.unitCharge - quoteCharge.unitRebate.value_or(Decimal());
        charge.daysUnits = quoteCharge.units;
        charge.interventionCode = product ? product->code : std::nullopt;
        // No service date is read from the quote, so the line gets today, as a line added by hand
        // does.
        charge.serviceStart = QDate::currentDate();
        charge.serviceEnd = charge.serviceStart;
        rows.push_back(makeRow(charge));
    }
    takeLoadedRows(std::move(rows));
    return true;
}

QWidget *InsuranceClaimChargeEntryTableViewController::rowWidget(int index) const
{
    // Gives null for an index out of range, and for every index while the view is not loaded,
    // since there are no widgets then.
    return index >= 0 && index < m_rowWidgets.size() ? m_rowWidgets.at(index) : nullptr;
}

void InsuranceClaimChargeEntryTableViewController::rebuildRowWidgets()
{
    // The position flags are set even without a view, so they are right whenever a row is asked.
    // Of three lines, row 0 is first and row 2 last; a single line is first, last and only at
    // once.
    for (size_t i = 0; i < m_rows.size(); ++i) {
        m_rows[i]->setIsFirstObject(i == 0);
        m_rows[i]->setIsLastObject(i + 1 == m_rows.size());
        m_rows[i]->setIsOnlyObject(m_rows.size() == 1);
    }
    if (!m_rowsLayout)
        return;
    // Deleting the widgets also ends their signal connections, and with them the handlers that
    // hold pointers to rows. Deleted widgets leave the layout by themselves, so only the stretch
    // remains.
    qDeleteAll(m_rowWidgets);
    m_rowWidgets.clear();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        QWidget *widget = makeRowWidget(m_rows[i].get());
        m_rowsLayout->insertWidget(int(i), widget);
        m_rowWidgets.append(widget);
    }
    // The new widgets have labels and code buttons without text; this call fills them in.
    refreshRowStates();
}

QWidget *InsuranceClaimChargeEntryTableViewController::makeRowWidget(Row *row)
{
    auto *widget = new QFrame;
    widget->setObjectName(QStringLiteral("chargeEntryRow"));
    widget->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(widget);
    grid->setContentsMargins(8, 6, 8, 6);
    // A copy that only supplies the starting values of the fields. Later changes go through the
    // row, so this copy must not be used in the handlers.
    const CorvanInsuranceClaimCharge charge =
        row->insuranceClaimCharge().value_or(CorvanInsuranceClaimCharge());
    const auto label = [widget](const QString &name) {
        auto *l = new QLabel(widget);
        l->setObjectName(name);
        return l;
    };
    // The common path for edits: change the record in the row, then refresh the marks without
    // rebuilding, so the field being typed in survives. Handlers copy this lambda because they
    // outlive the method. The change they pass in refers to their own local variables, so it must
    // be carried out before the call returns.
    const auto edit = [this, row](std::function<void(CorvanInsuranceClaimCharge &)> change) {
        row->editInsuranceClaimCharge(change);
        refreshRowStates();
    };

    auto *start = new DatePickerButton(widget);
    start->setObjectName(QStringLiteral("startDateButton"));
    auto *end = new DatePickerButton(widget);
    end->setObjectName(QStringLiteral("endDateButton"));
    for (DatePickerButton *button : {start, end}) {
        // A date can be cleared again; the button then holds an invalid date, and the handler
        // stores no value.
        button->setCanSelectNilValue(true);
        button->setCanSelectTimeValue(false);
        button->setCanCancelValue(true);
    }
    start->setDateValue(chargeEntryButtonDate(charge.serviceStart));
    end->setDateValue(chargeEntryButtonDate(charge.serviceEnd));
    connect(start, &DatePickerButton::dateValueChanged, this, [start, edit] {
        const QDateTime date = start->dateValue();
        edit([&](CorvanInsuranceClaimCharge &c) {
            c.serviceStart = date.isValid() ? std::optional<QDate>(date.date()) : std::nullopt;
        });
    });
    connect(end, &DatePickerButton::dateValueChanged, this, [end, edit] {
        const QDateTime date = end->dateValue();
        edit([&](CorvanInsuranceClaimCharge &c) {
            c.serviceEnd = date.isValid() ? std::optional<QDate>(date.date()) : std::nullopt;
        });
    });

    auto *place = create<KRPopUpButton>(widget);
    place->setObjectName(QStringLiteral("servicePlaceButton"));
    // The items must be loaded before the selection below, which looks for one by its tag.
    place->loadServicePlaceTypeItems();
    // The place names are long; the menu shows them whole when it opens, and
    // the line keeps room for its other cells and its buttons.
    place->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    place->setMinimumContentsLength(16);
    if (const std::optional<qint32> number = row->servicePlaceNumber()) {
        place->selectItemWithTag(*number);
        place->removeNullMenuItemIfNotSelected();
    }
    // Tag 0 belongs to the prompt and is stored as no place; any other tag is the place number
    // itself.
    connect(place, &KRPopUpButton::itemPicked, this, [this, row, place](qint64 tag) {
        row->setServicePlaceNumber(tag ? std::optional<qint32>(qint32(tag)) : std::nullopt);
        // Once a place is chosen the prompt is no longer offered.
        if (tag)
            place->removeNullMenuItem();
        refreshRowStates();
    });

    const auto lineEdit = [widget](const QString &name, const std::optional<QString> &value) {
        auto *field = new QLineEdit(chargeEntryShownText(value), widget);
        field->setObjectName(name);
        return field;
    };
    // Diagnoses and the procedure come from the catalogue, so that a line
    // carries codes the office knows.
    const auto pickerButton = [widget](const QString &name) {
        auto *button = new QPushButton(widget);
        button->setObjectName(name);
        return button;
    };
    std::array<QPushButton *, 4> diagnoses = {};
    for (int which = 0; which < 4; ++which) {
        // The first button has no number and the others count from 2, so index 1 is
        // "diagnosis2Button". refreshRowStates builds the same names to find them, so both must
        // change together.
        diagnoses[size_t(which)] =
            pickerButton(which == 0 ? QStringLiteral("diagnosisButton")
                                    : QStringLiteral("diagnosis%1Button").arg(which + 1));
        QPushButton *button = diagnoses[size_t(which)];
        connect(button, &QPushButton::clicked, this,
                [this, row, which, button] { showDiagnosisPopoverForRow(row, which, button); });
    }
    QPushButton *procedure = pickerButton(QStringLiteral("procedureButton"));
    connect(procedure, &QPushButton::clicked, this,
            [this, row, procedure] { showProcedurePopoverForRow(row, procedure); });
    QLineEdit *serviceType = lineEdit(QStringLiteral("serviceTypeField"), charge.serviceType);
    // A type of service code is two characters in the claim file.
    serviceType->setMaxLength(2);
    // textEdited reports only what the user types, not text set by the program, so filling the
    // field does not count as an edit.
    connect(serviceType, &QLineEdit::textEdited, this, [edit](const QString &value) {
        edit([&](CorvanInsuranceClaimCharge &c) { c.serviceType = chargeEntryFieldText(value); });
    });
    std::array<QLineEdit *, 4> modifiers = {};
    for (int which = 0; which < 4; ++which) {
        // The handler keeps the column itself, not the loop counter, so each field writes to its
        // own modifier.
        const CodeColumn column = ModifierColumns[size_t(which)];
        QLineEdit *field = lineEdit(QStringLiteral("modifier%1Field").arg(which + 1), charge.*column);
        field->setMaxLength(2);
        connect(field, &QLineEdit::textEdited, this, [edit, column](const QString &value) {
            edit([&](CorvanInsuranceClaimCharge &c) { c.*column = chargeEntryFieldText(value); });
        });
        modifiers[size_t(which)] = field;
    }
    QList<QCheckBox *> flags;
    for (const auto &[name, column] : FlagColumns) {
        auto *box = new QCheckBox(widget);
        box->setObjectName(QStringLiteral("%1Checkbox").arg(QLatin1String(name)));
        // Set before the signal is connected, so showing a stored flag is not taken for an edit. A
        // stored 0 and a missing value both show as unchecked.
        box->setChecked((charge.*column).value_or(0) != 0);
        // A structured binding cannot be captured by a lambda before C++20, hence the named copy.
        const FlagColumn flag = column;
        connect(box, &QCheckBox::toggled, this, [edit, flag](bool on) {
            edit([&](CorvanInsuranceClaimCharge &c) {
                // Unchecking stores no value rather than 0, so the record has only one way of
                // saying "not set" after an edit.
                c.*flag = on ? std::optional<qint32>(1) : std::nullopt;
            });
        });
        flags << box;
    }
    auto *unitCharge = new QLineEdit(widget);
    unitCharge->setObjectName(QStringLiteral("unitChargeField"));
    unitCharge->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // An amount to the cent, with either decimal separator; anything else
    // leaves the charge missing.
    MoneyField::install(unitCharge);
    MoneyField::show(unitCharge, charge.charge);
    connect(unitCharge, &QLineEdit::textEdited, this, [edit](const QString &value) {
        edit([&](CorvanInsuranceClaimCharge &c) { c.charge = MoneyField::value(value); });
    });
    auto *units = new QSpinBox(widget);
    units->setObjectName(QStringLiteral("unitsField"));
    units->setRange(0, 9999);
    // A spin box shows this text in place of its minimum, so 0 appears as a blank and stands for
    // missing units. The handler below accordingly stores no value for 0.
    units->setSpecialValueText(QStringLiteral(" "));
    // As with the check boxes, the value is set before connecting, so it does not come back as an
    // edit.
    units->setValue(charge.daysUnits.value_or(0));
    connect(units, &QSpinBox::valueChanged, this, [edit](int value) {
        edit([&](CorvanInsuranceClaimCharge &c) {
            c.daysUnits = value > 0 ? std::optional<qint32>(value) : std::nullopt;
        });
    });

    auto *remove = new QPushButton(QStringLiteral("−"), widget);
    remove->setObjectName(QStringLiteral("deleteRowButton"));
    remove->setFixedWidth(28);
    connect(remove, &QPushButton::clicked, this, [this, row] { deleteRow(row); });
    auto *add = new QPushButton(QStringLiteral("+"), widget);
    add->setObjectName(QStringLiteral("addRowButton"));
    add->setFixedWidth(28);
    connect(add, &QPushButton::clicked, this, [this] { addRow(); });

    // Each name is both the label's object name and the key under which the row gives its text, so
    // refreshRowStates can find and fill the label with it. A name changed here must be changed
    // there too.
    const QList<std::pair<QString, QWidget *>> cells = {{QStringLiteral("startDateLabel"), start},
                                                        {QStringLiteral("endDateLabel"), end},
                                                        {QStringLiteral("placeOfServiceLabel"), place},
                                                        {QStringLiteral("diagnosisICDLabel"), diagnoses[0]},
                                                        {QStringLiteral("procedureCPTLabel"), procedure},
                                                        {QStringLiteral("unitChargeLabel"), unitCharge},
                                                        {QStringLiteral("unitsLabel"), units}};
    for (int column = 0; column < cells.size(); ++column) {
        grid->addWidget(label(cells[column].first), 0, column);
        grid->addWidget(cells[column].second, 1, column);
    }
    // The seven cells take columns 0 to 6, so the buttons land in columns 7 and 8, next to the
    // fields and not the labels.
    grid->addWidget(remove, 1, int(cells.size()));
    grid->addWidget(add, 1, int(cells.size()) + 1);
    // What a line may carry besides: below its essentials.
    const QList<std::pair<QString, QWidget *>> more = {{QStringLiteral("typeOfServiceLabel"), serviceType},
                                                       {QStringLiteral("diagnosis2Label"), diagnoses[1]},
                                                       {QStringLiteral("diagnosis3Label"), diagnoses[2]},
                                                       {QStringLiteral("diagnosis4Label"), diagnoses[3]},
                                                       {QStringLiteral("modifier1Label"), modifiers[0]},
                                                       {QStringLiteral("modifier2Label"), modifiers[1]},
                                                       {QStringLiteral("modifier3Label"), modifiers[2]},
                                                       {QStringLiteral("modifier4Label"), modifiers[3]}};
    // Grid rows 2 and 3 repeat the pattern of rows 0 and 1: labels above, fields below. The flags
    // follow in row 4, across as many columns as there are entries here.
    for (int column = 0; column < more.size(); ++column) {
        grid->addWidget(label(more[column].first), 2, column);
        grid->addWidget(more[column].second, 3, column);
    }
    auto *flagLine = new QHBoxLayout;
    for (QCheckBox *box : std::as_const(flags))
        flagLine->addWidget(box);
    flagLine->addStretch(1);
    grid->addLayout(flagLine, 4, 0, 1, int(more.size()));
    return widget;
}

void InsuranceClaimChargeEntryTableViewController::refreshRowStates()
{
    // Without a loaded view there are no widgets and nothing is done. The second bound keeps the
    // index inside m_rows should the two lists ever differ in length.
    for (int i = 0; i < m_rowWidgets.size() && size_t(i) < m_rows.size(); ++i) {
        const Row *row = m_rows[size_t(i)].get();
        QWidget *widget = m_rowWidgets.at(i);
        const QList<std::pair<const char *, std::optional<QColor>>> labels = {
            {"startDateLabel", row->startDateLabelColor()},
            {"endDateLabel", row->endDateLabelColor()},
            {"placeOfServiceLabel", row->placeOfServiceLabelColor()},
            {"diagnosisICDLabel", row->diagnosisLabelColor()},
            {"procedureCPTLabel", row->procedureLabelColor()},
            {"unitChargeLabel", row->unitChargeLabelColor()},
            {"unitsLabel", row->unitsLabelColor()}};
        // Whether the row gives a color at all marks the essential value as missing; which color
        // it is plays no part here.
        for (const auto &[name, color] : labels) {
            auto *label = widget->findChild<QLabel *>(QString::fromLatin1(name));
            if (!label)
                continue;
            label->setText(row->valueForKey(QString::fromLatin1(name)).toString());
            CorvanColors::markMissingEssentialData(label, color.has_value());
        }
        // These fields are optional, so their labels get a text but no mark for missing data.
        for (const char *name :
             {"typeOfServiceLabel", "diagnosis2Label", "diagnosis3Label", "diagnosis4Label", "modifier1Label",
              "modifier2Label", "modifier3Label", "modifier4Label"}) {
            if (auto *label = widget->findChild<QLabel *>(QString::fromLatin1(name)))
                label->setText(row->valueForKey(QString::fromLatin1(name)).toString());
        }
        for (const auto &[name, column] : FlagColumns) {
            if (auto *box =
                    widget->findChild<QCheckBox *>(QStringLiteral("%1Checkbox").arg(QLatin1String(name))))
                box->setText(row->valueForKey(QStringLiteral("%1Label").arg(QLatin1String(name))).toString());
        }
        // The pickers' buttons show the chosen code, or what to choose.
        const CorvanInsuranceClaimCharge charge =
            row->insuranceClaimCharge().value_or(CorvanInsuranceClaimCharge());
        const auto showCode = [widget](const QString &name, const std::optional<QString> &code,
                                       const QString &prompt) {
            if (auto *button = widget->findChild<QPushButton *>(name))
                button->setText(code.value_or(prompt));
        };
        for (int which = 0; which < 4; ++which)
            showCode(which == 0 ? QStringLiteral("diagnosisButton")
                                : QStringLiteral("diagnosis%1Button").arg(which + 1),
                     charge.*DiagnosisColumns[size_t(which)], text("selectDiagnosisTitle"));
        showCode(QStringLiteral("procedureButton"), charge.interventionCode, text("selectProductTitle"));
        if (auto *add = widget->findChild<QPushButton *>(QStringLiteral("addRowButton")))
            add->setVisible(row->showAddButton());
    }
}

void InsuranceClaimChargeEntryTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base class takes the language first, then the texts are fetched again. Rows and widgets
    // stay, so nothing entered is lost.
    KRViewController::setCurrentLanguageCode(languageCode);
    refreshRowStates();
}

void InsuranceClaimChargeEntryTableViewController::showDiagnosisPopoverForRow(Row *row, int which,
                                                                              QWidget *sender)
{
    if (!sender || which < 0 || which >= int(DiagnosisColumns.size()) || !row || !row->insuranceClaimCharge())
        return;
    // Created at first use and shared by all lines and all four diagnosis columns. What differs
    // from one opening to the next, the row and the column, therefore travels in the callback.
    if (!m_diagnosisPicker)
        m_diagnosisPicker = new DiagnosisPickerPopoverController(this);
    const CodeColumn column = DiagnosisColumns[size_t(which)];
    m_diagnosisPicker->popInAttachedToCenterOfView(sender, [this, row, column](int code) {
        // Code 0 leaves the line as it is. The row may have been destroyed since the picker
        // opened, so hasRow has to be asked before the pointer is followed.
        if (code == 0 || !hasRow(row))
            return;
        const std::optional<CorvanDiagnosis> diagnosis = m_diagnosisPicker->selectedDiagnosis();
        // Closing with any other code but no selected diagnosis clears the column.
        row->editInsuranceClaimCharge(
            [&](CorvanInsuranceClaimCharge &c) { c.*column = diagnosis ? diagnosis->code : std::nullopt; });
        refreshRowStates();
    });
}

void InsuranceClaimChargeEntryTableViewController::showProcedurePopoverForRow(Row *row, QWidget *sender)
{
    if (!sender || !row || !row->insuranceClaimCharge())
        return;
    if (!m_productPicker)
        m_productPicker = new ProductPickerPopoverController(this);
    // Works like the diagnosis picker with a single target column: code 0 or a vanished line
    // changes nothing, and no selection clears the procedure. Only the product's code is taken
    // over; the charge and units of the line stay as entered.
    m_productPicker->popInAttachedToCenterOfView(sender, [this, row](int code) {
        if (code == 0 || !hasRow(row))
            return;
        const std::optional<CorvanProduct> product = m_productPicker->selectedProduct();
        row->editInsuranceClaimCharge([&](CorvanInsuranceClaimCharge &c) {
            c.interventionCode = product ? product->code : std::nullopt;
        });
        refreshRowStates();
    });
}

// Compares addresses only and never looks into `row`, so it can be asked about a pointer whose row
// has already been destroyed.
bool InsuranceClaimChargeEntryTableViewController::hasRow(const Row *row) const
{
    // A line deleted while its picker was open takes nothing.
    return std::any_of(m_rows.begin(), m_rows.end(), [row](const auto &held) { return held.get() == row; });
}
