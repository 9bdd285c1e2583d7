#include "chart/MetablobChecklistPickers.h"

#include "chart/ChartPickers.h"

#include <QVBoxLayout>

namespace {

// Fills the picker's table space with a new check-list whose rows are there
// at once: the caller sets the checks right after making the picker.
template<class List> List *makePickerChecklist(KRViewController *picker, QWidget **space)
{
    QWidget *view = picker->view();
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(8, 8, 8, 8);
    *space = new QWidget(view);
    auto *spaceLayout = new QVBoxLayout(*space);
    spaceLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(*space);
    List *list = create<List>();
    list->setParent(picker);
    list->setIsInPopover(true);
    spaceLayout->addWidget(list->view());
    list->synchronouslyUpdateQueryResults();
    view->resize(340, 380);
    return list;
}

template<class Record> QList<Record> recordsWithRowIDs(const QList<qint64> &rowIDs)
{
    QList<Record> records;
    for (qint64 rowID : rowIDs) {
        Record record;
        record.rowID = qint32(rowID);
        records.append(record);
    }
    return records;
}

template<class Record> QList<qint64> rowIDsOfRecords(const QList<Record> &records)
{
    QList<qint64> rowIDs;
    for (const Record &record : records)
        if (record.rowID)
            rowIDs.append(*record.rowID);
    return rowIDs;
}

// Shows a shared picker for the history: the current choice checked, and
// the checked row IDs handed back on accept.
template<class Host, class Record>
void runChecklistPicker(Host &host, QWidget *view, const QRect &rect, const QList<qint64> &current,
                        ChartPickers::Completion done, QList<Record> (Host::*read)() const,
                        void (Host::*write)(const QList<Record> &))
{
    (host.*write)(recordsWithRowIDs<Record>(current));
    QPointer<Host> guard(&host);
    host.popInAttachedRelativeToRect(rect, view, [guard, read, done = std::move(done)](int code) {
        if (!done)
            return;
        if (code == KRPopoverController::Cancel || !guard)
            return done(false, {});
        done(true, rowIDsOfRecords(((*guard).*read)()));
    });
}

} // namespace

// Diagnoses.

MetablobDiagnosisPickerViewController::MetablobDiagnosisPickerViewController(QObject *parent)
    : KRViewController(parent)
{
    // The popover stays open while the user looks elsewhere.
    setRespondsToDatabaseUpdates(true);
}

MetablobDiagnosisPickerViewController::~MetablobDiagnosisPickerViewController()
{
    delete m_list.data();
}

void MetablobDiagnosisPickerViewController::loadView()
{
    m_list = makePickerChecklist<DiagnosisChecklistTableViewController>(this, &m_tableViewSpace);
}

QList<CorvanDiagnosis> MetablobDiagnosisPickerViewController::selectedCorvanDiagnosisArray() const
{
    return m_list ? m_list->selectedCorvanDiagnosisArray() : QList<CorvanDiagnosis>();
}

void MetablobDiagnosisPickerViewController::setSelectedCorvanDiagnosisArray(
    const QList<CorvanDiagnosis> &diagnoses)
{
    if (m_list)
        m_list->setSelectedCorvanDiagnosisArray(diagnoses);
}

MetablobDiagnosisPickerPopoverController::MetablobDiagnosisPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
    , m_content(create<MetablobDiagnosisPickerViewController>())
{
    setCanResizeHeight(true);
    setCanResizeWidth(true);
    setPopoverViewController(m_content);
}

MetablobDiagnosisPickerPopoverController::~MetablobDiagnosisPickerPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
    delete m_content.data();
}

MetablobDiagnosisPickerViewController *
MetablobDiagnosisPickerPopoverController::metablobDiagnosisPickerViewController() const
{
    return qobject_cast<MetablobDiagnosisPickerViewController *>(popoverViewController());
}

QList<CorvanDiagnosis> MetablobDiagnosisPickerPopoverController::selectedCorvanDiagnosisArray() const
{
    MetablobDiagnosisPickerViewController *picker = metablobDiagnosisPickerViewController();
    return picker ? picker->selectedCorvanDiagnosisArray() : QList<CorvanDiagnosis>();
}

