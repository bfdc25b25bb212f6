#pragma once

#include <QString>

// Small text helpers the screens share.

// Each word's first letter in upper case and its other letters in lower case ("MAJOR outage" ->
// "Major Outage"). Words are split at white space, which is kept as it was.
QString capitalizeWords(const QString& text);

// Strips tabs and Unicode space separators (U+0020, NBSP, U+3000, ...) from both ends. Line breaks
// stay: a value whose meaning includes its new lines keeps them, unlike QString::trimmed().
QString trimBlanks(const QString& text);
QStringView trimBlanks(QStringView text);

// `value` with exactly `decimals` digits after a ".", rounded as printf rounds the binary value,
// the same on every machine whatever its locale; the sign is printf's too: with `plusSign`, "+"
// stands before every value printed without "-" (0 gives "+0.0", -0.04 gives "-0.0" as "%+.1f" does).
QString formatFixed(double value, int decimals, bool plusSign = false);
