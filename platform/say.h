#pragma once

#include <QString>
#include <QStringList>

// The program's one line on standard error: its name, a colon, and the text, as command-line
// programs say what went wrong. Every such line of the program goes through here, and so do the
// lines of the libraries it runs (Qt's messages, see passOn), each made printable and cut to a
// readable length the same way.

// Names the program after the path it was started by (argv[0]): the file name up to its first
// dot, "Lumbo3" for Lumbo3.scr, "lumbo3" for the hack's link. This is the name the application
// object gives the program too, and the one its lines carry even before that object exists (a
// display that cannot be opened). A program that never names itself (a test, a tool) goes by
// its application's name, and one whose path has no name by the saver's.
void nameProgramAfter(const char *programPath);

// The texts that came from outside (the command line, the environment's values): wherever one
// that is longer than a line should hold shows up in a line, said by the program or passed on,
// it is shown cut, with its length (withLongTextsCut).
void cutInLines(const QStringList &outsideTexts);

// The name the lines start with.
QString programName();

// One line on standard error after the program's name; outside text in it is made printable.
void say(const QString &text);

// Another's line (a library's message, already in its own format) on standard error as it is,
// but made printable and cut as the program's own lines are.
void passOn(const QString &line);
