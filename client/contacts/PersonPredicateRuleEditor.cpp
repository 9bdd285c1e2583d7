/*
 * Shows one line of widgets per condition and turns what they hold into a predicate. The widgets
 * are the only store of the choices: predicate() reads them afresh at each call, and the item data
 * of the combo boxes (key path, operator number, row ID) carries the meaning while the texts are
 * for display. While code refills widgets it sets m_building, which keeps their change signals
 * from passing as edits, and then emits rowsChanged once itself where the predicate may have
 * changed.
 */
#include "contacts/PersonPredicateRuleEditor.h"

#include "text/LocalizedStrings.h"

#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The pages of a line's value stack.
enum ValuePage { TextPage = 0, DatePage = 1, MenuPage = 2 };

// Without a string table the key itself is shown, which gives the constructor texts before the
// first retranslate with real strings.
QString textOf(const LocalizedStrings *strings, const QString &key)
{
    return strings ? strings->textForKey(key) : key;
}

} // namespace

PersonPredicateRuleEditor::PersonPredicateRuleEditor(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PersonPredicateRuleEditor"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    // The compound line: whether all or any of the conditions must hold.
    auto *compoundLine = new QHBoxLayout;
    m_compoundButton = new QComboBox(this);
    m_compoundButton->setObjectName(QStringLiteral("compoundTypeButton"));
    m_compoundButton->addItem(QString(), true);
    m_compoundButton->addItem(QString(), false);
    compoundLine->addWidget(m_compoundButton);
    compoundLine->addStretch(1);
    layout->addLayout(compoundLine);
    connect(m_compoundButton, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_building)
            emit rowsChanged();
    });

    // Holds the condition lines and nothing else, so that a line has the same index here as in
    // m_lines.
    m_linesLayout = new QVBoxLayout;
    m_linesLayout->setContentsMargins(16, 0, 0, 0);
    m_linesLayout->setSpacing(4);
    layout->addLayout(m_linesLayout);
    layout->addStretch(1);

    retranslate(nullptr);
}

PersonPredicateRuleEditor::~PersonPredicateRuleEditor() = default;

// Changes texts only, so choices and typed values stay. The pointer is kept without ownership and
// read again whenever a line is added or a field changes, so the strings must live until another
// call replaces them.
void PersonPredicateRuleEditor::retranslate(const LocalizedStrings *strings)
{
    m_strings = strings;
    m_building = true;
    // The all/any choice reads as a sentence: "All of the following are
    // true", "Any of the following are true".
    m_compoundButton->setItemText(0, textOf(strings, QStringLiteral("allOfTheFollowingAreTrue")));
    m_compoundButton->setItemText(1, textOf(strings, QStringLiteral("anyOfTheFollowingAreTrue")));
    for (Line &line : m_lines) {
        for (int index = 0; index < line.fieldButton->count(); ++index) {
            const Field *field = Field::fieldWithKeyPath(line.fieldButton->itemData(index).toString());
            if (field)
                line.fieldButton->setItemText(index, field->localizedLabel(strings));
        }
        for (int index = 0; index < line.operatorButton->count(); ++index)
            line.operatorButton->setItemText(
                index,
                textOf(strings, Field::operatorLabelKey(line.operatorButton->itemData(index).toInt())));
    }
    m_building = false;
}

// Replaces the items of one menu, both for lines made later and for the lines now showing it. A
// line holds on to its choice by row ID and not by position: with row 12 chosen, 12 stays chosen
// wherever it lands in the new list.
void PersonPredicateRuleEditor::setMenuItems(Field::Menu menu, const QList<MenuItem> &items)
{
    switch (menu) {
    case Field::Menu::Diagnoses:
        m_diagnosisItems = items;
        break;
    case Field::Menu::Products:
        m_productItems = items;
        break;
    case Field::Menu::Referrers:
        m_referrerItems = items;
        break;
    case Field::Menu::None:
        return;
    }
    bool changed = false;
    for (Line &line : m_lines) {
        const Field *field = fieldOfLine(line);
        if (!field || field->menu != menu)
            continue;
        // Read before fillMenu clears the button. When the menu held only the item for row ID 0
        // and real rows arrive, 0 is not found, so the line moves to the first row and counts as
        // changed.
        const qint64 chosen = line.menuButton->currentData().toLongLong();
        fillMenu(line.menuButton, items);
        const int index = line.menuButton->findData(chosen);
        m_building = true;
        line.menuButton->setCurrentIndex(index >= 0 ? index : 0);
        m_building = false;
        changed = changed || index < 0;
    }
    // A line whose row went away now stands for another one.
    if (changed)
        emit rowsChanged();
}

