/*
 * Shows one node of the office file tree in a detail pane and runs the actions on it. The chosen
 * node supplies a row ID; a query on that ID fetches the node, and the result decides whether a
 * media item, a person's queries or neither are loaded. Each of these sources ends in updateView,
 * which rebuilds the pane from the members, so their answers may arrive in any order. Edit Copy
 * opens the file, waits for the user's word, imports the edited data as a new node in the same
 * folder and announces it through OfficeFilesLeafNotifications.
 */
#include "officefiles/OfficeFilesLeafViewController.h"
#include "officefiles/OfficeFilesLeafNotifications.h"

#include "access/CorvanQueries.h"
#include "media/MediaRecord.h"
#include "media/MetablobDataObject.h"
#include "mediabrowser/FileNamingPanelController.h"
#include "officefiles/OfficeFileNodeTableViewController_DataObject.h"
#include "officefiles/OfficeFilesHost.h"
#include "records/CorvanMetablob.h"
#include "text/LocalizedStrings.h"
#include "ui/AlertPresenter.h"
#include "ui/PlainLabels.h"
#include "uicontrols/Globals.h"
#include "uicontrols/LanguagePickerPopoverController.h"
#include "uiimages/ImageBadge.h"
#include "uiimages/KRDataToImage.h"
#include "uistrings/KRDataToString.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Follows one of the view's queries: take hears the rows of every run that
// did not fail (a failed run says nothing: the view keeps what it shows).
template<class Query, class Take> void followRows(QObject *owner, Query &query, Take take)
{
    // The handler is attached before the start, so that a run that reports at once is heard too.
    query.onUpdate(owner, [take](const auto &rows, const QDError &error) {
        if (error.isNull())
            take(rows);
    });
    query.start();
}

// The record of the last row, none without one.
template<class Rows, class Record> auto lastRecord(const Rows &rows, Record record)
{
    // An empty list and an empty last entry both give none. record is a pointer to a getter of the
    // row, such as &CorvanPersonResult::person, called on that last entry.
    return rows.isEmpty() || !rows.last() ? std::nullopt : std::optional(((*rows.last()).*record)());
}

// The side of the square the picture is fitted into, and the size asked for where an icon stands
// in for a preview.
constexpr int LeafImageSide = 96;
const QString MissingValue = QStringLiteral("-");

// Looked up anew at each call, so a changed language shows with the next updateView.
QString leafText(const char *key)
{
    return LocalizedStrings::sharedInstance()->textForKey(QString::fromLatin1(key));
}

// Blank text counts as missing, but text that is kept is not trimmed: "  " becomes "-", while " A
// " stays " A ".
QString orMissing(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty() ? *text : MissingValue;
}

// No date, a null date and a date that formats to nothing all come out as the dash, so a value
// line is never left empty.
QString dateText(const std::optional<Timestamp> &date)
{
    if (!date || date->isNull())
        return MissingValue;
    const QString text = KRDataToString::mediumStyleDateAndTimeStringForDate(
        date->toLocalDateTime(), LocalizedStrings::sharedInstance()->currentLanguageCode());
    return text.isEmpty() ? MissingValue : text;
}

// Modal: the caller goes on once the user has closed the alert.
void runLeafExecutionError()
{
    AlertPresenter::shared().runModal(
        {leafText("executionErrorTitle"), leafText("commandCouldNotBeCompleted"), {}});
}

} // namespace

OfficeFilesLeafViewController::OfficeFilesLeafViewController(QObject *parent)
    : KRViewController(parent)
{ }

// Cuts the media items' signals first, so that none of them calls updateView while the view is
// being taken down.
OfficeFilesLeafViewController::~OfficeFilesLeafViewController()
{
    dropFileMetablob();
    dropImageMetablob();
}

// Decided at each use, so a manager set later serves the next opening or import.
KRMetablobManager &OfficeFilesLeafViewController::mediaManager() const
{
    return m_mediaManager ? *m_mediaManager : KRMetablobManager::sharedInstance();
}

