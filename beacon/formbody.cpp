/*
 * Builds a form-encoded body by appending each name=value pair to one string, with '&' between
 * pairs, escaping every byte of names and values.
 */
#include "formbody.h"

namespace {

bool passesUnencoded(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '*' ||
           c == '-' || c == '.' || c == '_';
}

}  // namespace

void FormBody::add(std::string_view name, std::string_view value) {
    if (!text_.empty()) {
        text_ += '&';
    }
    appendEncoded(name);
    text_ += '=';
    appendEncoded(value);
}

void FormBody::appendEncoded(std::string_view raw) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    for (const char ch : raw) {
        const auto c = static_cast<unsigned char>(ch);
        if (passesUnencoded(c)) {
            text_ += ch;
        } else if (c == ' ') {
            text_ += '+';
        } else {
            // Any other byte becomes '%' and two upper-case hex digits; for example, 0xE9 gives
            // %E9 and '&' gives %26.
            text_ += '%';
            text_ += kHexDigits[c >> 4];
            text_ += kHexDigits[c & 0x0F];
        }
    }
}
