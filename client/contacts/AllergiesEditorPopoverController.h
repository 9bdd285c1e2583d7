#pragma once

#include "records/CorvanPerson.h"
#include "ui/KRPopoverController.h"
#include "ui/KRViewController.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// A patient's allergies as text, and whether the allergy status was
// confirmed, with OK and Cancel: the content of the allergies popover.
class AllergiesEditorViewController : public KRViewController
{
    Q_OBJECT

public:
    explicit AllergiesEditorViewController(QObject *parent = nullptr);
    ~AllergiesEditorViewController() override;

    QString titleString() const;
    void setTitleString(const QString &title);
    QString stringValue() const;
    void setStringValue(const QString &value);
    bool allergyStatusConfirmed() const;
    void setAllergyStatusConfirmed(bool confirmed);

    void setCurrentLanguageCode(const QString &languageCode) override;

    QLabel *titleLabel() const { return m_titleLabel; }
    QPlainTextEdit *textView() const { return m_textView; }
    QCheckBox *confirmedCheckBox() const { return m_confirmed; }
    QPushButton *acceptButton() const { return m_acceptButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void loadView() override;

private:
    QString m_titleString;
    QLabel *m_titleLabel = nullptr;
    QPlainTextEdit *m_textView = nullptr;
    QCheckBox *m_confirmed = nullptr;
    QPushButton *m_acceptButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};

// The popover that edits a patient's allergies. Unlike most popovers it
// stays open when the user clicks elsewhere: it closes only through its own
// OK and Cancel (1 and 0). Its values are its content's.
class AllergiesEditorPopoverController : public KRPopoverController
{
    Q_OBJECT

public:
    explicit AllergiesEditorPopoverController(QObject *parent = nullptr);
    ~AllergiesEditorPopoverController() override;

    AllergiesEditorViewController *popoverAllergiesEditorViewController() const;
    QString titleString() const;
    void setTitleString(const QString &title);
    QString stringValue() const;
    void setStringValue(const QString &value);
    bool allergyStatusConfirmed() const;
    void setAllergyStatusConfirmed(bool confirmed);

    bool popoverShouldClose(ResizingPopover *popover) override;

    // What the chart's pages do with it: fills it from the person, shows it
    // at the centre of the sender and, on OK, writes the trimmed text (none
    // when blank) and the check into the person's row, guarded by the values
    // read; a write that does not go through is reported. done hears the row
    // as stored, or none when nothing was written.
    using Done = std::function<void(std::optional<CorvanPerson> stored)>;
    void editAllergiesOfPerson(const CorvanPerson &person, QWidget *sender, Done done = {});

private:
    QPointer<AllergiesEditorViewController> m_content;
};
