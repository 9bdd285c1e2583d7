/*
 * Shows an office-wide quote list inside the dates and totals of the summary header. The list is
 * made by a factory installed from outside, so the view can be built with or without one, and the
 * code here tests m_list before using it. A status click ends in setSelectedQuoteStatus, which
 * updates both the buttons and the list's filter. A change in the list comes back through its
 * change handler and redraws the header.
 */
#include "billing/screens/OfficeQuoteViewController.h"

#include "ui/MobileViewController.h"

#include <QHBoxLayout>
#include <QPushButton>

#include <iterator>

namespace {

OfficeQuoteViewController::QuoteListFactory &quoteListFactory()
{
    // Built on the first call, so a factory can be installed while other static objects are still
    // being set up.
    static OfficeQuoteViewController::QuoteListFactory factory;
    return factory;
}

// The position is the status number sent to the list: button 2 carries the unbooked title and
// filters with 2.
const char *const StatusKeys[] = {"allQuotesTitle", "bookedQuotesTitle", "unbookedQuotesTitle",
                                  "unbookedExpiredQuotesTitle"};

} // namespace

void OfficeQuoteViewController::setQuoteListFactory(QuoteListFactory factory)
{
    quoteListFactory() = std::move(factory);
}

bool OfficeQuoteViewController::hasQuoteList()
{
    return bool(quoteListFactory());
}

OfficeQuoteViewController::OfficeQuoteViewController(QObject *parent)
    : OfficeSummaryViewController(parent)
{ }

OfficeQuoteViewController::~OfficeQuoteViewController() = default;

void OfficeQuoteViewController::loadView()
{
    // The base goes first, as it makes the layouts filled below.
    OfficeSummaryViewController::loadView();
    view()->setObjectName(QStringLiteral("OfficeQuoteViewController"));
    for (int status = 0; status < int(std::size(StatusKeys)); ++status) {
        auto *button = new QPushButton(view());
        button->setCheckable(true);
        button->setObjectName(QStringLiteral("quoteStatusButton%1").arg(status));
        extraControlsLayout()->addWidget(button);
        // Qt emits clicked for a press but not for setChecked, so setSelectedQuoteStatus can check
        // buttons without coming back here.
        connect(button, &QPushButton::clicked, this,
                [this, button] { quoteStatusTypeButtonPressed(button); });
        m_statusButtons << button;
    }
    if (quoteListFactory())
        m_list = quoteListFactory()(this);
    if (m_list) {
        contentLayout()->addWidget(m_list->listViewController()->view(), 1);
        if (QWidget *attachments = m_list->attachmentView()) {
            attachments->setMaximumWidth(260);
            contentLayout()->addWidget(attachments);
        }
        // Every quote, whatever the dates; the dates still move.
        m_list->setFetchAllQuotes(true);
        m_list->setChangeHandler([this] { refreshHeader(); });
    }
    setSelectedQuoteStatus(0);
    // Passing the value already held moves no year; it sets the step buttons' enabled state and
    // fills the header.
    setYearStepperValue(yearStepperValue());
}

void OfficeQuoteViewController::setSelectedQuoteStatus(int status)
{
    m_selectedQuoteStatus = status;
    // A press on the checked button unchecks it in Qt; this loop checks it again.
    for (int i = 0; i < m_statusButtons.size(); ++i)
        m_statusButtons[i]->setChecked(i == status);
    if (m_list)
        m_list->setSelectedQuoteStatus(status);
}

void OfficeQuoteViewController::quoteStatusTypeButtonPressed(QObject *sender)
{
    const qsizetype status = m_statusButtons.indexOf(qobject_cast<QPushButton *>(sender));
    if (status >= 0)
        setSelectedQuoteStatus(int(status));
}

void OfficeQuoteViewController::refreshInterface()
{
    refreshHeader();
}

void OfficeQuoteViewController::resetPanel()
{
    refreshHeader();
}

void OfficeQuoteViewController::setCurrentLanguageCode(const QString &languageCode)
{
    OfficeSummaryViewController::setCurrentLanguageCode(languageCode);
    for (int i = 0; i < m_statusButtons.size(); ++i)
        m_statusButtons[i]->setText(text(StatusKeys[i]));
}

DateRangeList *OfficeQuoteViewController::dateRangeList() const
{
    return m_list ? m_list->dateRangeList() : nullptr;
}

QList<OfficeSummaryViewController::MoneyLine> OfficeQuoteViewController::moneyLines() const
{
    if (!m_list)
        return {};
    // Read once, so the lines all come from the same totals.
    const OfficeQuoteList::Totals totals = m_list->totals();
    return {{text("allQuotesTitle"), totals.allQuotes},
            {text("bookedQuotesTitle"), totals.bookedQuotes},
            {text("unbookedQuotesTitle"), totals.unbookedUnexpiredQuotes},
            {text("unbookedExpiredQuotesTitle"), totals.unbookedExpiredQuotes},
            {text("zeroToThiryDaysTitle"), totals.within30Days},
            {text("thirtyOneToSixtyDaysTitle"), totals.between31To60Days},
            {text("sixtyOneToNinetyDaysTitle"), totals.between61To90Days},
            {text("afterNinetyDaysTitle"), totals.after90Days}};
}
