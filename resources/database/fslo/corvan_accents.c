/*
 * Accent folding for the person searches.
 *
 * eliminate_accents(text) gives every accented Latin letter of either case
 * as its plain letter and leaves every other character but the apostrophes
 * (below) as it is ("%" and "_" above all, so LIKE patterns keep their
 * wildcards). The searches and
 * their expression indexes call it for every candidate row, so it works on
 * the bytes: a name without a multibyte character comes back as it came in,
 * and any other is folded in one pass through a table by code point.
 *
 * The table holds exactly the 503 letters, and their plain forms, of the
 * translate() that the function was first written as; the database
 * function test compares the two over every character of the table's range.
 * Beside them, letters that are written as two plain ones (the sharp s as
 * "ss", the ligatures ae and oe) are spelled out, and apostrophes are
 * dropped, so that "Grossmann", "Weiss" and "OBrien" find Großmann, Weiß
 * and O'Brien as "Soren" finds Søren. A name typed either way folds to the
 * same text, on both sides of every comparison.
 *
 * like_prefix_lower(pattern) and like_prefix_upper(pattern) bound the texts
 * that a LIKE pattern's literal prefix begins: every text t that begins with
 * it has lower <= t < upper in byte order (the order of the text_pattern_ops
 * indexes), and no other text does. A prefix search compares its indexed
 * expression with the two, so that the index finds its rows also when the
 * search text is a parameter of a prepared statement (a LIKE gives the
 * planner a range only for a constant pattern). When the pattern is its
 * prefix followed by a single "%", the range alone decides the match.
 */
#include "postgres.h"

#include "fmgr.h"
#include "mb/pg_wchar.h"
#include "utils/builtins.h"

PG_FUNCTION_INFO_V1(eliminate_accents);
PG_FUNCTION_INFO_V1(like_prefix_lower);
PG_FUNCTION_INFO_V1(like_prefix_upper);

/*
 * Greater than every text in UTF8: no valid character begins with F5, nor
 * with F4 followed by a byte above 8F.
 */
static const char above_every_text[] = "\xF4\x90";