// Builds two pages in a stack, one for no selection and one for a node. The closing updateView
// fills them from a node that was set before the view existed. The text for no selection is not
// set here but in setCurrentLanguageCode.
void OfficeFilesLeafViewController::loadView()
{
    view()->setObjectName(QStringLiteral("OfficeFilesLeafViewController"));
    auto *layout = new QVBoxLayout(view());
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget(view());
    layout->addWidget(m_stack);

    m_noSelectionView = new QWidget;
    m_noSelectionView->setObjectName(QStringLiteral("officeFilesLeafNoSelection"));
    auto *empty = new QVBoxLayout(m_noSelectionView);
    m_noSelectionLabel = new QLabel(m_noSelectionView);
    m_noSelectionLabel->setAlignment(Qt::AlignCenter);
    m_noSelectionLabel->setWordWrap(true);
    // Disabled just to be drawn in the palette's dimmed colour; the captions below use the same
    // means.
    m_noSelectionLabel->setEnabled(false);
    empty->addWidget(m_noSelectionLabel);
    m_stack->addWidget(m_noSelectionView);

    m_dataView = new QWidget;
    m_dataView->setObjectName(QStringLiteral("officeFilesLeafData"));
    auto *data = new QVBoxLayout(m_dataView);
    data->setContentsMargins(12, 12, 12, 12);
    m_imageLabel = new QLabel(m_dataView);
    m_imageLabel->setAlignment(Qt::AlignCenter);
    // Keeps the title from jumping up while a node has no picture yet.
    m_imageLabel->setMinimumHeight(LeafImageSide);
    // The node's and its file's names.
    m_titleLabel = plainLabel(m_dataView);
    m_titleLabel->setObjectName(QStringLiteral("officeFilesLeafTitle"));
    m_titleLabel->setAlignment(Qt::AlignCenter);
    m_titleLabel->setWordWrap(true);
    QFont bold = m_titleLabel->font();
    bold.setBold(true);
    m_titleLabel->setFont(bold);

    // Captions right-aligned against their values, as an inspector shows them.
    auto *info = new QHBoxLayout;
    // Captions and values are two labels of several lines each, so line n of one belongs to line n
    // of the other.
    m_infoPrefixLabel = new QLabel(m_dataView);
    m_infoPrefixLabel->setObjectName(QStringLiteral("officeFilesLeafCaptions"));
    m_infoPrefixLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    m_infoPrefixLabel->setEnabled(false);
    m_infoLabel = plainLabel(m_dataView);
    m_infoLabel->setObjectName(QStringLiteral("officeFilesLeafValues"));
    m_infoLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_infoLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_infoLabel->setWordWrap(true);
    info->addWidget(m_infoPrefixLabel, 0);
    info->addWidget(m_infoLabel, 1);

    auto *buttons = new QHBoxLayout;
    m_languageButton = new QPushButton(m_dataView);
    m_languageButton->setObjectName(QStringLiteral("officeFilesLeafLanguage"));
    m_actionButton = new QPushButton(m_dataView);
    m_actionButton->setObjectName(QStringLiteral("officeFilesLeafAction"));
    connect(m_languageButton, &QPushButton::clicked, this,
            [this] { showLanguagePickerPopover(m_languageButton); });
    connect(m_actionButton, &QPushButton::clicked, this, [this] { actionButtonPressed(); });
    buttons->addStretch(1);
    buttons->addWidget(m_languageButton);
    buttons->addWidget(m_actionButton);
    buttons->addStretch(1);

    // The spare height is split one part above to two below: with 300 pixels to spare, 100 go
    // above the picture and 200 under the buttons.
    data->addStretch(1);
    data->addWidget(m_imageLabel);
    data->addWidget(m_titleLabel);
    data->addLayout(info);
    data->addLayout(buttons);
    data->addStretch(2);
    m_stack->addWidget(m_dataView);
    updateView();
}

// The width the pane needs to show its buttons uncut. With buttons of 80 and 100, a spacing of 6
// and side margins of 12, it is 86 + 106 + 24 = 216. Before loadView it is 0.
int OfficeFilesLeafViewController::buttonsWidth() const
{
    if (!m_dataView || !m_dataView->layout())
        return 0;
    int width = 0;
    // isHidden tells whether the button itself was hidden. isVisible would also be false while the
    // window is not on screen, and the width would then leave out both buttons.
    for (const QPushButton *button : {m_languageButton, m_actionButton})
        if (button && !button->isHidden())
            width += button->sizeHint().width() + m_dataView->layout()->spacing();
    const QMargins margins = m_dataView->layout()->contentsMargins();
    return width + margins.left() + margins.right();
}

// --- The node and its queries ----------------------------------------------------------------------

