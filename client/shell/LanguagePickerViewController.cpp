/*
 * Builds the picker's view once in setUp: the language list on top, the none row below it, then a
 * row with cancel and accept. The list's double click, the none button and the accept button all
 * end in accept(), the cancel button in cancel(), and the chosen code is read from the list's
 * selection. The two flags for the none and cancel rows are kept in members, and tileWithAnimation
 * turns them into visibility. retranslate sets the labels, at the end of setUp and again on a
 * language change.
 */
#include "shell/LanguagePickerViewController.h"

#include "shell/LanguageListTableViewController.h"
#include "text/LocalizedStrings.h"
#include "ui/KRViewController.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

LanguagePickerViewController::LanguagePickerViewController(QObject *parent)
    : KRViewController(parent)
{ }

// A picker that was never set up has no list, hence the null test. Disconnecting first keeps a
// selection change sent while the list is taken down from reaching a picker that is already half
// destroyed.
LanguagePickerViewController::~LanguagePickerViewController()
{
    // The list goes with the picker; its view first, out of the container.
    if (m_list)
        disconnect(m_list, nullptr, this, nullptr);
    deleteEmbeddedViewController(m_list);
}

void LanguagePickerViewController::setUp()
{
    // A second call would build a second list and a second set of buttons in the same view.
    if (isSetUp())
        return;
    KRViewController::setUp();
    QWidget *root = view();
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(6);

    m_list = create<LanguageListTableViewController>();
    m_list->view()->setParent(root);
    layout->addWidget(m_list->view(), 1);
    connect(m_list, &KRTableViewController::controllerTableViewDoubleClicked, this,
            [this] { accept(m_list); });
    connect(m_list, &LanguageListTableViewController::selectedLanguageCodeChanged, this,
            &LanguagePickerViewController::selectedLanguageCodeChanged);

    m_nilValueView = new QWidget(root);
    auto *nilRow = new QHBoxLayout(m_nilValueView);
    nilRow->setContentsMargins(8, 0, 8, 0);
    m_selectNoneButton = new QPushButton(m_nilValueView);
    connect(m_selectNoneButton, &QPushButton::clicked, this,
            &LanguagePickerViewController::selectNonePressed);
    nilRow->addWidget(m_selectNoneButton);
    nilRow->addStretch(1);
    layout->addWidget(m_nilValueView);

    // The cancel control sits beside the accept button, which stays
    // whatever the flags say: accepting is the picker's purpose.
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(8, 0, 8, 0);
    buttonRow->addStretch(1);
    m_cancelView = new QWidget(root);
    auto *cancelRow = new QHBoxLayout(m_cancelView);
    cancelRow->setContentsMargins(0, 0, 0, 0);
    m_cancelButton = new QPushButton(m_cancelView);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    cancelRow->addWidget(m_cancelButton);
    buttonRow->addWidget(m_cancelView);
    m_acceptButton = new QPushButton(root);
    m_acceptButton->setDefault(true);
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { accept(m_acceptButton); });
    buttonRow->addWidget(m_acceptButton);
    layout->addLayout(buttonRow);

    root->resize(320, 360);
    // Both calls need the widgets made above; the flags may have been set before these existed.
    retranslate();
    tileWithAnimation(false);
}

void LanguagePickerViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void LanguagePickerViewController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    // The three buttons are made together in setUp, so testing one covers all of them.
    if (!strings || !m_selectNoneButton)
        return;
    m_selectNoneButton->setText(strings->defaultLanguageLabel());
    m_cancelButton->setText(strings->cancel());
    m_acceptButton->setText(strings->ok());
}

std::optional<QString> LanguagePickerViewController::selectedLanguageCode() const
{
    return m_list ? m_list->selectedLanguageCode() : std::nullopt;
}

void LanguagePickerViewController::setCanSelectNilValue(bool can)
{
    m_canSelectNilValue = can;
    tileWithAnimation(false);
}

void LanguagePickerViewController::setCanCancelValue(bool can)
{
    m_canCancelValue = can;
    tileWithAnimation(false);
}

void LanguagePickerViewController::selectNonePressed()
{
    // Cleared before accepting, so that whoever reacts to the accept reads no code rather than the
    // row selected before.
    if (m_list)
        m_list->selectItemsWithRowIDs({}, false);
    accept(m_selectNoneButton);
}

void LanguagePickerViewController::tileWithAnimation(bool animate)
{
    // Qt's layouts close the gap of a hidden row themselves; nothing is
    // animated in either case.
    Q_UNUSED(animate);
    // Before setUp the flags are only stored; setUp calls this again at its end.
    if (!m_nilValueView)
        return;
    m_nilValueView->setVisible(m_canSelectNilValue);
    m_cancelView->setVisible(m_canCancelValue);
    if (QLayout *layout = view()->layout())
        layout->activate();
}

// Needs setUp first: without a list the codes are dropped, not kept for later as the flags are.
// The same holds for setLanguageCodesToHide.
void LanguagePickerViewController::selectItemsWithLanguageCodes(const QStringList &codes,
                                                                bool includeCurrentSelection)
{
    if (m_list)
        m_list->selectItemsWithLanguageCodes(codes, includeCurrentSelection);
}

void LanguagePickerViewController::setLanguageCodesToHide(const QStringList &codes)
{
    if (m_list)
        m_list->setLanguageCodesToHide(codes);
}