/* The plain letter of each accented one, by code point; 0 leaves it. */
static const char plain_letter[0x1EFA] = {
    [0x00C0] = 'A', [0x00C1] = 'A', [0x00C2] = 'A', [0x00C3] = 'A', [0x00C4] = 'A', [0x00C5] = 'A',
    [0x00C7] = 'C', [0x00C8] = 'E', [0x00C9] = 'E', [0x00CA] = 'E', [0x00CB] = 'E', [0x00CC] = 'I',
    [0x00CD] = 'I', [0x00CE] = 'I', [0x00CF] = 'I', [0x00D0] = 'D', [0x00D1] = 'N', [0x00D2] = 'O',
    [0x00D3] = 'O', [0x00D4] = 'O', [0x00D5] = 'O', [0x00D6] = 'O', [0x00D8] = 'O', [0x00D9] = 'U',
    [0x00DA] = 'U', [0x00DB] = 'U', [0x00DC] = 'U', [0x00DD] = 'Y', [0x00E0] = 'a', [0x00E1] = 'a',
    [0x00E2] = 'a', [0x00E3] = 'a', [0x00E4] = 'a', [0x00E5] = 'a', [0x00E7] = 'c', [0x00E8] = 'e',
    [0x00E9] = 'e', [0x00EA] = 'e', [0x00EB] = 'e', [0x00EC] = 'i', [0x00ED] = 'i', [0x00EE] = 'i',
    [0x00EF] = 'i', [0x00F0] = 'd', [0x00F1] = 'n', [0x00F2] = 'o', [0x00F3] = 'o', [0x00F4] = 'o',
    [0x00F5] = 'o', [0x00F6] = 'o', [0x00F8] = 'o', [0x00F9] = 'u', [0x00FA] = 'u', [0x00FB] = 'u',
    [0x00FC] = 'u', [0x00FD] = 'y', [0x00FF] = 'y', [0x0100] = 'A', [0x0101] = 'a', [0x0102] = 'A',
    [0x0103] = 'a', [0x0104] = 'A', [0x0105] = 'a', [0x0106] = 'C', [0x0107] = 'c', [0x0108] = 'C',
    [0x0109] = 'c', [0x010A] = 'C', [0x010B] = 'c', [0x010C] = 'C', [0x010D] = 'c', [0x010E] = 'D',
    [0x010F] = 'd', [0x0110] = 'D', [0x0111] = 'd', [0x0112] = 'E', [0x0113] = 'e', [0x0114] = 'E',
    [0x0115] = 'e', [0x0116] = 'E', [0x0117] = 'e', [0x0118] = 'E', [0x0119] = 'e', [0x011A] = 'E',
    [0x011B] = 'e', [0x011C] = 'G', [0x011D] = 'g', [0x011E] = 'G', [0x011F] = 'g', [0x0120] = 'G',
    [0x0121] = 'g', [0x0122] = 'G', [0x0123] = 'g', [0x0124] = 'H', [0x0125] = 'h', [0x0126] = 'H',
    [0x0127] = 'h', [0x0128] = 'I', [0x0129] = 'i', [0x012A] = 'I', [0x012B] = 'i', [0x012C] = 'I',
    [0x012D] = 'i', [0x012E] = 'I', [0x012F] = 'i', [0x0130] = 'I', [0x0134] = 'J', [0x0135] = 'j',
    [0x0136] = 'K', [0x0137] = 'k', [0x0139] = 'L', [0x013A] = 'l', [0x013B] = 'L', [0x013C] = 'l',
    [0x013D] = 'L', [0x013E] = 'l', [0x0141] = 'L', [0x0142] = 'l', [0x0143] = 'N', [0x0144] = 'n',
    [0x0145] = 'N', [0x0146] = 'n', [0x0147] = 'N', [0x0148] = 'n', [0x014C] = 'O', [0x014D] = 'o',
    [0x014E] = 'O', [0x014F] = 'o', [0x0150] = 'O', [0x0151] = 'o', [0x0154] = 'R', [0x0155] = 'r',
    [0x0156] = 'R', [0x0157] = 'r', [0x0158] = 'R', [0x0159] = 'r', [0x015A] = 'S', [0x015B] = 's',
    [0x015C] = 'S', [0x015D] = 's', [0x015E] = 'S', [0x015F] = 's', [0x0160] = 'S', [0x0161] = 's',
    [0x0162] = 'T', [0x0163] = 't', [0x0164] = 'T', [0x0165] = 't', [0x0166] = 'T', [0x0167] = 't',
    [0x0168] = 'U', [0x0169] = 'u', [0x016A] = 'U', [0x016B] = 'u', [0x016C] = 'U', [0x016D] = 'u',
    [0x016E] = 'U', [0x016F] = 'u', [0x0170] = 'U', [0x0171] = 'u', [0x0172] = 'U', [0x0173] = 'u',
    [0x0174] = 'W', [0x0175] = 'w', [0x0176] = 'Y', [0x0177] = 'y', [0x0178] = 'Y', [0x0179] = 'Z',
    [0x017A] = 'z', [0x017B] = 'Z', [0x017C] = 'z', [0x017D] = 'Z', [0x017E] = 'z', [0x0180] = 'b',
    [0x0197] = 'I', [0x01A0] = 'O', [0x01A1] = 'o', [0x01AF] = 'U', [0x01B0] = 'u', [0x01CD] = 'A',
    [0x01CE] = 'a', [0x01CF] = 'I', [0x01D0] = 'i', [0x01D1] = 'O', [0x01D2] = 'o', [0x01D3] = 'U',
    [0x01D4] = 'u', [0x01D5] = 'U', [0x01D6] = 'u', [0x01D7] = 'U', [0x01D8] = 'u', [0x01D9] = 'U',
    [0x01DA] = 'u', [0x01DB] = 'U', [0x01DC] = 'u', [0x01DE] = 'A', [0x01DF] = 'a', [0x01E0] = 'A',
    [0x01E1] = 'a', [0x01E6] = 'G', [0x01E7] = 'g', [0x01E8] = 'K', [0x01E9] = 'k', [0x01EA] = 'O',
    [0x01EB] = 'o', [0x01EC] = 'O', [0x01ED] = 'o', [0x01F0] = 'j', [0x01F4] = 'G', [0x01F5] = 'g',
    [0x01F8] = 'N', [0x01F9] = 'n', [0x01FA] = 'A', [0x01FB] = 'a', [0x0200] = 'A', [0x0201] = 'a',
    [0x0202] = 'A', [0x0203] = 'a', [0x0204] = 'E', [0x0205] = 'e', [0x0206] = 'E', [0x0207] = 'e',
    [0x0208] = 'I', [0x0209] = 'i', [0x020A] = 'I', [0x020B] = 'i', [0x020C] = 'O', [0x020D] = 'o',
    [0x020E] = 'O', [0x020F] = 'o', [0x0210] = 'R', [0x0211] = 'r', [0x0212] = 'R', [0x0213] = 'r',
    [0x0214] = 'U', [0x0215] = 'u', [0x0216] = 'U', [0x0217] = 'u', [0x0218] = 'S', [0x0219] = 's',
    [0x021A] = 'T', [0x021B] = 't', [0x021E] = 'H', [0x021F] = 'h', [0x0226] = 'A', [0x0227] = 'a',
    [0x0228] = 'E', [0x0229] = 'e', [0x022A] = 'O', [0x022B] = 'o', [0x022C] = 'O', [0x022D] = 'o',
    [0x022E] = 'O', [0x022F] = 'o', [0x0230] = 'O', [0x0231] = 'o', [0x0232] = 'Y', [0x0233] = 'y',
    [0x0243] = 'B', [0x1E00] = 'A', [0x1E01] = 'a', [0x1E02] = 'B', [0x1E03] = 'b', [0x1E04] = 'B',
    [0x1E05] = 'b', [0x1E06] = 'B', [0x1E07] = 'b', [0x1E08] = 'C', [0x1E09] = 'c', [0x1E0A] = 'D',
    [0x1E0B] = 'd', [0x1E0C] = 'D', [0x1E0D] = 'd', [0x1E0E] = 'D', [0x1E0F] = 'd', [0x1E10] = 'D',
    [0x1E11] = 'd', [0x1E12] = 'D', [0x1E13] = 'd', [0x1E14] = 'E', [0x1E15] = 'e', [0x1E16] = 'E',
    [0x1E17] = 'e', [0x1E18] = 'E', [0x1E19] = 'e', [0x1E1A] = 'E', [0x1E1B] = 'e', [0x1E1C] = 'E',
    [0x1E1D] = 'e', [0x1E1E] = 'F', [0x1E1F] = 'f', [0x1E20] = 'G', [0x1E21] = 'g', [0x1E22] = 'H',
    [0x1E23] = 'h', [0x1E24] = 'H', [0x1E25] = 'h', [0x1E26] = 'H', [0x1E27] = 'h', [0x1E28] = 'H',
    [0x1E29] = 'h', [0x1E2A] = 'H', [0x1E2B] = 'h', [0x1E2C] = 'I', [0x1E2D] = 'i', [0x1E2E] = 'I',
    [0x1E2F] = 'i', [0x1E30] = 'K', [0x1E31] = 'k', [0x1E32] = 'K', [0x1E33] = 'k', [0x1E34] = 'K',
    [0x1E35] = 'k', [0x1E36] = 'L', [0x1E37] = 'l', [0x1E38] = 'L', [0x1E39] = 'l', [0x1E3A] = 'L',
    [0x1E3B] = 'l', [0x1E3C] = 'L', [0x1E3D] = 'l', [0x1E3E] = 'M', [0x1E3F] = 'm', [0x1E40] = 'M',
    [0x1E41] = 'm', [0x1E42] = 'M', [0x1E43] = 'm', [0x1E44] = 'N', [0x1E45] = 'n', [0x1E46] = 'N',
    [0x1E47] = 'n', [0x1E48] = 'N', [0x1E49] = 'n', [0x1E4A] = 'N', [0x1E4B] = 'n', [0x1E4C] = 'O',
    [0x1E4D] = 'o', [0x1E4E] = 'O', [0x1E4F] = 'o', [0x1E50] = 'O', [0x1E51] = 'o', [0x1E52] = 'O',
    [0x1E53] = 'o', [0x1E54] = 'P', [0x1E55] = 'p', [0x1E56] = 'P', [0x1E57] = 'p', [0x1E58] = 'R',
    [0x1E59] = 'r', [0x1E5A] = 'R', [0x1E5B] = 'r', [0x1E5C] = 'R', [0x1E5D] = 'r', [0x1E5E] = 'R',
    [0x1E5F] = 'r', [0x1E60] = 'S', [0x1E61] = 's', [0x1E62] = 'S', [0x1E63] = 's', [0x1E64] = 'S',
    [0x1E65] = 's', [0x1E66] = 'S', [0x1E67] = 's', [0x1E68] = 'S', [0x1E69] = 's', [0x1E6A] = 'T',
    [0x1E6B] = 't', [0x1E6C] = 'T', [0x1E6D] = 't', [0x1E6E] = 'T', [0x1E6F] = 't', [0x1E70] = 'T',
    [0x1E71] = 't', [0x1E72] = 'U', [0x1E73] = 'u', [0x1E74] = 'U', [0x1E75] = 'u', [0x1E76] = 'U',
    [0x1E77] = 'u', [0x1E78] = 'U', [0x1E79] = 'u', [0x1E7A] = 'U', [0x1E7B] = 'u', [0x1E7C] = 'V',
    [0x1E7D] = 'v', [0x1E7E] = 'V', [0x1E7F] = 'v', [0x1E80] = 'W', [0x1E81] = 'w', [0x1E82] = 'W',
    [0x1E83] = 'w', [0x1E84] = 'W', [0x1E85] = 'w', [0x1E86] = 'W', [0x1E87] = 'w', [0x1E88] = 'W',
    [0x1E89] = 'w', [0x1E8A] = 'X', [0x1E8B] = 'x', [0x1E8C] = 'X', [0x1E8D] = 'x', [0x1E8E] = 'Y',
    [0x1E8F] = 'y', [0x1E90] = 'Z', [0x1E91] = 'z', [0x1E92] = 'Z', [0x1E93] = 'z', [0x1E94] = 'Z',
    [0x1E95] = 'z', [0x1E96] = 'h', [0x1E97] = 't', [0x1E98] = 'w', [0x1E99] = 'y', [0x1EA0] = 'A',
    [0x1EA1] = 'a', [0x1EA2] = 'A', [0x1EA3] = 'a', [0x1EA4] = 'A', [0x1EA5] = 'a', [0x1EA6] = 'A',
    [0x1EA7] = 'a', [0x1EA8] = 'A', [0x1EA9] = 'a', [0x1EAA] = 'A', [0x1EAB] = 'a', [0x1EAC] = 'A',
    [0x1EAD] = 'a', [0x1EAE] = 'A', [0x1EAF] = 'a', [0x1EB0] = 'A', [0x1EB1] = 'a', [0x1EB2] = 'A',
    [0x1EB3] = 'a', [0x1EB4] = 'A', [0x1EB5] = 'a', [0x1EB6] = 'A', [0x1EB7] = 'a', [0x1EB8] = 'E',
    [0x1EB9] = 'e', [0x1EBA] = 'E', [0x1EBB] = 'e', [0x1EBC] = 'E', [0x1EBD] = 'e', [0x1EBE] = 'E',
    [0x1EBF] = 'e', [0x1EC0] = 'E', [0x1EC1] = 'e', [0x1EC2] = 'E', [0x1EC3] = 'e', [0x1EC4] = 'E',
    [0x1EC5] = 'e', [0x1EC6] = 'E', [0x1EC7] = 'e', [0x1EC8] = 'I', [0x1EC9] = 'i', [0x1ECA] = 'I',
    [0x1ECB] = 'i', [0x1ECC] = 'O', [0x1ECD] = 'o', [0x1ECE] = 'O', [0x1ECF] = 'o', [0x1ED0] = 'O',
    [0x1ED1] = 'o', [0x1ED2] = 'O', [0x1ED3] = 'o', [0x1ED4] = 'O', [0x1ED5] = 'o', [0x1ED6] = 'O',
    [0x1ED7] = 'o', [0x1ED8] = 'O', [0x1ED9] = 'o', [0x1EDA] = 'O', [0x1EDB] = 'o', [0x1EDC] = 'O',
    [0x1EDD] = 'o', [0x1EDE] = 'O', [0x1EDF] = 'o', [0x1EE0] = 'O', [0x1EE1] = 'o', [0x1EE2] = 'O',
    [0x1EE3] = 'o', [0x1EE4] = 'U', [0x1EE5] = 'u', [0x1EE6] = 'U', [0x1EE7] = 'u', [0x1EE8] = 'U',
    [0x1EE9] = 'u', [0x1EEA] = 'U', [0x1EEB] = 'u', [0x1EEC] = 'U', [0x1EED] = 'u', [0x1EEE] = 'U',
    [0x1EEF] = 'u', [0x1EF0] = 'U', [0x1EF1] = 'u', [0x1EF2] = 'Y', [0x1EF3] = 'y', [0x1EF4] = 'Y',
    [0x1EF5] = 'y', [0x1EF6] = 'Y', [0x1EF7] = 'y', [0x1EF8] = 'Y', [0x1EF9] = 'y',
};

