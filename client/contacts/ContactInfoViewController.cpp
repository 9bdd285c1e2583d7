/*
 * Shows one contact as a card and turns the card's buttons into panels, popovers, row writes and
 * printouts. A contact set on the pane goes to its ContactDataObject. That model's signals lead
 * back to updateInterface, which reads the text and state getters, fills the detail table and ends
 * in tile, where the height the pane asks for is worked out and announced. Edits go out through
 * ContactInfoPersonWrites or a popover, and the stored result comes back through the model instead
 * of being painted by hand. setUp must have installed a model before the getters are used, while
 * much of the rest tolerates a view that has not been loaded yet.
 */
#include "contacts/ContactInfoViewController.h"
#include "contacts/ContactTexts.h"
#include "contacts/ContactsHost.h"

#include "contacts/AllergiesEditorPopoverController.h"
#include "contacts/ContactDataObject.h"
#include "contacts/ContactDetailTableViewController.h"
#include "contacts/ContactFlagPanelController.h"
#include "contacts/ContactImageView.h"
#include "contacts/ContactInfoPersonWrites.h"
#include "contacts/EmailSenderPopoverController.h"
#include "contacts/KRPersonViewPanelController.h"
#include "contacts/PersonPickerPanelController.h"
#include "contacts/PersonPickerTableViewController.h"
#include "contacts/PersonSearchHost.h"
#include "contacts/SMSSenderPopoverController.h"
#include "contacts/TextEditorPopoverController.h"
#include "database/QDQuery.h"
#include "officefiles/OfficeFilesTemplatesManager.h"
#include "officefiles/TemplatePrintout.h"
#include "records/CorvanPerson.h"
#include "text/LocalizedStrings.h"
#include "ui/PlainLabels.h"
#include "uicontrols/Globals.h"
#include "uiimages/CorvanColors.h"
#include "uiimages/KRDataToImage.h"
#include "uipreview/KRQuicklookItem.h"
#include "uistrings/CorvanStringAdditions.h"
#include "uistrings/KRDataToString.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Record text the user may select and copy.
QLabel *selectableLabel(QWidget *parent)
{
    QLabel *label = plainLabel(parent);
    // This assigns the whole flag set, so keyboard selection and link activation stay off for
    // these labels.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

ContactInfoViewController::ContactInfoViewController(QObject *parent)
    : KRViewController(parent)
{ }

ContactInfoViewController::~ContactInfoViewController() = default;

void ContactInfoViewController::setUp()
{
    KRViewController::setUp();
    // Null makes setContactDataObject create an empty model. The getters below dereference
    // m_contactDataObject without a test, so a model has to be in place before any of them runs.
    setContactDataObject(nullptr);
}

ContactDetailTableViewController *ContactInfoViewController::makeDetailTable()
{
    return create<ContactDetailTableViewController>(this);
}

// Each pane makes a table of its own rather than the variant's shared one:
// two panes on screen at once must not show one table. The smaller panes
// make theirs in their own files.

void ContactInfoViewController::loadView()
{
    QWidget *root = view();
    // The name's colours are worked out from the palette: a change of
    // appearance while a contact is shown recolours them.
    root->installEventFilter(this);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(8, 8, 8, 8);

    m_noContactView = new QWidget(root);
    auto *empty = new QVBoxLayout(m_noContactView);
    m_noContactLabel = selectableLabel(m_noContactView);
    m_noContactLabel->setAlignment(Qt::AlignCenter);
    m_noContactLabel->setForegroundRole(QPalette::PlaceholderText);
    empty->addWidget(m_noContactLabel);
    // Where the pane offers the person picker, an empty pane offers it too:
    // it is how a person comes into it.
    m_emptyPickerButton = new QPushButton(m_noContactView);
    connect(m_emptyPickerButton, &QPushButton::clicked, this,
            &ContactInfoViewController::showPersonPickerPanel);
    empty->addWidget(m_emptyPickerButton, 0, Qt::AlignHCenter);
    layout->addWidget(m_noContactView);

    m_contactInfoView = new QWidget(root);
    auto *contact = new QHBoxLayout(m_contactInfoView);
    contact->setContentsMargins(0, 0, 0, 0);
    // The picture runs no queries of its own: it shows what the pane's view
    // model holds.
    m_contactImageView = create<ContactImageView>(m_contactInfoView);
    m_contactImageView->setPaused(true);
    m_contactImageView->setDelegate(this);
    m_contactImageView->setFixedSize(64, 64);
    contact->addWidget(m_contactImageView, 0, Qt::AlignTop);

    auto *lines = new QVBoxLayout;
    auto *nameLine = new QHBoxLayout;
    m_bigName = selectableLabel(m_contactInfoView);
    QFont nameFont = m_bigName->font();
    nameFont.setPointSize(nameFontPointSize());
    nameFont.setBold(true);
    m_bigName->setFont(nameFont);
    m_gender = new QLabel(m_contactInfoView);
    m_flag = new QToolButton(m_contactInfoView);
    m_flag->setAutoRaise(true);
    m_flag->setIconSize(QSize(16, 16));
    connect(m_flag, &QToolButton::clicked, this, &ContactInfoViewController::showContactFlagPanel);
    nameLine->addWidget(m_bigName);
    nameLine->addWidget(m_gender);
    nameLine->addWidget(m_flag);
    nameLine->addStretch(1);
    m_contactButton = new QToolButton(m_contactInfoView);
    m_editButton = new QToolButton(m_contactInfoView);
    m_pickerButton = new QToolButton(m_contactInfoView);
    m_sizeButton = new QToolButton(m_contactInfoView);
    connect(m_contactButton, &QToolButton::clicked, this, &ContactInfoViewController::showContactPanel);
    connect(m_editButton, &QToolButton::clicked, this, &ContactInfoViewController::showContactEditorPanel);
    connect(m_pickerButton, &QToolButton::clicked, this, &ContactInfoViewController::showPersonPickerPanel);
    connect(m_sizeButton, &QToolButton::clicked, this, &ContactInfoViewController::sizeActionButtonPressed);
    for (QToolButton *button : {m_contactButton, m_editButton, m_pickerButton, m_sizeButton})
        nameLine->addWidget(button);
    // A picture, not a sign: the usual desktop fonts lack the arrow signs
    // that would say it, and show an empty box instead.
    m_sizeButton->setIcon(m_sizeButton->style()->standardIcon(QStyle::SP_TitleBarNormalButton));
    lines->addLayout(nameLine);
    m_smallName = selectableLabel(m_contactInfoView);
    m_chart = selectableLabel(m_contactInfoView);
    m_info = selectableLabel(m_contactInfoView);
    m_note = selectableLabel(m_contactInfoView);
    m_note->setWordWrap(true);
    m_note->installEventFilter(this);
    for (QLabel *label : {m_smallName, m_chart, m_info, m_note})
        lines->addWidget(label);
    auto *switches = new QHBoxLayout;
    m_mailingList = new QCheckBox(m_contactInfoView);
    // The connection is to clicked and not to toggled: updateInterface calls setChecked on each
    // repaint, which emits toggled but not clicked. With toggled, showing another person could
    // write to that person's row.
    connect(m_mailingList, &QCheckBox::clicked, this, &ContactInfoViewController::setAcceptsMailingList);
    // Buttons of plain text: their titles come from the catalogue and the
    // person's row, never as markup.
    const auto popoverButton = [this](void (ContactInfoViewController::*action)(QObject *)) {
        auto *button = new QToolButton(m_contactInfoView);
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        // The button passes itself as the sender because the popover methods cast that argument to
        // a QWidget and attach the popover to it. The member pointer is captured by value, since
        // the local lambda is gone by the time of a click.
        connect(button, &QToolButton::clicked, this, [this, button, action] { (this->*action)(button); });
        return button;
    };
    m_allergies = popoverButton(&ContactInfoViewController::showAllergiesEditorPopover);
    m_noteButton = new QToolButton(m_contactInfoView);
    m_noteButton->setAutoRaise(true);
    // fetchedPerson() is read at the click, not when the connection is made, so the editor opens
    // on the person shown at that moment. It may be null, which editTextWithPopoverFromView turns
    // away.
    connect(m_noteButton, &QToolButton::clicked, this, [this] {
        editTextWithPopoverFromView(m_noteButton, fetchedPerson(), QStringLiteral("note"),
                                    contactCatalogueText("noteLabel"));
    });
    m_emailButton = popoverButton(&ContactInfoViewController::showEmailSenderPopover);
    m_smsButton = popoverButton(&ContactInfoViewController::showSMSSenderPopover);
    m_printoutProgress = selectableLabel(m_contactInfoView);
    // The pull-down's first item is its face; the templates follow it.
    // A flat push button leaves room between its title and the menu's arrow.
    m_printoutButton = new QPushButton(m_contactInfoView);
    m_printoutButton->setFlat(true);
    m_printoutMenu = new QMenu(m_printoutButton);
    // retranslate writes the print title to the first action of this menu, so this action has to
    // be added before any template is.
    QAction *face = m_printoutMenu->addAction(QString());
    face->setVisible(false);
    m_printoutButton->setMenu(m_printoutMenu);
    switches->addWidget(m_mailingList);
    switches->addWidget(m_allergies);
    switches->addWidget(m_noteButton);
    switches->addStretch(1);
    switches->addWidget(m_emailButton);
    switches->addWidget(m_smsButton);
    switches->addWidget(m_printoutButton);
    switches->addWidget(m_printoutProgress);
    lines->addLayout(switches);
    m_detailSpace = new QWidget(m_contactInfoView);
    auto *detailLayout = new QVBoxLayout(m_detailSpace);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    lines->addWidget(m_detailSpace);
    contact->addLayout(lines, 1);
    layout->addWidget(m_contactInfoView);
    layout->addStretch(1);

    m_detailTable = makeDetailTable();
    m_detailTable->setFixedNumberOfRows(4);
    detailLayout->addWidget(m_detailTable->view());
    // The table keeps its four rows, blank ones included, but the pane
    // shows only the lines a contact has: a person without phone or address
    // leaves no empty band under the card.
    connect(m_detailTable, &ContactDetailTableViewController::itemsChanged, this, [this] {
        // Runs whenever the table's items change. With the texts "a", "b", "" and "", rows 0 and 1
        // are shown and rows 2 and 3 hidden. Indexing with value() gives a default item past the
        // end of the list, so a list shorter than the rows causes no out-of-range read. Hiding
        // rows changes the height, hence the call to tile.
        const QList<ContactDetailTableRowView *> rows = m_detailTable->rowViews();
        for (qsizetype index = 0; index < rows.size(); ++index)
            rows.at(index)->setVisible(!m_detailTable->items().value(index).plainText().isEmpty());
        tile();
    });
    connect(m_detailTable, &ContactDetailTableViewController::bestHeightChanged, this,
            &ContactInfoViewController::tile);
    // The label listens to the pane's own signal, into which the processingChanged signal of
    // m_printout is forwarded further down. m_printout does not exist yet at this point, and
    // isProcessingPrintout() answers false for that case.
    connect(this, &ContactInfoViewController::isProcessingPrintoutChanged, this,
            [this] { m_printoutProgress->setVisible(isProcessingPrintout()); });
    m_printoutProgress->setVisible(false);
    // retranslate tests just m_noContactLabel before it writes to the other widgets, so it has to
    // come after all of them have been built. A call placed higher up would reach widgets that are
    // still missing.
    retranslate();

    // The person templates of the catalogue, followed for as long as the
    // pane lives.
    m_printout = create<TemplatePrintout>(OfficeFilesTemplatesManager::PersonTemplates, m_printoutMenu, this);
    m_printout->setEmptyText(contactCatalogueText("noPersonTemplatesLabel"));
    // What is stored is a callable, so the fetched person is read when the callable runs and not
    // while the view loads, when there may be no person yet.
    m_printout->setSnapshot([this] { return personPrintoutMerge(); });
    connect(m_printout, &TemplatePrintout::processingChanged, this,
            &ContactInfoViewController::isProcessingPrintoutChanged);
}

void ContactInfoViewController::updatePrintButton()
{
    if (!m_printout)
        return;
    // The text stored at the last call was looked up in the language of that time, so it is
    // replaced before the menu is rebuilt.
    m_printout->setEmptyText(contactCatalogueText("noPersonTemplatesLabel"));
    m_printout->rebuild();
}

void ContactInfoViewController::mergeWithOfficeFileNodeFromRepresentedObject(QAction *item)
{
    if (m_printout)
        m_printout->choose(item);
}

// Swaps the model the pane shows. A model whose parent is this pane is deleted, while one owned
// elsewhere is merely disconnected and stays with its owner. Setting the same model again does
// nothing, but null gets past that test and puts a new empty model in place even if the present
// one is empty too.
void ContactInfoViewController::setContactDataObject(ContactDataObject *dataObject)
{
    if (dataObject && dataObject == m_contactDataObject)
        return;
    if (m_contactDataObject) {
        // This removes every connection from the old model to the pane. A model that lives on
        // elsewhere would otherwise keep repainting a pane that has moved to another one, and
        // would be connected twice if it came back.
        disconnect(m_contactDataObject, nullptr, this, nullptr);
        // deleteLater leaves the object alive until control returns to the event loop, so a swap
        // made from inside one of the model's own signals does not destroy the sender during its
        // emission.
        if (m_contactDataObject->parent() == this)
            m_contactDataObject->deleteLater();
    }
    m_contactDataObject = dataObject ? dataObject : create<ContactDataObject>(this);
    m_contactDataObject->setAutomaticallyGenerateBlobImages(false);
    m_contactDataObject->setNeedsBestImageWithShadow(false);
    connect(m_contactDataObject, &ContactDataObject::contactDataObjectDidUpdate, this,
            &ContactInfoViewController::contactDataObjectDidUpdate);
    connect(m_contactDataObject, &ContactDataObject::fetchedContactChanged, this,
            &ContactInfoViewController::contactChanged);
    connect(m_contactDataObject, &ContactDataObject::currentContactChanged, this,
            &ContactInfoViewController::contactChanged);
    // A model passed in may already hold its data and then has no reason to signal, so the pane
    // paints what is there now.
    updateInterface();
}

const CorvanContact *ContactInfoViewController::currentContact() const
{
    return m_contactDataObject->currentContact();
}

void ContactInfoViewController::setCurrentContact(const CorvanContact *contact)
{
    setCurrentContact(contact, m_fetchContactSynchronously);
}

void ContactInfoViewController::setCurrentContact(const CorvanContact *contact, bool synchronously)
{
    m_contactDataObject->setCurrentContact(contact, synchronously);
    // Fetched already, or empty: show it now. Otherwise the deliveries do.
    updateInterface();
}

const CorvanContact *ContactInfoViewController::fetchedContact() const
{
    return m_contactDataObject->fetchedContact();
}

const CorvanPerson *ContactInfoViewController::currentPerson() const
{
    return m_contactDataObject->currentPerson();
}

const CorvanPerson *ContactInfoViewController::fetchedPerson() const
{
    return m_contactDataObject->fetchedPerson();
}

void ContactInfoViewController::contactDataObjectDidUpdate()
{
    // Half-arrived data would flicker: wait for the rest.
    if (m_contactDataObject->hasPendingContactInfoFetches())
        return;
    updateInterface();
}

// Falls back on the current contact while no row has been fetched, so a name can stand on the card
// at once. The getters for the smaller lines use the fetched row alone and stay empty until it
// arrives.
QString ContactInfoViewController::bigName() const
{
    const CorvanContact *contact = fetchedContact() ? fetchedContact() : currentContact();
    return contact ? KRDataToString::firstNameLastNameMaidenNameStringOrCompanyNameForCorvanContact(*contact)
                   : QString();
}

// The company name, unless it would repeat the big name. With bigName() "Alpha" and the company
// "Beta" the result is "Beta"; with "Beta" for both it is empty, and updateInterface then hides
// the line.
QString ContactInfoViewController::smallName() const
{
    const CorvanContact *contact = fetchedContact();
    const QString name = bigName();
    if (!contact || name.isEmpty() || !contact->nameCompany || contact->nameCompany->isEmpty()
        || *contact->nameCompany == name)
        return QString();
    return *contact->nameCompany;
}

QString ContactInfoViewController::chartString() const
{
    const CorvanPerson *person = fetchedPerson();
    if (!person)
        return QString();
    return KRDataToString::prefixedChartNumberStringForCorvanContact(*person, true, currentLanguageCode())
        .value_or(QString());
}

// Joins the lines that exist in a fixed order: age, birth date, medicare number, doctor. Missing
// values are skipped instead of leaving blank lines, so a person with just a birth date and a
// doctor gets two lines. Without a fetched person there are two lines at most, and an empty result
// hides the label.
QString ContactInfoViewController::infoString() const
{
    const CorvanContact *contact = fetchedContact();
    if (!contact)
        return QString();
    QStringList lines;
    const QString language = currentLanguageCode();
    if (auto age = KRDataToString::prefixedAgeStringForCorvanContact(*contact, language))
        lines << *age;
    if (auto birth = KRDataToString::dateOfBirthStringForCorvanContact(*contact, language))
        lines << *birth;
    if (const CorvanPerson *person = fetchedPerson()) {
        if (auto medicare = CorvanStringAdditions::corvanNomalizedStringFromString(person->medicareNumber))
            lines << *medicare;
        if (person->doctorID)
            if (auto doctor = Globals::sharedInstance().labelForStaffWithRowID(*person->doctorID))
                lines << *doctor;
    }
    return lines.join(QLatin1Char('\n'));
}

QString ContactInfoViewController::noteString() const
{
    const CorvanContact *contact = fetchedContact();
    return contact ? KRDataToString::prefixedLinearNoteStringForCorvanContact(*contact, currentLanguageCode())
                         .value_or(QString())
                   : QString();
}

// Needs a fetched person with a row ID, and refuses row ID 1: an ID of 2 gives true, while 1 or an
// unset ID gives false. This decides whether the flag, contact, edit and mailing list controls are
// enabled, and the panel methods test it again for calls that do not come from those buttons.
bool ContactInfoViewController::canEdit() const
{
    const CorvanPerson *person = fetchedPerson();
    return person && person->rowID && *person->rowID != 1;
}

bool ContactInfoViewController::acceptsMailingList() const
{
    const CorvanPerson *person = fetchedPerson();
    return person && person->acceptsMailingList.value_or(false);
}

void ContactInfoViewController::setAcceptsMailingList(bool accepts)
{
    const CorvanPerson *person = fetchedPerson();
    CorvanQueries *queries = queriesInstance();
    if (!person || !queries)
        return;
    std::optional<CorvanPerson> stored;
    const ContactInfoPersonWrites::Outcome outcome =
        ContactInfoPersonWrites::setAcceptsMailingList(*queries, *person, accepts, &stored);
    // After Written the box already shows what the user clicked, so nothing is repainted here.
    // Otherwise it goes back to the fetched value; setChecked emits no clicked, so putting it back
    // starts no second write.
    if (outcome != ContactInfoPersonWrites::Outcome::Written) {
        // The switch shows what is stored; the live query brings any change.
        m_mailingList->setChecked(acceptsMailingList());
        // The write is given the person as last fetched. When the row has changed since then, that
        // copy is out of date and further clicks would be judged against it, so the contact is set
        // again to bring a new one.
        if (outcome == ContactInfoPersonWrites::Outcome::RowChanged) {
            std::unique_ptr<CorvanContact> contact = currentContact() ? currentContact()->copy() : nullptr;
            setCurrentContact(contact.get());
        }
    }
}

// Recorded text wins over the confirmed flag, and text made of blanks counts as none. Some text
// gives allergiesLabel whatever the flag says; blanks with the flag set give noAllergies; no text
// and an unset flag give allergiesUnknown, so a question nobody has answered is not shown as a
// confirmed absence.
QString ContactInfoViewController::allergiesStatusTitle() const
{
    const CorvanPerson *person = fetchedPerson();
    if (!person)
        return QString();
    const bool hasText = person->allergies && !person->allergies->trimmed().isEmpty();
    if (hasText)
        return contactCatalogueText("allergiesLabel");
    return person->allergiesConfirmed.value_or(false) ? contactCatalogueText("noAllergies")
                                                      : contactCatalogueText("allergiesUnknown");
}

// Uses the same test for text as allergiesStatusTitle, so that colour and title agree; a change to
// one belongs in the other. The invalid colour returned otherwise tells updateInterface to keep
// the palette's own.
QColor ContactInfoViewController::allergiesStatusColor() const
{
    const CorvanPerson *person = fetchedPerson();
    if (person && person->allergies && !person->allergies->trimmed().isEmpty())
        return CorvanColors::corvanLabelMissingEssentialDataColor();
    return QColor();
}

void ContactInfoViewController::setShowPersonPickerButton(bool show)
{
    // The value is kept even when the buttons do not exist yet, and updateInterface applies it
    // once they do. setShowSizeActionButton works the same way.
    m_showPersonPickerButton = show;
    if (m_pickerButton)
        m_pickerButton->setVisible(show);
    if (m_emptyPickerButton)
        m_emptyPickerButton->setVisible(show);
}

void ContactInfoViewController::setShowSizeActionButton(bool show)
{
    m_showSizeActionButton = show;
    if (m_sizeButton)
        m_sizeButton->setVisible(show);
}

bool ContactInfoViewController::eventFilter(QObject *watched, QEvent *event)
{
    // The filter sits on the root view, while updateInterface sets palettes on child widgets, so
    // its recolouring does not come back here as another change of the root's palette.
    if (watched == view()
        && (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange))
        updateInterface();
    // Only a change of width matters here. tile can announce a new best height, and a host that
    // answers by resizing the pane's height would start the next round if height changes counted
    // too.
    if (watched == view() && event->type() == QEvent::Resize
        && static_cast<QResizeEvent *>(event)->oldSize().width() != view()->width())
        tile();
    // fitNoteHeight changes the note's height itself. Comparing widths keeps the resize that
    // follows from calling it again.
    if (watched == m_note && event->type() == QEvent::Resize
        && static_cast<QResizeEvent *>(event)->oldSize().width() != m_note->width())
        fitNoteHeight();

    return KRViewController::eventFilter(watched, event);
}

QList<std::shared_ptr<PreviewItem>> ContactInfoViewController::quicklookPreviewItems()
{
    if (!m_contactDataObject)
        return {};
    const QUrl picture = m_contactDataObject->bestCachedImageFile();
    if (picture.isEmpty())
        return {};
    // An empty list means that no picture file is cached for the contact; otherwise there is one
    // item, titled with the big name.
    return {std::make_shared<KRQuicklookItem>(picture, bigName())};
}

// Repaints the whole card from the model and may be called at any time: before the view is loaded
// or a model is set it returns at once. It keeps nothing from the previous contact, so each widget
// has to be given a value here for the empty case as well.
void ContactInfoViewController::updateInterface()
{
    if (!m_contactInfoView || !m_contactDataObject)
        return;
    // The test is on the current contact, not the fetched one, so the card is already shown while
    // its row is being read. The lines that depend on the fetched row are hidden until then.
    const bool hasContact = currentContact() != nullptr;
    m_noContactView->setVisible(!hasContact);
    m_contactInfoView->setVisible(hasContact);

    m_contactImageView->loadImageImageFileFromDataObject(m_contactDataObject);
    m_bigName->setText(bigName());
    // A special colour only where one applies; otherwise the text follows
    // the window's palette (light or dark).
    const auto colour = [](QLabel *label, const QColor &colour) {
        if (!colour.isValid()) {
            // A default palette drops the colour a previous contact may have left and lets the
            // label inherit from its parent again.
            label->setPalette(QPalette());
            return;
        }
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, colour);
        label->setPalette(palette);
    };
    colour(m_bigName, m_contactDataObject->hasChartDataColor());
    m_smallName->setText(smallName());
    m_smallName->setVisible(!smallName().isEmpty());
    m_chart->setText(chartString());
    m_chart->setVisible(!chartString().isEmpty());
    m_info->setText(infoString());
    m_info->setVisible(!infoString().isEmpty());
    m_note->setText(noteString());
    // This has to follow setText, because the height depends on the new text. A new note at an
    // unchanged width need not resize the label, so the event filter cannot be relied on to do it.
    fitNoteHeight();
    m_note->setVisible(!noteString().isEmpty());
    const QImage gender = m_contactDataObject->genderImage();
    // The picture is fitted into 16 by 16 with its proportions kept, so one of 32 by 64 becomes 8
    // by 16. A null image skips the scaling and clears the pixmap left by the contact before.
    m_gender->setPixmap(gender.isNull() ? QPixmap()
                                        : QPixmap::fromImage(gender.scaled(16, 16, Qt::KeepAspectRatio)));
    m_flag->setIcon(KRDataToImage::flagTypeIconForCorvanContact(m_contactDataObject->fetchedContact(), true,
                                                                m_flag->iconSize()));
    m_flag->setEnabled(canEdit());
    m_contactButton->setEnabled(canEdit());
    m_editButton->setEnabled(canEdit());
    m_pickerButton->setVisible(m_showPersonPickerButton);
    m_emptyPickerButton->setVisible(m_showPersonPickerButton);
    m_sizeButton->setVisible(m_showSizeActionButton);
    const bool person = fetchedPerson() != nullptr;
    m_mailingList->setVisible(person);
    m_mailingList->setChecked(acceptsMailingList());
    m_mailingList->setEnabled(canEdit());
    m_allergies->setVisible(person);
    m_allergies->setText(allergiesStatusTitle());
    // The button's own text colour: the missing-data colour for allergies
    // on record, the palette's otherwise.
    const QColor allergiesColour = allergiesStatusColor();
    // Starting from a new palette and not from the button's present one keeps the previous
    // person's colour from staying on.
    QPalette allergiesPalette;
    if (allergiesColour.isValid())
        allergiesPalette.setColor(QPalette::ButtonText, allergiesColour);
    m_allergies->setPalette(allergiesPalette);
    m_noteButton->setVisible(person);
    m_emailButton->setVisible(person);
    m_emailButton->setEnabled(contactHasEmailAddresses());
    m_smsButton->setVisible(person);
    m_smsButton->setEnabled(contactHasSMSNumber());

    // The preference is read again at each repaint and set before the rows are filled, so a
    // changed preference reaches the table with the next updateInterface.
    m_detailTable->setAutomaticallyFormatPhoneNumbers(
        PersonSearchHost::shared().automaticallyFormatPhoneNumbersPreference());
    m_detailTable->queriesDidUpdate(
        m_contactDataObject->contactPhoneQuery() ? m_contactDataObject->contactPhoneQuery()->results()
                                                 : std::nullopt,
        m_contactDataObject->contactAddressQuery() ? m_contactDataObject->contactAddressQuery()->results()
                                                   : std::nullopt,
        m_contactDataObject->contactEmailQuery() ? m_contactDataObject->contactEmailQuery()->results()
                                                 : std::nullopt,
        m_contactDataObject->contactWebsiteQuery() ? m_contactDataObject->contactWebsiteQuery()->results()
                                                   : std::nullopt);
    // The texts and visibilities set above change the height even when the detail table's items
    // stay the same and it signals nothing.
    tile();
}

