#pragma once

class QDialog;
class QDialogButtonBox;
class QLabel;

// What the settings dialog and the About box are both built from.

// Makes a label whose text is a link (links::anchor) open it: the desktop's handler opens the
// address when the link is clicked, and the dialog stays open.
void makeLink(QLabel *label);

// The dialog's button row with its OK button, which bears the style's icon and closes the
// dialog.
QDialogButtonBox *okButtons(QDialog *dialog);
