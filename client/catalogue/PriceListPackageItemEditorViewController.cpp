/*
 * Edits the units of one package item against its live row. setCurrentPriceListPackageItem()
 * starts a query for the row, rowsArrived() stores each answer in m_fetched, and showValues()
 * brings the field and the accept button into line. m_units holds the value to be saved, and
 * m_unitsTyped decides whether a new answer may replace it. Saving compares and writes against
 * m_fetched, so nothing can be edited or saved until the row has arrived.
 */
#include "catalogue/PriceListPackageItemEditorViewController.h"

#include "access/CorvanPriceListPackageItemResult.h"
#include "access/CorvanQueries.h"
#include "catalogue/CatalogueAlerts.h"
#include "catalogue/CataloguePanelLayout.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListText.h"
#include "validation/RecordValidation.h"

#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

PriceListPackageItemEditorViewController::PriceListPackageItemEditorViewController(QObject *parent)
    : CatalogueEditorViewController(parent)
{ }

PriceListPackageItemEditorViewController::~PriceListPackageItemEditorViewController() = default;

void PriceListPackageItemEditorViewController::loadView()
{
    QWidget *root = view();
    QVBoxLayout *layout =
        CataloguePanelLayout::beginEditor(root, QStringLiteral("PriceListPackageItemEditorViewController"));
    auto *row = new QHBoxLayout;
    m_unitsLabel = new QLabel(root);
    m_unitsLabel->setTextFormat(Qt::PlainText);
    m_unitsField = new QLineEdit(root);
    m_unitsField->setObjectName(QStringLiteral("packageItemUnits"));
    m_unitsField->setAlignment(Qt::AlignRight);
    m_unitsField->setMinimumWidth(120);
    // Whole numbers of at least 1: a sign, a fraction or 0 cannot be typed.
    m_unitsField->setValidator(new QIntValidator(1, std::numeric_limits<qint32>::max(), m_unitsField));
    row->addWidget(m_unitsLabel);
    row->addWidget(m_unitsField, 1);
    layout->addLayout(row);
    addEditorButtons(layout);
    // Only the user's typing counts as an edit; the setText() in showValues() does not set
    // m_unitsTyped.
    connect(m_unitsField, &QLineEdit::textEdited, this,
            &PriceListPackageItemEditorViewController::setUnitsText);
    setCurrentLanguageCode(currentLanguageCode());
    // An item may have been set before the view existed, so its values are shown now.
    showValues();
}

void PriceListPackageItemEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    CatalogueEditorViewController::setCurrentLanguageCode(languageCode);
    // The accept button is made in loadView() after the label, so its presence means the label
    // exists too.
    if (!acceptButton())
        return;
    m_unitsLabel->setText(PriceListText::text("units"));
}

void PriceListPackageItemEditorViewController::setCurrentPriceListPackageItem(
    const std::optional<CorvanPriceListPackageItem> &item)
{
    // Setting an equal item again, as refreshInterface() does, is not new: units typed as 5
    // survive the refresh. Having no item, before or now, counts as new and starts over at 1.
    const bool isNew = !item || !m_current || !(*item == *m_current);
    m_current = item;
    if (isNew) {
        m_fetched.reset();
        m_units = 1;
        m_unitsTyped = false;
    }
    CorvanQueries *queries = queriesInstance();
    // An item without a row ID, or no data layer, gets an empty query that takes the place of the
    // previous item's.
    m_viewQuery = queries && item && item->rowID
                      ? queries->typedPriceListPackageItemWithRowID(item->rowID, false)
                      : QDTypedQuery<CorvanPriceListPackageItemResult>();
    m_viewQuery.onUpdate(this, [this](const auto &, const QDError &) { rowsArrived(); });
    m_viewQuery.start();
    showValues();
}

void PriceListPackageItemEditorViewController::rowsArrived()
{
    const auto rows = m_viewQuery.rows();
    // An update without rows leaves the last fetched row and the units in place.
    if (!rows)
        return;
    // Anything but exactly one usable row, for instance none after a deletion elsewhere, drops the
    // fetched row; showValues() then disables the field and the accept button.
    if (rows->size() != 1 || !rows->first()->priceListPackageItem()) {
        m_fetched.reset();
    } else {
        m_fetched = *rows->first()->priceListPackageItem();
        // Units typed here stay over a change made elsewhere.
        if (!m_unitsTyped)
            m_units = m_fetched->units;
    }
    emit canAcceptChanged();
    showValues();
}

void PriceListPackageItemEditorViewController::setUnitsText(const QString &text)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    // "12" gives 12, while an empty text, "0" or a number too large for int gives no value, which
    // blocks accepting.
    m_units = ok && value >= 1 ? std::optional<qint32>(value) : std::nullopt;
    m_unitsTyped = true;
    emit canAcceptChanged();
    showValues();
}

bool PriceListPackageItemEditorViewController::canAccept() const
{
    // Looks at the units alone; whether the row has arrived is checked separately in showValues()
    // and saveChangesToDatabase().
    return m_units.has_value() && *m_units >= 1;
}

void PriceListPackageItemEditorViewController::showValues()
{
    if (!m_unitsField)
        return;
    const QString units = m_units ? QString::number(*m_units) : QString();
    // The field keeps what is being typed (an empty field included).
    if (!m_unitsField->hasFocus() || !m_unitsTyped)
        if (m_unitsField->text() != units)
            m_unitsField->setText(units);
    // Locked until the row is there, as typed units would have no row to be written to.
    m_unitsField->setEnabled(m_fetched.has_value());
    acceptButton()->setEnabled(canAccept() && m_fetched.has_value());
}

bool PriceListPackageItemEditorViewController::saveChangesToDatabase()
{
    if (!m_fetched || !canAccept())
        return false;
    // Starting from the fetched row keeps its other columns unchanged; only the units can differ.
    CorvanPriceListPackageItem edited = *m_fetched;
    edited.units = m_units;
    if (!RecordValidation::validate(edited))
        return false;
    // Unchanged units count as saved, without a permission check or a write.
    if (edited == *m_fetched)
        return true;
    if (!PriceListItemTableViewController::canEditOfficePriceList(true))
        return false;
    CorvanQueries *queries = queriesInstance();
    QDError error;
    // The fetched row goes along as the expected old state. It has to be m_fetched, not m_current,
    // which may be older than the latest answer.
    const std::optional<CorvanPriceListPackageItem> stored =
        queries ? queries->updateExistingPriceListPackageItem(*m_fetched, edited, &error) : std::nullopt;
    if (!stored) {
        CatalogueAlerts::showExecutionError(error, PriceListText::text);
        return false;
    }
    return true;
}

void PriceListPackageItemEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    // Runs the query again on the current data layer with the same item.
    setCurrentPriceListPackageItem(m_current);
}

void PriceListPackageItemEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentPriceListPackageItem(std::nullopt);
}