// Before the first layout the width can be 0, which gives a least height of 0, and max turns the
// -1 Qt uses for "no such height" into 0 as well. If the note needs 51 pixels at a width of 200
// and 68 at 150, narrowing the pane raises the minimum from 51 to 68 and has tile work out the
// pane's height again.
void ContactInfoViewController::fitNoteHeight()
{
    // The note's lines at the width it really got (the buttons beside and
    // below it can leave it less than the pane's layout reckons with) are its
    // least height, so that what the pane asks for holds it whole.
    const int needed = m_note->width() > 0 ? std::max(m_note->heightForWidth(m_note->width()), 0) : 0;
    // This ends the circle: a new minimum leads through tile to a new layout, which may resize the
    // note and come back here, where an unchanged value stops it.
    if (needed == m_note->minimumHeight())
        return;
    m_note->setMinimumHeight(needed);
    tile();
}

void ContactInfoViewController::tile()
{
    if (!view())
        return;
    // Rows shown or hidden inside the detail table reach this layout only
    // after a round of posted layout requests, one per level: bring the
    // nested layouts up to date first, innermost first, so that the height
    // asked for now counts the lines shown now.
    if (m_detailSpace) {
        // findChildren lists a parent before its own descendants, so the reversed list begins with
        // the innermost widgets. The loop then appends m_detailSpace and its ancestors below
        // view(). For a row inside a table the order is row, table, m_detailSpace,
        // m_contactInfoView; the layout of view() itself comes last, after this block.
        QList<QWidget *> nested = m_detailSpace->findChildren<QWidget *>();
        std::reverse(nested.begin(), nested.end());
        for (QWidget *outer = m_detailSpace; outer && outer != view(); outer = outer->parentWidget())
            nested.append(outer);
        for (QWidget *widget : std::as_const(nested)) {
            if (QLayout *inner = widget->layout()) {
                // invalidate drops the cached sizes and marks the layout as out of date. Without
                // it activate would return early on a layout that believes itself current.
                // updateGeometry then tells the parent's layout, also for widgets that have no
                // layout of their own.
                inner->invalidate();
                inner->activate();
            }
            widget->updateGeometry();
        }
    }
    QLayout *layout = view()->layout();
    layout->invalidate();
    layout->activate();
    // The wrapped note takes more lines the narrower the pane: the height
    // asked for is the one the pane's own width needs, else the lines below
    // the note are pressed together.
    const int width = view()->width();
    const double height =
        layout->hasHeightForWidth() && width > 0
            ? std::max(layout->totalHeightForWidth(width), layout->totalMinimumSize().height())
            : view()->sizeHint().height();
    // The height comes from whole pixels, so comparing doubles exactly is enough. If the width
    // needs 210 and the minimum is 180, the result is 210, and a second call with the same result
    // emits nothing. The member is set before the signal, so a tile started by a listener's resize
    // compares with the new value.
    if (height != m_bestHeight) {
        m_bestHeight = height;
        emit bestHeightChanged();
    }
}

