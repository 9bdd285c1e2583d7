/*
 * Produces the invented names, addresses and phone numbers of the sample people from fixed tables
 * and a seeded generator. A name is drawn in three steps: an origin by weight, a given name that
 * settles the gender, and a family name that may take a feminine form. The mailbox form is then
 * derived from the finished name. The order of draws is part of the result: an added draw shifts
 * the values later callers get from the same seed, and a longer table changes which entry a draw
 * selects.
 */
#include "SampleNames.h"

#include <QStringList>

#include <array>
#include <span>

namespace {

struct GivenName
{
    const char *name;
    // 1 or 2, as in SampleName::gender; 2 is the value that can select a feminine family name.
    int gender;
};

// One origin: given names with their gender, family names (the feminine
// forms where the language has them) and how often the practice sees it.
struct Origin
{
    // Relative share, measured against the sum of all weights, which the entries below bring to
    // 100. An origin of weight 10 is thus drawn about one time in ten.
    int weight;
    std::span<const GivenName> given;
    std::span<const char *const> family;
    // Either empty or a list parallel to family: one index is drawn for both, so the two need the
    // same length and order. Index 2 of the Slavic tables gives Dvořák or Dvořáková.
    std::span<const char *const> familyFeminine;
};

constexpr GivenName englishGiven[] = {
    {"James", 1},   {"Olivia", 2}, {"Liam", 1},     {"Emma", 2},   {"Noah", 1},   {"Charlotte", 2},
    {"William", 1}, {"Amelia", 2}, {"Benjamin", 1}, {"Sophia", 2}, {"Lucas", 1},  {"Mia", 2},
    {"Henry", 1},   {"Harper", 2}, {"Ethan", 1},    {"Evelyn", 2}, {"Owen", 1},   {"Abigail", 2},
    {"Jack", 1},    {"Grace", 2},  {"Samuel", 1},   {"Hannah", 2}, {"Nathan", 1}, {"Claire", 2},
};
constexpr const char *englishFamily[] = {
    "Smith",  "Johnson",  "Brown",     "Taylor",  "Wilson", "Martin",    "Anderson", "Thompson",
    "White",  "Campbell", "MacDonald", "O'Brien", "Clarke", "Robertson", "Stewart",  "Murphy",
    "Walker", "Young",    "King",      "Scott",   "Green",  "Baker",     "Hill",     "O'Connor",
};

constexpr GivenName frenchGiven[] = {
    {"Chloé", 2},  {"Zoé", 2},     {"Léa", 2},       {"Hélène", 2},   {"Émilie", 2}, {"Gaëlle", 2},
    {"Mathéo", 1}, {"Raphaël", 1}, {"Jérôme", 1},    {"François", 1}, {"Benoît", 1}, {"Noël", 1},
    {"Anaïs", 2},  {"Loïc", 1},    {"Geneviève", 2}, {"Timothée", 1},
};
constexpr const char *frenchFamily[] = {
    "Lefèvre", "Bélanger", "Côté",     "Gagnon", "Lévesque", "Bouchard",  "Gauthier",  "Pelletier",
    "Bérubé",  "Ouellet",  "Tremblay", "Dubé",   "Séguin",   "Thériault", "Fréchette", "D'Amours",
};

constexpr GivenName iberianGiven[] = {
    {"José", 1}, {"María", 2}, {"Sofía", 2},  {"Martín", 1}, {"Lucía", 2}, {"Joaquín", 1},
    {"Inês", 2}, {"João", 1},  {"Begoña", 2}, {"Nuño", 1},   {"Ángel", 1}, {"Mónica", 2},
};
constexpr const char *iberianFamily[] = {
    "García", "Muñoz", "Pérez", "Hernández", "Núñez", "Gonçalves", "Ibáñez", "Rodríguez", "Conceição", "Peña",
};

constexpr GivenName germanicGiven[] = {
    {"Jürgen", 1}, {"Jörg", 1},  {"Björn", 1}, {"Søren", 1},
    {"Åsa", 2},    {"Märta", 2}, {"Lukas", 1}, {"Greta", 2},
};
constexpr const char *germanicFamily[] = {
    "Müller", "Schröder", "Weiß", "Großmann", "Østergaard", "Ångström", "Jørgensen", "Köhler",
};

constexpr GivenName slavicLatinGiven[] = {
    {"Łukasz", 1}, {"Małgorzata", 2}, {"Zofia", 2}, {"Wojciech", 1}, {"Jiří", 1}, {"Tereza", 2},
};
constexpr const char *slavicLatinFamily[] = {"Wiśniewski", "Kowalczyk", "Dvořák", "Wójcik", "Krejčí"};
constexpr const char *slavicLatinFamilyFeminine[] = {"Wiśniewska", "Kowalczyk", "Dvořáková", "Wójcik",
                                                     "Krejčí"};

constexpr GivenName turkishGiven[] = {{"Çağla", 2}, {"Şebnem", 2}, {"Doğan", 1}, {"Gökhan", 1}, {"İrem", 2}};
constexpr const char *turkishFamily[] = {"Yılmaz", "Öztürk", "Çelik", "Şahin", "Aydın"};

constexpr GivenName vietnameseGiven[] = {{"Thảo", 2}, {"Dũng", 1}, {"Hương", 2}, {"Minh", 1}, {"Quỳnh", 2}};
constexpr const char *vietnameseFamily[] = {"Nguyễn", "Trần", "Lê", "Phạm", "Đặng"};

constexpr GivenName greekGiven[] = {{"Γιώργος", 1}, {"Μαρία", 2}, {"Ελένη", 2}, {"Νίκος", 1}};
constexpr const char *greekFamily[] = {"Παπαδόπουλος", "Οικονόμου", "Γεωργίου", "Νικολάου"};
constexpr const char *greekFamilyFeminine[] = {"Παπαδοπούλου", "Οικονόμου", "Γεωργίου", "Νικολάου"};

constexpr GivenName cyrillicGiven[] = {
    {"Ольга", 2}, {"Дмитрий", 1}, {"Анна", 2}, {"Сергей", 1}, {"Наталья", 2}};
constexpr const char *cyrillicFamily[] = {"Иванов", "Смирнов", "Петренко", "Соколов"};
constexpr const char *cyrillicFamilyFeminine[] = {"Иванова", "Смирнова", "Петренко", "Соколова"};

constexpr GivenName arabicGiven[] = {{"محمد", 1}, {"فاطمة", 2}, {"أحمد", 1}, {"ليلى", 2}};
constexpr const char *arabicFamily[] = {"الحسن", "حداد", "منصور", "خوري"};

constexpr GivenName devanagariGiven[] = {{"प्रिया", 2}, {"अर्जुन", 1}, {"अनन्या", 2}, {"राहुल", 1}};
constexpr const char *devanagariFamily[] = {"शर्मा", "पटेल", "वर्मा"};

constexpr GivenName chineseGiven[] = {{"伟", 1}, {"芳", 2}, {"娜", 2}, {"秀英", 2}, {"明", 1}, {"建华", 1}};
constexpr const char *chineseFamily[] = {"王", "李", "张", "刘", "陈"};

constexpr GivenName japaneseGiven[] = {{"陽翔", 1}, {"結衣", 2}, {"蓮", 1}, {"さくら", 2}};
constexpr const char *japaneseFamily[] = {"佐藤", "鈴木", "高橋", "田中"};

constexpr GivenName koreanGiven[] = {{"민준", 1}, {"서연", 2}, {"지우", 2}, {"도윤", 1}};
constexpr const char *koreanFamily[] = {"김", "이", "박", "최"};

// The first entry doubles as the starting choice in RandomSampleName, so the array must not be
// empty.
const std::array origins = {
    Origin {34, englishGiven, englishFamily, {}},
    Origin {22, frenchGiven, frenchFamily, {}},
    Origin {10, iberianGiven, iberianFamily, {}},
    Origin {5, germanicGiven, germanicFamily, {}},
    Origin {4, slavicLatinGiven, slavicLatinFamily, slavicLatinFamilyFeminine},
    Origin {3, turkishGiven, turkishFamily, {}},
    Origin {4, vietnameseGiven, vietnameseFamily, {}},
    Origin {3, greekGiven, greekFamily, greekFamilyFeminine},
    Origin {3, cyrillicGiven, cyrillicFamily, cyrillicFamilyFeminine},
    Origin {3, arabicGiven, arabicFamily, {}},
    Origin {2, devanagariGiven, devanagariFamily, {}},
    Origin {3, chineseGiven, chineseFamily, {}},
    Origin {2, japaneseGiven, japaneseFamily, {}},
    Origin {2, koreanGiven, koreanFamily, {}},
};

// The letters a-z of the name with its accents taken off; empty for a name
// in another script.
QString mailboxPart(const QString &name)
{
    QString part;
    // Compatibility decomposition splits an accented letter into its base letter and combining
    // marks. The marks match no branch below and drop out, as do apostrophes: Lefèvre gives
    // lefevre and O'Brien gives obrien.
    for (const QChar c : name.normalized(QString::NormalizationForm_KD)) {
        const QChar lower = c.toLower();
        // Letters that do not decompose need a branch of their own, or they would vanish: Weiß
        // gives weiss, Yılmaz gives yilmaz, and Đặng gives dang.
        if (lower >= QLatin1Char('a') && lower <= QLatin1Char('z'))
            part.append(lower);
        else if (lower == QChar(0x0142)) // ł has no decomposition
            part.append(QLatin1Char('l'));
        else if (lower == QChar(0x00F8))
            part.append(QLatin1Char('o'));
        else if (lower == QChar(0x00DF))
            part.append(QStringLiteral("ss"));
        else if (lower == QChar(0x0131))
            part.append(QLatin1Char('i'));
        else if (lower == QChar(0x0111))
            part.append(QLatin1Char('d'));
    }
    return part;
}

// The province and the postal prefix are kept with the city, so that a drawn address agrees with
// itself.
struct City
{
    const char *city;
    const char *state;
    const char *postalPrefix;
    const char *country;
};

constexpr City cities[] = {
    {"Montréal", "QC", "H2", "Canada"},  {"Laval", "QC", "H7", "Canada"},
    {"Longueuil", "QC", "J4", "Canada"}, {"Ottawa", "ON", "K1", "Canada"},
    {"Gatineau", "QC", "J8", "Canada"},  {"Saint-Jérôme", "QC", "J7", "Canada"},
};

// Drawn independently of the city, so any of these can be paired with any entry above.
constexpr const char *streets[] = {
    "rue Saint-Denis",
    "boulevard René-Lévesque",
    "avenue du Parc",
    "rue Sainte-Catherine",
    "chemin de la Côte-des-Neiges",
    "Bank Street",
    "Elgin Street",
    "rue Notre-Dame",
    "avenue Laurier",
    "rue de l'Église",
    "Rideau Street",
    "boulevard des Prairies",
};

} // namespace

