/*
 * Lets a label open its own links and builds an OK row that closes its dialog, so the calling
 * dialog needs no slots for either.
 */
#include "dialogparts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

void makeLink(QLabel *label)
{
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::TextBrowserInteraction);
    label->setOpenExternalLinks(true);
}

QDialogButtonBox *okButtons(QDialog *dialog)
{
    auto *buttons = new QDialogButtonBox(dialog);
    buttons->addButton(QDialogButtonBox::Ok);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    ok->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton));
    // QDialog answers close() with reject(), so a dialog run by exec() returns Rejected after OK.
    QObject::connect(ok, &QAbstractButton::clicked, dialog, &QWidget::close);
    return buttons;
}