void ContactInfoViewController::setCurrentLanguageCode(const QString &languageCode)
{
    // The base class goes first, because the record texts are built from currentLanguageCode().
    // The fixed titles, the record texts and the template menu are then redone in turn.
    KRViewController::setCurrentLanguageCode(languageCode);
    retranslate();
    updateInterface();
    updatePrintButton();
    // The contact is the same, but its texts are not: the signal lets listeners read them again in
    // the new language.
    emit contactChanged();
}

void ContactInfoViewController::retranslate()
{
    if (!m_noContactLabel)
        return;
    m_noContactLabel->setText(contactCatalogueText("contactNotSelected"));
    m_mailingList->setText(contactCatalogueText("mailingListTitle"));
    m_contactButton->setText(contactCatalogueText("contactInfoLabel"));
    m_editButton->setText(contactCatalogueText("editLabel"));
    m_pickerButton->setText(contactCatalogueText("personPickerTitle"));
    m_emptyPickerButton->setText(contactCatalogueText("personPickerTitle"));
    m_printoutProgress->setText(contactCatalogueText("processingTruncated"));
    m_noteButton->setText(contactCatalogueText("noteLabel"));
    m_emailButton->setText(contactCatalogueText("showEmailLabel"));
    m_smsButton->setText(contactCatalogueText("showSMSLabel"));
    if (const QList<QAction *> items = m_printoutMenu->actions(); !items.isEmpty())
        items.first()->setText(contactCatalogueText("printTitle"));
    m_printoutButton->setText(contactCatalogueText("printTitle"));
}

