// The display strings that carry attributes (money in red, linked e-mail
// addresses and websites, notes in a colour and font), the weekday and
// interval menus, and the referrer line read from the server at once.

#include "ScreenTest.h"

#include "OtherWorkstation.h"
#include "Screenshots.h"

#include "uistrings/CorvanQueryAdditions.h"
#include "uistrings/DateAdditions.h"
#include "uistrings/KRDataToString.h"

#include "DisplayStringsFixture.h"

#include "text/LocalizedStrings.h"

#include "records/CorvanPerson.h"
#include "records/CorvanPersonEmail.h"
#include "records/CorvanPersonWebsite.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

using KR = KRDataToString;

namespace {

// Adds nothing to its base, but gives these tests a suite name of their own.
class AttributedDisplayStrings : public EnglishDisplayStrings
{
};

// Returns the text colour set at a position, or nullopt where none is set. The property is checked
// first because the brush of an uncoloured format still reports black, which would look like a
// colour chosen on purpose.
std::optional<QColor> colorAt(const AttributedString &text, qsizetype position)
{
    const QTextCharFormat format = text.formatAt(position);
    if (!format.hasProperty(QTextFormat::ForegroundBrush))
        return std::nullopt;
    return format.foreground().color();
}

} // namespace

TEST_F(AttributedDisplayStrings, MoneyIsRedBelowZeroAndRightAligned)
{
    const KRDataToString &strings = KRDataToString::sharedInstance();
    // The expected red comes from the strings' own attributes, so the test checks where the colour
    // goes and a changed shade doesn't break it.
    const QColor red = strings.redMoneyTextAttributes().characterFormat.foreground().color();
    struct Case
    {
        std::optional<Decimal> amount;
        const char *shown;
        bool isRed;
    };
    // Zero counts as not negative. A missing amount leaves the prefix alone, so the last character
    // checked below is then the prefix's own space.
    const Case cases[] = {
        {Decimal::fromString(u"-12.50"), "Due: -$12.50", true},
        {Decimal(0), "Due: $0.00", false},
        {Decimal::fromString(u"12.50"), "Due: $12.50", false},
        {std::nullopt, "Due: ", false},
    };
    for (const Case &c : cases) {
        const AttributedString money = strings.moneyStringWithPrefix(QStringLiteral("Due: "), c.amount);
        EXPECT_EQ(money.string(), QString::fromUtf8(c.shown));
        EXPECT_EQ(colorAt(money, 0), std::nullopt) << "the prefix stays black";
        // The last character belongs to the amount: "Due: -$12.50" has 12 characters, the amount
        // starts at 5 and position 11 is the final 0.
        EXPECT_EQ(colorAt(money, money.length() - 1), c.isRed ? std::optional<QColor>(red) : std::nullopt)
            << c.shown;
        ASSERT_TRUE(money.paragraphStyle());
        EXPECT_EQ(money.paragraphStyle()->alignment, Qt::AlignRight);
        EXPECT_TRUE(money.paragraphStyle()->truncatesTail);
    }

    // Quantities: no fraction digits, halves to even; negative ones red.
    const std::pair<const char *, const char *> quantities[] = {
        {"2.5", "2"}, {"3.5", "4"}, {"-1", "-1"}, {"1200", "1200"}};
    for (const auto &[units, shown] : quantities) {
        const AttributedString quantity =
            strings.unitsStringWithPrefix(QString(), Decimal::fromString(QString::fromLatin1(units)));
        EXPECT_EQ(quantity.string(), QString::fromLatin1(shown));
        // With an empty prefix, position 0 is already the first character of the quantity, so a
        // leading minus sign in the input decides whether a colour is expected there.
        EXPECT_EQ(colorAt(quantity, 0).has_value(), units[0] == '-') << units;
        // The plain text that documents print reads the same.
        EXPECT_EQ(KRDataToString::unitsStringWithPrefix(
                      QString(), Decimal::fromString(QString::fromLatin1(units)), QLocale::c()),
                  QString::fromLatin1(shown))
            << units;
    }

    // Realigning drops the colour and every font.
    const AttributedString negative = strings.moneyStringWithPrefix(QString(), Decimal(-3));
    // The starting string is red and right-aligned, so an empty list of runs shows that the colour
    // went, and the left and centred cases show that the old alignment was replaced.
    for (Qt::Alignment alignment : {Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter}) {
        const AttributedString realigned = KR::setAlignment(alignment, negative);
        EXPECT_EQ(realigned.string(), negative.string());
        EXPECT_TRUE(realigned.runs().isEmpty());
        EXPECT_EQ(realigned.paragraphStyle()->alignment, alignment);
    }
    QFont font(QStringLiteral("Serif"), 17);
    // Setting a font also starts afresh: the red and the right alignment are both lost, so a
    // caller that needs them has to apply them again afterwards.
    const AttributedString refonted = KR::setFont(font, negative);
    EXPECT_EQ(colorAt(refonted, 0), std::nullopt);
    EXPECT_EQ(refonted.formatAt(0).font().pointSize(), 17);
    EXPECT_FALSE(refonted.paragraphStyle());

    // With neither a text nor a prefix there is no string at all, even though a colour and an
    // alignment are given.
    EXPECT_EQ(KR::string(std::nullopt, std::nullopt, Qt::red, Qt::AlignLeft, std::nullopt), std::nullopt);
    const std::optional<AttributedString> prefixOnly =
        KR::string(std::nullopt, QStringLiteral("Total: "), Qt::red, Qt::AlignHCenter, font);
    ASSERT_TRUE(prefixOnly);
    EXPECT_EQ(prefixOnly->string(), QStringLiteral("Total: "));
    // "Total: " has 7 characters, so position 6 is its trailing space. Here the prefix takes the
    // colour too, unlike the money strings, whose prefix stays uncoloured.
    EXPECT_EQ(colorAt(*prefixOnly, 6), QColor(Qt::red));
    EXPECT_EQ(prefixOnly->paragraphStyle()->alignment, Qt::AlignHCenter);
}

