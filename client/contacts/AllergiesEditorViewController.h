/*
 * Keeps the allergy text and its confirmed check in two widgets, with no copy beside them, behind
 * plain getters and setters. loadView makes the widgets, and updatePlaceholder ties the hint in
 * the empty text to the check.
 */
#pragma once

#include "contacts/EditorPopoverController.h"
#include "records/CorvanPerson.h"
#include "ui/TextViewWithPlaceholder.h"
#include "ui/TitledTextViewController.h"
#include "uicontrols/TextContentPopoverController.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QCheckBox;

// A patient's allergies as text, and whether the allergy status was
// confirmed, with OK and Cancel: the content of the allergies popover.
class AllergiesEditorViewController : public TitledTextViewController
{
    Q_OBJECT

public:
    explicit AllergiesEditorViewController(QObject *parent = nullptr);
    ~AllergiesEditorViewController() override;

    QString titleString() const;
    // Replaces the localized title; a null string lets the next language change put that one back.
    void setTitleString(const QString &title);
    QString stringValue() const;
    void setStringValue(const QString &value);
    bool allergyStatusConfirmed() const;
    void setAllergyStatusConfirmed(bool confirmed);

    void setCurrentLanguageCode(const QString &languageCode) override;

    TextViewWithPlaceholder *textView() const { return m_textView; }
    QCheckBox *confirmedCheckBox() const { return m_confirmed; }

protected:
    void loadView() override;

private:
    void updatePlaceholder();

    // Null means that no title was set, which differs from an empty title.
    QString m_titleString;
    // This and the check box are null until loadView has run.
    TextViewWithPlaceholder *m_textView = nullptr;
    QCheckBox *m_confirmed = nullptr;
};