void OfficeFilesLeafViewController::setCurrentLeafNode(const std::optional<CorvanOfficeFileNode> &node)
{
    // Row IDs are positive: 0 stands for none.
    const qint32 previous = m_currentLeafNode ? m_currentLeafNode->rowID.value_or(0) : 0;
    // The old row ID had to be read before this line, which overwrites it.
    m_currentLeafNode = node;
    if (node && node->rowID) {
        // The same node again keeps its query and its media item.
        if (previous == *node->rowID && m_hasFileNodeQuery)
            return;
        // Reached for another row, and also for the same row when no query is held, as after
        // refreshInterface or when there was no connection last time.
        startFileNodeQuery(*node->rowID);
        return;
    }
    // No node, or one without a row ID: there is nothing to query, so the update is run by hand.
    // It finds no node and lets the media item and the person's queries go.
    m_fileNodeQuery = {};
    m_hasFileNodeQuery = false;
    m_fetchedNode.reset();
    fileNodeQueryDidUpdate();
}

// The node fetched before is forgotten at once, so the pane shows the page for no selection until
// the first rows arrive. The old media item stays until then, because the new node may turn out to
// use the same one.
void OfficeFilesLeafViewController::startFileNodeQuery(qint32 rowID)
{
    CorvanQueries *queries = queriesInstance();
    m_fileNodeQuery = queries ? queries->typedOfficeFileNodeWithRowID(rowID, false)
                              : QDTypedQuery<CorvanOfficeFileNodeResult>();
    // Stays false without a connection, so that setting the same node again tries once more
    // instead of returning early.
    m_hasFileNodeQuery = queries != nullptr;
    m_fetchedNode.reset();
    updateView();
    followRows(this, m_fileNodeQuery, [this](const auto &rows) {
        m_fetchedNode = lastRecord(rows, &CorvanOfficeFileNodeResult::officeFileNode);
        fileNodeQueryDidUpdate();
    });
}

std::optional<CorvanOfficeFileNode> OfficeFilesLeafViewController::fetchedOfficeFileNode() const
{
    return m_hasFileNodeQuery ? m_fetchedNode : std::nullopt;
}

// While a new node's rows are awaited isPersonNode is false, so the person of the node before is
// not handed out for it.
std::optional<CorvanPerson> OfficeFilesLeafViewController::fetchedPerson() const
{
    return isPersonNode() ? m_fetchedPerson : std::nullopt;
}

// The three kinds exclude one another: a media item makes a file, else a person makes a person
// node, else it is a folder. A node with metablobID 7 and personID 3 is a file. Without a fetched
// node all three tests are false.
bool OfficeFilesLeafViewController::isMetablobNode() const
{
    const std::optional<CorvanOfficeFileNode> node = fetchedOfficeFileNode();
    return node && node->metablobID;
}

bool OfficeFilesLeafViewController::isPersonNode() const
{
    const std::optional<CorvanOfficeFileNode> node = fetchedOfficeFileNode();
    return node && !node->metablobID && node->personID;
}

bool OfficeFilesLeafViewController::isDirectoryNode() const
{
    const std::optional<CorvanOfficeFileNode> node = fetchedOfficeFileNode();
    return node && !node->metablobID && !node->personID;
}

// Speaks of the node's own file; a person's picture still loading does not count.
bool OfficeFilesLeafViewController::isDownloading() const
{
    return m_fileMetablob && m_fileMetablob->isDownloading();
}