// Lines joined one below another keep each line's colours where its text
// went, and the first line's paragraph style; no line gives none.
TEST_F(AttributedDisplayStrings, JoinedLinesKeepTheirColours)
{
    QTextCharFormat red, blue;
    red.setForeground(QColor(Qt::red));
    blue.setForeground(QColor(Qt::blue));
    AttributedString first(QStringLiteral("ab"), red);
    // Only the first line has a paragraph style, so the right alignment found on the joined string
    // can have come from nowhere else.
    first.setParagraphStyle(ParagraphStyle {Qt::AlignRight});
    const AttributedString plain(QStringLiteral("c"));
    const AttributedString last(QStringLiteral("de"), blue);

    EXPECT_EQ(AttributedString::joinedLines({}), std::nullopt);
    const std::optional<AttributedString> one = AttributedString::joinedLines({plain});
    ASSERT_TRUE(one);
    EXPECT_EQ(one->string(), QStringLiteral("c"));
    const std::optional<AttributedString> three = AttributedString::joinedLines({first, plain, last});
    ASSERT_TRUE(three);
    // The positions are a 0, b 1, line break 2, c 3, line break 4, d 5 and e 6. The break after
    // the red line is uncoloured, and the blue starts two places further on than the letters alone
    // would put it.
    EXPECT_EQ(three->string(), QStringLiteral("ab\nc\nde"));
    EXPECT_EQ(colorAt(*three, 1), QColor(Qt::red));
    EXPECT_EQ(colorAt(*three, 2), std::nullopt);
    EXPECT_EQ(colorAt(*three, 3), std::nullopt);
    EXPECT_EQ(colorAt(*three, 5), QColor(Qt::blue));
    EXPECT_EQ(colorAt(*three, 6), QColor(Qt::blue));
    ASSERT_TRUE(three->paragraphStyle());
    EXPECT_EQ(three->paragraphStyle()->alignment, Qt::AlignRight);
}

