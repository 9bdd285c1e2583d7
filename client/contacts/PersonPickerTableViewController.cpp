#include "contacts/PersonPickerTableViewController.h"

#include "access/CorvanQueries.h"
#include "text/LocalizedStrings.h"
#include "ui/CorvanColors.h"
#include "ui/KRDataToImage.h"
#include "ui/KRDataToString.h"
#include "ui/KRSortTypeAndOrderPopUpButton.h"
#include "ui/KRTableRowView.h"
#include "ui/KRTableView.h"
#include "ui/ShortcutListSupport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

// --- Row --------------------------------------------------------------------

std::optional<qint64>
PersonPickerTableViewController_DataObject::rowIDForResult(const CorvanSearchViewDataResult &result)
{
    if (!result.person.rowID)
        return std::nullopt;
    return *result.person.rowID;
}

const CorvanPerson *PersonPickerTableViewController_DataObject::corvanPerson() const
{
    return result() ? &result()->person : nullptr;
}

QImage PersonPickerTableViewController_DataObject::contactImage() const
{
    const CorvanPerson *person = corvanPerson();
    return person ? KRDataToImage::defaultThumbnailForCorvanContact(person) : QImage();
}

QString PersonPickerTableViewController_DataObject::fullNameString() const
{
    const CorvanPerson *person = corvanPerson();
    return person ? KRDataToString::fullNameStringForCorvanContact(*person) : QString();
}

std::optional<QString> PersonPickerTableViewController_DataObject::dobString() const
{
    const CorvanPerson *person = corvanPerson();
    if (!person)
        return std::nullopt;
    const LocalizedStrings *strings = sharedLocalizedStrings();
    return KRDataToString::dateOfBirthStringForCorvanContact(*person, strings ? strings->currentLanguageCode()
                                                                              : QString());
}

QString PersonPickerTableViewController_DataObject::infoString() const
{
    const CorvanPerson *person = corvanPerson();
    if (!person)
        return QString();
    const QString fullName = fullNameString();
    const QString company = person->nameCompany.value_or(QString());
    QStringList lines;
    if (person->type && *person->type != 0)
        lines << company << fullName;
    else
        lines << fullName << company;
    lines << dobString().value_or(QString());
    lines.removeAll(QString());
    return lines.join(QLatin1Char('\n'));
}

QImage PersonPickerTableViewController_DataObject::flagTypeImage() const
{
    return KRDataToImage::flagTypeImageForCorvanContact(corvanPerson(), true);
}

bool PersonPickerTableViewController_DataObject::hasChartData() const
{
    const CorvanSearchViewDataResult *row = result();
    return !row || !row->chartInfoTotalCount || *row->chartInfoTotalCount != 0;
}

std::optional<QColor> PersonPickerTableViewController_DataObject::hasChartDataColor() const
{
    const CorvanSearchViewDataResult *row = result();
    if (row && row->isStaff.value_or(false))
        return CorvanColors::corvanStaffLabelColor();
    if (!hasChartData())
        return CorvanColors::corvanInactiveChartLabelColor();
    return std::nullopt;
}

QVariant PersonPickerTableViewController_DataObject::valueForKey(const QString &key) const
{
    if (key == QLatin1String("fullNameString"))
        return fullNameString();
    if (key == QLatin1String("dobString")) {
        const std::optional<QString> dob = dobString();
        return dob ? QVariant(*dob) : QVariant();
    }
    if (key == QLatin1String("infoString"))
        return infoString();
    if (key == QLatin1String("contactImage"))
        return contactImage();
    if (key == QLatin1String("flagTypeImage"))
        return flagTypeImage();
    if (key == QLatin1String("hasChartData"))
        return hasChartData();
    if (key == QLatin1String("hasChartDataColor")) {
        const std::optional<QColor> color = hasChartDataColor();
        return color ? QVariant(*color) : QVariant();
    }
    return KRDataObject::valueForKey(key);
}

std::optional<QStringList> PersonPickerTableViewController_DataObject::csvFriendlyStringData() const
{
    return QStringList {prefixedRowIDString().value_or(QString()), fullNameString(),
                        dobString().value_or(QString())};
}

// --- Row painting -------------------------------------------------------------

