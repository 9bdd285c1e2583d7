/*
 * Builds a widget once from a person's fields and keeps nothing for later updates. The helpers
 * turn absent or blank fields into empty strings, and the constructor leaves out the rows and name
 * parts that come out empty. Picture and names form a top row, the details a grid beneath it.
 * fromVCard() reads the card first and makes a view only when a person came out.
 */
#include "interchange/ContactCardView.h"

#include "interchange/ABPerson.h"
#include "interchange/VCardCodec.h"
#include "text/LocalizedStrings.h"
#include "uistrings/KRDataToString.h"

#include <QByteArray>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QRegularExpression>
#include <QStringList>
#include <QVBoxLayout>

namespace {

constexpr int PictureSide = 72;

// Absent, empty and all-blank texts come out alike as an empty string, so callers need one
// isEmpty() test.
QString trimmed(const std::optional<QString> &text)
{
    return text.value_or(QString()).trimmed();
}

QLabel *selectableLabel(const QString &text)
{
    auto *label = new QLabel(text);
    // QLabel guesses the format by default, so a name or note holding tags would be rendered as
    // rich text.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    return label;
}

// "mobile" -> "Mobile"; a label of the user's own stays as typed.
QString shownLabel(const QString &label)
{
    QString text = label.trimmed();
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString addressText(const ABAddress &address)
{
    QStringList lines;
    if (const QString street = trimmed(address.street); !street.isEmpty())
        lines.append(street);
    // The pattern keeps the parts with a visible character, so city "Boston", no state and zip
    // "02110" join as "Boston 02110" with a single space.
    const QString place = QStringList {trimmed(address.city), trimmed(address.state), trimmed(address.zip)}
                              .filter(QRegularExpression(QStringLiteral("\\S")))
                              .join(QLatin1Char(' '));
    if (!place.isEmpty())
        lines.append(place);
    if (const QString country = trimmed(address.country); !country.isEmpty())
        lines.append(country);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

ContactCardView::ContactCardView(const ABPerson &person, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("contactCard"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    // The picture and the names.
    auto *top = new QHBoxLayout;
    top->setSpacing(16);
    QImage picture;
    // Data that cannot be decoded are treated like no picture: no label is made and the names take
    // the whole row.
    if (!person.imageData.isEmpty() && picture.loadFromData(person.imageData) && !picture.isNull()) {
        auto *pictureLabel = new QLabel;
        pictureLabel->setObjectName(QStringLiteral("contactCardPicture"));
        pictureLabel->setPixmap(QPixmap::fromImage(
            picture.scaled(PictureSide, PictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        pictureLabel->setFixedSize(PictureSide, PictureSide);
        pictureLabel->setAlignment(Qt::AlignCenter);
        top->addWidget(pictureLabel, 0, Qt::AlignTop);
    }
    const QString company = trimmed(person.organization);
    const QString personName =
        QStringList {trimmed(person.title), trimmed(person.firstName), trimmed(person.middleName),
                     trimmed(person.lastName), trimmed(person.suffix)}
            .filter(QRegularExpression(QStringLiteral("\\S")))
            .join(QLatin1Char(' '));
    // The company leads when bit 0 of the flags is set or there is no person name, but an empty
    // company falls back to the person name. With both empty the headline is the nameNotSet()
    // text.
    const bool showsCompany = (person.flags.value_or(0) & kABShowAsCompany) || personName.isEmpty();
    const QString name = showsCompany && !company.isEmpty() ? company : personName;
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    QLabel *nameLabel =
        selectableLabel(name.isEmpty() ? LocalizedStrings::sharedInstance()->nameNotSet() : name);
    nameLabel->setObjectName(QStringLiteral("contactCardName"));
    QFont nameFont = nameLabel->font();
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.5);
    nameFont.setBold(true);
    nameLabel->setFont(nameFont);
    names->addWidget(nameLabel);
    if (!company.isEmpty() && company != name) {
        QLabel *companyLabel = selectableLabel(company);
        companyLabel->setForegroundRole(QPalette::PlaceholderText);
        names->addWidget(companyLabel);
    }
    top->addLayout(names, 1);
    // The labels were made without a parent; joining the layout installed on this widget makes
    // them its children, so they are deleted with it. The details grid relies on the same step.
    layout->addLayout(top);

    // The details, each under its label.
    auto *details = new QGridLayout;
    details->setHorizontalSpacing(12);
    details->setVerticalSpacing(6);
    details->setColumnStretch(1, 1);
    const auto addRow = [&](const QString &label, const QString &value) {
        if (value.trimmed().isEmpty())
            return;
        // Taken once for both cells: after the label is added rowCount() is one higher, and the
        // value would land a row lower.
        const int row = details->rowCount();
        QLabel *labelText = selectableLabel(label);
        labelText->setForegroundRole(QPalette::PlaceholderText);
        labelText->setAlignment(Qt::AlignRight | Qt::AlignTop);
        details->addWidget(labelText, row, 0);
        details->addWidget(selectableLabel(value), row, 1);
    };
    for (const ABLabeledValue<QString> &phone : person.phones.value_or(ABMultiValue<QString>()))
        addRow(shownLabel(phone.label), phone.value);
    for (const ABLabeledValue<QString> &email : person.emails.value_or(ABMultiValue<QString>()))
        addRow(shownLabel(email.label), email.value);
    for (const ABLabeledValue<ABAddress> &address : person.addresses.value_or(ABMultiValue<ABAddress>()))
        addRow(shownLabel(address.label), addressText(address.value));
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    // An absent or invalid date gives no row. A birthday has no time, so the formatter gets the
    // start of that day.
    if (person.birthday && person.birthday->isValid())
        addRow(strings->dateOfBirthLabel(),
               KRDataToString::mediumStyleDateStringForDate(person.birthday->startOfDay(),
                                                            strings->currentLanguageCode()));
    addRow(strings->noteLabel(), trimmed(person.note));
    layout->addLayout(details);
    layout->addStretch(1);
}

ContactCardView *ContactCardView::fromVCard(const QByteArray &data, QWidget *parent)
{
    // The reason for a failed read is not asked for; the caller sees just null. Without a parent,
    // the caller owns the view.
    const std::optional<ABPerson> person = VCardCodec::readCard(data);
    return person ? new ContactCardView(*person, parent) : nullptr;
}
