/*
 * Builds a box of credits: a group of centred lines, three of them links, above an OK row. The
 * constructor does all the work, making the widgets, stacking them in two nested layouts and only
 * then freezing the size. Afterwards the links and the button act through what makeLink() and
 * okButtons() set up.
 */
#include "qtabout.h"

#include "dialogparts.h"
#include "links.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

// Naming these hints replaces a dialog's default ones, so no close or context help button is
// requested.
QtAbout::QtAbout(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setWindowTitle(tr("About"));

    auto *group = new QGroupBox(
        QStringLiteral(" ") + QCoreApplication::applicationName() + QStringLiteral(" "), this);

    auto *author = new QLabel(
        links::anchor(QString::fromUtf8(links::authorSite),
                      QStringLiteral("Written by ") + QString::fromUtf8(links::authorTitleAndName)),
        group);
    author->setAlignment(Qt::AlignCenter);
    QFont authorFont = author->font();
    authorFont.setWeight(QFont::Bold);
    author->setFont(authorFont);
    makeLink(author);

    auto *publication = new QLabel(group);
    publication->setAlignment(Qt::AlignCenter);
    publication->setText(links::anchor(QString::fromUtf8(links::publicationPage),
                                       QString::fromUtf8(links::publicationTitle)));
    makeLink(publication);

    auto *shader = new QLabel(group);
    shader->setAlignment(Qt::AlignCenter);
    shader->setText(
        links::anchor(QString::fromUtf8(links::shaderPage), QStringLiteral("Based on DVD shader")));
    makeLink(shader);

    // The group's layout moves the line into the group box.
    auto *separator = new QFrame(this);
    separator->setFrameShape(QFrame::HLine);
    separator->setFrameShadow(QFrame::Sunken);

    // The quotation marks belong to the text, translations included.
    auto *quotation
        = new QLabel(tr("\"I watch drama on DVD because I can't stand ad breaks.\""), group);
    quotation->setAlignment(Qt::AlignCenter);
    QFont quotationFont = quotation->font();
    quotationFont.setStyle(QFont::StyleItalic);
    quotation->setFont(quotationFont);

    auto *attribution = new QLabel(
        QStringLiteral("(") + QString::fromUtf8(links::quotedPerson) + QStringLiteral(")"), group);
    attribution->setAlignment(Qt::AlignCenter);

    // Given no row or column, addWidget() takes the next free cell; the grid stays one column
    // wide, so the order of calls is the order from top to bottom.
    auto *groupLayout = new QGridLayout(group);
    groupLayout->addWidget(author);
    groupLayout->addWidget(publication);
    groupLayout->addWidget(shader);
    groupLayout->addWidget(separator);
    groupLayout->addWidget(quotation);
    groupLayout->addWidget(attribution);

    QDialogButtonBox *buttons = okButtons(this);

    auto *layout = new QGridLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);

    // The size the contents ask for, once; the user cannot change it.
    adjustSize();
    // Both layouts must be filled by now, as the size frozen here is the one they led adjustSize()
    // to.
    setFixedSize(size());
}

// The child widgets and layouts go with the dialog, their parent.
QtAbout::~QtAbout() = default;