/*
 * Letters of two plain letters, and apostrophes (none), by code point. Each
 * takes as many bytes as it folds to, or more: the result is never longer
 * than the text.
 */
static const char *spelled_out(pg_wchar letter)
{
    switch (letter) {
    case 0x0027: /* ' apostrophe */
    case 0x2019: /* right single quotation mark, the typographic apostrophe */
    case 0x02BC: /* modifier letter apostrophe */
        return "";
    case 0x00DF: /* sharp s */
        return "ss";
    case 0x1E9E: /* capital sharp s */
        return "SS";
    case 0x00C6:
        return "AE";
    case 0x00E6:
        return "ae";
    case 0x0152:
        return "OE";
    case 0x0153:
        return "oe";
    default:
        return NULL;
    }
}

Datum eliminate_accents(PG_FUNCTION_ARGS)
{
    text *source = PG_GETARG_TEXT_PP(0);
    const unsigned char *in = (const unsigned char *)VARDATA_ANY(source);
    int length = VARSIZE_ANY_EXHDR(source);
    int plain = 0;
    text *result;
    char *out;
    int i;

    if (GetDatabaseEncoding() != PG_UTF8)
        ereport(ERROR, (errcode(ERRCODE_FEATURE_NOT_SUPPORTED),
                        errmsg("eliminate_accents needs a database in UTF8")));

    while (plain < length && in[plain] < 0x80 && in[plain] != '\'')
        plain++;
    if (plain == length)
        PG_RETURN_TEXT_P(source);

    /* A folded letter is never longer than the one it replaces. */
    result = (text *)palloc(VARHDRSZ + length);
    out = VARDATA(result);
    memcpy(out, in, plain);
    out += plain;
    for (i = plain; i < length;) {
        int width = pg_utf_mblen(in + i);
        pg_wchar letter;
        const char *spelled;

        if (in[i] == '\'') {
            i++;
            continue;
        }
        if (width < 2 || i + width > length) {
            *out++ = (char)in[i++];
            continue;
        }
        letter = utf8_to_unicode(in + i);
        spelled = spelled_out(letter);
        if (spelled != NULL) {
            size_t spelled_length = strlen(spelled);

            memcpy(out, spelled, spelled_length);
            out += spelled_length;
        } else if (letter < lengthof(plain_letter) && plain_letter[letter] != 0)
            *out++ = plain_letter[letter];
        else {
            memcpy(out, in + i, width);
            out += width;
        }
        i += width;
    }
    SET_VARSIZE(result, out - (char *)result);
    PG_RETURN_TEXT_P(result);
}