namespace {

using Row = PersonPickerTableViewController_DataObject;

constexpr int RowHeight = 52;
constexpr int ImageSize = 36;

// Paints a row: the picture on the left, the lines of infoString beside it
// in the row's colour mark, the flag on the right.
class PersonPickerRowView : public KRTableRowView
{
public:
    PersonPickerRowView(PersonPickerTableViewController *list, QObject *parent)
        : KRTableRowView(parent)
        , m_list(list)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        KRTableRowView::paint(painter, option, index);
        const std::shared_ptr<KRDataObject> object =
            m_list->dataObjectRepresentingTableRowAtIndex(index.row());
        if (!object)
            return;
        const Row &row = static_cast<const Row &>(*object);
        const QRect rect = option.rect.adjusted(8, 0, -8, 0);
        painter->save();
        const QImage image = row.contactImage();
        const QRect imageRect(rect.left(), rect.top() + (rect.height() - ImageSize) / 2, ImageSize,
                              ImageSize);
        if (!image.isNull())
            painter->drawImage(imageRect, image);
        const QImage flag = row.flagTypeImage();
        const QRect flagRect(rect.right() - 16, rect.top() + (rect.height() - 16) / 2, 16, 16);
        if (!flag.isNull())
            painter->drawImage(flagRect, flag);

        const QRect textRect(imageRect.right() + 10, rect.top() + 4, flagRect.left() - imageRect.right() - 18,
                             rect.height() - 8);
        const std::optional<QColor> mark = row.hasChartDataColor();
        const bool selected = option.state & QStyle::State_Selected;
        QColor color = mark.value_or(option.palette.color(
            selected && isDarkPalette(option.palette) ? QPalette::HighlightedText : QPalette::Text));
        QStringList lines = row.infoString().split(QLatin1Char('\n'));
        QFont font = option.font;
        const QFontMetrics metrics(font);
        int y = textRect.top() + (textRect.height() - metrics.height() * int(lines.size())) / 2;
        for (int line = 0; line < lines.size(); ++line) {
            QFont lineFont = font;
            lineFont.setBold(line == 0);
            painter->setFont(lineFont);
            painter->setPen(line == 0 ? color : option.palette.color(QPalette::PlaceholderText));
            const QString shown =
                QFontMetrics(lineFont).elidedText(lines[line], Qt::ElideRight, textRect.width());
            painter->drawText(QRect(textRect.left(), y, textRect.width(), metrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter, shown);
            y += metrics.height();
        }
        painter->setPen(option.palette.color(QPalette::Mid));
        painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
        painter->restore();
    }

protected:
    // The row is painted above; the cell's own text is left out.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        KRTableRowView::initStyleOption(option, index);
        option->text.clear();
    }

public:
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        return QSize(KRTableRowView::sizeHint(option, index).width(), RowHeight);
    }

private:
    PersonPickerTableViewController *m_list;
};

} // namespace

// --- List ---------------------------------------------------------------------

PersonPickerTableViewController::PersonPickerTableViewController(QObject *parent)
    : KRTableViewControllerOf<PersonPickerTableViewController_DataObject>(parent)
{
    connect(this, &KRTableViewController::selectedDataObjectsChanged, this, [this] {
        const std::optional<CorvanPerson> person = selectedPerson();
        const std::optional<qint64> rowID =
            person ? std::optional<qint64>(person->rowID.value_or(0)) : std::nullopt;
        if (rowID == m_lastSelectedRowID)
            return;
        m_lastSelectedRowID = rowID;
        emit selectedPersonChanged();
    });
}

PersonPickerTableViewController::~PersonPickerTableViewController() = default;