void ContactInfoViewController::showContactPanel()
{
    showContactPanelForContact(currentContact(), false);
}

void ContactInfoViewController::showContactEditorPanel()
{
    showContactPanelForContact(currentContact(), true);
}

void ContactInfoViewController::showContactPanelForContact(const CorvanContact *contact, bool editState)
{
    if (!contact || !canEdit())
        return;
    // The panel is one shared instance that may still hold the contact and edit state of its last
    // use, so both are set before the sheet opens.
    auto *panel = KRWindowController::sharedInstance<KRPersonViewPanelController>();
    panel->setCurrentContact(contact);
    panel->setEditing(editState);
    panel->runSheetForWindow(view()->window(), [](int) {});
}

void ContactInfoViewController::showContactFlagPanel()
{
    if (!currentContact() || !canEdit())
        return;
    if (!m_flagPanelController)
        m_flagPanelController = create<ContactFlagPanelController>(this);
    // The panel is created at the first use and kept, so it has to be given the contact again each
    // time it opens.
    m_flagPanelController->setCurrentContact(currentContact());
    m_flagPanelController->runSheetForWindow(view()->window(), [](int) {});
}

void ContactInfoViewController::showPersonPickerPanel()
{
    auto *picker = KRWindowController::sharedInstance<PersonPickerPanelController>();
    // The picker is shared as well, and this clears what was typed the last time.
    picker->setSearchString(QString());
    QPointer<ContactInfoViewController> self(this);
    picker->runSheetForWindow(view()->window(), [self, picker](int code) {
        // The callback runs when the sheet ends, by which time the pane may be gone; the QPointer
        // is then null. A code of 0 or an empty selection leaves the pane's contact as it was.
        if (!self || !code)
            return;
        const std::optional<CorvanPerson> person = picker->selectedPerson();
        if (!person)
            return;
        // The host makes the picked person its own first, then the pane
        // shows it.
        emit self->personPicked(*person);
        self->setCurrentContact(&*person);
    });
}