/*
 * The bytes of the pattern before its first wildcard or escape character
 * (none of the three ever occurs inside a multibyte character).
 */
static int literal_prefix_length(const text *pattern)
{
    const char *bytes = VARDATA_ANY(pattern);
    int length = VARSIZE_ANY_EXHDR(pattern);
    int i;

    for (i = 0; i < length; i++) {
        if (bytes[i] == '%' || bytes[i] == '_' || bytes[i] == '\\')
            break;
    }
    return i;
}

Datum like_prefix_lower(PG_FUNCTION_ARGS)
{
    text *pattern = PG_GETARG_TEXT_PP(0);

    PG_RETURN_TEXT_P(cstring_to_text_with_len(VARDATA_ANY(pattern), literal_prefix_length(pattern)));
}

/*
 * The prefix with its last character replaced by the next one (surrogates
 * skipped); a last character that has no next one is dropped and the one
 * before it takes its place. A prefix of none leaves no text above the
 * range.
 */
Datum like_prefix_upper(PG_FUNCTION_ARGS)
{
    text *pattern = PG_GETARG_TEXT_PP(0);
    const unsigned char *bytes = (const unsigned char *)VARDATA_ANY(pattern);
    int length = literal_prefix_length(pattern);

    if (GetDatabaseEncoding() != PG_UTF8)
        ereport(ERROR, (errcode(ERRCODE_FEATURE_NOT_SUPPORTED),
                        errmsg("like_prefix_upper needs a database in UTF8")));

    while (length > 0) {
        int start = length - 1;
        pg_wchar next;

        while (start > 0 && (bytes[start] & 0xC0) == 0x80)
            start--;
        next = utf8_to_unicode(bytes + start) + 1;
        if (next >= 0xD800 && next <= 0xDFFF)
            next = 0xE000;
        if (next <= 0x10FFFF) {
            text *result = (text *)palloc(VARHDRSZ + start + 4);
            unsigned char *out = (unsigned char *)VARDATA(result);

            memcpy(out, bytes, start);
            unicode_to_utf8(next, out + start);
            SET_VARSIZE(result, VARHDRSZ + start + pg_utf_mblen(out + start));
            PG_RETURN_TEXT_P(result);
        }
        length = start;
    }
    PG_RETURN_TEXT_P(cstring_to_text(above_every_text));
}