// Brings the media item and the person's queries in line with the fetched node. It runs on each
// result of the node query, so whatever still fits is kept: a renamed node does not load its file
// again.
void OfficeFilesLeafViewController::fileNodeQueryDidUpdate()
{
    const std::optional<CorvanOfficeFileNode> node = fetchedOfficeFileNode();
    // The file's media item: kept while it is the same one.
    if (node && node->metablobID) {
        if (!m_fileMetablob || m_fileMetablob->metablobRowID() != node->metablobID) {
            dropFileMetablob();
            m_fileMetablob = create<MetablobDataObject>(this);
            m_fileMetablob->setNeedsBestImageWithShadow(true);
            for (auto signal :
                 {&MetablobDataObject::metablobChanged, &MetablobDataObject::imageVersionChanged,
                  &MetablobDataObject::bestImageWithShadowChanged, &MetablobDataObject::downloadingChanged})
                connect(m_fileMetablob, signal, this, [this] { updateView(); });
            // Loaded last, once the signals are connected, so that a change reported during the
            // call already updates the view.
            m_fileMetablob->loadWithMetablobRowID(node->metablobID);
        }
    } else {
        dropFileMetablob();
    }
    // A person's rows: followed while it is the same person.
    const std::optional<qint32> personID = node && !node->metablobID ? node->personID : std::nullopt;
    if (personID) {
        CorvanQueries *queries = queriesInstance();
        // The ID is recorded only when there are queries to follow it, so without a connection the
        // next update tries again.
        if (m_followedPersonID != personID && queries) {
            dropPersonQueries();
            // Must come after dropPersonQueries, which clears it.
            m_followedPersonID = personID;
            m_personQuery = queries->typedPersonWithRowID(*personID, false);
            followRows(this, m_personQuery, [this](const auto &rows) {
                m_fetchedPerson = lastRecord(rows, &CorvanPersonResult::person);
                personQueryDidUpdate();
            });
            // The person's first address and phone, each as one line.
            const auto followFirstLine = [this](auto &query, std::optional<QString> &line, auto describe) {
                // line refers to a member of this view, not to a local of this function. It has
                // to, because the handler writes to it after the function has returned.
                followRows(this, query, [this, &line, describe](const auto &rows) {
                    line = rows.isEmpty() || !rows.first() ? std::nullopt : describe(*rows.first());
                    updateView();
                });
            };
            // Address and phone have queries of their own, so a line shows a dash until its rows
            // arrive, and again if the last row is removed.
            m_personAddressQuery = queries->typedContactAddressViewDataWithPersonID(*personID);
            followFirstLine(m_personAddressQuery, m_firstAddress, [](const auto &row) {
                return KRDataToString::fullLinearAddressStringForCorvanAddress(row.personAddress);
            });
            m_personPhoneQuery = queries->typedContactPhoneViewDataWithPersonID(*personID);
            followFirstLine(m_personPhoneQuery, m_firstPhone, [](const auto &row) {
                return KRDataToString::prefixedStringForCorvanPhone(
                    row.personPhone, LocalizedStrings::sharedInstance()->currentLanguageCode(), false);
            });
        }
    } else {
        // A file, a folder or no node at all: nothing of the former person may stay behind.
        dropPersonQueries();
    }
    updateView();
}

// Keeps the picture in step with the person's row. The item is replaced only when the picture's
// row ID differs, so a changed name leaves it alone.
void OfficeFilesLeafViewController::personQueryDidUpdate()
{
    const std::optional<CorvanPerson> person = fetchedPerson();
    const std::optional<qint32> picture = person ? person->imageMetablobID : std::nullopt;
    if (!picture) {
        dropImageMetablob();
    } else if (!m_imageMetablob || m_imageMetablob->metablobRowID() != picture) {
        dropImageMetablob();
        m_imageMetablob = create<MetablobDataObject>(this);
        m_imageMetablob->setNeedsBestImageWithShadow(true);
        // One signal is enough here, as nodeImage takes nothing but the shadowed image from this
        // item.
        connect(m_imageMetablob, &MetablobDataObject::bestImageWithShadowChanged, this,
                [this] { updateView(); });
        m_imageMetablob->loadWithMetablobRowID(picture);
    }
    updateView();
}

// Clears the followed ID together with the results, so that even the same person is queried anew
// next time, and no address or phone of one person shows under another.
void OfficeFilesLeafViewController::dropPersonQueries()
{
    m_personQuery = {};
    m_personAddressQuery = {};
    m_personPhoneQuery = {};
    m_followedPersonID.reset();
    m_fetchedPerson.reset();
    m_firstAddress.reset();
    m_firstPhone.reset();
    dropImageMetablob();
}

// The signals are cut at once but the object is deleted later: a drop may be reached from one of
// the item's own signals, through updateView and whoever hears contentChanged. Nulling the pointer
// makes the next update create a fresh item.
void OfficeFilesLeafViewController::dropFileMetablob()
{
    if (m_fileMetablob) {
        m_fileMetablob->disconnect(this);
        m_fileMetablob->deleteLater();
    }
    m_fileMetablob = nullptr;
}

void OfficeFilesLeafViewController::dropImageMetablob()
{
    if (m_imageMetablob) {
        m_imageMetablob->disconnect(this);
        m_imageMetablob->deleteLater();
    }
    m_imageMetablob = nullptr;
}

