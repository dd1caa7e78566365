#pragma once

#include <QString>

// The program's one line on standard error: its name, a colon, and the text, as command-line
// programs say what went wrong. Every such line of the program goes through here.

// Names the program after the path it was started by (argv[0]): the file name up to its first
// dot, "Lumbo3" for Lumbo3.scr, "lumbo3" for the hack's link. This is the name the application
// object gives the program too, and the one its lines carry even before that object exists (a
// display that cannot be opened). A program that never names itself (a test, a tool) goes by
// its application's name, and one whose path has no name by the saver's.
void nameProgramAfter(const char *programPath);

// The name the lines start with.
QString programName();

// One line on standard error after the program's name; outside text in it is made printable.
void say(const QString &text);
