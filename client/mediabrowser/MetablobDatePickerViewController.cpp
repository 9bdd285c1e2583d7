/*
 * Puts the drop calendar in a view of its own and passes dates and the language to it. The
 * calendar exists only from loadView on, so the methods that use it either allow for its absence
 * or have the view made first.
 */
#include "mediabrowser/MetablobDatePickerViewController.h"

#include "media/KRMetablobManager.h"
#include "mediabrowser/MetablobBrowserViewController.h"
#include "records/CorvanMetablob.h"
#include "records/CorvanPatientEvent.h"
#include "uicontrols/KRDatePicker.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

MetablobDatePickerViewController::MetablobDatePickerViewController(QObject *parent)
    : KRViewController(parent)
{ }

MetablobDatePickerViewController::~MetablobDatePickerViewController() = default;

void MetablobDatePickerViewController::loadView()
{
    view()->setObjectName(viewNibIdentifier());
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(4, 4, 4, 4);
    m_picker = new MetablobDatePicker(view());
    KRDatePicker::applyLanguageToCalendar(m_picker, currentLanguageCode());
    layout->addWidget(m_picker);
    m_initialSize = view()->sizeHint().expandedTo(QSize(200, 180));
}

QDateTime MetablobDatePickerViewController::dateValue() const
{
    // Before the view is made the answer is the present moment, read anew at each call.
    return m_picker ? m_picker->dateValue() : QDateTime::currentDateTime();
}

void MetablobDatePickerViewController::setDateValue(const QDateTime &date)
{
    // Called for its effect: it has loadView run if need be, so that m_picker is set below.
    view();
    if (date.isValid())
        m_picker->setSelectedDate(date.date());
}

void MetablobDatePickerViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    if (m_picker)
        KRDatePicker::applyLanguageToCalendar(m_picker, languageCode);
}
