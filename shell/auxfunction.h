#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// Small stateless checks and helpers shared by the mode windows. The validators answer
// true or false and leave any message to their caller.
namespace AuxFunction {

// Not empty, and only 0-9, A-Z, a-z (compared by character code, no locale rules).
bool IsAlphaNumeric(const QString& text);

// Exactly six pairs of hexadecimal digits (either case) joined by ":".
bool IsMacFormat(const QString& text);

// Four dot-separated parts, each a whole number 0..255 with optional blanks around it.
bool IsValidIP(const QString& text);

// The address IsValidIP accepts, as a host-order IPv4 number; nothing otherwise.
std::optional<std::uint32_t> ParseIPv4(const QString& text);

// Not empty, and only 0-9.
bool IsDigitsOnly(const QString& text);

// Number of CR LF pairs plus one: the number of pieces the text queue takes off the text.
int CountLines(const QString& text);

// Makes the one folder `name` inside `programFolder`; every failure is ignored.
void MakeAppFolder(const QString& programFolder, const QString& name);

}  // namespace AuxFunction
