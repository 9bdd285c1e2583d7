/*
 * Reads the SQL text of a dump and derives from it the few statements that may be run again: roles
 * with their options and memberships, and the settings of a database. Reader cuts the text into
 * statements of tokens, and Tokens walks through one statement from front to back. The results are
 * composed anew from recognized parts, with names and values passed through SqlQuoting, rather
 * than copied from the text. What does not fit the expected grammar is left out; for roles it is
 * also listed in the result, apart from some expected statements.
 */
#include "DumpStatements.h"

#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {

using Kind = SqlToken::Kind;

// Bytes from 0x80 up belong to multi-byte UTF-8 characters, so such letters stay inside a word.
// The cast is needed because char may be signed.
bool isWordStart(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'
           || (static_cast<unsigned char>(c) >= 0x80);
}

bool isWordPart(char c)
{
    return isWordStart(c) || (c >= '0' && c <= '9') || c == '$';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A single pass over the text, with m_at on the next unread byte. The text is held by reference
// and has to outlive the reader.
class Reader
{
public:
    explicit Reader(const QByteArray &text)
        : m_text(text)
    { }

    // A statement is added only at its semicolon. If the text ends early, or inside a string or
    // block comment, the statements completed so far are returned and the unfinished one is
    // dropped.
    QList<SqlStatement> read()
    {
        QList<SqlStatement> statements;
        SqlStatement current;
        while (m_at < m_text.size()) {
            // The order of the branches matters: comments are tested before '-' and '/' can become
            // symbols, and prefixed strings before words, or E'a' would become the word E and an
            // ordinary string.
            const char c = m_text.at(m_at);
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
                ++m_at;
            } else if (c == '-' && peek(1) == '-') {
                skipToLineEnd();
            } else if (c == '/' && peek(1) == '*') {
                if (!skipBlockComment())
                    return statements;
            } else if (c == '\\') {
                // A meta-command: psql would run it. It ends at the line end
                // and takes an interrupted statement with it.
                const qsizetype start = m_at;
                skipToLineEnd();
                SqlStatement meta;
                // The whole line becomes a single token, so none of its words can be taken for
                // part of a statement.
                meta.metaCommand = true;
                meta.tokens.append(
                    {Kind::Symbol, QString::fromUtf8(m_text.mid(start, m_at - start)).trimmed()});
                statements.append(meta);
                current = SqlStatement();
            } else if (c == ';') {
                ++m_at;
                // Stray semicolons, as in ";;", give no empty statements.
                if (!current.tokens.isEmpty())
                    statements.append(current);
                current = SqlStatement();
            } else if (c == '\'') {
                std::optional<QString> text = quoted('\'');
                if (!text)
                    return statements;
                current.tokens.append({Kind::String, *text});
            } else if (c == '"') {
                std::optional<QString> text = quoted('"');
                if (!text)
                    return statements;
                current.tokens.append({Kind::QuotedIdentifier, *text});
            } else if ((c == 'E' || c == 'e' || c == 'U' || c == 'u' || c == 'B' || c == 'b' || c == 'X'
                        || c == 'x')
                       && peek(1) == '\'') {
                // Escape, Unicode, bit and hexadecimal strings: never a value
                // taken from the file.
                ++m_at;
                if (!escapedString())
                    return statements;
                // The token carries no text. Its kind differs from String, so takeString refuses
                // it and a statement that needs a value there is dropped.
                current.tokens.append({Kind::OtherString, QString()});
            } else if (c == '$' && dollarTag()) {
                // dollarTag has stored the tag in m_tag, which dollarQuoted searches for; the two
                // have to be called in this order.
                if (!dollarQuoted())
                    return statements;
                current.tokens.append({Kind::OtherString, QString()});
            } else if (isWordStart(c)) {
                const qsizetype start = m_at;
                while (m_at < m_text.size() && isWordPart(m_text.at(m_at)))
                    ++m_at;
                current.tokens.append({Kind::Word, QString::fromUtf8(m_text.mid(start, m_at - start))});
            } else if (isDigit(c)) {
                const qsizetype start = m_at;
                // A sign is not part of the number: -1 arrives as the symbol '-' and the number 1,
                // which the connection limit relies on.
                while (m_at < m_text.size() && (isDigit(m_text.at(m_at)) || m_text.at(m_at) == '.'))
                    ++m_at;
                current.tokens.append({Kind::Number, QString::fromLatin1(m_text.mid(start, m_at - start))});
            } else {
                // One byte per symbol, so an operator such as "::" arrives as two tokens.
                current.tokens.append({Kind::Symbol, QString(QLatin1Char(c))});
                ++m_at;
            }
        }
        return statements;
    }

private:
    char peek(qsizetype offset) const
    {
        // The zero byte past the end lets the callers look ahead without checking the length.
        return m_at + offset < m_text.size() ? m_text.at(m_at + offset) : '\0';
    }

    void skipToLineEnd()
    {
        // Stops on the line break without taking it; the main loop skips it as white space.
        while (m_at < m_text.size() && m_text.at(m_at) != '\n')
            ++m_at;
    }

    bool skipBlockComment()
    {
        int depth = 0;
        while (m_at < m_text.size()) {
            if (m_text.at(m_at) == '/' && peek(1) == '*') {
                ++depth;
                m_at += 2;
            } else if (m_text.at(m_at) == '*' && peek(1) == '/') {
                m_at += 2;
                if (--depth == 0)
                    return true;
            } else {
                ++m_at;
            }
        }
        return false;
    }

    // A quoted item with the quote doubled inside; none when unterminated.
    std::optional<QString> quoted(char quote)
    {
        // Steps over the opening quote. On success the position is just behind the closing one.
        ++m_at;
        QByteArray text;
        while (m_at < m_text.size()) {
            const char c = m_text.at(m_at++);
            if (c != quote) {
                // m_at is already past c here, so peek(0) is the byte after a quote: 'it''s'
                // yields it's, while a quote followed by anything else ends the item.
                text.append(c);
            } else if (peek(0) == quote) {
                text.append(quote);
                ++m_at;
            } else {
                return QString::fromUtf8(text);
            }
        }
        return std::nullopt;
    }

    // Only finds the end of the string; the content is not kept. A backslash takes the next byte
    // with it, so \' does not close the string. If the backslash is the last byte, the position
    // passes the end and the loop stops with false.
    bool escapedString()
    {
        ++m_at;
        while (m_at < m_text.size()) {
            const char c = m_text.at(m_at++);
            if (c == '\\')
                ++m_at;
            else if (c == '\'' && peek(0) == '\'')
                ++m_at;
            else if (c == '\'')
                return true;
        }
        return false;
    }

    // At "$tag$": the tag is taken.
    bool dollarTag()
    {
        // For "$$" the tag is empty and the scan stops at once. A '$' has to be excluded
        // explicitly, because isWordPart accepts it.
        qsizetype end = m_at + 1;
        while (end < m_text.size() && m_text.at(end) != '$' && isWordPart(m_text.at(end)))
            ++end;
        if (end >= m_text.size() || m_text.at(end) != '$')
            return false;
        // The tag is stored with both dollar signs, "$body$" for example, and the position stays
        // at its start.
        m_tag = m_text.mid(m_at, end - m_at + 1);
        return true;
    }

    bool dollarQuoted()
    {
        // The search starts behind the opening tag, which would otherwise match itself. Quotes,
        // semicolons and backslashes in between have no meaning.
        const qsizetype end = m_text.indexOf(m_tag, m_at + m_tag.size());
        if (end < 0)
            return false;
        m_at = end + m_tag.size();
        return true;
    }

    const QByteArray &m_text;
    qsizetype m_at = 0;
    QByteArray m_tag;
};

