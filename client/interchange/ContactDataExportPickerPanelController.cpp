/*
 * Asks which detail kinds to export, then where to save, and starts the CSV export. The five ticks
 * live both in the check boxes and in m_selected, indexed 0 to 4, and setSelected() keeps the two
 * in step. The static export function works on one shared picker: it checks the permission, keeps
 * the persons, resets the picker and opens it as a sheet. The rest runs in the sheet's callback,
 * which may come after the function has returned.
 */
#include "interchange/ContactDataExportPickerPanelController.h"

#include "interchange/VCardConversionPanelController.h"
#include "records/CorvanPerson.h"
#include "support/PlaceholderFormatter.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PermissionRefusal.h"
#include "ui/PlainLabels.h"
#include "ui/Window.h"
#include "uilists/SavePanelPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

ContactDataExportPickerPanelController::ContactDataExportPickerPanelController(QObject *parent)
    : KRWindowController(parent)
{ }

void ContactDataExportPickerPanelController::loadWindow()
{
    Window *panel = window();
    panel->setObjectName(QStringLiteral("ContactDataExportPickerPanelController"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(20, 16, 20, 16);
    m_titleLabel = boldLabel(panel);
    layout->addWidget(m_titleLabel);
    for (int kind = 0; kind < 5; ++kind) {
        m_boxes[kind] = new QCheckBox(panel);
        m_boxes[kind]->setChecked(m_selected[kind]);
        layout->addWidget(m_boxes[kind]);
        // Connected after the first setChecked(), so building the panel emits no selectionChanged.
        connect(m_boxes[kind], &QCheckBox::toggled, this, [this, kind](bool on) { setSelected(kind, on); });
    }
    layout->addSpacing(8);
    addSheetButtons(layout, {}, "exportTitle");
    panel->setMinimumWidth(320);
}

void ContactDataExportPickerPanelController::setUp()
{
    // A repeated call stops here; otherwise resetPanel() below would undo the ticks the user has
    // changed.
    if (isSetUp())
        return;
    KRWindowController::setUp();
    retranslate();
    resetPanel();
}

void ContactDataExportPickerPanelController::resetPanel()
{
    KRWindowController::resetPanel();
    for (int kind = 0; kind < 5; ++kind)
        setSelected(kind, true);
}

void ContactDataExportPickerPanelController::setSelected(int kind, bool selected)
{
    // Unticking phones by code: setChecked(false) fires toggled, the nested call finds the box in
    // step, stores false and emits; back here m_selected is already false, so the signal goes out
    // once. A click starts at the nested step. Before the boxes exist the value is just stored,
    // and loadWindow() copies it into them.
    if (m_boxes[kind] && m_boxes[kind]->isChecked() != selected)
        m_boxes[kind]->setChecked(selected); // comes back here through toggled
    if (m_selected[kind] == selected)
        return;
    m_selected[kind] = selected;
    emit selectionChanged();
}

void ContactDataExportPickerPanelController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base comes first, because retranslate() reads the code back through
    // currentLanguageCode().
    KRWindowController::setCurrentLanguageCode(languageCode);
    retranslate();
}

void ContactDataExportPickerPanelController::retranslate()
{
    LocalizedStrings *strings = sharedLocalizedStrings();
    if (!m_titleLabel || !strings)
        return;
    const QString language = currentLanguageCode();
    auto text = [&](const char *key) {
        return strings->localizedStringForProperty(QString::fromLatin1(key), language);
    };
    m_titleLabel->setText(text("includeColumnsTitle"));
    window()->setWindowTitle(text("includeColumnsTitle"));
    // The order is that of the kind index, phones first and messaging last, and must match the
    // accessors in the header.
    const char *const kinds[5] = {"phoneNumbersTitle", "addressLabel", "emailLabel", "websiteTitle",
                                  "messageLabel"};
    for (int kind = 0; kind < 5; ++kind)
        m_boxes[kind]->setText(text(kinds[kind]));
}

namespace {

// Tells the office where the contact list went: the file may carry another
// name than the one chosen (an existing file is never replaced).
class ExportOutcomeAlerts : public VCardConversionPanelControllerDelegate
{
public:
    // Both vCard outcomes are left empty, since this object is handed to the CSV export alone.
    void vCardConversionPanelControllerDidSaveVCardConversionAtURL(VCardConversionPanelController *,
                                                                   const std::optional<QUrl> &) override
    { }
    void vCardConversionPanelControllerDidCancelConversionAtURL(VCardConversionPanelController *,
                                                                const std::optional<QUrl> &) override
    { }
    void vCardConversionPanelControllerDidSaveEmailCSVFileExportAtURL(VCardConversionPanelController *,
                                                                      const QUrl &url) override
    {
        LocalizedStrings *strings = LocalizedStrings::sharedInstance();
        AlertPresenter::shared().runModal(
            {strings->textForKey(QStringLiteral("exportTitle")),
             PlaceholderFormatter::format(strings->textForKey(QStringLiteral("contactListExportedAlert")),
                                          {QDir::toNativeSeparators(url.toLocalFile())}),
             {},
             AlertPresenter::Style::Informational});
    }
};

} // namespace

void ContactDataExportPickerPanelController::exportContactDataForCorvanPersons(
    QWidget *window, const KRContactList &contacts, VCardConversionPanelControllerDelegate *delegate)
{
    LocalizedStrings *strings = LocalizedStrings::sharedInstance();
    if (!VCardConversionPanelController::mayExportContactData()) {
        refuseWithoutPermission(strings->invalidPermissionsToExportFiles());
        return;
    }
    KRContactList persons;
    for (const std::shared_ptr<const CorvanContact> &contact : contacts) {
        // The cast drops the other contact kinds and null entries. The new list shares ownership,
        // so the records stay alive while the sheet is open.
        if (dynamic_cast<const CorvanPerson *>(contact.get()))
            persons.append(contact);
    }
    // Static because the callback below uses the pointer when this function may have returned; a
    // delegate passed in must live as long.
    static ExportOutcomeAlerts outcomeAlerts;
    if (!delegate)
        delegate = &outcomeAlerts;
    auto *picker = sharedInstance<ContactDataExportPickerPanelController>();
    picker->resetPanel();
    // Becomes null if the window is deleted while the sheet is open, where a plain pointer would
    // dangle.
    QPointer<QWidget> host = window;
    picker->runSheetForWindow(window, [picker, host, persons, delegate](int code) {
        if (code == 0)
            return;
        // Copied before the save panel runs, since a further export would reset this shared
        // picker.
        const bool phones = picker->phoneSelected(), addresses = picker->addressSelected(),
                   emails = picker->emailSelected(), websites = picker->websiteSelected(),
                   messaging = picker->messagingSelected();
        LocalizedStrings *texts = LocalizedStrings::sharedInstance();
        SavePanelPresenter::Request request;
        request.directory = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        request.proposedName = texts->defaultExportFileName();
        request.allowedFileTypes = {QStringLiteral("csv")};
        const QString path = SavePanelPresenter::shared().runModal(request, host);
        if (path.isEmpty())
            return;
        auto *sheet = sharedInstance<VCardConversionPanelController>();
        // Five bools follow one another here: the compiler would not notice two swapped, so keep
        // them in the order of the parameters.
        if (!sheet->showModalSheetForWindowExportCSVContactListFromCorvanPersons(
                host, persons, phones, addresses, emails, websites, messaging, QUrl::fromLocalFile(path),
                delegate))
            AlertPresenter::shared().runModal({texts->problemExporting(),
                                               texts->noFilesExportedAlert(),
                                               {},
                                               AlertPresenter::Style::Warning});
    });
}