void PersonPickerTableViewController::loadView()
{
    KRTableViewControllerOf<PersonPickerTableViewController_DataObject>::loadView();
    QWidget *list = view();
    auto *layout = qobject_cast<QVBoxLayout *>(list->layout());
    auto *top = new QHBoxLayout;
    top->setContentsMargins(6, 6, 6, 6);
    m_searchTextField = new QLineEdit(list);
    m_searchTextField->setObjectName(QStringLiteral("searchTextField"));
    m_searchTextField->setClearButtonEnabled(true);
    m_searchTextField->setVisible(!m_searchFieldHidden);
    m_sortButton = new KRSortTypeAndOrderPopUpButton(list, sharedLocalizedStrings());
    top->addWidget(m_searchTextField, 1);
    top->addWidget(m_sortButton);
    if (layout)
        layout->insertLayout(0, top);
    // Every keystroke searches anew.
    connect(m_searchTextField, &QLineEdit::textEdited, this,
            &PersonPickerTableViewController::setSearchString);

    KRTableView *table = tableView();
    table->setItemDelegate(new PersonPickerRowView(this, table));
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->verticalHeader()->setDefaultSectionSize(RowHeight);
    table->setShowGrid(false);
    setColumns({{QStringLiteral("person"), QString(), QStringLiteral("infoString")}});
    retitle();
}

void PersonPickerTableViewController::setSearchString(const QString &searchString)
{
    const QString text = searchString.isNull() ? QStringLiteral("") : searchString;
    m_searchString = text;
    m_personRowIDs.clear();
    if (m_searchTextField && m_searchTextField->text() != text)
        m_searchTextField->setText(text);
    applySearchString();
    emit searchStringChanged();
}

void PersonPickerTableViewController::setSearchFieldHidden(bool hidden)
{
    m_searchFieldHidden = hidden;
    if (m_searchTextField)
        m_searchTextField->setVisible(!hidden);
}

void PersonPickerTableViewController::setCorvanPersonArray(const QList<CorvanPerson> &persons)
{
    setSearchString(QString());
    QStringList rowIDs;
    for (const CorvanPerson &person : persons) {
        if (person.rowID)
            rowIDs.append(QString::number(*person.rowID));
    }
    if (rowIDs.isEmpty())
        return;
    m_personRowIDs = QLatin1Char('{') + rowIDs.join(QLatin1Char(',')) + QLatin1Char('}');
    applySearchString();
}

std::optional<CorvanPerson> PersonPickerTableViewController::selectedPerson() const
{
    const std::shared_ptr<KRDataObject> selected = selectedDataObject();
    if (!selected)
        return std::nullopt;
    const CorvanPerson *person = cast(selected)->corvanPerson();
    return person ? std::optional<CorvanPerson>(*person) : std::nullopt;
}

void PersonPickerTableViewController::refreshInterface()
{
    KRTableViewControllerOf<PersonPickerTableViewController_DataObject>::refreshInterface();
    applySearchString();
}

void PersonPickerTableViewController::resetPanel()
{
    KRTableViewControllerOf<PersonPickerTableViewController_DataObject>::resetPanel();
    applySearchString();
}

void PersonPickerTableViewController::loadSortButton()
{
    ShortcutListSupport::fillSortButton(this, m_sortButton,
                                        {{"nameLastLabel", "person.nameLast", true},
                                         {"nameFirstLabel", "person.nameFirst", true},
                                         {"rowIDLabel", "rowID", false}});
}

void PersonPickerTableViewController::setCurrentLanguageCode(const QString &languageCode)
{
    KRTableViewControllerOf<PersonPickerTableViewController_DataObject>::setCurrentLanguageCode(languageCode);
    retitle();
}

QList<Predicate> PersonPickerTableViewController::predicateTemplates() const
{
    static const QList<Predicate> templates {Predicate::comparison(
        Predicate::Expression::keyPath(QStringLiteral("self.infoString")), Predicate::Like,
        Predicate::Expression::variable(QStringLiteral("VALUE")), Predicate::CaseInsensitive)};
    return templates;
}

void PersonPickerTableViewController::applySearchString()
{
    CorvanQueries *queries = queriesInstance();
    if (!m_personRowIDs.isEmpty() && queries)
        setViewQuery(queries->typedSearchViewDataWithPersonRowIDs(m_personRowIDs));
    else if (!m_searchString.isEmpty() && m_personRowIDs.isEmpty() && queries)
        setViewQuery(queries->typedSearchViewDataWithBeginsWithLastName(m_searchString));
    else
        setViewQuery(std::shared_ptr<QDQuery>());
}

void PersonPickerTableViewController::retitle()
{
    if (m_searchTextField)
        m_searchTextField->setPlaceholderText(ShortcutListSupport::text(this, "lastNameLabel"));
    if (m_sortButton)
        loadSortButton();
}