bool ContactInfoViewController::contactHasEmailAddresses() const
{
    return m_contactDataObject->contactHasEmailAddresses();
}

bool ContactInfoViewController::contactHasSMSNumber() const
{
    return m_contactDataObject->contactHasSMSNumbers();
}

// Sets the present contact on the model once more after a write was turned away, so that the pane
// works from the row as it is stored now. The copy lives until the call has returned, so the model
// is not handed a pointer obtained from itself. With no current contact this passes null.
void ContactInfoViewController::fetchContactAgain()
{
    std::unique_ptr<CorvanContact> contact = currentContact() ? currentContact()->copy() : nullptr;
    setCurrentContact(contact.get());
}

void ContactInfoViewController::showAllergiesEditorPopover(QObject *sender)
{
    auto *anchor = qobject_cast<QWidget *>(sender);
    const CorvanPerson *person = fetchedPerson();
    if (!anchor || !person)
        return;
    // The popover and its connection are made together, once. Connecting at every opening would
    // add a duplicate each time, and one refused write would then fetch the contact several times.
    if (!m_allergiesEditorPopoverController) {
        m_allergiesEditorPopoverController = new AllergiesEditorPopoverController(this);
        connect(m_allergiesEditorPopoverController, &AllergiesEditorPopoverController::writeRefused, this,
                &ContactInfoViewController::fetchContactAgain);
    }
    // The live contact query brings the stored row, and the status with it.
    m_allergiesEditorPopoverController->editAllergiesOfPerson(*person, anchor);
}