void OfficeFilesLeafViewController::refreshInterface()
{
    KRViewController::refreshInterface();
    // New queries on the new connection.
    const std::optional<CorvanOfficeFileNode> node = m_currentLeafNode;
    // Without this, setCurrentLeafNode would see the same row with a query in hand and keep the
    // old one. The person's queries are dropped for the same reason: fileNodeQueryDidUpdate keeps
    // them while the person is the same.
    m_hasFileNodeQuery = false;
    dropPersonQueries();
    setCurrentLeafNode(node);
}

void OfficeFilesLeafViewController::resetPanel()
{
    KRViewController::resetPanel();
    dropFileMetablob();
    dropImageMetablob();
    // Also ends the person's queries, since fileNodeQueryDidUpdate then finds no node.
    setCurrentLeafNode(std::nullopt);
}

// --- What the view shows ---------------------------------------------------------------------------

QImage OfficeFilesLeafViewController::nodeImage() const
{
    // Each kind of node has its own fallback, so a fetched node lacks a picture mainly while its
    // file's media row is still being read.
    const std::optional<CorvanOfficeFileNode> node = fetchedOfficeFileNode();
    if (!node)
        return {};
    QStyle *style = QApplication::style();
    if (isMetablobNode()) {
        if (!m_fileMetablob || !m_fileMetablob->fetchedMetablob())
            return {};
        // Tried in turn: the preview with shadow, the plain preview, then the icon for the file
        // name's type. The badge step comes last and gets whichever was found.
        QImage image = m_fileMetablob->bestImageWithShadow();
        if (image.isNull())
            image = m_fileMetablob->bestImage();
        if (image.isNull())
            image = OfficeFileNodeTableViewController_DataObject::fileTypeImage(
                m_fileMetablob->fileNameString(), LeafImageSide);
        return OfficeFileNodeTableViewController_DataObject::templateBadgedImage(image, *node);
    }
    if (isPersonNode()) {
        // The contact icon stands in while the picture loads and for a person without one.
        const QImage picture = m_imageMetablob ? m_imageMetablob->bestImageWithShadow() : QImage();
        return picture.isNull() ? KRDataToImage::corvanContactTypeUserIcon() : picture;
    }
    // An unset flag counts as false and gives the ordinary folder icon.
    if (node->systemFlag.value_or(false))
        return ImageBadge::corvanSystemDirectoryOfficeFileNodeImage();
    return style->standardIcon(QStyle::SP_DirIcon).pixmap(LeafImageSide, LeafImageSide).toImage();
}

QString OfficeFilesLeafViewController::nodeInfoPrefixString() const
{
    if (!fetchedOfficeFileNode())
        return {};
    QStringList captions;
    // The order and number of captions must match the values in nodeInfoString for the same kind
    // of node. For a folder, name, created on and created by stand against label, date and
    // creator.
    if (isDirectoryNode())
        captions = {leafText("nameLabel"), leafText("createdOn"), leafText("createdBy")};
    else if (isPersonNode())
        captions = {leafText("nameLabel"), leafText("addressLabel"), leafText("phoneHeaderTitle")};
    else
        captions = {leafText("nameLabel"), leafText("fileSize"), leafText("createdOn")};
    return captions.join(QLatin1Char('\n'));
}

QString OfficeFilesLeafViewController::nodeInfoString() const
{
    const std::optional<CorvanOfficeFileNode> node = fetchedOfficeFileNode();
    if (!node)
        return {};
    QStringList values;
    // createdBy holds a username; what is shown is the staff label found for it, or a dash when
    // there is none.
    if (isDirectoryNode()) {
        // The stored label as it is, "$Templates$" included.
        const std::optional<QString> creator =
            node->createdBy ? Globals::sharedInstance().labelForStaffWithUsername(*node->createdBy)
                            : std::nullopt;
        values = {orMissing(node->label), dateText(node->dateCreated), orMissing(creator)};
    } else if (isPersonNode()) {
        // A person who is gone shows dashes only.
        const std::optional<CorvanPerson> person = fetchedPerson();
        values = {
            person ? orMissing(KRDataToString::lastNameFirstNameStringOrCompanyNameForCorvanContact(*person))
                   : MissingValue,
            person ? orMissing(m_firstAddress) : MissingValue,
            person ? orMissing(m_firstPhone) : MissingValue};
    } else {
        // Until the media row has been read, all three lines can be dashes; the item's signals
        // then bring the values in.
        const std::optional<CorvanMetablob> metablob =
            m_fileMetablob ? m_fileMetablob->fetchedMetablob() : std::nullopt;
        values = {orMissing(m_fileMetablob ? m_fileMetablob->fileName() : std::nullopt),
                  orMissing(KRDataToString::stringFromFileSizeInBytes(
                      m_fileMetablob ? m_fileMetablob->fileSize() : std::nullopt)),
                  dateText(metablob ? metablob->dateCreated : std::nullopt)};
    }
    return values.join(QLatin1Char('\n'));
}