// The tokens of a statement, consumed from the front.
class Tokens
{
public:
    // Keeps a reference: the statement has to outlive this object.
    explicit Tokens(const QList<SqlToken> &tokens)
        : m_tokens(tokens)
    { }

    bool atEnd() const { return m_at >= m_tokens.size(); }
    // Has no bounds check of its own; call it only after next() returned a token.
    void skip() { ++m_at; }
    const SqlToken *next() const { return atEnd() ? nullptr : &m_tokens.at(m_at); }
    // Advances only on a match, so alternatives can be tried one after another. A chain of calls
    // that fails halfway has used up its first tokens, and callers then give up on the statement.
    bool take(const char *keyword)
    {
        if (atEnd() || !m_tokens.at(m_at).is(keyword))
            return false;
        ++m_at;
        return true;
    }
    bool takeSymbol(QChar symbol)
    {
        if (atEnd() || m_tokens.at(m_at).kind != Kind::Symbol || m_tokens.at(m_at).text != symbol)
            return false;
        ++m_at;
        return true;
    }
    std::optional<QString> takeName()
    {
        if (atEnd() || !m_tokens.at(m_at).isName())
            return std::nullopt;
        return m_tokens.at(m_at++).name();
    }
    std::optional<QString> takeString()
    {
        if (atEnd() || m_tokens.at(m_at).kind != Kind::String)
            return std::nullopt;
        return m_tokens.at(m_at++).text;
    }
    std::optional<QString> takeNumber()
    {
        if (atEnd() || m_tokens.at(m_at).kind != Kind::Number)
            return std::nullopt;
        return m_tokens.at(m_at++).text;
    }
    // Names separated by commas.
    std::optional<QStringList> takeNames()
    {
        // A trailing comma, or a token that is no name, fails the whole list even though earlier
        // names have been consumed.
        QStringList names;
        do {
            const std::optional<QString> name = takeName();
            if (!name)
                return std::nullopt;
            names.append(*name);
        } while (takeSymbol(QLatin1Char(',')));
        return names;
    }

private:
    const QList<SqlToken> &m_tokens;
    qsizetype m_at = 0;
};