void ContactInfoViewController::editTextWithPopoverFromView(QWidget *view, const CorvanPerson *person,
                                                            const QString &key, const QString &title)
{
    // key names the column both for the value read here and for the later write, so a key that is
    // not a text column is stopped before either happens.
    if (!view || !person || key.isEmpty() || !ContactInfoPersonWrites::isTextColumn(key))
        return;
    if (!m_textEditorPopoverController)
        m_textEditorPopoverController = new TextEditorPopoverController(this);
    m_textEditorPopoverController->setStringValue(person->value(key).toString());
    m_textEditorPopoverController->setTitleString(title);
    // The write is guarded by the person as read now, not as it may have
    // been read again by the time the person accepts.
    const CorvanPerson read = *person;
    QPointer<ContactInfoViewController> self(this);
    m_textEditorPopoverController->popInAttachedToCenterOfView(view, [self, read, key](int code) {
        CorvanQueries *queries = self ? self->queriesInstance() : nullptr;
        // Queries are looked up when the popover closes, since they may have gone away while it
        // was open. A code of 0 means that nothing was accepted, so nothing is written.
        if (!self || code == 0 || !queries)
            return;
        const QString text = self->m_textEditorPopoverController->stringValue();
        const ContactInfoPersonWrites::Outcome outcome =
            ContactInfoPersonWrites::setText(*queries, read, key, text, nullptr);
        // Unlike the mailing list switch, a write that failed also sets the contact again here,
        // not just one that met a changed row.
        if (outcome == ContactInfoPersonWrites::Outcome::RowChanged
            || outcome == ContactInfoPersonWrites::Outcome::Failed)
            self->fetchContactAgain();
    });
}

