/*
 * The office's strong-password rule, for set_user_password.
 *
 * corvan_password_is_strong(text) answers true exactly when the text is at
 * least 8 UTF-16 code units long (a character beyond the Basic Multilingual
 * Plane counts twice, as the client counts it) and holds a lowercase letter
 * (Unicode category Ll), an uppercase or titlecase letter (Lu, Lt), a
 * decimal digit (Nd) and a punctuation character (any category P). Symbols
 * (category S: "$", "+", "<", "=", "^", "|", "~" ...) are no punctuation.
 *
 * The client asks the same of a new password before it sends it; the server
 * asks again because a staff login can call the function from any SQL
 * client. The categories come from ICU, which the server itself links: the
 * locale's character classes would count symbols as punctuation and, in the
 * C locale, know no letter beyond ASCII.
 */
#include "postgres.h"

#include "fmgr.h"
#include "mb/pg_wchar.h"
#include "utils/builtins.h"

#include <unicode/uchar.h>

PG_FUNCTION_INFO_V1(corvan_password_is_strong);

Datum corvan_password_is_strong(PG_FUNCTION_ARGS)
{
    text *password = PG_GETARG_TEXT_PP(0);
    const int length = VARSIZE_ANY_EXHDR(password);
    const char *bytes = VARDATA_ANY(password);
    /*
     * The server's own text as UTF-8: in a UTF-8 database the same bytes,
     * which end at the length (no terminating zero), else a converted copy
     * that ends with one.
     */
    const char *converted = pg_server_to_any(bytes, length, PG_UTF8);
    const unsigned char *utf8 = (const unsigned char *)converted;
    const unsigned char *end = utf8 + (converted == bytes ? length : (int)strlen(converted));
    int units = 0;
    bool lower = false, upper = false, digit = false, punctuation = false;

    for (const unsigned char *at = utf8; at < end;) {
        const int size = pg_utf_mblen(at);
        pg_wchar character;

        if (size <= 0 || at + size > end)
            break;
        character = utf8_to_unicode(at);
        at += size;
        units += character > 0xFFFF ? 2 : 1;
        switch (u_charType((UChar32)character)) {
        case U_LOWERCASE_LETTER:
            lower = true;
            break;
        case U_UPPERCASE_LETTER:
        case U_TITLECASE_LETTER:
            upper = true;
            break;
        case U_DECIMAL_DIGIT_NUMBER:
            digit = true;
            break;
        case U_CONNECTOR_PUNCTUATION:
        case U_DASH_PUNCTUATION:
        case U_START_PUNCTUATION:
        case U_END_PUNCTUATION:
        case U_INITIAL_PUNCTUATION:
        case U_FINAL_PUNCTUATION:
        case U_OTHER_PUNCTUATION:
            punctuation = true;
            break;
        default:
            break;
        }
    }
    PG_RETURN_BOOL(units >= 8 && lower && upper && digit && punctuation);
}
