/*
 * Builds one column of radio buttons for each habit and keeps the chosen codes in m_selected. That
 * array, not the buttons, is the source of truth: values can be set before the view is loaded, and
 * a code without a button survives. Clicks reach it through idToggled, while setSelectedValue()
 * writes it first and then brings the buttons in line. Button texts are filled in by
 * setCurrentLanguageCode(), which does so only once the view is built.
 */
#include "chart/HabitsEditorViewController.h"

#include "text/LocalizedStrings.h"
#include "ui/PlainLabels.h"
#include "ui/SheetButtons.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Both arrays are indexed by the Habit value, so their order must match the enum.
const char *const habitVocabularies[] = {"CorvanStrings_Smoker", "CorvanStrings_Alcohol",
                                         "CorvanStrings_DrugUse"};
const char *const habitTitles[] = {"smokerLabel", "alcoholUseLabel", "drugUseLabel"};

} // namespace

HabitsEditorViewController::HabitsEditorViewController(QObject *parent)
    : KRViewController(parent)
{ }

HabitsEditorViewController::~HabitsEditorViewController() = default;

// The order of the codes is the order of the choices from top to bottom. A code left out here can
// still be held, but has no button.
QList<int> HabitsEditorViewController::codes(Habit habit)
{
    switch (habit) {
    case Smoker:
        return {1, 2};
    case Alcohol:
        return {1, 2, 3, 4, 5};
    case Drug:
        return {1, 2, 3, 4, 9};
    }
    return {};
}

QString HabitsEditorViewController::valueLabel(Habit habit, int code) const
{
    LocalizedStrings *strings =
        sharedLocalizedStrings() ? sharedLocalizedStrings() : LocalizedStrings::sharedInstance();
    // 0 is the editor's own unset value, so its text is a general property and not an entry of the
    // habit's vocabulary.
    if (code == 0)
        return strings->localizedStringForProperty(QStringLiteral("unknown"), currentLanguageCode());
    return strings->stringForCorvanStringKey(QString::fromLatin1(habitVocabularies[habit]), code,
                                             currentLanguageCode());
}

void HabitsEditorViewController::loadView()
{
    QWidget *view = this->view();
    view->setObjectName(QStringLiteral("HabitsEditorViewController"));
    auto *layout = new QVBoxLayout(view);
    layout->setContentsMargins(14, 12, 14, 10);
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(18);
    for (int habit = Smoker; habit <= Drug; ++habit) {
        m_titles[habit] = boldLabel(view);
        grid->addWidget(m_titles[habit], 0, habit);
        m_groups[habit] = new QButtonGroup(this);
        QList<int> all = codes(Habit(habit));
        // Puts the unset choice on top. Row and code are separate things: for Drug, codes 0, 1, 2,
        // 3, 4, 9 land in rows 1 to 6, with the code kept as the button's id.
        all.prepend(0);
        int row = 1;
        for (int code : all) {
            auto *choice = new QRadioButton(view);
            m_groups[habit]->addButton(choice, code);
            grid->addWidget(choice, row++, habit);
        }
        connect(m_groups[habit], &QButtonGroup::idToggled, this, [this, habit](int code, bool checked) {
            // A change of choice also toggles the old button off; ignoring that signal keeps it
            // from overwriting the new code.
            if (checked)
                m_selected[habit] = code;
        });
        // Shows a value that was set before the buttons existed; with none set, this marks choice
        // 0.
        setSelectedValue(Habit(habit), m_selected[habit]);
    }
    // Row 0 holds the titles and the longest column fills rows 1 to 6, so row 7 is empty and takes
    // the spare height. A longer code list would need a higher row here.
    grid->setRowStretch(7, 1);
    layout->addLayout(grid);
    // The lambdas read the button members when clicked, by which time the two assignments below
    // have been made.
    const SheetButtons buttons = SheetButtons::add(
        layout, this, [this] { accept(m_acceptButton); }, [this] { cancel(m_cancelButton); });
    m_acceptButton = buttons.accept;
    m_cancelButton = buttons.cancel;
}

int HabitsEditorViewController::selectedValue(Habit habit) const
{
    return m_selected[habit];
}

void HabitsEditorViewController::setSelectedValue(Habit habit, int code)
{
    // Stored before the buttons are touched. With Smoker and code 7, button(7) is null, so no
    // choice is marked, yet value() still returns 7. The unchecking below sends only checked ==
    // false, which the handler ignores.
    m_selected[habit] = code;
    QButtonGroup *group = m_groups[habit];
    if (!group)
        return;
    if (QAbstractButton *button = group->button(code)) {
        button->setChecked(true);
        return;
    }
    // An exclusive group keeps one choice marked; to mark none it lets go
    // for a moment.
    group->setExclusive(false);
    for (QAbstractButton *button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

std::optional<qint32> HabitsEditorViewController::value(Habit habit) const
{
    const int code = selectedValue(habit);
    return code == 0 ? std::nullopt : std::optional<qint32>(code);
}

void HabitsEditorViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The accept button is created last in loadView(), so once it is there the titles and groups
    // are too.
    if (!strings || !m_acceptButton)
        return;
    for (int habit = Smoker; habit <= Drug; ++habit) {
        m_titles[habit]->setText(strings->localizedStringForProperty(QString::fromLatin1(habitTitles[habit]),
                                                                     currentLanguageCode()));
        for (QAbstractButton *button : m_groups[habit]->buttons())
            button->setText(valueLabel(Habit(habit), m_groups[habit]->id(button)));
    }
    m_acceptButton->setText(strings->localizedStringForProperty(QStringLiteral("ok"), currentLanguageCode()));
    m_cancelButton->setText(
        strings->localizedStringForProperty(QStringLiteral("cancel"), currentLanguageCode()));
    // Label widths differ between languages, so the view is fitted again after the texts change.
    view()->resize(view()->sizeHint());
}