void ContactInfoViewController::showEmailSenderPopover(QObject *sender)
{
    auto *anchor = qobject_cast<QWidget *>(sender);
    const CorvanPerson *person = fetchedPerson();
    if (!anchor || !person)
        return;
    if (!m_emailSenderPopoverController)
        m_emailSenderPopoverController = new EmailSenderPopoverController(this);
    // The popover is kept between uses, so it is loaded with the fetched person before each
    // opening; otherwise it would still hold the one before. The SMS popover below follows the
    // same pattern.
    m_emailSenderPopoverController->popoverEmailSenderViewController()->loadWithContact(person);
    m_emailSenderPopoverController->popInAttachedToCenterOfView(anchor, [](int) {});
}

void ContactInfoViewController::showSMSSenderPopover(QObject *sender)
{
    auto *anchor = qobject_cast<QWidget *>(sender);
    const CorvanPerson *person = fetchedPerson();
    if (!anchor || !person)
        return;
    if (!m_smsSenderPopoverController)
        m_smsSenderPopoverController = new SMSSenderPopoverController(this);
    m_smsSenderPopoverController->popoverSMSSenderViewController()->loadWithContact(person);
    m_smsSenderPopoverController->popInAttachedToCenterOfView(anchor, [](int) {});
}

void ContactInfoViewController::sizeActionButtonPressed()
{
    emit sizeActionButtonClicked(this);
}

