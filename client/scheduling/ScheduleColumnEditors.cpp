#include "scheduling/ScheduleColumnEditors.h"

#include "access/CorvanQueries.h"
#include "access/CorvanScheduleColumnResult.h"
#include "contacts/ContactPickerButton.h"
#include "database/QDTypedQuery.h"
#include "results/CorvanMaximumScheduleColumnOrderNumberResult.h"
#include "scheduling/ScheduleSetupForms.h"
#include "ui/Window.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace ScheduleSetupForms;
using Column = CorvanScheduleColumn;

namespace {

// The contact kind of locations.
constexpr quint32 LocationContactType = 2;

} // namespace

// Form.

ScheduleColumnForm::ScheduleColumnForm(QWidget *parent)
    : QWidget(parent)
    , m_labelLabel(new QLabel(this))
    , m_locationLabel(new QLabel(this))
    , m_labelField(new QLineEdit(this))
    , m_locationButton(::create<ContactPickerButton>(this))
{
    m_labelField->setObjectName(QStringLiteral("labelField"));
    m_labelField->setMinimumWidth(220);
    m_locationButton->setObjectName(QStringLiteral("locationButton"));
    m_locationButton->setContactType(LocationContactType);
    // A column always stands somewhere: the picker offers no "none".
    m_locationButton->setCanSelectNilValue(false);
    for (QLabel *label : {m_labelLabel, m_locationLabel})
        label->setTextFormat(Qt::PlainText);
    auto *layout = new QFormLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addRow(m_labelLabel, m_labelField);
    layout->addRow(m_locationLabel, m_locationButton);
    connect(m_labelField, &QLineEdit::textEdited, this, &ScheduleColumnForm::edited);
    connect(m_locationButton, &ContactPickerButton::currentContactRowIDChanged, this,
            &ScheduleColumnForm::edited);
    retranslate();
}

void ScheduleColumnForm::retranslate()
{
    m_labelLabel->setText(text("labelLabel"));
    m_locationLabel->setText(text("locationLabel"));
}

void ScheduleColumnForm::showColumn(const Column *column)
{
    setEnabled(column != nullptr);
    const QString label = column ? column->label.value_or(QString()) : QString();
    if (m_labelField->text() != label)
        m_labelField->setText(label);
    const std::optional<qint32> location = column ? column->locationID : std::nullopt;
    if (m_locationButton->currentContactRowID() != location)
        m_locationButton->setCurrentContactRowID(location);
    markMissing(m_labelLabel, !column || !isFilled(column->label));
    markMissing(m_locationLabel, !column || !column->locationID);
}

void ScheduleColumnForm::applyTo(Column &column) const
{
    column.label = typedValue(m_labelField->text(), column.label);
    column.locationID = m_locationButton->currentContactRowID();
}

bool scheduleColumnCanBeStored(const Column &column)
{
    return isFilled(column.label) && column.locationID && *column.locationID > 0;
}

// Insert sheet.

ScheduleColumnInsertPanelController::ScheduleColumnInsertPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

ScheduleColumnInsertPanelController::~ScheduleColumnInsertPanelController() = default;

void ScheduleColumnInsertPanelController::setUp()
{
    if (isSetUp())
        return;
    KRWindowController::setUp();
    resetPanel();
}

void ScheduleColumnInsertPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("ScheduleColumnInsertPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 16);
    m_form = new ScheduleColumnForm(panel);
    layout->addWidget(m_form);
    addAcceptButtons(panel, layout, &m_acceptButton, &m_cancelButton);
    connect(m_form, &ScheduleColumnForm::edited, this, [this] {
        m_form->applyTo(m_scheduleColumn);
        showColumn();
    });
    connect(this, &KRWindowController::canAcceptChanged, this,
            [this] { m_acceptButton->setEnabled(canAccept()); });
    connect(m_acceptButton, &QPushButton::clicked, this, &ScheduleColumnInsertPanelController::acceptPressed);
    connect(m_cancelButton, &QPushButton::clicked, this, &KRWindowController::cancel);
}

void ScheduleColumnInsertPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    KRWindowController::setCurrentLanguageCode(languageCode);
    if (!m_form)
        return;
    m_form->retranslate();
    m_acceptButton->setText(text("ok"));
    m_cancelButton->setText(text("cancel"));
}

void ScheduleColumnInsertPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    refreshInterface();
    m_scheduleColumn = Column();
    m_scheduleColumn.label = text("defaultScheduleColumnLabel");
    showColumn();
}

void ScheduleColumnInsertPanelController::refreshInterface()
{
    KRWindowController::refreshInterface();
    m_maxOrderNumberQuery.reset();
    if (CorvanQueries *queries = queriesInstance()) {
        m_maxOrderNumberQuery = std::make_unique<QDTypedQuery<CorvanMaximumScheduleColumnOrderNumberResult>>(
            queries->typedMaximumScheduleColumnOrderNumber());
        m_maxOrderNumberQuery->start();
    }
}

qint32 ScheduleColumnInsertPanelController::nextOrderNumber() const
{
    return ScheduleSetupForms::nextOrderNumber(m_maxOrderNumberQuery);
}

void ScheduleColumnInsertPanelController::showColumn()
{
    if (m_form)
        m_form->showColumn(&m_scheduleColumn);
    emit canAcceptChanged();
}