TEST_F(AttributedDisplayStrings, EmailsAndWebsitesAreLinksBetweenPlainBullets)
{
    CorvanPersonEmail work, home, blank;
    // The spaces around the address must vanish from both the visible text and the mailto link.
    work.email = " ann@example.org ";
    work.type = 20;
    work.typeCustomName = "Clinic";
    home.email = "ann.lee@example.net";
    home.type = 20;
    home.typeCustomName = "Home";
    // An address of white space alone counts as none. Like the null pointer in the list below, it
    // is skipped without leaving a bullet behind.
    blank.email = "\t";
    const QFont font(QStringLiteral("Sans"), 11);

    const std::optional<AttributedString> both =
        KR::fullLinearAttributedStringForCorvanEmails({&work, nullptr, &blank, &home}, font, en);
    ASSERT_TRUE(both);
    const QString expected = QStringLiteral("Clinic: ann@example.org  \u2022  Home: ann.lee@example.net");
    EXPECT_EQ(both->string(), expected);
    // Searching for "ann@" can't hit "ann.lee@", so the two positions are distinct. The first is
    // 8, just after "Clinic: ".
    const qsizetype firstLink = expected.indexOf(u"ann@"), secondLink = expected.indexOf(u"ann.lee");
    EXPECT_FALSE(both->formatAt(0).isAnchor()); // the label is plain
    EXPECT_EQ(both->formatAt(firstLink).anchorHref(), QStringLiteral("mailto:ann@example.org"));
    EXPECT_TRUE(both->formatAt(firstLink).fontUnderline());
    EXPECT_FALSE(both->formatAt(expected.indexOf(u'\u2022')).isAnchor()); // the bullet is plain
    EXPECT_EQ(both->formatAt(secondLink).anchorHref(), QStringLiteral("mailto:ann.lee@example.net"));
    // The font has to cover the labels and bullets as well as the links, or a line would mix
    // sizes.
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(both->formatAt(i).font().pointSize(), 11) << i;
    // An empty list and a list with only blank addresses both give nullopt, so a caller can leave
    // the line out instead of showing an empty one.
    EXPECT_EQ(KR::fullLinearAttributedStringForCorvanEmails({}, font, en), std::nullopt);
    EXPECT_EQ(KR::fullLinearAttributedStringForCorvanEmails({&blank}, std::nullopt, en), std::nullopt);

    CorvanPersonWebsite site;
    site.URL = " https://example.org/a?b=1&c=<2> ";
    const std::optional<AttributedString> link = KR::attributedStringForCorvanWebsite(site, std::nullopt);
    ASSERT_TRUE(link);
    // The link target keeps the & and the angle brackets as they were typed, with only the outer
    // spaces removed. Escaping happens later, when the string is turned into HTML.
    EXPECT_EQ(link->formatAt(0).anchorHref(), QStringLiteral("https://example.org/a?b=1&c=<2>"));
    // Rich text escapes the record's text and links only safe schemes.
    EXPECT_FALSE(link->toHtml().contains(u"<2>"));
    CorvanPersonWebsite script;
    script.URL = "javascript:alert(1)";
    // The record still yields a string to show, but its HTML holds no link element.
    EXPECT_FALSE(KR::attributedStringForCorvanWebsite(script, std::nullopt)->toHtml().contains(u"<a "));

    // A note on one line keeps its empty lines between bullets.
    CorvanPerson person;
    person.note = "a\nb\n\nc";
    const std::optional<AttributedString> note =
        KR::fullLinearAttributedNoteStringForCorvanContact(person, font, QColor(Qt::darkGreen), en);
    ASSERT_TRUE(note);
    // The four lines are a, b, an empty one and c. The empty one leaves nothing between its two
    // bullets, hence the four spaces there.
    EXPECT_EQ(note->string(), QStringLiteral("Note: a  \u2022  b  \u2022    \u2022  c"));
    // The colour runs from the "Note: " label to the last character, so the label is not left
    // plain.
    EXPECT_EQ(colorAt(*note, 0), QColor(Qt::darkGreen));
    EXPECT_EQ(colorAt(*note, note->length() - 1), QColor(Qt::darkGreen));
    const std::optional<AttributedString> prefixedNote =
        KR::prefixedAttributedStringForNoteForCorvanContact(person, std::nullopt, std::nullopt, en);
    // This form keeps the note's own line breaks and only puts the label in front.
    EXPECT_EQ(prefixedNote->string(), QStringLiteral("Note: a\nb\n\nc"));
    person.note.reset();
    // Without a note the label must not appear alone, so the result is nullopt and not "Note: ".
    EXPECT_EQ(KR::fullLinearAttributedNoteStringForCorvanContact(person, font, std::nullopt, en),
              std::nullopt);
    EXPECT_EQ(KR::attributedStringForNoteForCorvanContact(person, font, std::nullopt), std::nullopt);

    // How a contact summary shows them.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    for (const std::optional<AttributedString> &line : {both, note, link}) {
        auto *label = new QLabel(line->toHtml());
        // The format is set outright so that the label doesn't have to guess from the text whether
        // it is HTML.
        label->setTextFormat(Qt::RichText);
        layout->addWidget(label);
    }
    window.resize(460, 120);
    window.show();
    Screenshots::save(&window, QStringLiteral("display-strings-links"));
}

