/*
 * Builds the allergies editor's text field and check box and keeps their wording in step with the
 * language and the check. The values live in the two widgets, so the getters answer empty or
 * false, and the setters store nothing, until loadView has made them. Toggling the box, setting it
 * from code and changing the language all end in updatePlaceholder, which picks the hint shown in
 * an empty text.
 */
#include "contacts/AllergiesEditorViewController.h"

#include "access/CorvanQueries.h"
#include "contacts/AllergiesEditorPopoverController.h"
#include "contacts/ContactInfoPersonWrites.h"
#include "text/LocalizedStrings.h"
#include "ui/DataLayerSource.h"

#include <QCheckBox>
#include <QLabel>

AllergiesEditorViewController::AllergiesEditorViewController(QObject *parent)
    : TitledTextViewController(parent)
{ }

AllergiesEditorViewController::~AllergiesEditorViewController() = default;

void AllergiesEditorViewController::loadView()
{
    QWidget *view = this->view();
    view->setObjectName(QStringLiteral("AllergiesEditorViewController"));
    m_textView = new TextViewWithPlaceholder(view);
    // Tab moves on to the check box instead of typing a tab character into the text.
    m_textView->setTabChangesFocus(true);
    m_textView->setMinimumSize(300, 110);
    m_confirmed = new QCheckBox(view);
    // The popover opens with the caret in the text, as the other editors do.
    view->setFocusProxy(m_textView);
    layOutTitledView({m_textView, m_confirmed}, 0, 340);
    connect(m_confirmed, &QCheckBox::toggled, this, &AllergiesEditorViewController::updatePlaceholder);
}

QString AllergiesEditorViewController::titleString() const
{
    // Null while no title was set, even when the label shows the localized default.
    return m_titleString;
}

void AllergiesEditorViewController::setTitleString(const QString &title)
{
    m_titleString = title;
    if (titleLabel())
        titleLabel()->setText(title);
}

QString AllergiesEditorViewController::stringValue() const
{
    return m_textView ? m_textView->toPlainText() : QString();
}

void AllergiesEditorViewController::setStringValue(const QString &value)
{
    if (m_textView)
        m_textView->setPlainText(value);
}

bool AllergiesEditorViewController::allergyStatusConfirmed() const
{
    return m_confirmed && m_confirmed->isChecked();
}

void AllergiesEditorViewController::setAllergyStatusConfirmed(bool confirmed)
{
    if (m_confirmed)
        m_confirmed->setChecked(confirmed);
    // setChecked emits toggled only when the state changes, so setting false on an unchecked box
    // would otherwise leave the placeholder as it was.
    updatePlaceholder();
}

void AllergiesEditorViewController::updatePlaceholder()
{
    // An empty text says what the check means: none, or not known.
    LocalizedStrings *strings = sharedLocalizedStrings();
    // Can be reached before loadView, through setAllergyStatusConfirmed; there is no text field to
    // fill then.
    if (!strings || !m_textView)
        return;
    m_textView->setPlaceholderString(strings->localizedStringForProperty(
        QString::fromLatin1(allergyStatusConfirmed() ? "noAllergies" : "allergiesUnknown"),
        currentLanguageCode()));
}

void AllergiesEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base class goes first, since the lookups below use currentLanguageCode().
    TitledTextViewController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!strings || !m_confirmed)
        return;
    const auto text = [&](const char *key) {
        return strings->localizedStringForProperty(QString::fromLatin1(key), currentLanguageCode());
    };
    m_confirmed->setText(text("allergyHistoryConfirmedTitle"));
    // Only a null title gives way to the localized one. A title set by the caller survives a
    // language change, and so does an empty one that is not null.
    if (m_titleString.isNull())
        titleLabel()->setText(text("allergiesLabel"));
    updatePlaceholder();
}
