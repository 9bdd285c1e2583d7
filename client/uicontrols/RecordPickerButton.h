#pragma once

#include "ui/MobileButton.h"

#include <QString>

// A button that chooses one record of a kind (a staff member, a contact):
// its title names the chosen record, read live from its row, or prompts for
// a choice; pressing it opens the kind's picker with the button's settings.
// Its value is only the chosen row ID, which a screen binds to its record's
// reference: a data layer of the same server reads the row again, another
// server's clears the choice (the same row ID there is another record).
class RecordPickerButton : public MobileButton
{
    Q_OBJECT
    Q_PROPERTY(QString currentButtonTitle READ currentButtonTitle NOTIFY currentButtonTitleChanged)
    Q_PROPERTY(bool canSelectNilValue READ canSelectNilValue WRITE setCanSelectNilValue)
    Q_PROPERTY(bool canCancelValue READ canCancelValue WRITE setCanCancelValue)

public:
    void setUp() override;
    void resetActiveQueries() override;
    void abortActiveQueries() override;
    void setCurrentLanguageCode(const QString &languageCode) override;

    virtual QString currentButtonTitle() const = 0;
    // Passed to the picker each time it opens.
    bool canSelectNilValue() const { return m_canSelectNilValue; }
    void setCanSelectNilValue(bool can) { m_canSelectNilValue = can; }
    bool canCancelValue() const { return m_canCancelValue; }
    void setCanCancelValue(bool can) { m_canCancelValue = can; }

    // Opens the picker on the sender (a widget; anything else is ignored).
    // An accepted choice becomes the value; cancelling changes nothing.
    void showPicker(QObject *sender);

signals:
    void currentButtonTitleChanged();

protected:
    explicit RecordPickerButton(QWidget *parent);
    virtual void openPicker(QWidget *anchor) = 0;
    // Reads the chosen record's row again.
    virtual void readChoiceAgain() = 0;
    // Drops the choice and tells that the user's value changed.
    virtual void clearChoice() = 0;
    void updateTitle();

private:
    bool m_canSelectNilValue = true;
    bool m_canCancelValue = true;
};
