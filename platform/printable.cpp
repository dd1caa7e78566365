/*
 * Makes outside text fit for one line: printable() escapes what would be invisible or break the
 * line, while shortened() and withLongTextsCut() limit the length. Both cutting functions use the
 * same helpers, which count and step by code points, so the limit test, the cut and the reported
 * length agree. Lengths are taken from the text as passed in, so escapes added afterwards do not
 * count.
 */
#include "printable.h"

namespace {

// Noncharacters are no text at all: U+FFFE is a byte order mark read the wrong way round.
bool needsEscape(char32_t code)
{
    if (QChar::isNonCharacter(code))
        return true;
    switch (QChar::category(code)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    // Only a lone surrogate arrives here as one, because printable() joins valid pairs first.
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

QString escape(char32_t code)
{
    switch (code) {
    case '\n':
        return QStringLiteral("\\n");
    case '\r':
        return QStringLiteral("\\r");
    case '\t':
        return QStringLiteral("\\t");
    case 0x1b:
        return QStringLiteral("\\e");
    default:
        break;
    }
    if (code < 0x100)
        return QStringLiteral("\\x%1").arg(uint(code), 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\u{%1}").arg(uint(code), 4, 16, QLatin1Char('0'));
}

} // namespace

QString printable(const QString &text)
{
    QString result;
    result.reserve(text.size());
    for (int i = 0; i < text.size(); ++i) {
        char32_t code = text.at(i).unicode();
        // A surrogate pair is one character; a lone surrogate stays a surrogate and is escaped.
        if (QChar::isHighSurrogate(code) && i + 1 < text.size()
            && text.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            ++i;
        }
        if (code == '\\')
            result += QStringLiteral("\\\\");
        else if (needsEscape(code))
            result += escape(code);
        else
            result += QString::fromUcs4(&code, 1);
    }
    return result;
}

namespace {

int codePoints(const QString &text)
{
    int count = 0;
    for (int i = 0; i < text.size(); ++i) {
        // A low surrogate right after a high one was already counted with it: an A followed by a
        // pair is three units but two characters.
        if (!(text.at(i).isLowSurrogate() && i > 0 && text.at(i - 1).isHighSurrogate()))
            ++count;
    }
    return count;
}

// The first `limit` code points of a text that has more.
QString firstCharacters(const QString &text, int limit)
{
    int end = 0;
    for (int counted = 0; counted < limit && end < text.size(); ++counted) {
        const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size()
            && text.at(end + 1).isLowSurrogate();
        end += pair ? 2 : 1;
    }
    return text.left(end);
}

QString lengthNote(const QString &text)
{
    return QStringLiteral(" (%1 characters)").arg(codePoints(text));
}

bool isQuote(QChar character)
{
    return character == QLatin1Char('"') || character == QLatin1Char('\'');
}

} // namespace

QString shortened(const QString &text, int limit)
{
    if (codePoints(text) <= limit)
        return text;
    return firstCharacters(text, limit) + QChar(0x2026) + lengthNote(text);
}

QString withLongTextsCut(const QString &line, const QStringList &outsideTexts)
{
    QString result = line;
    for (const QString &text : outsideTexts) {
        // This also skips an empty text, which indexOf() would find at every position.
        if (codePoints(text) <= shownCharacters)
            continue;
        const QString cut = firstCharacters(text, shownCharacters) + QChar(0x2026);
        for (int at = result.indexOf(text); at >= 0; at = result.indexOf(text, at)) {
            const int end = at + text.size();
            if (at > 0 && end < result.size() && isQuote(result.at(at - 1))
                && result.at(end) == result.at(at - 1)) {
                // "text" becomes "cut…" (N characters): the length is no part of the text.
                const QString replacement = cut + result.at(end) + lengthNote(text);
                // The closing quote is replaced along with the text, as the replacement brings its
                // own. For 150 plain characters at index 5, `end` is 155, the replacement has 100
                // + 1 + 1 + 17 = 119 characters, and the search resumes at 124, past the cut text.
                result.replace(at, text.size() + 1, replacement);
                at += replacement.size();
            } else {
                const QString replacement = cut + lengthNote(text);
                result.replace(at, text.size(), replacement);
                at += replacement.size();
            }
        }
    }
    return result;
}
