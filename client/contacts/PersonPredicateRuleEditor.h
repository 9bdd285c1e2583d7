#pragma once

#include "contacts/PredicateEditorKeyPathObject.h"
#include "uilists/Predicate.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class LocalizedStrings;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The rule editor of the custom patient query: a first line that says
// whether all or any of the conditions must hold, then one line per
// condition: a field (left-hand menu), an operator (middle menu) and a value
// (a text field, a date control, or a menu of the office's diagnoses,
// products or referrers), with buttons that remove the line or add one
// below it.
//
// The editor knows fields only through PredicateEditorKeyPathObject: the
// predicate it builds names each field by its key path (an identifier), and
// the value as typed (text), chosen (a day, QDate) or picked (a row ID).
class PersonPredicateRuleEditor : public QWidget
{
    Q_OBJECT
public:
    using Field = PredicateEditorKeyPathObject;

    // One item of a value menu: its title and the row ID it stands for (0
    // for the single item of an empty list).
    struct MenuItem
    {
        QString title;
        qint64 rowID = 0;
    };

    // The widgets of one condition line.
    struct Line
    {
        QWidget *container = nullptr;
        QComboBox *fieldButton = nullptr;
        QComboBox *operatorButton = nullptr;
        QStackedWidget *valueStack = nullptr;
        QLineEdit *textField = nullptr;
        QDateEdit *dateField = nullptr;
        QComboBox *menuButton = nullptr;
        QToolButton *removeButton = nullptr;
        QToolButton *addButton = nullptr;
    };

    explicit PersonPredicateRuleEditor(QWidget *parent = nullptr);
    ~PersonPredicateRuleEditor() override;

    // The titles in the catalogue's current language (fields, operators, the
    // all/any line). Lines keep their choices.
    void retranslate(const LocalizedStrings *strings);

    // Replaces the items of the menus of one kind, keeping each line's
    // chosen row when it is still listed. Never empty: the panel gives the
    // single "No Available ..." item for an empty list.
    void setMenuItems(Field::Menu menu, const QList<MenuItem> &items);
    QList<MenuItem> menuItems(Field::Menu menu) const;

    // Removes every line; then adds one fresh line: Last Name, begins with,
    // an empty text field.
    void removeAllRows();
    void addRow(int afterIndex = -1);
    void removeRow(int index);
    int rowCount() const { return static_cast<int>(m_lines.size()); }
    const Line &line(int index) const { return m_lines.at(index); }

    // Whether all (AND) or any (OR) of the conditions must hold.
    bool matchesAll() const;
    void setMatchesAll(bool all);
    QComboBox *compoundTypeButton() const { return m_compoundButton; }

    // Chooses a line's field and operator (by key path and operator code),
    // as a person picking them in the menus does.
    bool setLineField(int index, const QString &keyPath);
    bool setLineOperator(int index, Predicate::Operator op);

    // The rows as a predicate: an AND or OR group of one comparison per line,
    // "keyPath operator value"; a text line keeps its text as typed (also
    // empty), a date line its day, a menu line its row ID.
    Predicate predicate() const;

    // The text field of the first line, for the keyboard focus.
    QWidget *firstValueField() const;

signals:
    // Any change of the lines: added, removed, a field, operator, compound
    // type, day or menu item chosen, or text typed.
    void rowsChanged();

private:
    void buildFieldMenu(Line &line);
    void fieldDidChange(QWidget *container);
    void fillOperators(Line &line, const Field &field);
    void showValueView(Line &line, const Field &field);
    void fillMenu(QComboBox *button, const QList<MenuItem> &items);
    int indexOfContainer(const QWidget *container) const;
    void updateRemoveButtons();
    const Field *fieldOfLine(const Line &line) const;

    QComboBox *m_compoundButton = nullptr;
    QVBoxLayout *m_linesLayout = nullptr;
    QList<Line> m_lines;
    QList<MenuItem> m_diagnosisItems;
    QList<MenuItem> m_productItems;
    QList<MenuItem> m_referrerItems;
    const LocalizedStrings *m_strings = nullptr;
    bool m_building = false;
};
