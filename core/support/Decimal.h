#pragma once

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstddef>
#include <optional>
#include <string>

// An exact decimal number: the value of `numeric` and `float8` columns and of
// all money.
//
// It is held as a sign, a string of decimal digits (the coefficient) and a
// scale, the count of those digits that lie after the decimal point. The
// scale is the written one: "12.50" keeps scale 2 and prints as "12.50",
// while 12.50 == 12.5 compares numerically.
//
// Range: everything PostgreSQL's `numeric` can print (up to 131072 digits
// before the point and 16383 after) and every finite `float8`. Text with more
// than MaxDigits digits, or whose exponent would need a scale above MaxScale,
// is refused rather than altered. Addition, subtraction and multiplication
// are exact (the result grows as needed); division gives 38 significant
// digits, rounded half away from zero. There is no NaN and no infinity.
class Decimal
{
public:
    static constexpr int MaxDigits = 160000;
    static constexpr int MaxScale = 20000;
    // Significant digits of a quotient.
    static constexpr int DivisionDigits = 38;

    Decimal() = default;
    Decimal(int value);
    Decimal(qint64 value);

    // PostgreSQL `numeric` or `float8` text: optional sign, digits with an
    // optional point, optional exponent ("-12.50", "1.5e-07", "1E+20").
    // NaN, Infinity, garbage or a value out of range give nullopt.
    static std::optional<Decimal> fromString(QStringView text);
    static std::optional<Decimal> fromUtf8(const char *text, qsizetype length);
    // The shortest digits that read back as the same double; nullopt for NaN
    // and the infinities.
    static std::optional<Decimal> fromDouble(double value);

    // Plain notation with exactly scale() digits after the point, never an
    // exponent: "12.50", "0.00000015", "100000000000000000000", "-3".
    QString toString() const;
    std::string toStdString() const;
    // The nearest double (correctly rounded).
    double toDouble() const;

    int scale() const { return m_scale; }
    bool isZero() const { return m_digits.empty(); }
    bool isNegative() const { return m_negative; }
    // The count of digits of the coefficient, leading zeros excluded.
    int precision() const { return int(m_digits.size()); }

    // The value at the given scale; halves go away from zero. A negative
    // scale rounds to tens, hundreds, ... and gives scale 0.
    Decimal rounded(int scale) const;

    Decimal operator-() const;
    friend Decimal operator+(const Decimal &a, const Decimal &b);
    friend Decimal operator-(const Decimal &a, const Decimal &b);
    friend Decimal operator*(const Decimal &a, const Decimal &b);
    Decimal &operator+=(const Decimal &other) { return *this = *this + other; }
    Decimal &operator-=(const Decimal &other) { return *this = *this - other; }
    Decimal &operator*=(const Decimal &other) { return *this = *this * other; }

    // The quotient to DivisionDigits significant digits, without trailing
    // zeros after the point; nullopt for a zero divisor.
    std::optional<Decimal> divided(const Decimal &divisor) const;

    friend bool operator==(const Decimal &a, const Decimal &b) { return compare(a, b) == 0; }
    friend std::weak_ordering operator<=>(const Decimal &a, const Decimal &b)
    {
        const int c = compare(a, b);
        return c < 0 ? std::weak_ordering::less
                     : (c > 0 ? std::weak_ordering::greater : std::weak_ordering::equivalent);
    }
    friend size_t qHash(const Decimal &value, size_t seed = 0) { return value.hash(seed); }

private:
    static int compare(const Decimal &a, const Decimal &b);
    size_t hash(size_t seed) const;
    void normalize();

    // Most significant digit first, as the characters '0'..'9', without
    // leading zeros; empty for zero.
    std::string m_digits;
    int m_scale = 0;
    bool m_negative = false;
};

Q_DECLARE_METATYPE(Decimal)
