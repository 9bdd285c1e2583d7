/*
 * A contact card that shows one person and, while editing is on, lets the user change it.
 * setPerson keeps a copy and fills the widgets from it; person() goes the other way, starting from
 * that copy and laying the widgets' texts over it, so the stored person serves as the baseline for
 * telling edits from untouched values. Phones, addresses, emails and websites share one row
 * mechanism, in which each row remembers the list position it came from. Edits to the text live in
 * the widgets alone until person() is called, and another setPerson discards them. Whether fields
 * can be typed in and which lines are visible is worked out in one place from the editing flag and
 * the presence of a person.
 */
#include "contacts/ABPersonView.h"
#include "contacts/ContactTexts.h"

#include "text/LocalizedStrings.h"
#include "ui/PlainLabels.h"
#include "uicontrols/KRDatePicker.h"
#include "uiimages/KRDataToImage.h"

#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

// Dates before this one stand for "no birthday".
const QDate noDate(1800, 1, 1);

// The edited text as the person holds it: the original value when the text
// is unchanged (so that none and an empty text stay apart), else the text,
// none when empty.
std::optional<QString> edited(const QString &text, const std::optional<QString> &original)
{
    // A null string compares equal to an empty one here, so an untouched blank field gives back
    // exactly what was there: none stays none and "" stays "".
    if (text == original.value_or(QString()))
        return original;
    // The text has changed at this point: "Ann" cleared becomes none, and none typed over with
    // "Ann" becomes "Ann".
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QLineEdit *plainField(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setClearButtonEnabled(false);
    return field;
}

} // namespace

// One line of a section. The struct does not own its widgets: they belong to Qt's parent chain, so
// destroying a Row leaves them on screen, and whoever drops a Row must delete its widget too.
// Deleting the widget takes the label, the fields and the remove button with it.
struct ABPersonView::Row
{
    QWidget *widget = nullptr;
    QLineEdit *label = nullptr;
    QList<QLineEdit *> fields;
    QPushButton *remove = nullptr;
    // The index refers to the lists in m_person as they were when the rows were built. It stays
    // valid because those lists change only through setPerson, which builds the rows anew; adding
    // or removing rows on screen does not renumber it.
    int sourceIndex = -1; // index in the person's multi-value; -1 for a new row
};

// The widgets of one kind of detail and its rows in display order, which is also the order
// person() returns them in. The rows are held by pointer, so a Row keeps its address when others
// are added or removed.
struct ABPersonView::Section
{
    QLabel *header = nullptr;
    QVBoxLayout *rows = nullptr;
    QPushButton *add = nullptr;
    std::vector<std::unique_ptr<Row>> items;
};

ABPersonView::ABPersonView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_picture = new QLabel(this);
    m_picture->setFixedSize(72, 72);
    m_picture->setAlignment(Qt::AlignCenter);
    top->addWidget(m_picture, 0, Qt::AlignTop);
    m_nameForm = new QFormLayout;
    m_firstName = plainField(this);
    m_lastName = plainField(this);
    m_maidenName = plainField(this);
    m_organization = plainField(this);
    m_birthday = new QDateEdit(this);
    m_birthday->setMinimumDate(noDate);
    // Qt shows the special text in place of the date when the value equals the minimum, so a
    // person without a birthday, set to noDate, reads as a dash.
    m_birthday->setSpecialValueText(QStringLiteral("—"));
    m_birthday->setCalendarPopup(true);
    // The labels start out empty and get their texts in retranslate(), which finds them by row
    // number: this order must match its list of name keys.
    for (QWidget *field : {static_cast<QWidget *>(m_firstName), static_cast<QWidget *>(m_lastName),
                           static_cast<QWidget *>(m_maidenName), static_cast<QWidget *>(m_organization),
                           static_cast<QWidget *>(m_birthday)})
        m_nameForm->addRow(new QLabel(this), field);
    top->addLayout(m_nameForm, 1);
    layout->addLayout(top);

    m_sectionsLayout = new QVBoxLayout;
    layout->addLayout(m_sectionsLayout);
    // Sections are pushed in the order of their kind, so that m_sections[kind] finds the right one
    // everywhere else.
    for (int kind = 0; kind < SectionCount; ++kind) {
        auto section = std::make_unique<Section>();
        section->header = boldLabel(this);
        section->rows = new QVBoxLayout;
        section->add = new QPushButton(QStringLiteral("+"), this);
        section->add->setFixedWidth(28);
        connect(section->add, &QPushButton::clicked, this,
                [this, kind] { addRow(SectionKind(kind), QString(), QStringList(), -1); });
        auto *headerLine = new QHBoxLayout;
        headerLine->addWidget(section->header, 1);
        headerLine->addWidget(section->add);
        m_sectionsLayout->addLayout(headerLine);
        m_sectionsLayout->addLayout(section->rows);
        m_sections.push_back(std::move(section));
    }
    m_noteLabel = plainLabel(this);
    m_note = new QPlainTextEdit(this);
    m_note->setMaximumHeight(80);
    // Tab moves on to the next control, as in every form field; a note
    // holds no tab characters.
    m_note->setTabChangesFocus(true);
    layout->addWidget(m_noteLabel);
    layout->addWidget(m_note);
    layout->addStretch(1);

    // Both calls reach into the name form, the sections and the note, so they come after all of
    // these have been made.
    retranslate();
    rebuild();
}

