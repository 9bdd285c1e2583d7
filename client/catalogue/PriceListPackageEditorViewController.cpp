#include "catalogue/PriceListPackageEditorViewController.h"

#include "access/CorvanPriceListPackageResult.h"
#include "access/CorvanQueries.h"
#include "catalogue/PriceListItemTableViewController.h"
#include "catalogue/PriceListText.h"
#include "records/RecordMerge.h"
#include "ui/AlertPresenter.h"
#include "uiimages/CorvanColors.h"
#include "uistrings/CorvanStringAdditions.h"
#include "validation/RecordValidation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PriceListPackageEditorViewController::PriceListPackageEditorViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

PriceListPackageEditorViewController::~PriceListPackageEditorViewController() = default;

void PriceListPackageEditorViewController::loadView()
{
    QWidget *root = view();
    root->setObjectName(QStringLiteral("PriceListPackageEditorViewController"));
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(14, 12, 14, 12);
    auto *row = new QHBoxLayout;
    m_nameLabel = new QLabel(root);
    m_nameLabel->setTextFormat(Qt::PlainText);
    m_nameField = new QLineEdit(root);
    m_nameField->setObjectName(QStringLiteral("priceListPackageName"));
    m_nameField->setMinimumWidth(240);
    row->addWidget(m_nameLabel);
    row->addWidget(m_nameField, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(root);
    m_acceptButton = new QPushButton(root);
    m_acceptButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);
    connect(m_nameField, &QLineEdit::textEdited, this, &PriceListPackageEditorViewController::setEditedName);
    connect(m_acceptButton, &QPushButton::clicked, this,
            &PriceListPackageEditorViewController::acceptPressed);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    setCurrentLanguageCode(currentLanguageCode());
}

void PriceListPackageEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (!m_acceptButton)
        return;
    m_nameLabel->setText(PriceListText::text("nameLabel"));
    m_acceptButton->setText(PriceListText::text("ok"));
    m_cancelButton->setText(PriceListText::text("cancel"));
}

void PriceListPackageEditorViewController::setCurrentPriceListPackage(
    const std::optional<CorvanPriceListPackage> &package)
{
    const bool isNew = !package || !m_currentPriceListPackage || !(*package == *m_currentPriceListPackage);
    m_currentPriceListPackage = package;
    if (isNew) {
        m_fetched.reset();
        m_edited.reset();
    }
    CorvanQueries *queries = queriesInstance();
    m_viewQuery = queries && package && package->rowID
                      ? queries->typedPriceListPackageWithRowID(package->rowID, false)
                      : QDTypedQuery<CorvanPriceListPackageResult>();
    m_viewQuery.onUpdate(this, [this](const auto &, const QDError &) { rowsArrived(); });
    m_viewQuery.start();
    showValues();
}

void PriceListPackageEditorViewController::rowsArrived()
{
    const auto rows = m_viewQuery.rows();
    if (!rows)
        return;
    if (rows->size() != 1 || !rows->first()->priceListPackage()) {
        m_fetched.reset();
        m_edited.reset();
    } else {
        const CorvanPriceListPackage fetched = *rows->first()->priceListPackage();
        CorvanPriceListPackage edited = fetched;
        // A name typed here stays over a change made elsewhere.
        if (m_fetched && m_edited)
            keepChangedColumns(edited, *m_fetched, *m_edited, &CorvanPriceListPackage::name);
        m_fetched = fetched;
        m_edited = edited;
    }
    emit canAcceptChanged();
    showValues();
}

void PriceListPackageEditorViewController::setEditedName(const QString &name)
{
    if (!m_edited)
        return;
    m_edited->name = name;
    emit canAcceptChanged();
    showValues();
}

bool PriceListPackageEditorViewController::canAccept() const
{
    return m_edited && CorvanStringAdditions::corvanNomalizedStringFromString(m_edited->name).has_value();
}

QColor PriceListPackageEditorViewController::nameLabelColor() const
{
    return canAccept() ? QColor() : CorvanColors::corvanLabelMissingEssentialDataColor();
}

void PriceListPackageEditorViewController::showValues()
{
    if (!m_nameField)
        return;
    const QString name = m_edited ? m_edited->name.value_or(QString()) : QString();
    if (m_nameField->text() != name)
        m_nameField->setText(name);
    m_nameField->setEnabled(m_edited.has_value());
    QPalette palette = view()->palette();
    if (!canAccept())
        palette.setColor(QPalette::WindowText, CorvanColors::corvanLabelMissingEssentialDataColor(palette));
    m_nameLabel->setPalette(palette);
    m_acceptButton->setEnabled(canAccept());
}

bool PriceListPackageEditorViewController::saveChangesToDatabase()
{
    if (!m_edited || !m_fetched)
        return false;
    if (!RecordValidation::validate(*m_edited))
        return false;
    if (*m_edited == *m_fetched)
        return true;
    if (!PriceListItemTableViewController::canEditOfficePriceList(true))
        return false;
    CorvanPriceListPackage edited = *m_edited;
    edited.name = CorvanStringAdditions::corvanNomalizedStringFromString(edited.name);
    CorvanQueries *queries = queriesInstance();
    QDError error;
    const std::optional<CorvanPriceListPackage> stored =
        queries ? queries->updateExistingPriceListPackage(*m_fetched, edited, &error) : std::nullopt;
    if (!stored) {
        QString message = PriceListText::text("commandCouldNotBeCompleted");
        if (!error.description().isEmpty())
            message += QStringLiteral("\n\n") + error.description();
        AlertPresenter::shared().runModal({PriceListText::text("executionErrorTitle"), message, {}});
        return false;
    }
    setCurrentPriceListPackage(stored);
    return true;
}

void PriceListPackageEditorViewController::acceptPressed()
{
    if (saveChangesToDatabase())
        accept(m_acceptButton);
}

void PriceListPackageEditorViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    setCurrentPriceListPackage(m_currentPriceListPackage);
}

void PriceListPackageEditorViewController::resetPanel()
{
    KRViewController::resetPanel();
    setCurrentPriceListPackage(std::nullopt);
}
