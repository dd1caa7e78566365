#pragma once

#include <QDialog>

class QtDvd;

// The information dialog of configuration mode.
class QtSettings : public QDialog
{
    Q_OBJECT

public:
    explicit QtSettings(QWidget *parent = nullptr);

private:
    QtDvd *preview = nullptr;
};