// Defined here, where Row and Section are complete types; the unique pointers to them could not be
// destroyed where they are only declared.
ABPersonView::~ABPersonView() = default;

void ABPersonView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Sets labels, placeholders and the date format but no field contents, so a language change in the
// middle of an edit loses nothing that was typed.
void ABPersonView::retranslate()
{
    const char *nameKeys[] = {"nameFirstLabel", "nameLastLabel", "nameMaidenLabel", "nameCompanyLabel",
                              "birthdayTitle"};
    for (int i = 0; i < 5; ++i) {
        if (auto *label = qobject_cast<QLabel *>(m_nameForm->itemAt(i, QFormLayout::LabelRole)->widget())) {
            // Plain text keeps Qt from reading markup into a catalogue text that happens to look
            // like it.
            label->setTextFormat(Qt::PlainText);
            label->setText(contactCatalogueText(nameKeys[i]));
        }
    }
    const char *sectionKeys[] = {"phoneNumbersTitle", "addressLabel", "emailLabel", "websiteTitle"};
    for (int kind = 0; kind < SectionCount; ++kind)
        m_sections[kind]->header->setText(contactCatalogueText(sectionKeys[kind]));
    m_noteLabel->setText(contactCatalogueText("noteLabel"));
    // The birthday as the interface language writes dates.
    m_birthday->setDisplayFormat(
        KRDatePicker::dateOnlyDisplayFormat(LocalizedStrings::sharedInstance()->currentLanguageCode()));
    for (const std::unique_ptr<Row> &row : m_sections[Addresses]->items)
        nameAddressFields(*row);
}

// The keys follow the field order street, city, state, postal code, country. rebuild() passes the
// values in this order and person() reads them back by the same positions, so a change of order
// has to be made in all three, and in the grid of addRow().
void ABPersonView::nameAddressFields(Row &row)
{
    // An address's five fields look alike: each says what it holds.
    const char *fieldKeys[] = {"streetLabel", "cityLabel", "stateLabel", "postalCodeLabel", "countryLabel"};
    for (int i = 0; i < row.fields.size() && i < int(std::size(fieldKeys)); ++i)
        row.fields[i]->setPlaceholderText(contactCatalogueText(fieldKeys[i]));
}

// addRow() makes this many fields, and person() and focusDetail() index into them without
// checking: an address must have its five and the other kinds at least one.
int ABPersonView::fieldCount(SectionKind kind)
{
    return kind == Addresses ? 5 : 1;
}

void ABPersonView::setPerson(const std::optional<ABPerson> &person)
{
    m_person = person;
    rebuild();
}

