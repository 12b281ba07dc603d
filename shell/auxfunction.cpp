/*
 * Implements the stateless checks declared in the header. allOf and the character tests compare by
 * character code, so locale never matters. ParseIPv4 splits on dots and hands each part to
 * parseOctet, which trims blanks and builds the number digit by digit. The parsed octets are
 * shifted into one host-order number. IsValidIP only asks whether that parse succeeded.
 */
#include "auxfunction.h"

#include <QDir>

namespace AuxFunction {

namespace {

bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

bool isHexDigit(QChar c) {
    return isAsciiDigit(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

template <typename Pred>
bool allOf(const QString& text, Pred pred) {
    // An empty text fails every "only these characters" check, so callers need no separate
    // emptiness test.
    if (text.isEmpty()) return false;
    for (QChar c : text) {
        if (!pred(c)) return false;
    }
    return true;
}

// One part of a dotted address. Only plain decimal digits are taken: no sign, fraction,
// exponent or &H prefix, which an address typed by a user never needs.
std::optional<std::uint8_t> parseOctet(QStringView part) {
    // Blanks (space and tab only) are trimmed from both ends. A part made only of blanks ends with
    // begin == end and is refused.
    qsizetype begin = 0;
    qsizetype end = part.size();
    while (begin < end && isBlank(part[begin])) ++begin;
    while (end > begin && isBlank(part[end - 1])) --end;
    if (begin == end) return std::nullopt;
    unsigned value = 0;
    for (qsizetype i = begin; i < end; ++i) {
        if (!isAsciiDigit(part[i])) return std::nullopt;
        value = value * 10 + (part[i].unicode() - u'0');
        // Checking after every digit stops long runs such as "99999999999999999999" before the
        // unsigned value can overflow.
        if (value > 255) return std::nullopt;
    }
    return static_cast<std::uint8_t>(value);
}

}  // namespace

bool IsAlphaNumeric(const QString& text) {
    return allOf(text, [](QChar c) {
        return isAsciiDigit(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    });
}

bool IsMacFormat(const QString& text) {
    if (text.size() != 17) return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool separator = (i % 3) == 2;
        if (separator ? text[i] != u':' : !isHexDigit(text[i])) return false;
    }
    return true;
}

std::optional<std::uint32_t> ParseIPv4(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    std::uint32_t address = 0;
    int parts = 0;
    for (QStringView part : QStringView(text).split(u'.')) {
        ++parts;
        const auto octet = parseOctet(part);
        if (!octet) return std::nullopt;
        address = (address << 8) | *octet;
    }
    // The count is checked after the loop. For example, "1.2.3." splits into four parts, and the
    // empty fourth part has already failed in parseOctet.
    if (parts != 4) return std::nullopt;
    return address;
}

bool IsValidIP(const QString& text) { return ParseIPv4(text).has_value(); }

bool IsDigitsOnly(const QString& text) { return allOf(text, isAsciiDigit); }

int CountLines(const QString& text) {
    int count = 0;
    const qsizetype length = text.size();
    // Stops one short of the end so text[i + 1] stays in range. Lone CR or LF characters are not
    // counted.
    for (qsizetype i = 0; i + 1 < length; ++i) {
        if (text[i] == u'\r' && text[i + 1] == u'\n') {
            ++count;
            // Skips the LF just matched, so in "\r\r\n" only the second CR pairs up, giving 2.
            ++i;
        }
    }
    return count + 1;
}

void MakeAppFolder(const QString& programFolder, const QString& name) {
    // QDir::mkdir makes only the last level and its result is dropped. An existing folder, a file
    // with that name, or a missing parent all leave things unchanged.
    QDir(programFolder).mkdir(name);
}

}  // namespace AuxFunction
