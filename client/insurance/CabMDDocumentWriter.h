#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

// Writes a claim service document: the XML declaration and one line of
// elements, no white space between tags. Values are character data with
// "&", "<" and ">" written as entity references and nothing else changed;
// the first value holding a character XML 1.0 forbids is remembered by its
// field's name, and the document must then not be sent.
class CabMDDocumentWriter
{
public:
    explicit CabMDDocumentWriter(const char *root);

    void open(const char *element);
    void close(const char *element);
    // An element whose value is unset is written empty.
    void text(const char *element, const char *field, const std::optional<QString> &value);
    void text(const char *element, const char *field, QStringView value);
    // An unsigned number in decimal digits.
    void number(const char *element, quint64 value);
    void date(const char *element, const std::optional<QDate> &value);
    // The care provider's element: its provider number always, its group
    // number and department when set.
    void careProvider(const std::optional<QString> &providerNumber, const std::optional<QString> &groupNumber,
                      const std::optional<QString> &department);

    // The document, closed with its root; invalidField, when given, takes
    // the field whose value XML forbids (none when all are allowed).
    QByteArray finish(std::optional<QString> *invalidField);

private:
    // Appends the value as character data; false when XML forbids one of
    // its characters.
    bool appendCharacterData(QStringView value);
    // Makes room for size more bytes at the document's end and gives
    // their start.
    char *extend(qsizetype size);

    const char *m_root;
    QByteArray m_document;
    std::optional<QString> m_invalidField;
};
