#pragma once

#include "uicontrols/KRDatePicker.h"

#include <QDateTime>
#include <QPointer>
#include <QPushButton>

class DatePopoverController;
class LocalizedStrings;

// A button that shows its date as its title ("Select Date" without one) and
// opens the shared date popover to change it. A date field may sit beside
// it (datePicker): the button then mirrors the field's date, the popover
// opens on the field and never offers "No Date", and an accepted choice is
// set on the field first. Cancelling changes nothing; a click outside the
// popover applies the date shown.
class DatePickerButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QDateTime dateValue READ dateValue WRITE setDateValue NOTIFY dateValueChanged)
    Q_PROPERTY(QString buttonInfoString READ buttonInfoString NOTIFY buttonInfoStringChanged)

public:
    // How the button shows its picture: only the picture leaves no title.
    enum ImagePosition { NoImage = 0, ImageOnly = 1, ImageLeft = 2 };

    explicit DatePickerButton(QWidget *parent = nullptr);
    ~DatePickerButton() override;

    // Null for none.
    const QDateTime &dateValue() const { return m_dateValue; }
    void setDateValue(const QDateTime &date);
    KRDatePicker *datePicker() const;
    void setDatePicker(KRDatePicker *picker);
    // Handed to the popover each time it opens.
    bool canSelectNilValue() const { return m_canSelectNilValue; }
    void setCanSelectNilValue(bool can) { m_canSelectNilValue = can; }
    bool canSelectTimeValue() const { return m_canSelectTimeValue; }
    void setCanSelectTimeValue(bool can);
    bool canCancelValue() const { return m_canCancelValue; }
    void setCanCancelValue(bool can) { m_canCancelValue = can; }
    ImagePosition imagePosition() const { return m_imagePosition; }
    void setImagePosition(ImagePosition position);
    // The catalogue of the title's text; the shared one from the start.
    LocalizedStrings *sharedLocalizedStrings() const;
    void setSharedLocalizedStrings(LocalizedStrings *strings);
    bool didBindSelfToTitle() const { return m_didBindSelfToTitle; }

    // The title: empty for a picture-only button; the date in the medium
    // style (with the short time when the time can be chosen); else the
    // catalogue's "Select Date".
    QString buttonInfoString() const;
    // The popover, made on first use and kept for the button's life.
    DatePopoverController *datePopoverController() const { return m_popover; }

public slots:
    // Opens the popover (the button's action).
    void showDatePickerPopover();

signals:
    void dateValueChanged();
    void buttonInfoStringChanged();

private:
    QDateTime m_dateValue;
    QPointer<KRDatePicker> m_datePicker;
    bool m_canSelectNilValue = true;
    bool m_canSelectTimeValue = true;
    bool m_canCancelValue = true;
    ImagePosition m_imagePosition = NoImage;
    QPointer<QObject> m_sharedLocalizedStrings;
    QMetaObject::Connection m_languageConnection;
    bool m_didBindSelfToTitle = false;
    DatePopoverController *m_popover = nullptr;
};
