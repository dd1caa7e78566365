#pragma once

#include <QString>

// Outside text (an argument, a display name) made safe to repeat in a one-line message: control
// characters, line breaks, invisible format characters (such as the ones that turn text around),
// noncharacters and broken UTF-16 come out as visible escapes, and the backslash as "\\", so that
// the escapes cannot be forged. Everything else, letters of any script included, is kept as it is.
QString printable(const QString &text);