TEST_F(AttributedDisplayStrings, WeekdayAndIntervalMenus)
{
    // A default-constructed QLocale is a copy of the current default. It is kept so that the
    // French set next doesn't carry over into the interval menu below or into later tests.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const std::unique_ptr<QMenu> days = DateAdditions::corvanLocalizedAllDaysOfTheWeekMenu();
    const QList<QAction *> dayItems = days->actions();
    ASSERT_EQ(dayItems.size(), 7);
    for (int i = 0; i < 7; ++i) {
        // The data of an item is the day's number, counted from 1 for Sunday, as "dimanche" in
        // first place shows. Qt::DayOfWeek counts from 1 for Monday, so the two numberings must
        // not be mixed.
        EXPECT_EQ(dayItems.at(i)->data().toInt(), i + 1);
        EXPECT_EQ(dayItems.at(i)->text(), DateAdditions::corvanLocalizedDayOfTheWeek(i + 1));
    }
    EXPECT_EQ(dayItems.first()->text(), QStringLiteral("dimanche"));
    QLocale::setDefault(saved);

    const std::unique_ptr<QMenu> intervals = DateAdditions::corvanLocalizedAppointmentIntervalMenu();
    QList<int> tags;
    QStringList titles;
    for (QAction *item : intervals->actions()) {
        tags.append(item->data().toInt());
        titles.append(item->text());
    }
    // The data holds the interval in minutes as a plain number, so code that reads a choice
    // needn't parse the translated title.
    EXPECT_EQ(tags, (QList<int> {5, 10, 15}));
    EXPECT_EQ(titles, (QStringList {"5 Minutes", "10 Minutes", "15 Minutes"}));
}

// Uses the server-backed fixture because the name has to be read from a real referrer row.
class ReferrerLine : public ScreenTest
{
};

TEST_F(ReferrerLine, ReadsTheReferrersNameFromTheServer)
{
    const QString en = QStringLiteral("en");
    LocalizedStrings::sharedInstance()->setCurrentLanguageCode(en);
    CorvanQueries *queries = source().connectQueries();
    ASSERT_NE(queries, nullptr);
    OtherWorkstation office(database());
    // The first name is stored with a leading space, yet the line expected below has single spaces
    // between its parts. RETURNING hands back the new row's ID, which the person then refers to.
    const QString named = office.scalar(QStringLiteral(
        "INSERT INTO referrer (type, name_title, name_first, name_last) VALUES (0, 'Dr.', ' Rita', 'Stone') "
        "RETURNING row_id"));
    // This row exists but has no name in it, which is a different case from an ID without a row.
    const QString nameless =
        office.scalar(QStringLiteral("INSERT INTO referrer (type) VALUES (0) RETURNING row_id"));
    ASSERT_FALSE(named.isEmpty());
    ASSERT_FALSE(nameless.isEmpty());

    // The lookup is handed to the string function, which has only the referrer's ID from the
    // person and needs this to reach the row.
    const CorvanQueryAdditions fetches(*queries);
    CorvanPerson person;
    person.referrerID = named.toInt();
    EXPECT_EQ(KR::prefixedReferrerStringForCorvanContact(person, en, fetches),
              std::optional<QString>(QStringLiteral("Referrer: Dr. Rita Stone")));
    person.referrerID = nameless.toInt();
    // A nameless row, an ID that matches no row and a person without a referrer all give nullopt,
    // so the "Referrer: " label never stands alone.
    EXPECT_EQ(KR::prefixedReferrerStringForCorvanContact(person, en, fetches), std::nullopt);
    person.referrerID = 999999;
    EXPECT_EQ(KR::prefixedReferrerStringForCorvanContact(person, en, fetches), std::nullopt);
    person.referrerID.reset();
    EXPECT_EQ(KR::prefixedReferrerStringForCorvanContact(person, en, fetches), std::nullopt);
}
