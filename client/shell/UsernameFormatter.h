#pragma once

#include <QValidator>

// The formatter of user-name fields: a database login is lower case and has
// no white space, so the field shows what is typed converted at once, with
// the cursor kept on the same character.
class UsernameFormatter : public QValidator
{
    Q_OBJECT

public:
    explicit UsernameFormatter(QObject *parent = nullptr);

    // The text in lower case without white space or line breaks; the cursor
    // (when given) moves left by the characters removed before it.
    static QString convertString(const QString &text, int *cursor = nullptr);

    // Converts the text in place and accepts it.
    State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;
};
