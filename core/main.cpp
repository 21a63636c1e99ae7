// velk-utility: finds, configures, tests and monitors data-acquisition I/O modules.
#include "core/startup.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VELK Utility"));
    Main();
    return QApplication::exec();
}
