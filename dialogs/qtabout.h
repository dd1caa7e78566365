#pragma once

#include <QDialog>

// The About box: who wrote the saver, where to read about it, what it is based on, and a
// quotation. It is opened modally from the settings dialog and has a fixed size.
class QtAbout : public QDialog
{
    Q_OBJECT

public:
    explicit QtAbout(QWidget *parent = nullptr);
    ~QtAbout() override;
};
