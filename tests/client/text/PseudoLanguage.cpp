#include "PseudoLanguage.h"

#include "support/LanguageFolders.h"
#include "text/LocalizedStrings.h"

#include <QDir>
#include <QFile>

namespace CorvanTest {

namespace {

const QChar Open(0x27E6);
const QChar Close(0x27E7);

QByteArray quoted(const QString &text)
{
    QString escaped = text;
    escaped.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n").replace('\t', "\\t");
    return '"' + escaped.toUtf8() + '"';
}

bool writeTable(const QString &path, const QHash<QString, QString> &table)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const auto &[key, text] : table.asKeyValueRange())
        file.write(quoted(key) + " = " + quoted(text) + ";\n");
    return true;
}

} // namespace

PseudoLanguage::PseudoLanguage(LocalizedStrings *strings)
    : m_strings(strings)
    , m_previousRoot(strings->resourceRoot())
    , m_previousCode(strings->currentLanguageCode())
{
    const QString root = m_root.path();
    // The program's own folders stay available beside the pseudo-language.
    for (const QString &code : LanguageFolders::localizations(m_previousRoot)) {
        const std::shared_ptr<const LanguageBundle> bundle = m_strings->languageBundleForLanguageCode(code);
        if (bundle && bundle->code() == code)
            writeTable(root + "/" + code + ".lproj/Localizable.strings", bundle->table());
    }
    QHash<QString, QString> pseudo;
    if (const std::shared_ptr<const LanguageBundle> english =
            m_strings->languageBundleForLanguageCode("en")) {
        for (const auto &[key, text] : english->table().asKeyValueRange())
            pseudo.insert(key, marked(text));
    }
    writeTable(root + "/" + code + ".lproj/Localizable.strings", pseudo);
}

PseudoLanguage::~PseudoLanguage()
{
    m_strings->setResourceRoot(m_previousRoot);
    m_strings->setCurrentLanguageCode(m_previousCode);
}

void PseudoLanguage::activate()
{
    m_strings->setResourceRoot(m_root.path());
    m_strings->setCurrentLanguageCode(code);
}

QString PseudoLanguage::marked(const QString &english)
{
    return Open + english + Close;
}

bool PseudoLanguage::isMarked(const QString &shown)
{
    int depth = 0;
    for (const QChar c : shown) {
        if (c == Open)
            ++depth;
        else if (c == Close)
            depth = qMax(0, depth - 1);
        else if (depth == 0 && c.isLetter())
            return false;
    }
    return true;
}

} // namespace CorvanTest