// m_printout is created at the end of loadView. Until then the printout methods answer false or 0,
// or do nothing, so they can be called on a pane whose view is not loaded.
bool ContactInfoViewController::isProcessingPrintout() const
{
    return m_printout && m_printout->isProcessing();
}

int ContactInfoViewController::runningPrintoutCount() const
{
    return m_printout ? m_printout->runningCount() : 0;
}

int ContactInfoViewController::pendingTemplateCount() const
{
    return m_printout ? m_printout->pendingDownloadCount() : 0;
}

void ContactInfoViewController::startPrintoutWithTemplate(qint32 fileDataBlobID, const QString &languageCode)
{
    if (m_printout)
        m_printout->startDownload(fileDataBlobID, languageCode, personPrintoutMerge());
}

void ContactInfoViewController::generatePrintoutWithFile(const QUrl &file, const QString &languageCode)
{
    if (m_printout)
        m_printout->mergeInBackground(file, languageCode, personPrintoutMerge());
}

// Makes the callable that turns a template file into a document. It is empty when no person has
// been fetched or the host cannot merge, so whoever receives it has to test it before calling. The
// person is captured by value, which makes the callable independent of the pane and its model; the
// host is captured as a pointer to the shared instance.
std::function<QString(const QString &, const QString &)>
ContactInfoViewController::personPrintoutMerge() const
{
    const CorvanPerson *person = fetchedPerson();
    ContactsHost *host = &ContactsHost::shared();
    if (!person || !host->canMergePrintouts())
        return {};
    // The host merges and opens the document itself.
    return [host, snapshot = *person](const QString &path, const QString &languageCode) {
        host->mergePrintout(path, languageCode, snapshot);
        return QString();
    };
}
