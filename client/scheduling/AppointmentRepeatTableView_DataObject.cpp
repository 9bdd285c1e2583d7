/*
 * Turns the query result for one candidate date into what its list row shows: a date text, two
 * flags, an image for each flag and a tick. The getters read the result afresh and the images
 * follow the flags, so a row without a result is drawn as closed and occupied. The tick lives in
 * the row itself, not in the result, and setting it notifies the delegate.
 */
#include "scheduling/AppointmentRepeatTableView_DataObject.h"

#include "text/LocalizedStrings.h"
#include "uiimages/ImageBadge.h"
#include "uiimages/ImageResources.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The colour is looked up in the application palette at each call, so an image asked for after a
// palette change has the new colour.
QImage tinted(const char *name, QPalette::ColorGroup group, QPalette::ColorRole role)
{
    return ImageBadge::imageWithTintColor(ImageResources::imageNamed(QString::fromLatin1(name)),
                                          QGuiApplication::palette().color(group, role));
}

} // namespace

std::optional<QDate> AppointmentRepeatTableView_DataObject::date() const
{
    return result() ? result()->date : std::nullopt;
}

QString AppointmentRepeatTableView_DataObject::dateInfoString() const
{
    const std::optional<QDate> day = date();
    if (!day)
        return {};
    return KRDataToString::fullStyleDateStringForDate(DateAdditions::corvanNoonOfDay(*day),
                                                      sharedLocalizedStrings()->currentLanguageCode());
}

bool AppointmentRepeatTableView_DataObject::dayClosed() const
{
    // A result whose flag is null counts as open; a missing result counts as closed.
    return !result() || result()->isClosed.value_or(false);
}

bool AppointmentRepeatTableView_DataObject::containsAppointment() const
{
    return !result() || result()->hasAppointment.value_or(false);
}

QImage AppointmentRepeatTableView_DataObject::dayClosedImage() const
{
    return tinted("closed_template", dayClosed() ? QPalette::Active : QPalette::Disabled,
                  QPalette::ButtonText);
}

QImage AppointmentRepeatTableView_DataObject::containsAppointmentImage() const
{
    return tinted("day_template", QPalette::Active,
                  containsAppointment() ? QPalette::WindowText : QPalette::PlaceholderText);
}

void AppointmentRepeatTableView_DataObject::setCheckboxSelected(bool selected)
{
    // Stored before the delegate is told, so that it reads the new value. It is told even when the
    // value stays the same.
    m_checkboxSelected = selected;
    if (m_delegate)
        m_delegate->dataObjectDidUpdate(this);
}

QVariant AppointmentRepeatTableView_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("dateInfoString"))
        return dateInfoString();
    if (key == QLatin1String("dayClosed"))
        return dayClosed();
    if (key == QLatin1String("containsAppointment"))
        return containsAppointment();
    if (key == QLatin1String("checkboxSelected"))
        return m_checkboxSelected;
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> AppointmentRepeatTableView_DataObject::csvFriendlyStringData() const
{
    // Missing values become empty strings, so the row keeps its two columns.
    return QStringList {prefixedRowIDString().value_or(QString()), dateInfoString()};
}