void MetablobDiagnosisPickerPopoverController::setSelectedCorvanDiagnosisArray(
    const QList<CorvanDiagnosis> &diagnoses)
{
    if (MetablobDiagnosisPickerViewController *picker = metablobDiagnosisPickerViewController())
        picker->setSelectedCorvanDiagnosisArray(diagnoses);
}

// Products.

MetablobProductPickerViewController::MetablobProductPickerViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

MetablobProductPickerViewController::~MetablobProductPickerViewController()
{
    delete m_list.data();
}

void MetablobProductPickerViewController::loadView()
{
    m_list = makePickerChecklist<ProductChecklistTableViewController>(this, &m_tableViewSpace);
}

QList<CorvanProduct> MetablobProductPickerViewController::selectedCorvanProductArray() const
{
    return m_list ? m_list->selectedCorvanProductArray() : QList<CorvanProduct>();
}

void MetablobProductPickerViewController::setSelectedCorvanProductArray(const QList<CorvanProduct> &products)
{
    if (m_list)
        m_list->setSelectedCorvanProductArray(products);
}

MetablobProductPickerPopoverController::MetablobProductPickerPopoverController(QObject *parent)
    : KRPopoverController(parent)
    , m_content(create<MetablobProductPickerViewController>())
{
    setCanResizeHeight(true);
    setCanResizeWidth(true);
    setPopoverViewController(m_content);
}

MetablobProductPickerPopoverController::~MetablobProductPickerPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
    delete m_content.data();
}

MetablobProductPickerViewController *
MetablobProductPickerPopoverController::metablobProductPickerViewController() const
{
    return qobject_cast<MetablobProductPickerViewController *>(popoverViewController());
}

QList<CorvanProduct> MetablobProductPickerPopoverController::selectedCorvanProductArray() const
{
    MetablobProductPickerViewController *picker = metablobProductPickerViewController();
    return picker ? picker->selectedCorvanProductArray() : QList<CorvanProduct>();
}

void MetablobProductPickerPopoverController::setSelectedCorvanProductArray(
    const QList<CorvanProduct> &products)
{
    if (MetablobProductPickerViewController *picker = metablobProductPickerViewController())
        picker->setSelectedCorvanProductArray(products);
}

// The history's hooks.

MetablobDiagnosisPickerPopoverController &MetablobChecklistPickers::sharedDiagnosisPicker()
{
    static QPointer<MetablobDiagnosisPickerPopoverController> picker;
    if (!picker)
        picker = new MetablobDiagnosisPickerPopoverController;
    return *picker;
}

MetablobProductPickerPopoverController &MetablobChecklistPickers::sharedProductPicker()
{
    static QPointer<MetablobProductPickerPopoverController> picker;
    if (!picker)
        picker = new MetablobProductPickerPopoverController;
    return *picker;
}

namespace ChartPickers {

// The chart's own pickers, which the history offers unless the program
// installs others.
Picker chartDiagnosisPicker()
{
    return [](QWidget *view, const QRect &rect, const QList<qint64> &current, Completion done) {
        auto &host = MetablobChecklistPickers::sharedDiagnosisPicker();
        runChecklistPicker<MetablobDiagnosisPickerPopoverController, CorvanDiagnosis>(
            host, view, rect, current, std::move(done),
            &MetablobDiagnosisPickerPopoverController::selectedCorvanDiagnosisArray,
            &MetablobDiagnosisPickerPopoverController::setSelectedCorvanDiagnosisArray);
    };
}

Picker chartProductPicker()
{
    return [](QWidget *view, const QRect &rect, const QList<qint64> &current, Completion done) {
        auto &host = MetablobChecklistPickers::sharedProductPicker();
        runChecklistPicker<MetablobProductPickerPopoverController, CorvanProduct>(
            host, view, rect, current, std::move(done),
            &MetablobProductPickerPopoverController::selectedCorvanProductArray,
            &MetablobProductPickerPopoverController::setSelectedCorvanProductArray);
    };
}

} // namespace ChartPickers