// A password as the dump programs write it: always a hash, never the
// password itself.
bool isPasswordHash(const QString &text)
{
    // Accepts a SCRAM-SHA-256 verifier or "md5" with 32 hexadecimal digits. A password in plain
    // text such as "secret" matches neither, and roleOptions then rejects the statement.
    static const QRegularExpression pattern(QStringLiteral(
        "^(SCRAM-SHA-256\\$[0-9]{1,10}:[A-Za-z0-9+/=]+\\$[A-Za-z0-9+/=]+:[A-Za-z0-9+/=]+|md5[0-9a-f]{32})$"));
    return pattern.match(text).hasMatch();
}

bool isTimestampText(const QString &text)
{
    // Checks the characters and the length, not the date itself. Letters are allowed for words
    // such as "infinity".
    static const QRegularExpression pattern(QStringLiteral("^[0-9A-Za-z :.+\\-]{1,64}$"));
    return pattern.match(text).hasMatch();
}

// PostgreSQL reserves this prefix for roles of its own.
bool isPredefinedRole(const QString &name)
{
    return name.startsWith(QLatin1String("pg_"));
}

// The clauses ready for an ALTER ROLE, and the keywords of elevated rights that were left out,
// which the caller reports.
struct RoleOptions
{
    QStringList written;
    QStringList refused;
};

