/*
 * Builds a picker from a group list with two buttons beneath it, one for choosing no group and one
 * for cancelling, each shown only while its flag offers it. Double-clicking a selected group or
 * pressing the none button ends in accept(); the chosen group is then whatever the list has
 * selected. The flags and the language can be set before the view exists, as loadView() applies
 * both at its end.
 */
#include "shortcuts/ShortcutGroupPickerViewController.h"

#include "shortcuts/ShortcutGroupTableViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/ViewSpace.h"

#include <QPropertyAnimation>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int PickerWidth = 260;
constexpr int PickerHeight = 320;
constexpr int RowHeight = 28;
constexpr int SlideMilliseconds = 200;
} // namespace

ShortcutGroupPickerViewController::ShortcutGroupPickerViewController(QObject *parent)
    : KRViewController(parent)
{
    setRespondsToDatabaseUpdates(true);
}

ShortcutGroupPickerViewController::~ShortcutGroupPickerViewController()
{
    delete m_groupList;
}

void ShortcutGroupPickerViewController::loadView()
{
    QWidget *view = this->view();
    view->setObjectName(QStringLiteral("ShortcutGroupPickerViewController"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(0);

    m_groupList = create<ShortcutGroupTableViewController>();
    m_tableHolder = addViewSpace(layout, m_groupList->view(), 1);

    m_nilValueView = new QPushButton(view);
    m_cancelView = new QPushButton(view);
    for (QPushButton *row : {m_nilValueView, m_cancelView}) {
        row->setFlat(true);
        row->setFixedHeight(RowHeight);
        layout->addWidget(row);
    }
    connect(m_nilValueView, &QPushButton::clicked, this, [this] { selectNonePressed(m_nilValueView); });
    connect(m_cancelView, &QPushButton::clicked, this, [this] { cancel(m_cancelView); });
    // A double-click with no group selected is ignored; choosing none goes only through its own
    // button.
    connect(m_groupList, &KRTableViewController::controllerTableViewDoubleClicked, this, [this] {
        if (selectedShortcutGroup())
            accept(m_groupList);
    });
    connect(m_groupList, &ShortcutGroupTableViewController::selectedShortcutGroupChanged, this,
            &ShortcutGroupPickerViewController::selectedShortcutGroupChanged);
    view->resize(PickerWidth, PickerHeight);
    retranslate();
    tileWithAnimation(false);
}

std::optional<CorvanShortcutGroup> ShortcutGroupPickerViewController::selectedShortcutGroup() const
{
    return m_groupList ? m_groupList->selectedShortcutGroup() : std::nullopt;
}

void ShortcutGroupPickerViewController::setCanSelectNilValue(bool can)
{
    m_canSelectNilValue = can;
    tileWithAnimation(false);
}

void ShortcutGroupPickerViewController::setCanCancelValue(bool can)
{
    m_canCancelValue = can;
    tileWithAnimation(false);
}

void ShortcutGroupPickerViewController::tileWithAnimation(bool animate)
{
    // Takes each button with its own flag, so one row can animate while the other is set directly.
    for (auto [row, offered] :
         {std::pair {m_nilValueView, m_canSelectNilValue}, std::pair {m_cancelView, m_canCancelValue}}) {
        // There are no buttons before loadView(); the flag is kept until then.
        if (!row)
            continue;
        // isVisible() is also false while the picker itself is off screen, so a row that is not
        // offered is then hidden at once, without an animation.
        if (!animate || row->isVisible() == offered) {
            // The layout gives a hidden row's room to the list.
            row->setMaximumHeight(offered ? RowHeight : 0);
            row->setVisible(offered);
            continue;
        }
        // A row that goes slides shut before it hides; one that comes shows
        // and slides open.
        row->setVisible(true);
        // Parented to the row, so it cannot outlive its target; when it finishes first it deletes
        // itself.
        auto *slide = new QPropertyAnimation(row, "maximumHeight", row);
        slide->setDuration(SlideMilliseconds);
        slide->setStartValue(offered ? 0 : RowHeight);
        slide->setEndValue(offered ? RowHeight : 0);
        if (!offered)
            connect(slide, &QPropertyAnimation::finished, row, [row] { row->setVisible(false); });
        slide->start(QAbstractAnimation::DeleteWhenStopped);
    }
}

void ShortcutGroupPickerViewController::selectNonePressed(QObject *sender)
{
    // Cleared before accept(), so that whoever reads selectedShortcutGroup() on acceptance gets
    // none rather than the group selected last.
    if (m_groupList)
        m_groupList->selectItemsWithRowIDs({}, false);
    accept(sender);
}

void ShortcutGroupPickerViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void ShortcutGroupPickerViewController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    // Both buttons are made together, so one check covers both; loadView() calls this again once
    // they exist.
    if (!strings || !m_nilValueView)
        return;
    m_nilValueView->setText(
        strings->localizedStringForProperty(QStringLiteral("selectNoneTitle"), currentLanguageCode()));
    m_cancelView->setText(
        strings->localizedStringForProperty(QStringLiteral("cancel"), currentLanguageCode()));
}