// Advances the state by a fixed odd step, wrapping at 64 bits, and then mixes a copy of it. The
// mixing does not touch the state, so a sequence depends on nothing but the seed and the number of
// calls.
std::uint64_t SampleRandom::next()
{
    // splitmix64
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// A bound of 0 or less returns before next() and so uses up no draw, while a bound of 1 also gives
// 0 but does advance the sequence.
int SampleRandom::below(int bound)
{
    if (bound <= 0)
        return 0;
    return int(next() % std::uint64_t(bound));
}

SampleName RandomSampleName(SampleRandom &random)
{
    int total = 0;
    for (const Origin &origin : origins)
        total += origin.weight;
    // The loop below walks the weights: a pick of 60 passes 34, leaving 26, passes 22, leaving 4,
    // and stops at the third origin, whose weight is 10.
    int pick = random.below(total);
    const Origin *chosen = &origins.front();
    for (const Origin &origin : origins) {
        if (pick < origin.weight) {
            chosen = &origin;
            break;
        }
        pick -= origin.weight;
    }
    const GivenName &given = chosen->given[std::size_t(random.below(int(chosen->given.size())))];
    const int familyIndex = random.below(int(chosen->family.size()));
    // Origins without a separate feminine list use the shared family names for everyone.
    const bool feminine = given.gender == 2 && !chosen->familyFeminine.empty();
    SampleName name;
    name.first = QString::fromUtf8(given.name);
    name.last = QString::fromUtf8(feminine ? chosen->familyFeminine[std::size_t(familyIndex)]
                                           : chosen->family[std::size_t(familyIndex)]);
    name.gender = given.gender;
    // Both parts need Latin letters. For a name in another script the mailbox stays empty, which
    // addPatients takes as a reason to write no e-mail row.
    const QString first = mailboxPart(name.first);
    const QString last = mailboxPart(name.last);
    if (!first.isEmpty() && !last.isEmpty())
        name.mailbox = first + QLatin1Char('.') + last;
    return name;
}

SampleAddress RandomSampleAddress(SampleRandom &random)
{
    const City &city = cities[random.below(int(std::size(cities)))];
    SampleAddress address;
    // Chained calls are evaluated from left to right, so the house number is drawn before the
    // street. As arguments of one call their order would be open.
    address.street = QStringLiteral("%1 %2")
                         .arg(random.between(10, 9800))
                         .arg(QString::fromUtf8(streets[random.below(int(std::size(streets)))]));
    address.city = QString::fromUtf8(city.city);
    address.state = QString::fromLatin1(city.state);
    // Canadian postal codes: letter digit letter, space, digit letter digit.
    const auto letter = [&random] { return QChar(u"ABCEGHJKLMNPRSTVXY"[random.below(18)]); };
    // The prefix supplies the first letter and digit, so H2 followed by the draws X, 3, K and 2
    // reads H2X 3K2.
    address.postalCode = QStringLiteral("%1%2 %3%4%5")
                             .arg(QLatin1String(city.postalPrefix))
                             .arg(letter())
                             .arg(random.below(10))
                             .arg(letter())
                             .arg(random.below(10));
    address.country = QString::fromLatin1(city.country);
    return address;
}

QString RandomSamplePhoneNumber(SampleRandom &random)
{
    // 555-01xx numbers are set aside for fiction.
    static constexpr int areaCodes[] = {514, 450, 438, 613, 819};
    // The ending is padded to two digits: a draw of 7 gives 555-0107. Five area codes times 100
    // endings make 500 numbers, so two patients can share one.
    return QStringLiteral("(%1) 555-01%2")
        .arg(areaCodes[random.below(int(std::size(areaCodes)))])
        .arg(random.below(100), 2, 10, QLatin1Char('0'));
}