// The options of CREATE ROLE or ALTER ROLE, written anew; none when one is
// not known.
std::optional<RoleOptions> roleOptions(Tokens &tokens, const SqlQuoting &quoting)
{
    // The NO forms of the elevated rights may pass, since they only take rights away. The granting
    // forms below do not fail the statement: "WITH SUPERUSER LOGIN" still gives LOGIN, with
    // SUPERUSER listed as refused.
    static const QSet<QString> allowed {
        QStringLiteral("NOSUPERUSER"),  QStringLiteral("INHERIT"),       QStringLiteral("NOINHERIT"),
        QStringLiteral("NOCREATEROLE"), QStringLiteral("NOCREATEDB"),    QStringLiteral("LOGIN"),
        QStringLiteral("NOLOGIN"),      QStringLiteral("NOREPLICATION"), QStringLiteral("NOBYPASSRLS")};
    static const QSet<QString> refused {QStringLiteral("SUPERUSER"), QStringLiteral("CREATEROLE"),
                                        QStringLiteral("CREATEDB"), QStringLiteral("REPLICATION"),
                                        QStringLiteral("BYPASSRLS")};
    RoleOptions options;
    tokens.take("WITH");
    while (!tokens.atEnd()) {
        const SqlToken &token = *tokens.next();
        // A quoted identifier, string or symbol cannot start an option.
        if (token.kind != Kind::Word)
            return std::nullopt;
        const QString keyword = token.text.toUpper();
        if (allowed.contains(keyword)) {
            // Compares the token with itself just to step over it. The conversion loses nothing,
            // because the keywords in both sets are plain ASCII.
            tokens.take(token.text.toLatin1().constData());
            options.written.append(keyword);
        } else if (refused.contains(keyword)) {
            tokens.take(token.text.toLatin1().constData());
            options.refused.append(keyword);
        } else if (tokens.take("CONNECTION")) {
            if (!tokens.take("LIMIT"))
                return std::nullopt;
            // PostgreSQL uses -1 for no limit, so a minus sign has to be accepted.
            const bool negative = tokens.takeSymbol(QLatin1Char('-'));
            const std::optional<QString> limit = tokens.takeNumber();
            // Nine digits at most keep the value, up to 999999999, within a 32-bit integer; a
            // fraction is refused.
            if (!limit || limit->contains(QLatin1Char('.')) || limit->size() > 9)
                return std::nullopt;
            options.written.append(QStringLiteral("CONNECTION LIMIT ")
                                   + (negative ? QStringLiteral("-") : QString()) + *limit);
        } else if (tokens.take("ENCRYPTED") || keyword == QLatin1String("PASSWORD")) {
            // The condition above consumes ENCRYPTED but only looks at PASSWORD, so this call
            // takes the keyword for both spellings.
            if (!tokens.take("PASSWORD"))
                return std::nullopt;
            if (tokens.take("NULL")) {
                options.written.append(QStringLiteral("PASSWORD NULL"));
                continue;
            }
            const std::optional<QString> hash = tokens.takeString();
            if (!hash || !isPasswordHash(*hash))
                return std::nullopt;
            options.written.append(QStringLiteral("PASSWORD ") + quoting.literal(*hash));
        } else if (tokens.take("VALID")) {
            const std::optional<QString> until = tokens.take("UNTIL") ? tokens.takeString() : std::nullopt;
            if (!until || !isTimestampText(*until))
                return std::nullopt;
            options.written.append(QStringLiteral("VALID UNTIL ") + quoting.literal(*until));
        } else {
            // One unknown word rejects the statement as a whole, never just the option. This is
            // also where ALTER ROLE ... SET and RENAME end up.
            return std::nullopt;
        }
    }
    return options;
}

} // namespace

