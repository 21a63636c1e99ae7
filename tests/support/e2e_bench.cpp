/*
 * Builds the end-to-end bench. The constructor installs the bench's clock, COM port, timeout and
 * single chosen baud, plus a serial-line factory that wraps every line the program opens in a
 * WatchedLine, and wraps the bench's own port in FollowSim first. start() must run before the
 * program opens that port, because it sets the VELK_COM variable that names the simulator's
 * device. search() and runWindows() hand their work to the event pump: each pump pass calls onPass
 * through the hook set in the constructor. The modal runner keeps a stack of shown windows, and
 * shown() reads its top.
 */
#include "support/e2e_bench.h"

#include "core/globals.h"
#include "platform/desktop.h"
#include "platform/serial_line.h"
#include "search/search_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QToolBar>
#include <algorithm>

namespace {

// The device's line, with every write kept for the test (and shown to it first).
class WatchedLine : public ForwardingLine {
public:
    // Keeps references, not copies, so a beforeWrite that a test sets after the line opened still
    // applies, and the bench must outlive the line.
    WatchedLine(std::unique_ptr<SerialLine> line, QList<QByteArray> &written,
                const std::function<void(const QByteArray &)> &beforeWrite)
        : ForwardingLine(std::move(line)), written_(written), beforeWrite_(beforeWrite)
    {
    }
    bool write(const QByteArray &bytes) override
    {
        // Records the write before the hook runs and before forwarding, so the write is listed
        // even when the hook stops the simulator or the forward fails.
        written_ << bytes;
        if (beforeWrite_)
            beforeWrite_(bytes);
        return ForwardingLine::write(bytes);
    }

private:
    QList<QByteArray> &written_;
    const std::function<void(const QByteArray &)> &beforeWrite_;
};

} // namespace

E2EBench::E2EBench(int16_t port, int32_t baud, int32_t timeoutMs) : port_(port), baud_(baud)
{
    // Runs after env's constructor installed its fake clock, so the line clock replaces it; env is
    // destroyed first and its destructor sets the clock seam to nullptr.
    setClock(&clock);
    ComPort = port;
    TimeoutMs = static_cast<int16_t>(timeoutMs);
    chooseBaud();
    setSerialLineFactory([this](int n) {
        std::unique_ptr<SerialLine> line = createDeviceSerialLine(n);
        // Only the bench's port follows the simulator, but lines on every port are watched, so
        // `written` collects writes to any port.
        if (n == port_)
            line = FollowSim(std::move(line), sim_, clock);
        return std::make_unique<WatchedLine>(std::move(line), written, beforeWrite);
    });
    // Reads onPass when each pass runs, so search() or a test can replace it after construction.
    env.pump.onPass = [this](int n) {
        if (onPass)
            onPass(n);
    };
}

// Clears the factory first because the installed lambda captures this.
E2EBench::~E2EBench() { setSerialLineFactory({}); }

bool E2EBench::available() { return !qEnvironmentVariableIsEmpty("VELK_SIM_BIN"); }

bool E2EBench::start(const QByteArray &benchText, const QStringList &options)
{
    device = sim_.startBench(benchText, options);
    terminal = sim_.terminal();
    // A device path begins with '/'; any other text is the reason the start failed, left in
    // `device` for the test's message.
    if (!device.startsWith(QLatin1Char('/')))
        return false;
    // For example, port 7 sets VELK_COM7 to the device path.
    qputenv("VELK_COM" + QByteArray::number(port_), device.toLocal8Bit());
    return true;
}

void E2EBench::chooseBaud()
{
    const auto &rates = frmStartSearch::kSearchBaudRates;
    BaudSelected.fill(0);
    // Marks the one entry at baud_'s index in kSearchBaudRates; for example, the third rate in the
    // list sets index 2.
    BaudSelected[static_cast<size_t>(std::find(rates.begin(), rates.end(), baud_) - rates.begin())] = 1;
}

void E2EBench::search(frmStartSearch &window, int lastAddress)
{
    // processEvents first lets the label update. The text before any '[' is read as hex, so
    // "02[..." gives 2, which with lastAddress 0x01 sets SearchIdle and stops the search.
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
        // Only a window opened while another is shown goes to overWindow; the first window, or
        // every window when overWindow is unset, is pushed and shown.
        if (!windows_.empty() && overWindow)
            return overWindow(dialog);
        windows_.push_back(&dialog);
        // Resets the count so each window's passes start from 1.
        env.pump.passes = 0;
        dialog.show();
        QCoreApplication::processEvents();   // the activation and its loop
        // Closes a window its loop left open, so result() is final before it is popped.
        if (dialog.isVisible())
            dialog.close();
        windows_.pop_back();
        return dialog.result();
    });
}