// No code, an empty code and a code without a known title all read as the default language.
QString OfficeFilesLeafViewController::languageButtonTitle() const
{
    const std::optional<QString> code = m_fileMetablob ? m_fileMetablob->languageCode() : std::nullopt;
    if (code && !code->isEmpty())
        if (const std::optional<QString> title = KRDataToString::comboLanguageStringForLanguageCode(code))
            return *title;
    return leafText("defaultLanguageLabel");
}

// Shown once the media row has been read, because setLanguageCode needs that row to write the
// change.
bool OfficeFilesLeafViewController::languageButtonHidden() const
{
    return !isMetablobNode() || !m_fileMetablob || !m_fileMetablob->fetchedMetablob();
}

// Tests the kinds in the same order as actionButtonPressed, so the title names what a press does.
// A folder has no action and gets an empty title.
QString OfficeFilesLeafViewController::actionButtonTitle() const
{
    if (isPersonNode())
        return leafText("goToChartLabel");
    if (isMetablobNode())
        return leafText("editCopyLabel");
    return {};
}

bool OfficeFilesLeafViewController::actionButtonHidden() const
{
    return !fetchedOfficeFileNode() || isDirectoryNode();
}

// May be called before loadView: the widgets are then skipped, but contentChanged is still emitted
// for those who read the node or its texts from outside.
void OfficeFilesLeafViewController::updateView()
{
    if (m_stack) {
        const std::optional<CorvanOfficeFileNode> node = fetchedOfficeFileNode();
        m_stack->setCurrentWidget(node ? m_dataView : m_noSelectionView);
        const QImage image = nodeImage();
        // A null image clears the label rather than being scaled. Others keep their proportions:
        // 200 by 100 becomes 96 by 48.
        m_imageLabel->setPixmap(
            image.isNull() ? QPixmap()
                           : QPixmap::fromImage(image.scaled(LeafImageSide, LeafImageSide,
                                                             Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        QString title;
        // A folder's title is its localized label, while the name line below shows the stored one.
        // A person node whose person is not there falls through all branches and leaves the title
        // empty.
        if (isMetablobNode())
            title = m_fileMetablob ? m_fileMetablob->fileNameString() : QString();
        else if (const std::optional<CorvanPerson> person = fetchedPerson())
            title = KRDataToString::lastNameFirstNameStringOrCompanyNameForCorvanContact(*person);
        else if (node && isDirectoryNode())
            title = KRDataToString::localizedLabelForOfficeFileNodeLabel(
                        node->label, LocalizedStrings::sharedInstance()->currentLanguageCode())
                        .value_or(QString());
        m_titleLabel->setText(title);
        m_infoPrefixLabel->setText(nodeInfoPrefixString());
        m_infoLabel->setText(nodeInfoString());
        m_languageButton->setHidden(languageButtonHidden());
        m_languageButton->setText(languageButtonTitle());
        m_actionButton->setHidden(actionButtonHidden());
        m_actionButton->setEnabled(isPersonNode() || isMetablobNode());
        m_actionButton->setText(actionButtonTitle());
    }
    // Sent after the buttons are shown or hidden, so a listener asking for buttonsWidth gets the
    // new width.
    emit contentChanged();
}

void OfficeFilesLeafViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRViewController::setCurrentLanguageCode(languageCode);
    // The label does not exist before loadView.
    if (m_noSelectionLabel)
        m_noSelectionLabel->setText(leafText("noSelectionLabel"));
    updateView();
}

// --- Actions ---------------------------------------------------------------------------------------

void OfficeFilesLeafViewController::showLanguagePickerPopover(QWidget *sender)
{
    if (!sender || !m_fileMetablob || !m_fileMetablob->fetchedMetablob())
        return;
    // Made at the first use and kept, so the current language has to be selected again before each
    // showing.
    if (!m_languagePicker)
        m_languagePicker = new LanguagePickerPopoverController(this);
    m_languagePicker->selectItemWithCode(m_fileMetablob->languageCode());
    // The popover answers later, when this view may be gone, so the callback goes through a
    // guarded pointer.
    QPointer<OfficeFilesLeafViewController> self(this);
    m_languagePicker->popInAttachedToCenterOfView(sender, [self](int code) {
        if (code == 1 && self && self->m_languagePicker)
            self->setLanguageCode(self->m_languagePicker->selectedLanguageCode());
    });
}

// None is a valid choice and stores the item without a language. Both the row as read and the
// changed copy are passed on, so the row itself must stay untouched here.
void OfficeFilesLeafViewController::setLanguageCode(const std::optional<QString> &languageCode)
{
    const std::optional<CorvanMetablob> metablob =
        m_fileMetablob ? m_fileMetablob->fetchedMetablob() : std::nullopt;
    CorvanQueries *queries = queriesInstance();
    if (!metablob || !queries)
        return;
    CorvanMetablob changed = *metablob;
    changed.languageCode = languageCode;
    // Guarded by the item as read: a change made elsewhere meanwhile wins.
    if (!queries->updateExistingMetablob(*metablob, changed))
        runLeafExecutionError();
}

// Does nothing on a folder or before the node has been fetched.
void OfficeFilesLeafViewController::actionButtonPressed()
{
    if (isPersonNode())
        goToPersonChart();
    else if (isMetablobNode())
        editMetablob();
}

void OfficeFilesLeafViewController::goToPersonChart()
{
    if (const std::optional<CorvanPerson> person = fetchedPerson())
        OfficeFilesHost::shared().showPersonChart(*person);
}

// Just opens the file: with no callback, nothing is asked or imported afterwards, unlike
// editMetablob.
void OfficeFilesLeafViewController::openMetablob()
{
    if (m_fileMetablob && m_fileMetablob->fetchedMetablob())
        mediaManager().openMetablobInDefaultApplication(m_fileMetablob->fetchedMetablob(), {});
}

QWidget *OfficeFilesLeafViewController::sheetWindow() const
{
    return view() ? view()->window() : nullptr;
}

// Puts the lock name together without looking whether it exists: "/docs/Letter.odt" gives
// "/docs/.~lock.Letter.odt#".
QString OfficeFilesLeafViewController::officeLockFilePathForFile(const QString &path)
{
    const QFileInfo file(path);
    return file.dir().filePath(QStringLiteral(".~lock.%1#").arg(file.fileName()));
}

// First step of Edit Copy. The node and its media row are captured by value, so the question asked
// later still concerns the file that was opened, even if another node has been selected since.
void OfficeFilesLeafViewController::editMetablob()
{
    const std::optional<CorvanOfficeFileNode> original = fetchedOfficeFileNode();
    const std::optional<CorvanMetablob> metablob =
        m_fileMetablob ? m_fileMetablob->fetchedMetablob() : std::nullopt;
    if (!original || !metablob)
        return;
    QPointer<OfficeFilesLeafViewController> self(this);
    mediaManager().openMetablobInDefaultApplication(metablob, [self, original, metablob](const QUrl &url) {
        // A cancelled or failed download or opening ends it quietly.
        if (!self || !url.isLocalFile())
            return;
        // The sheet waits beside the office program while the user edits; Save goes on to
        // importEditedFile, Cancel leaves the stored file as it was.
        AlertPresenter::shared().beginSheetModal({leafText("saveEditTitle"),
                                                  leafText("saveFileAfterEditingConfirmation"),
                                                  {leafText("save"), leafText("cancel")}},
                                                 self->sheetWindow(),
                                                 [self, url, original, metablob](int answer) {
                                                     if (self && answer == AlertPresenter::FirstButtonReturn)
                                                         self->importEditedFile(url, *original, *metablob);
                                                 });
    });
}

// Second step of Edit Copy, entered again with the same arguments on each Try Again, so the lock,
// the shown node and the file are all checked afresh.
void OfficeFilesLeafViewController::importEditedFile(const QUrl &fileURL,
                                                     const CorvanOfficeFileNode &original,
                                                     const CorvanMetablob &metablob)
{
    const QString path = fileURL.toLocalFile();
    const QFileInfo file(path);
    QPointer<OfficeFilesLeafViewController> self(this);
    // The office program still has the file open (and may not have saved
    // it): the user closes it first, or gives up.
    if (QFileInfo::exists(officeLockFilePathForFile(path))) {
        AlertPresenter::shared().beginSheetModal(
            {leafText("saveEditTitle"),
             leafText("officeFileStillOpenAlert").replace(QStringLiteral("%@"), file.fileName()),
             {leafText("tryAgainLabel"), leafText("cancel")}},
            sheetWindow(), [self, fileURL, original, metablob](int answer) {
                if (self && answer == AlertPresenter::FirstButtonReturn)
                    self->importEditedFile(fileURL, original, metablob);
            });
        // The sheet's callback carries on from here; going on now would read a file that is still
        // being edited.
        return;
    }
    // The copy goes beside the node shown now (it may have moved meanwhile).
    const std::optional<CorvanOfficeFileNode> shown = fetchedOfficeFileNode();
    // A node without a parent offers no folder for the copy, so nothing is imported.
    if (!shown || !shown->parentNodeID)
        return;
    CorvanOfficeFileNode parent;
    parent.rowID = shown->parentNodeID;

    // An edit that cannot be read (moved away, say) would come in as an
    // empty copy: nothing is imported, and the user hears of it.
    QFile edited(path);
    if (!edited.open(QIODevice::ReadOnly)) {
        runLeafExecutionError();
        return;
    }
    // Read in full before the panel opens, so what is imported is the file as it was now, whatever
    // happens to it while the user types a name.
    const QByteArray data = edited.readAll();
    const QString extension = file.suffix();
    const std::optional<QString> languageCode = metablob.languageCode;

    // The panel is shared, so it is reset first to lose what an earlier use left in it.
    auto *panel = KRWindowController::sharedInstance<FileNamingPanelController>();
    panel->resetPanel();
    // The name is offered without its extension, which is put back on acceptance. "Plan.v2.odt"
    // has the suffix "odt" and is offered as "Plan.v2" followed by the word for copy.
    panel->setFilename(QStringLiteral("%1 %2").arg(file.completeBaseName(), leafText("copy")));
    panel->setFileImage(nodeImage());
    panel->setLanguageCode(languageCode);
    panel->setCanSelectLanguage(true);
    panel->runSheetForWindow(sheetWindow(), [self, panel, data, extension, languageCode, parent,
                                             original](int code) {
        if (code != 1 || !self)
            return;
        QString name = panel->filename();
        // An emptied name gets no extension, so that it is still empty below and is passed on as
        // none instead of as ".odt".
        if (!name.isEmpty() && !extension.isEmpty())
            name += QLatin1Char('.') + extension;
        // The language chosen in the panel, else the original's.
        const std::optional<QString> chosenLanguage =
            panel->languageCode().isEmpty() ? languageCode : std::optional<QString>(panel->languageCode());
        // An ordinary file: no template identifier, whatever the original.
        self->mediaManager().importOfficeFileNodeData(
            data, name.isEmpty() ? std::nullopt : std::optional<QString>(name), std::nullopt, chosenLanguage,
            parent, std::nullopt, false, [self, original](const MediaImportResult &result) {
                const CorvanOfficeFileNode *stored =
                    MediaRecords::as<CorvanOfficeFileNode>(result.updatedCorvanObject);
                // A failed upload is told by the media store's own alert.
                if (!result.success || !stored)
                    return;
                // Cancel is the first button, so deleting the original takes the second one,
                // FirstButtonReturn + 1. The view may go away while the alert is open, hence the
                // new test of self.
                const int answer = AlertPresenter::shared().runModal(
                    {leafText("deleteTemplateTitle"),
                     leafText("deleteOriginalTemplateFileAfterSavingEditedFileConfirmation"),
                     {leafText("cancel"), leafText("deleteString")}});
                if (answer == AlertPresenter::FirstButtonReturn + 1 && self)
                    self->mediaManager().deleteOfficeFileNode(original);
                // Sent whether or not the original was deleted, and after that deletion was asked
                // for. The sender is null when the view has gone in the meantime, so a receiver
                // must allow for that.
                emit OfficeFilesLeafNotifications::shared().didSaveFile(self.data(), *stored);
            });
    });
}
