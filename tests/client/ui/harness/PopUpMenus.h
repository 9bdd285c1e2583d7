#pragma once

#include "uicontrols/KRPopUpButton.h"

#include <QAbstractItemView>
#include <QObject>
#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

#include <ostream>

// Texts in failures as text.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// A model value that a pop-up's selected tag is bound to (an editor's
// referrer ID, a phone's type).
class BoundValue : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)

public:
    QVariant value() const { return m_value; }
    void setValue(const QVariant &value)
    {
        m_value = value;
        emit valueChanged();
    }

signals:
    void valueChanged();

private:
    QVariant m_value;
};

// A pop-up button's menu as tests read it, and a person's pick.
namespace PopUpMenus {

// The titles top to bottom, "*" before the selected one, "-" for a
// separator.
inline QStringList titles(const KRPopUpButton &button)
{
    QStringList items;
    for (int index = 0; index < button.count(); ++index) {
        if (button.isSeparatorAt(index))
            items << QStringLiteral("-");
        else
            items << (index == button.currentIndex() ? QStringLiteral("*") : QString())
                         + button.itemText(index);
    }
    return items;
}

// The tags top to bottom, "*" before the selected one, "|" for a separator
// ("|100" for one with a tag of its own).
inline QString tags(const KRPopUpButton &button)
{
    QStringList shown;
    for (int index = 0; index < button.count(); ++index) {
        const std::optional<qint64> tag = button.tagAt(index);
        if (button.isSeparatorAt(index)) {
            shown << (tag ? QStringLiteral("|%1").arg(*tag) : QStringLiteral("|"));
            continue;
        }
        shown << (index == button.currentIndex() ? QStringLiteral("*") : QString())
                     + (tag ? QString::number(*tag) : QStringLiteral("?"));
    }
    return shown.join(u' ');
}

// Picks the item with the tag as a person does: opens the menu, moves to
// the item and presses Return.
inline void pick(KRPopUpButton &button, qint64 tag)
{
    const int target = button.indexOfItemWithTag(tag);
    ASSERT_GE(target, 0) << tag;
    QSignalSpy picked(&button, &QComboBox::activated);
    button.showPopup();
    QAbstractItemView *menu = button.view();
    menu->setCurrentIndex(menu->model()->index(target, button.modelColumn(), menu->rootIndex()));
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_EQ(picked.count(), 1) << "tag " << tag << " not picked";
    EXPECT_EQ(picked.first().first().toInt(), target);
}

} // namespace PopUpMenus