QList<PersonPredicateRuleEditor::MenuItem> PersonPredicateRuleEditor::menuItems(Field::Menu menu) const
{
    switch (menu) {
    case Field::Menu::Diagnoses:
        return m_diagnosisItems;
    case Field::Menu::Products:
        return m_productItems;
    case Field::Menu::Referrers:
        return m_referrerItems;
    case Field::Menu::None:
        break;
    }
    return {};
}

// Leaves one fresh line, not none: addRow at the end builds it and sends the only rowsChanged. The
// containers are deleted at once, so this must not be called from a signal of a line's own
// widgets.
void PersonPredicateRuleEditor::removeAllRows()
{
    m_building = true;
    while (!m_lines.isEmpty()) {
        Line line = m_lines.takeLast();
        m_linesLayout->removeWidget(line.container);
        delete line.container;
    }
    m_compoundButton->setCurrentIndex(0);
    m_building = false;
    addRow();
}

void PersonPredicateRuleEditor::addRow(int afterIndex)
{
    m_building = true;
    Line line;
    line.container = new QWidget(this);
    line.container->setObjectName(QStringLiteral("conditionLine"));
    auto *layout = new QHBoxLayout(line.container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    line.fieldButton = new QComboBox(line.container);
    line.fieldButton->setObjectName(QStringLiteral("fieldButton"));
    buildFieldMenu(line);
    line.operatorButton = new QComboBox(line.container);
    line.operatorButton->setObjectName(QStringLiteral("operatorButton"));

    line.valueStack = new QStackedWidget(line.container);
    line.textField = new QLineEdit(line.valueStack);
    line.textField->setObjectName(QStringLiteral("textField"));
    line.dateField = new QDateEdit(QDate::currentDate(), line.valueStack);
    line.dateField->setObjectName(QStringLiteral("dateField"));
    line.dateField->setCalendarPopup(true);
    line.dateField->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    line.menuButton = new QComboBox(line.valueStack);
    line.menuButton->setObjectName(QStringLiteral("menuButton"));
    line.valueStack->insertWidget(TextPage, line.textField);
    line.valueStack->insertWidget(DatePage, line.dateField);
    line.valueStack->insertWidget(MenuPage, line.menuButton);
    line.valueStack->setMinimumWidth(200);

    line.removeButton = new QToolButton(line.container);
    line.removeButton->setObjectName(QStringLiteral("removeButton"));
    line.removeButton->setText(QStringLiteral("\u2212"));
    line.addButton = new QToolButton(line.container);
    line.addButton->setObjectName(QStringLiteral("addButton"));
    line.addButton->setText(QStringLiteral("+"));

    layout->addWidget(line.fieldButton);
    layout->addWidget(line.operatorButton);
    layout->addWidget(line.valueStack, 1);
    layout->addWidget(line.removeButton);
    layout->addWidget(line.addButton);

    // The slots capture the container because a line's index shifts as others come and go; it is
    // looked up when the signal arrives.
    QWidget *container = line.container;
    connect(line.fieldButton, &QComboBox::currentIndexChanged, this, [this, container] {
        if (!m_building)
            fieldDidChange(container);
    });
    auto changed = [this] {
        if (!m_building)
            emit rowsChanged();
    };
    connect(line.operatorButton, &QComboBox::currentIndexChanged, this, changed);
    connect(line.textField, &QLineEdit::textChanged, this, changed);
    connect(line.dateField, &QDateEdit::dateChanged, this, changed);
    connect(line.menuButton, &QComboBox::currentIndexChanged, this, changed);
    connect(line.removeButton, &QToolButton::clicked, this,
            [this, container] { removeRow(indexOfContainer(container)); });
    connect(line.addButton, &QToolButton::clicked, this,
            [this, container] { addRow(indexOfContainer(container)); });

    // With three lines, an afterIndex of 0 inserts at 1 and one of 2 at 3; a negative one or one
    // past the end appends.
    const int at = afterIndex < 0 || afterIndex >= rowCount() ? rowCount() : afterIndex + 1;
    m_lines.insert(at, line);
    m_linesLayout->insertWidget(at, line.container);
    Line &stored = m_lines[at];
    const Field &first = Field::allFields().front();
    // The signals are connected by now, so m_building must still be set while the operators and
    // the value page are filled. The first field fits because a combo box selects the first item
    // it is given.
    fillOperators(stored, first);
    showValueView(stored, first);
    updateRemoveButtons();
    m_building = false;
    emit rowsChanged();
}

void PersonPredicateRuleEditor::removeRow(int index)
{
    if (index < 0 || index >= rowCount() || rowCount() == 1)
        return;
    Line line = m_lines.takeAt(index);
    m_linesLayout->removeWidget(line.container);
    // Deletion waits for the event loop because the click that leads here comes from a button
    // inside this container; hiding it takes it off the screen meanwhile.
    line.container->deleteLater();
    line.container->hide();
    updateRemoveButtons();
    emit rowsChanged();
}

bool PersonPredicateRuleEditor::matchesAll() const
{
    return m_compoundButton->currentData().toBool();
}

void PersonPredicateRuleEditor::setMatchesAll(bool all)
{
    m_compoundButton->setCurrentIndex(all ? 0 : 1);
}

// Acts as a user's choice would: a new index leads to fieldDidChange, which refills the operators
// and shows the matching value widget. The item is found by key path because separators shift the
// positions.
bool PersonPredicateRuleEditor::setLineField(int index, const QString &keyPath)
{
    if (index < 0 || index >= rowCount())
        return false;
    const int item = m_lines[index].fieldButton->findData(keyPath);
    if (item < 0)
        return false;
    m_lines[index].fieldButton->setCurrentIndex(item);
    return true;
}

// Finds only operators the line's current field offers, so set the field first; false means the
// line was left as it is.
bool PersonPredicateRuleEditor::setLineOperator(int index, Predicate::Operator op)
{
    if (index < 0 || index >= rowCount())
        return false;
    const int item = m_lines[index].operatorButton->findData(static_cast<int>(op));
    if (item < 0)
        return false;
    m_lines[index].operatorButton->setCurrentIndex(item);
    return true;
}

// Makes a group even of a single line. Values are taken as they stand, a blank text included;
// judging them is left to PersonPredicateCompiler.
Predicate PersonPredicateRuleEditor::predicate() const
{
    QList<Predicate> conditions;
    for (const Line &line : m_lines) {
        const Field *field = fieldOfLine(line);
        if (!field)
            continue;
        QVariant value;
        switch (field->valueKind) {
        case Field::ValueKind::Text:
            value = line.textField->text();
            break;
        case Field::ValueKind::Date:
            value = line.dateField->date();
            break;
        case Field::ValueKind::RowID:
            // A menu without a selection gives an invalid value, which the compiler rejects; its
            // missing data read as a number would be 0 and pass for a row ID.
            value = line.menuButton->currentIndex() >= 0
                        ? QVariant(line.menuButton->currentData().toLongLong())
                        : QVariant();
            break;
        }
        const auto op = static_cast<Predicate::Operator>(line.operatorButton->currentData().toInt());
        conditions.append(
            Predicate::comparison(Predicate::Expression::keyPath(QString::fromLatin1(field->keyPath)), op,
                                  Predicate::Expression::constant(value)));
    }
    return matchesAll() ? Predicate::andPredicate(conditions) : Predicate::orPredicate(conditions);
}

QWidget *PersonPredicateRuleEditor::firstValueField() const
{
    if (m_lines.isEmpty())
        return nullptr;
    return m_lines.first().valueStack->currentWidget();
}

void PersonPredicateRuleEditor::buildFieldMenu(Line &line)
{
    // The fields in menu order, a separator between the groups of one row
    // template.
    int previousTemplate = 0;
    for (const Field &field : Field::allFields()) {
        // 0 means no field yet, so the menu does not open with a separator. Template numbers 1, 1,
        // 2 give items at 0 and 1, a separator at 2 and the third field at 3.
        if (previousTemplate && field.templateNumber != previousTemplate)
            line.fieldButton->insertSeparator(line.fieldButton->count());
        previousTemplate = field.templateNumber;
        line.fieldButton->addItem(field.localizedLabel(m_strings), QString::fromLatin1(field.keyPath));
    }
}

void PersonPredicateRuleEditor::fieldDidChange(QWidget *container)
{
    const int index = indexOfContainer(container);
    if (index < 0)
        return;
    Line &line = m_lines[index];
    const Field *field = fieldOfLine(line);
    if (!field)
        return;
    m_building = true;
    fillOperators(line, *field);
    showValueView(line, *field);
    m_building = false;
    emit rowsChanged();
}

void PersonPredicateRuleEditor::fillOperators(Line &line, const Field &field)
{
    // A line keeps its operator when the new field offers it too.
    const QVariant previous = line.operatorButton->currentData();
    // Clearing drops the current item, hence the copy above. m_building must already be set by the
    // caller, as this method does not set it.
    line.operatorButton->clear();
    for (const Predicate::Operator op : Field::operatorsForField(field))
        line.operatorButton->addItem(textOf(m_strings, Field::operatorLabelKey(op)), static_cast<int>(op));
    const int kept = previous.isValid() ? line.operatorButton->findData(previous) : -1;
    line.operatorButton->setCurrentIndex(kept >= 0 ? kept : 0);
}

void PersonPredicateRuleEditor::showValueView(Line &line, const Field &field)
{
    switch (field.valueKind) {
    case Field::ValueKind::Text:
        line.valueStack->setCurrentIndex(TextPage);
        break;
    case Field::ValueKind::Date:
        line.valueStack->setCurrentIndex(DatePage);
        break;
    case Field::ValueKind::RowID:
        // Starts at the first item even if the last field used the same menu. A typed text, by
        // contrast, stays in its own page and shows again when a text field returns.
        fillMenu(line.menuButton, menuItems(field.menu));
        line.menuButton->setCurrentIndex(0);
        line.valueStack->setCurrentIndex(MenuPage);
        break;
    }
}

void PersonPredicateRuleEditor::fillMenu(QComboBox *button, const QList<MenuItem> &items)
{
    // Put back and not simply cleared, because showValueView calls this with the flag already set
    // and needs it to stay set, while setMenuItems calls it with the flag unset.
    const bool building = m_building;
    m_building = true;
    button->clear();
    for (const MenuItem &item : items)
        button->addItem(item.title, item.rowID);
    m_building = building;
}

int PersonPredicateRuleEditor::indexOfContainer(const QWidget *container) const
{
    for (int index = 0; index < m_lines.size(); ++index) {
        if (m_lines[index].container == container)
            return index;
    }
    return -1;
}

void PersonPredicateRuleEditor::updateRemoveButtons()
{
    // The last line stays: an editor without lines would offer nothing to
    // add to.
    for (Line &line : m_lines)
        line.removeButton->setEnabled(m_lines.size() > 1);
}

// Null when the button's data names no known field, so callers must check.
const PredicateEditorKeyPathObject *PersonPredicateRuleEditor::fieldOfLine(const Line &line) const
{
    return Field::fieldWithKeyPath(line.fieldButton->currentData().toString());
}
