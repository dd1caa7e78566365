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
