#pragma once

#include <QString>

#include <cstdint>

// A small deterministic random source: the same seed gives the same practice
// on every machine and library (the standard distributions do not promise
// that).
class SampleRandom
{
public:
    explicit SampleRandom(std::uint64_t seed)
        : m_state(seed)
    { }

    std::uint64_t next();
    // A number in [0, bound); 0 for a bound of 0 or less.
    int below(int bound);
    // A number in [low, high].
    int between(int low, int high) { return low + below(high - low + 1); }
    // True with the given chance in percent.
    bool percent(int chance) { return below(100) < chance; }

private:
    std::uint64_t m_state;
};

// A person's name as the practice would file it, from the mix of origins a
// city practice sees: accents, apostrophes, and names in Greek, Cyrillic,
// Arabic, Devanagari, Chinese, Japanese and Korean script.
struct SampleName
{
    QString first;
    QString last;
    // Gender tag of the vocabulary: 1 male, 2 female.
    int gender = 0;
    // A mailbox-safe form of the name for sample e-mail addresses.
    QString mailbox;
};

SampleName RandomSampleName(SampleRandom &random);

// A street address in one of the sample cities.
struct SampleAddress
{
    QString street;
    QString city;
    QString state;
    QString postalCode;
    QString country;
};

SampleAddress RandomSampleAddress(SampleRandom &random);
QString RandomSamplePhoneNumber(SampleRandom &random);
