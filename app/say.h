#pragma once

#include <QString>

// One line on standard error after the program's name; outside text in it is made printable.
void say(const QString &text);
