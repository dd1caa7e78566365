#pragma once

#include <QCoreApplication>

// The one native event filter of a kind (`Filter`, a QAbstractNativeEventFilter) that a process
// has, installed on its application object. The filter is made on first use and lives as long as
// the process: it must outlive the application object, whose event dispatcher it would otherwise
// leave on its way out. It goes on each application object once; a process may make several, one
// after another (tests do).
template<class Filter> class ProcessEventFilter
{
public:
    // The filter, made by `make` the first time; null while there is no application object.
    template<class Make> Filter *installed(Make make)
    {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return nullptr;
        if (!filter)
            filter = make();
        if (application != installedOn) {
            application->installNativeEventFilter(filter);
            installedOn = application;
        }
        return filter;
    }

    Filter *installed()
    {
        return installed([] { return new Filter; });
    }

private:
    Filter *filter = nullptr;
    QCoreApplication *installedOn = nullptr;
};