void ABPersonView::setImageData(const QByteArray &imageData)
{
    if (m_person)
        m_person->imageData = imageData;
    QImage image = imageData.isEmpty() ? QImage() : QImage::fromData(imageData);
    if (image.isNull())
        image = KRDataToImage::corvanContactTypeUserIcon();
    if (image.isNull()) {
        m_picture->clear();
        return;
    }
    m_picture->setPixmap(QPixmap::fromImage(image.scaled(m_picture->size() * devicePixelRatioF(),
                                                         Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// Brings all widgets in line with m_person, and to a blank card when there is none. Old rows go
// before new ones are added, as the source indexes of the old ones refer to the previous lists.
void ABPersonView::rebuild()
{
    const ABPerson person = m_person.value_or(ABPerson());
    m_firstName->setText(person.firstName.value_or(QString()));
    m_lastName->setText(person.lastName.value_or(QString()));
    m_maidenName->setText(person.maidenName.value_or(QString()));
    m_organization->setText(person.organization.value_or(QString()));
    // A birthday before the minimum is raised to it by the date edit and so shows as none;
    // person() allows for this when it looks for a change.
    m_birthday->setDate(person.birthday.value_or(noDate));
    m_note->setPlainText(person.note.value_or(QString()));
    setImageData(person.imageData);

    for (int kind = 0; kind < SectionCount; ++kind) {
        Section &section = *m_sections[kind];
        // Clearing the list frees the Row structs alone, so the widgets are deleted first, while
        // their pointers can still be reached.
        for (std::unique_ptr<Row> &row : section.items)
            delete row->widget;
        section.items.clear();
    }
    // Works for all four lists: addresses are split into their five parts, while the other kinds
    // have a single text. The position i is handed on as the row's source index, and a list that
    // is none adds no rows.
    const auto addAll = [this](SectionKind kind, const auto &values) {
        if (!values)
            return;
        for (int i = 0; i < values->size(); ++i) {
            const auto &item = values->at(i);
            if constexpr (std::is_same_v<std::decay_t<decltype(item.value)>, ABAddress>)
                addRow(kind, item.label,
                       {item.value.street.value_or(QString()), item.value.city.value_or(QString()),
                        item.value.state.value_or(QString()), item.value.zip.value_or(QString()),
                        item.value.country.value_or(QString())},
                       i);
            else
                addRow(kind, item.label, {item.value}, i);
        }
    };
    addAll(Phones, person.phones);
    addAll(Addresses, person.addresses);
    addAll(Emails, person.emails);
    addAll(Urls, person.urls);
    retranslate();
    applyEditingState();
    updateTabOrder();
}

void ABPersonView::updateTabOrder()
{
    // Top to bottom as the card reads: the names and birthday, each kind's
    // rows and its add button, then the note. Rows are made after the note,
    // so the creation order alone would put them behind it.
    QList<QWidget *> chain {m_firstName, m_lastName, m_maidenName, m_organization, m_birthday};
    for (const std::unique_ptr<Section> &section : m_sections) {
        for (const std::unique_ptr<Row> &row : section->items) {
            chain << row->label;
            for (QLineEdit *field : std::as_const(row->fields))
                chain << field;
            chain << row->remove;
        }
        chain << section->add;
    }
    chain << m_note;
    // Each call places the second widget directly after the first, so the pairs must be linked
    // from the front for the whole chain to hold.
    for (qsizetype i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

// Serves both stored rows and new ones. A source index of -1 marks a new row, which takes the
// focus and which person() leaves out if its value stays blank.
void ABPersonView::addRow(SectionKind kind, const QString &label, const QStringList &values, int sourceIndex)
{
    Section &section = *m_sections[kind];
    auto row = std::make_unique<Row>();
    row->sourceIndex = sourceIndex;
    row->widget = new QWidget(this);
    auto *line = new QHBoxLayout(row->widget);
    line->setContentsMargins(0, 0, 0, 0);
    row->label = plainField(row->widget);
    row->label->setText(label);
    row->label->setMaximumWidth(110);
    line->addWidget(row->label);
    auto *fields = new QGridLayout;
    for (int i = 0; i < fieldCount(kind); ++i) {
        QLineEdit *field = plainField(row->widget);
        // value(i) gives an empty string past the end of the list, so a new row can pass no values
        // at all.
        field->setText(values.value(i));
        row->fields.append(field);
        // An address: street on its own line, then city, state and postal
        // code, then the country.
        const int gridRow = kind == Addresses ? (i == 0 ? 0 : i == 4 ? 2 : 1) : 0;
        // For an address, field 0 lands in row 0, column 0 across three columns; field 2, the
        // state, in row 1, column 1; field 4 in row 2, again across three. Other kinds have one
        // field at 0, 0.
        const int gridColumn = kind == Addresses && i >= 1 && i <= 3 ? i - 1 : 0;
        const int span = kind == Addresses && (i == 0 || i == 4) ? 3 : 1;
        fields->addWidget(field, gridRow, gridColumn, 1, span);
    }
    line->addLayout(fields, 1);
    if (kind == Addresses)
        nameAddressFields(*row);
    row->remove = new QPushButton(QStringLiteral("−"), row->widget);
    row->remove->setFixedWidth(28);
    // The button's handler needs a pointer that outlives the local one. Moving the unique pointer
    // into the list below does not move the Row itself, so this address stays good.
    Row *raw = row.get();
    connect(row->remove, &QPushButton::clicked, this, [this, raw] { removeRow(raw); });
    line->addWidget(row->remove);
    section.rows->addWidget(row->widget);
    // Shown now, not when the layout gets to it: a new row takes the caret
    // at once.
    row->widget->show();
    section.items.push_back(std::move(row));
    // The new fields take on the current mode here; until then they are editable whatever the
    // card's state.
    applyEditingState();
    updateTabOrder();
    if (sourceIndex < 0 && !raw->fields.isEmpty())
        raw->fields.first()->setFocus();
}

// Puts the caret into a detail and returns its field, or null when the card is not being edited,
// has no person or the kind is out of range. The row is the first with the given label, else the
// section's first row if firstStandsIn allows it, else a new one with that label.
QLineEdit *ABPersonView::focusDetail(SectionKind kind, const QString &label, bool firstStandsIn,
                                     int addressField)
{
    if (!m_editing || !m_person || kind < 0 || kind >= SectionCount)
        return nullptr;
    Section &section = *m_sections[kind];
    const auto withLabel =
        std::find_if(section.items.begin(), section.items.end(), [&label](const auto &row) {
            // Blanks around the row's label and its case do not count: a row labelled " Home " is
            // found by "home".
            return row->label->text().trimmed().compare(label, Qt::CaseInsensitive) == 0;
        });
    Row *row = withLabel != section.items.end() ? withLabel->get() : nullptr;
    if (!row && firstStandsIn && !section.items.empty())
        row = section.items.front().get();
    if (!row) {
        addRow(kind, label, QStringList(), -1);
        row = section.items.back().get();
    }
    int field = 0;
    if (kind == Addresses) {
        field = addressField;
        // A negative addressField asks for the first blank part among street to postal code: with
        // a street but no city it becomes 1. If all four are filled it stays negative, and the
        // clamp below turns it into 0, the street.
        for (int part = 0; field < 0 && part < 4; ++part) {
            if (row->fields[part]->text().trimmed().isEmpty())
                field = part;
        }
        field = std::clamp(field, 0, int(row->fields.size()) - 1);
    }
    QLineEdit *edit = row->fields[field];
    edit->setFocus(Qt::OtherFocusReason);
    // With the old text selected, typing replaces it.
    edit->selectAll();
    return edit;
}

void ABPersonView::removeRow(Row *row)
{
    for (const std::unique_ptr<Section> &section : m_sections) {
        for (auto it = section->items.begin(); it != section->items.end(); ++it) {
            if (it->get() != row)
                continue;
            // This runs inside the click of a button that is a child of this very widget, so the
            // deletion waits for the event loop. The Row itself is freed by the erase below and
            // must not be touched after it.
            row->widget->deleteLater();
            section->items.erase(it);
            return;
        }
    }
}

// Changes the mode only: leaving editing keeps the typed texts in the fields and does not restore
// the stored person.
void ABPersonView::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    applyEditingState();
}

void ABPersonView::applyEditingState()
{
    // Without a person the card stays read only even while editing is on, as person() would have
    // nothing to lay the input over.
    const bool readOnly = !m_editing || !m_person;
    // Shown only, a field looks like text: no frame, no field background,
    // and an empty name line is left out.
    const auto showAs = [readOnly](QLineEdit *field) {
        field->setReadOnly(readOnly);
        field->setFrame(!readOnly);
        // A text wider than its field starts at its first letter: setText
        // leaves the caret at the end, which scrolls the beginning away.
        field->setCursorPosition(0);
        QPalette palette = field->palette();
        palette.setBrush(QPalette::Base, readOnly ? QBrush(Qt::transparent) : QBrush());
        // An editable field gets the default palette back, which undoes the transparent background
        // of an earlier read-only state.
        field->setPalette(readOnly ? palette : QPalette());
    };
    for (QLineEdit *field : {m_firstName, m_lastName, m_maidenName, m_organization}) {
        showAs(field);
        m_nameForm->setRowVisible(field, !readOnly || !field->text().isEmpty());
    }
    m_nameForm->setRowVisible(m_birthday, !readOnly || m_birthday->date() > noDate);
    m_birthday->setReadOnly(readOnly);
    m_birthday->setCalendarPopup(!readOnly);
    m_birthday->setButtonSymbols(readOnly ? QAbstractSpinBox::NoButtons : QAbstractSpinBox::UpDownArrows);
    m_birthday->setFrame(!readOnly);
    // Read only, it reads as the text beside it, not as a field.
    m_birthday->setStyleSheet(readOnly ? QStringLiteral("QDateEdit { background: transparent; }")
                                       : QString());
    m_note->setReadOnly(readOnly);
    m_note->setVisible(!readOnly || !m_note->toPlainText().isEmpty());
    // isVisibleTo tells whether the note would show once the card does; isVisible would be false
    // for as long as the card itself is not yet on screen, and the label would stay hidden.
    m_noteLabel->setVisible(m_note->isVisibleTo(this));
    for (const std::unique_ptr<Section> &section : m_sections) {
        section->add->setVisible(!readOnly);
        for (const std::unique_ptr<Row> &row : section->items) {
            showAs(row->label);
            for (QLineEdit *field : std::as_const(row->fields))
                showAs(field);
            row->remove->setVisible(!readOnly);
        }
        // A kind without rows says nothing while only shown.
        section->header->setVisible(!readOnly || !section->items.empty());
    }
}

std::optional<ABPerson> ABPersonView::person() const
{
    if (!m_person)
        return std::nullopt;
    // Starting from the stored person keeps whatever the card has no field for.
    ABPerson person = *m_person;
    person.firstName = edited(m_firstName->text(), m_person->firstName);
    person.lastName = edited(m_lastName->text(), m_person->lastName);
    person.maidenName = edited(m_maidenName->text(), m_person->maidenName);
    person.organization = edited(m_organization->text(), m_person->organization);
    // The edit shows a birthday before its first date as none; unchanged, it
    // stays as it was.
    const QDate birthday = m_birthday->date();
    // Compared with what the edit showed, not with the stored value: a stored 1750 birthday was
    // shown as 1800-01-01, so finding that date there means no change and 1750 is kept. A real
    // date set back to the minimum becomes none.
    if (birthday != std::max(noDate, m_person->birthday.value_or(noDate)))
        person.birthday = birthday <= noDate ? std::nullopt : std::optional<QDate>(birthday);
    // A note of nothing but blanks and line ends is no note.
    const QString note = m_note->toPlainText();
    // Two blank lines give none, while an empty note goes through edited(), so that a stored "" is
    // not turned into none.
    person.note = note.trimmed().isEmpty() && !note.isEmpty() ? std::nullopt : edited(note, m_person->note);

    const auto collect = [&](SectionKind kind, auto &values) {
        using List = std::decay_t<decltype(*values)>;
        using Item = typename List::value_type;
        // A copy, since values is overwritten at the end while the source indexes refer to the
        // list as it was.
        const std::optional<List> original = values;
        List result;
        for (const std::unique_ptr<Row> &row : m_sections[kind]->items) {
            const bool isNew = row->sourceIndex < 0 || !original || row->sourceIndex >= original->size();
            // An existing row starts from its original item, so parts the row does not show
            // survive. If the first of three rows was removed, the last still carries index 2 and
            // finds its own item.
            Item item = isNew ? Item() : original->at(row->sourceIndex);
            if (row->label->text() != item.label)
                item.label = row->label->text();
            if constexpr (std::is_same_v<decltype(item.value), ABAddress>) {
                const ABAddress before = item.value;
                item.value.street = edited(row->fields[0]->text(), before.street);
                item.value.city = edited(row->fields[1]->text(), before.city);
                item.value.state = edited(row->fields[2]->text(), before.state);
                item.value.zip = edited(row->fields[3]->text(), before.zip);
                item.value.country = edited(row->fields[4]->text(), before.country);
                if (isNew && item.value.isEmpty())
                    continue;
            } else {
                item.value = row->fields[0]->text();
                // Only new rows are dropped for being blank, whatever their label says; a stored
                // row whose text was cleared stays in the list with an empty value until its
                // remove button is used.
                if (isNew && item.value.trimmed().isEmpty())
                    continue;
            }
            result.append(item);
        }
        // A list that was none stays none as long as no row was filled in, while a stored list
        // whose rows were all removed comes back empty rather than none.
        if (original || !result.isEmpty())
            values = result;
    };
    collect(Phones, person.phones);
    collect(Addresses, person.addresses);
    collect(Emails, person.emails);
    collect(Urls, person.urls);
    return person;
}
