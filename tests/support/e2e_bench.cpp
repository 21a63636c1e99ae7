#include "support/e2e_bench.h"

#include "core/globals.h"
#include "platform/desktop.h"
#include "search/search_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QToolBar>
#include <algorithm>

E2EBench::E2EBench(int16_t port, int32_t baud, int32_t timeoutMs) : port_(port), baud_(baud)
{
    setClock(nullptr);   // the line is real: so is the clock
    ComPort = port;
    TimeoutMs = timeoutMs;   // generous: the tests run in parallel under the sanitizers
    chooseBaud();
    env.pump.onPass = [this](int n) {
        if (onPass)
            onPass(n);
    };
}

bool E2EBench::available() { return !qEnvironmentVariableIsEmpty("VELK_SIM_BIN"); }

bool E2EBench::start(const QByteArray &benchText)
{
    device = sim_.startBench(benchText);
    if (!device.startsWith(QLatin1Char('/')))
        return false;
    qputenv("VELK_COM" + QByteArray::number(port_), device.toLocal8Bit());
    return true;
}

void E2EBench::chooseBaud()
{
    const auto &rates = frmStartSearch::kSearchBaudRates;
    BaudSelected.fill(0);
    BaudSelected[static_cast<size_t>(std::find(rates.begin(), rates.end(), baud_) - rates.begin())] = 1;
}

void E2EBench::search(frmStartSearch &window, int lastAddress)
{
    onPass = [&window, lastAddress](int) {
        QCoreApplication::processEvents();
        if (window.hexaddressLabel->text().trimmed().section(QLatin1Char('['), 0, 0).toInt(nullptr, 16) > lastAddress)
            SearchIdle = 1;
    };
    window.Toolbar1->findChild<QAction *>(QStringLiteral("StartSearch"))->trigger();
}

int E2EBench::rowOf(const QString &model)
{
    for (int i = 0; i < ModuleCount; ++i)
        if (FoundModules[static_cast<size_t>(i)].Model.trimmed() == model)
            return i;
    return -1;
}

void E2EBench::runWindows()
{
    setModalRunner([this](QDialog &dialog) {
        if (!windows_.empty() && overWindow)
            return overWindow(dialog);
        windows_.push_back(&dialog);
        env.pump.passes = 0;
        dialog.show();
        QCoreApplication::processEvents();   // the activation and its loop
        if (dialog.isVisible())
            dialog.close();
        windows_.pop_back();
        return dialog.result();
    });
}