// Matches unquoted words only: a quoted identifier "role" is a name and never the keyword.
bool SqlToken::is(const char *keyword) const
{
    return kind == Kind::Word && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

bool SqlToken::isName() const
{
    return (kind == Kind::Word || kind == Kind::QuotedIdentifier) && !text.isEmpty();
}

QString SqlToken::name() const
{
    // Follows PostgreSQL's folding: Anna becomes anna, while "Anna" in quotes keeps its capital.
    return kind == Kind::Word ? text.toLower() : text;
}

QString SqlStatement::head() const
{
    QStringList words;
    for (const SqlToken &token : tokens) {
        // Stops at the first quoted item or number, so a quoted password does not reach the list
        // of skipped statements. An ALTER ROLE for the quoted name "Anna" is listed as just "ALTER
        // ROLE".
        if (words.size() == 3 || (token.kind != Kind::Word && token.kind != Kind::Symbol))
            break;
        words.append(token.text);
    }
    return words.join(QLatin1Char(' '));
}

QList<SqlStatement> ReadSqlStatements(const QByteArray &text)
{
    return Reader(text).read();
}

// Works in two passes: the first collects the names of the roles the file creates, the second
// writes statements for those roles only. The order of the result follows the file, so a role's
// CREATE precedes the grants that mention it.
RoleStatements RoleStatementsFromGlobals(const QByteArray &globals, const QString &clusterRole,
                                         const SqlQuoting &quoting)
{
    RoleStatements result;
    const QList<SqlStatement> statements = ReadSqlStatements(globals);

    // The practice's roles: those the file creates, but never the cluster's
    // own role or a predefined one.
    QSet<QString> created;
    for (const SqlStatement &statement : statements) {
        Tokens tokens(statement.tokens);
        if (statement.metaCommand || !tokens.take("CREATE") || !tokens.take("ROLE"))
            continue;
        const std::optional<QString> name = tokens.takeName();
        if (name && *name != clusterRole && !isPredefinedRole(*name))
            created.insert(*name);
    }

    const auto skip = [&](const SqlStatement &statement) {
        // Of a meta-command only the first word is listed: "\connect postgres" appears as
        // "\connect".
        result.skipped.append(statement.metaCommand
                                  ? statement.tokens.value(0).text.section(QLatin1Char(' '), 0, 0)
                                  : statement.head());
    };
    // Roles whose CREATE ROLE is already in the result. A second one would fail on the server, and
    // grants may refer only to these.
    QSet<QString> made;
    for (const SqlStatement &statement : statements) {
        if (statement.metaCommand) {
            // The dump programs fence their output with these two.
            const QString command = statement.tokens.value(0).text.section(QLatin1Char(' '), 0, 0);
            if (command != QLatin1String("\\restrict") && command != QLatin1String("\\unrestrict"))
                skip(statement);
            continue;
        }
        Tokens tokens(statement.tokens);
        // The dump's own session settings.
        if (tokens.take("SET"))
            continue;
        const bool create = tokens.take("CREATE");
        // CREATE and ALTER share one path, because their options are read alike and both are
        // written as an ALTER ROLE.
        if (create || tokens.take("ALTER")) {
            const std::optional<QString> name =
                (tokens.take("ROLE") || tokens.take("USER")) ? tokens.takeName() : std::nullopt;
            // The cluster's own role is passed over without an entry in the skipped list.
            if (name && *name == clusterRole)
                continue;
            // An ALTER for a role the file does not create is never carried over, so a role that
            // merely exists on the server stays unchanged.
            if (!name || !created.contains(*name)) {
                skip(statement);
                continue;
            }
            // Role settings (ALTER ROLE ... SET) and renames are left out.
            const std::optional<RoleOptions> options = roleOptions(tokens, quoting);
            if (!options) {
                skip(statement);
                continue;
            }
            if (!options->refused.isEmpty())
                result.refused.append(
                    QStringLiteral("%1 for role %2").arg(options->refused.join(QStringLiteral(", ")), *name));
            // The role is created at its first accepted statement, be it CREATE or ALTER. "CREATE
            // ROLE anna WITH LOGIN" thus gives two statements, a bare CREATE ROLE and an ALTER
            // ROLE with LOGIN.
            if (!made.contains(*name)) {
                result.statements.append(QStringLiteral("CREATE ROLE ") + quoting.identifier(*name));
                made.insert(*name);
            }
            if (!options->written.isEmpty())
                result.statements.append(QStringLiteral("ALTER ROLE ") + quoting.identifier(*name)
                                         + QStringLiteral(" WITH ")
                                         + options->written.join(QLatin1Char(' ')));
            continue;
        }
        if (tokens.take("GRANT")) {
            // Grants of privileges start with the same keyword. In "GRANT SELECT ON t TO x" SELECT
            // is read as a group, TO is missing after it, and the statement is skipped.
            const std::optional<QStringList> groups = tokens.takeNames();
            const std::optional<QStringList> members =
                (groups && tokens.take("TO")) ? tokens.takeNames() : std::nullopt;
            bool admin = false;
            if (tokens.take("WITH")) {
                admin = tokens.take("ADMIN") && tokens.take("OPTION");
                if (!admin) {
                    skip(statement);
                    continue;
                }
            }
            // The grantor is checked for form but not written, so the grant will come from whoever
            // runs the statements.
            if (tokens.take("GRANTED") && (!tokens.take("BY") || !tokens.takeName())) {
                skip(statement);
                continue;
            }
            // Unread tokens count as a failure, so a clause that is not understood is never
            // dropped silently.
            bool ours = groups && members && tokens.atEnd();
            // A single role outside the set drops the whole grant. This keeps out memberships in
            // the cluster's role and in predefined roles.
            for (const QString &role : groups.value_or(QStringList()) + members.value_or(QStringList()))
                ours = ours && made.contains(role);
            if (!ours) {
                skip(statement);
                continue;
            }
            // Each pair becomes a statement of its own: two groups granted to two members give
            // four.
            for (const QString &group : *groups) {
                for (const QString &member : *members)
                    result.statements.append(QStringLiteral("GRANT ") + quoting.identifier(group)
                                             + QStringLiteral(" TO ") + quoting.identifier(member)
                                             + (admin ? QStringLiteral(" WITH ADMIN OPTION") : QString()));
            }
            continue;
        }
        skip(statement);
    }
    return result;
}

// The database name in the script is read but not used: the statements are written for the given
// database, which may have another name. Statements that do not fit are left out without a report.
QStringList DatabaseSettingStatements(const QByteArray &script, const QString &database,
                                      const SqlQuoting &quoting)
{
    QStringList result;
    for (const SqlStatement &statement : ReadSqlStatements(script)) {
        Tokens tokens(statement.tokens);
        if (statement.metaCommand || !tokens.take("ALTER") || !tokens.take("DATABASE") || !tokens.takeName()
            || !tokens.take("SET"))
            continue;
        QStringList parameter;
        // Custom parameters have dotted names; each part is quoted separately and joined with dots
        // again. An empty list marks a malformed name.
        do {
            const std::optional<QString> part = tokens.takeName();
            if (!part) {
                parameter.clear();
                break;
            }
            parameter.append(quoting.identifier(*part));
        } while (tokens.takeSymbol(QLatin1Char('.')));
        // Also filters out other forms of SET: in "SET TABLESPACE x" the word TABLESPACE is read
        // as the parameter, but neither TO nor '=' follows.
        if (parameter.isEmpty() || (!tokens.take("TO") && !tokens.takeSymbol(QLatin1Char('='))))
            continue;
        QStringList values;
        // Each value of a list becomes its own literal, so "search_path TO a, b" remains a list of
        // two and does not turn into one string. Any other kind of token, such as a quoted
        // identifier or a minus sign, drops the setting.
        do {
            const SqlToken *value = tokens.next();
            // DEFAULT is no value but the absence of a setting.
            if (!value
                || (value->kind != Kind::String && value->kind != Kind::Word && value->kind != Kind::Number)
                || value->is("DEFAULT")) {
                values.clear();
                break;
            }
            // Words and numbers are written as string literals too, which the server accepts for
            // settings: on becomes a quoted on.
            values.append(quoting.literal(value->text));
            tokens.skip();
        } while (tokens.takeSymbol(QLatin1Char(',')));
        // Anything left behind the last value rejects the statement, so no setting is carried over
        // in part.
        if (values.isEmpty() || !tokens.atEnd())
            continue;
        result.append(QStringLiteral("ALTER DATABASE ") + quoting.identifier(database)
                      + QStringLiteral(" SET ") + parameter.join(QLatin1Char('.')) + QStringLiteral(" TO ")
                      + values.join(QStringLiteral(", ")));
    }
    return result;
}
