#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

class SampleRandom;

// The chart documents of the sample practice, drawn here: a one-page PDF
// letter (with a PNG thumbnail of the same page) and a clinical photograph
// (JPEG, with a PNG thumbnail).
struct SampleDocument
{
    QByteArray data;
    QByteArray thumbnail;
    QString fileName;
};

struct SampleLetter
{
    QString practiceName;
    QString patientName;
    QString doctorName;
    QDate date;
    QString title;
    QStringList paragraphs;
};

SampleDocument SampleLetterPdf(const SampleLetter &letter);
SampleDocument SamplePhotograph(SampleRandom &random, const QString &caption, const QString &fileName);
