#pragma once

#include <QString>
#include <QStringList>

// Outside text (an argument, a display name) made safe to repeat in a one-line message: control
// characters, line breaks, invisible format characters (such as the ones that turn text around),
// noncharacters and broken UTF-16 come out as visible escapes, and the backslash as "\\", so that
// the escapes cannot be forged. Everything else, letters of any script included, is kept as it is.
QString printable(const QString &text);

// Outside text is shown whole up to this many characters; longer text is cut there and its length
// told, so that a huge argument cannot turn one line into a flood.
constexpr int shownCharacters = 100;

// The text, or its first `limit` characters, "…" and its length: "abc… (100088 characters)".
// Characters are counted as Unicode code points; a surrogate pair is never split.
QString shortened(const QString &text, int limit = shownCharacters);

// `line` with every occurrence of each of `outsideTexts` that is longer than shownCharacters
// shortened. Where the occurrence stands in quotes, the length follows the closing quote:
// "abc…" (100088 characters). Applied before printable(), as it looks for the texts as given.
QString withLongTextsCut(const QString &line, const QStringList &outsideTexts);
