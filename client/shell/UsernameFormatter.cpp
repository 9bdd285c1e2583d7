/*
 * Rewrites what is typed to lower case without white space during validation, so a field converts
 * input and refuses none of it.
 */
#include "shell/UsernameFormatter.h"

UsernameFormatter::UsernameFormatter(QObject *parent)
    : QValidator(parent)
{ }

QString UsernameFormatter::convertString(const QString &text, int *cursor)
{
    const QString lower = text.toLower();
    QString result;
    result.reserve(lower.size());
    int removedBeforeCursor = 0;
    for (qsizetype i = 0; i < lower.size(); ++i) {
        const QChar c = lower.at(i);
        if (c.isSpace()) {
            // Only blanks before the cursor count: "Jo An" with the cursor at 4 becomes "joan"
            // with the cursor at 3.
            if (cursor && i < *cursor)
                ++removedBeforeCursor;
            continue;
        }
        result.append(c);
    }
    if (cursor)
        *cursor -= removedBeforeCursor;
    return result;
}

QValidator::State UsernameFormatter::validate(QString &input, int &position) const
{
    input = convertString(input, &position);
    return Acceptable;
}

void UsernameFormatter::fixup(QString &input) const
{
    input = convertString(input);
}