bool ScheduleColumnInsertPanelController::canAccept() const
{
    return scheduleColumnCanBeStored(m_scheduleColumn);
}

bool ScheduleColumnInsertPanelController::saveToDatabase()
{
    m_scheduleColumn.orderNum = nextOrderNumber();
    return insertNewRow(m_scheduleColumn, [this](const Column &record) {
        CorvanQueries *queries = queriesInstance();
        return queries && queries->insertRowForScheduleColumn(record);
    });
}

void ScheduleColumnInsertPanelController::acceptPressed()
{
    if (saveToDatabase())
        closeWithCode(1);
}

// Editor.

ScheduleColumnEditorViewController::ScheduleColumnEditorViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

ScheduleColumnEditorViewController::~ScheduleColumnEditorViewController() = default;

void ScheduleColumnEditorViewController::loadView()
{
    view()->setObjectName(QStringLiteral("ScheduleColumnEditorViewController"));
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(14, 12, 14, 12);
    m_form = new ScheduleColumnForm(view());
    layout->addWidget(m_form);
    addAcceptButtons(view(), layout, &m_acceptButton, &m_cancelButton);
    connect(m_form, &ScheduleColumnForm::edited, this, [this] {
        if (!m_editedScheduleColumn)
            return;
        m_form->applyTo(*m_editedScheduleColumn);
        showColumn();
    });
    connect(this, &KRViewController::canAcceptChanged, this,
            [this] { m_acceptButton->setEnabled(canAccept()); });
    connect(m_acceptButton, &QPushButton::clicked, this, &ScheduleColumnEditorViewController::acceptPressed);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    view()->resize(view()->sizeHint());
}

void ScheduleColumnEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (!m_form)
        return;
    m_form->retranslate();
    m_acceptButton->setText(text("ok"));
    m_cancelButton->setText(text("cancel"));
}

void ScheduleColumnEditorViewController::setCurrentScheduleColumn(const std::optional<Column> &column)
{
    const bool same = column && m_currentScheduleColumn && *column == *m_currentScheduleColumn;
    m_currentScheduleColumn = column;
    if (!same) {
        m_fetchedScheduleColumn.reset();
        m_editedScheduleColumn.reset();
    }
    m_viewQuery.reset();
    CorvanQueries *queries = queriesInstance();
    if (column && column->rowID && queries) {
        m_viewQuery = std::make_unique<QDTypedQuery<CorvanScheduleColumnResult>>(
            queries->typedScheduleColumnWithRowID(*column->rowID, false));
        connect(m_viewQuery->query().get(), &QDQuery::resultsChanged, this,
                &ScheduleColumnEditorViewController::rowDelivered);
        m_viewQuery->start();
    }
    showColumn();
}

void ScheduleColumnEditorViewController::rowDelivered()
{
    const auto rows = m_viewQuery ? m_viewQuery->rows() : std::nullopt;
    if (!rows)
        return; // a failed run keeps what is shown
    // The person's label and location stay over the newer row; the order
    // number follows it.
    takeDeliveredRow(rows->size() == 1 ? rows->first()->scheduleColumn() : std::nullopt,
                     m_fetchedScheduleColumn, m_editedScheduleColumn, &Column::label, &Column::locationID);
    showColumn();
}

void ScheduleColumnEditorViewController::showColumn()
{
    if (m_form)
        m_form->showColumn(m_editedScheduleColumn ? &*m_editedScheduleColumn : nullptr);
    emit canAcceptChanged();
}

bool ScheduleColumnEditorViewController::canAccept() const
{
    return m_editedScheduleColumn && scheduleColumnCanBeStored(*m_editedScheduleColumn);
}

bool ScheduleColumnEditorViewController::saveChangesToDatabase()
{
    return saveGuardedChanges(m_fetchedScheduleColumn, m_editedScheduleColumn,
                              [this](const Column &before, const Column &after) -> std::optional<Column> {
                                  CorvanQueries *queries = queriesInstance();
                                  return queries ? queries->updateExistingScheduleColumn(before, after)
                                                 : std::nullopt;
                              });
}

void ScheduleColumnEditorViewController::acceptPressed()
{
    if (saveChangesToDatabase())
        accept(m_acceptButton);
}

void ScheduleColumnEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    setCurrentScheduleColumn(m_currentScheduleColumn);
}

void ScheduleColumnEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentScheduleColumn(std::nullopt);
}

// Popover.

ScheduleColumnEditorPopoverController::ScheduleColumnEditorPopoverController(QObject *parent)
    : KRPopoverController(parent)
{
    auto *editor = create<ScheduleColumnEditorViewController>();
    editor->setParent(this);
    setPopoverViewController(editor);
}

ScheduleColumnEditorPopoverController::~ScheduleColumnEditorPopoverController()
{
    closeWithReturnCode(Cancel);
    setPopoverViewController(nullptr);
}

void ScheduleColumnEditorPopoverController::setCurrentScheduleColumn(const std::optional<Column> &column)
{
    if (ScheduleColumnEditorViewController *editor = popoverScheduleColumnEditorViewController())
        editor->setCurrentScheduleColumn(column);
}

ScheduleColumnEditorViewController *
ScheduleColumnEditorPopoverController::popoverScheduleColumnEditorViewController() const
{
    return qobject_cast<ScheduleColumnEditorViewController *>(popoverViewController());
}
