/*
 * Builds and runs the multi-module monitor window: fixed twip-based headings, the running list of
 * monitored rows, a checkable list of modules to log, a cycle odometer and six command buttons.
 * Loading opens the port at the first found module's baud and builds one MonitorEntry per found
 * module, switching the baud for each record and doing the load-time reads only when the port
 * opened. The activation callback given to the driver calls Form_Activate, which starts
 * MonitorLoop. Stop hands control to the driver, Continue may reopen a released port and restarts
 * the loop, and closing clears LoopActive and closes the port. InstallMonitorTool shows the window
 * modally from its menu command and leaves its deletion to the driver.
 */
#include "tools/monitor_window.h"

#include "core/analog_input_services.h"
#include "core/globals.h"
#include "panels/kit/accessible_names.h"
#include "platform/choosers.h"
#include "platform/desktop.h"
#include "platform/pord.h"
#include "search/main_window.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>

namespace {

constexpr int kHelpContext = 705;
const QString kLogTitle = QStringLiteral("Monotor_Log");

// The typewriter style hint gives a fixed-width fallback when Courier isn't installed, which keeps
// the columns aligned.
QFont courier()
{
    QFont f(QStringLiteral("Courier"));
    f.setStyleHint(QFont::TypeWriter);
    return f;
}

QLabel *label(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(geometry);
    return l;
}

// autoDefault is off so that pressing Enter in the dialog doesn't press whichever button has
// focus.
QPushButton *button(QWidget *parent, const QString &name, const QString &text, const QRect &geometry)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    b->setStyleSheet(QStringLiteral("QPushButton { background-color: #00C000; font-weight: bold; }"));
    return b;
}

// A name that names a file in the program folder and nothing else.
bool plainFileName(const QString &name)
{
    // A name with either slash or a ".." sequence fails; for example, both "logs/a.txt" and
    // "a..txt" are rejected. An empty name passes.
    return !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1String(".."));
}

} // namespace

// buildLayout has to run before load, because load fills lstModule and disables cmdBrowse.
frmLogicMonitor::frmLogicMonitor(QWidget *parent) : PanelWindow(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmLogicMonitor"));
    setWindowTitle(QStringLiteral("Form3"));
    setProperty("helpContext", kHelpContext);
    buildLayout();
    driver_.setActivation([this] { Form_Activate(); });
    load();
}

frmLogicMonitor::~frmLogicMonitor() = default;

void frmLogicMonitor::buildLayout()
{
    setFixedSize(TwipsToPixels(13275), TwipsToPixels(3645));
    const QString heading = QStringLiteral("QLabel { color: white; background-color: blue; }");
    struct Heading {
        const char *name;
        const char *text;
        int left, top, width;
    };
    const Heading headings[] = {
        {"Label6", "Module", 0, 0, 1200},         {"Label1", "Address:", 1200, 0, 1200},
        {"Label7", "Baud", 2400, 0, 1100},        {"Label17", "           Data", 3500, 0, 5905},
        {"Label14", "Type:", 0, 240, 1200},       {"Label13", "Dec[Hex]", 1200, 240, 1200},
        {"Label18", "Rate", 2400, 240, 1100},     {"Label12", "      Remark         ", 3500, 240, 5905},
    };
    for (const Heading &h : headings) {
        QLabel *l = label(this, QLatin1String(h.name), QLatin1String(h.text), TwipsRect(h.left, h.top, h.width, 240));
        l->setFont(courier());
        l->setStyleSheet(heading);
    }
    runningList = new QListWidget(this);
    runningList->setObjectName(QStringLiteral("runningList"));
    runningList->setFont(courier());
    runningList->setGeometry(TwipsRect(0, 480, 9405, 2415));
    runningList->setAccessibleName(QStringLiteral("Monitored modules"));   // under the headings of its columns
    connect(runningList->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        // The row shown at the top becomes the selected row.
        const QModelIndex top = runningList->indexAt(QPoint(1, 1));
        if (top.isValid())
            runningList->setCurrentRow(top.row());
    });

    QLabel *logCaption =
        label(this, QStringLiteral("Label4"), QStringLiteral("Checked to log the Monitor Data"), TwipsRect(9480, 0, 3700, 240));
    lstModule = new QListWidget(this);
    lstModule->setObjectName(QStringLiteral("lstModule"));
    lstModule->setFont(courier());
    lstModule->setGeometry(TwipsRect(9480, 240, 3700, 2175));
    NameAfterLabel(logCaption, lstModule);
    label(this, ControlName(QStringLiteral("Label3"), 1), QStringLiteral("Log Report :"), TwipsRect(9480, 2460, 1100, 240));
    lbName = label(this, QStringLiteral("lbName"), QString(), TwipsRect(10600, 2460, 2580, 240));

    label(this, ControlName(QStringLiteral("Label3"), 0), QStringLiteral("Running"), TwipsRect(60, 3000, 800, 300));
    QLabel *cyclesCaption = label(this, QStringLiteral("Label2"), QStringLiteral("Cycles:"), TwipsRect(900, 3000, 700, 300));
    Odometer1 = new Odometer(this);
    Odometer1->setObjectName(QStringLiteral("Odometer1"));
    Odometer1->setWheelCount(10);
    Odometer1->setGeometry(TwipsRect(1600, 2940, 2000, 420));
    NameAfterLabel(cyclesCaption, Odometer1);

    auto *log = button(this, QStringLiteral("Command1"), QStringLiteral("Log the monitoring Data"), TwipsRect(3700, 2940, 2200, 420));
    cmdBrowse = button(this, QStringLiteral("cmdBrowse"), QStringLiteral("Browse Logged  Data"), TwipsRect(5950, 2940, 2000, 420));
    auto *stop = button(this, QStringLiteral("Command2"), QStringLiteral("Stop"), TwipsRect(8000, 2940, 1200, 420));
    auto *cont = button(this, QStringLiteral("Command4"), QStringLiteral("Continue"), TwipsRect(9250, 2940, 1300, 420));
    auto *reset = button(this, QStringLiteral("Command3"), QStringLiteral("Reset"), TwipsRect(10600, 2940, 1200, 420));
    auto *exitButton = button(this, QStringLiteral("cmdExit"), QStringLiteral("Exit"), TwipsRect(11850, 2940, 1300, 420));
    connect(log, &QPushButton::clicked, this, &frmLogicMonitor::Command1_Click);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmLogicMonitor::cmdBrowse_Click);
    connect(stop, &QPushButton::clicked, this, &frmLogicMonitor::Command2_Click);
    connect(cont, &QPushButton::clicked, this, &frmLogicMonitor::Command4_Click);
    connect(reset, &QPushButton::clicked, this, &frmLogicMonitor::Command3_Click);
    connect(exitButton, &QPushButton::clicked, this, &frmLogicMonitor::cmdExit_Click);
}

void frmLogicMonitor::load()
{
    CycleCount = 0;
    LoopActive = 0;
    CentreOnScreen(*this);
    move(x() + TwipsToPixels(200), y());
    // With no found modules, nothing is opened and the table stays empty.
    if (ModuleCount <= 0)
        return;
    const int32_t firstBaud = FoundModules[0].Baud;
    const int16_t rc = Open_Com(ComPort, firstBaud, 8, 0, 0);
    // Without the port (No) the table is built without reads; the loop's rows show their errors.
    const bool portOpen = rc <= 0;
    // When the port failed, a true result from PortOpenFailed ends the load with an empty table;
    // otherwise the loading goes on without reads.
    if (!portOpen && PortOpenFailed(driver_, QStringLiteral("frmRun Form_Activate() -> OPEN_COM Error Code:") + BlankSigned(rc),
                                    QStringLiteral("Quit this demo?")))
        return;
    // At most kMaxModules entries are built, even when ModuleCount is larger.
    const int count = std::min<int>(ModuleCount, kMaxModules);
    modules_.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const ModuleRecord &record = FoundModules[static_cast<size_t>(i)];
        // The baud follows each record so that the slot selection and the load reads run at that
        // module's rate.
        Change_Baudrate(ComPort, record.Baud);
        MonitorEntry entry = MonitorEntryFromRecord(record);
        // Slot selection needs controller mode 1 and an open port, and it happens before the load
        // reads.
        if (ControllerMode == 1 && portOpen)
            selectSlotFor(entry);
        auto *row = new QListWidgetItem(entry.name, lstModule);
        row->setFlags(row->flags() | Qt::ItemIsUserCheckable);
        row->setCheckState(Qt::Unchecked);
        if (portOpen)
            ReadMonitorEntryAtLoad(entry);
        modules_.push_back(std::move(entry));
    }
    selectedSlots_.clear();
    // Logging choices and browsing stay disabled until Command1_Click accepts a non-empty log file
    // name.
    lstModule->setEnabled(false);
    cmdBrowse->setEnabled(false);
}

void frmLogicMonitor::selectSlotFor(MonitorEntry &e)
{
    int16_t checksum = static_cast<int16_t>(e.checksum);
    int16_t result = 0;
    SelectSlot(e.protocol, e.name, checksum, e.address, e.slot, result);
    // An address seen twice overwrites its earlier slot in the map.
    selectedSlots_[e.address] = e.slot;
}

void frmLogicMonitor::Form_Activate()
{
    LoopActive = 1;
    MonitorLoop();
}

void frmLogicMonitor::Command4_Click()
{
    // A port closed after its device failed is opened again; still missing, it gets the box again.
    if (const int16_t port = driver_.portLetGo(); port != 0 && !driver_.running()) {
        // The port is reopened at the first module's baud, as in load.
        const int16_t rc = Open_Com(port, FoundModules[0].Baud, 8, 0, 0);
        if (rc != ResultCode::Ok) {
            driver_.portFailureBox(port, rc);
            return;
        }
    }
    LoopActive = 1;
    MonitorLoop();
}

void frmLogicMonitor::Command2_Click() { driver_.stop(); }

void frmLogicMonitor::Command3_Click()
{
    // Only the count and the odometer are reset; the loop keeps its current state.
    CycleCount = 0;
    Odometer1->setValue(0);
}

void frmLogicMonitor::cmdExit_Click()
{
    // exiting_ tells the close path that the Exit button caused the close, not the title bar.
    exiting_ = true;
    close();
}

void frmLogicMonitor::closeEvent(QCloseEvent *event)
{
    if (!exiting_) {
        // Closed through the title bar.
        messageBoxes().beep();
        Close_Com(ComPort);
        SleepMs(200);
    }
    // Both close paths clear LoopActive and close the port; done ends the dialog with the Rejected
    // result.
    LoopActive = 0;
    Close_Com(ComPort);
    QDialog::closeEvent(event);
    QDialog::done(QDialog::Rejected);
}

void frmLogicMonitor::Command1_Click()
{
    QString answer;
    {
        // The ModalScope is held only while the input box is open.
        PollDriver::ModalScope up(driver_);
        answer = InputBox({this, kLogTitle, QStringLiteral("Please input the file name "),
                           LogFileName.isEmpty() ? QStringLiteral("Monitor_Log.txt") : LogFileName});
    }
    // A rejected name leaves LogFileName and the enabled states unchanged.
    if (!plainFileName(answer)) {
        driver_.box(kLogTitle, QStringLiteral("The log is written in the program folder: give a file name without a folder (") +
                                   answer + QStringLiteral(")."),
                    BoxIcon::Exclamation, BoxButtons::Ok);
        return;
    }
    LogFileName = answer;
    // An empty answer clears the log name and disables the logging choices and browsing.
    const bool named = !LogFileName.isEmpty();
    cmdBrowse->setEnabled(named);
    lstModule->setEnabled(named);
    lbName->setText(named ? LogFileName : QString());
}

void frmLogicMonitor::cmdBrowse_Click()
{
    const QString path = ProgramFilePath(LogFileName);
    // Only an existing regular file is opened, so a log that hasn't been written yet does nothing.
    if (!LogFileName.isEmpty() && QFileInfo(path).isFile())
        OpenDocument(path);
}

void InstallMonitorTool()
{
    setMenuCommand(MenuCommand::Monitor, [] {
        auto *window = new frmLogicMonitor();
        // The QPointer becomes null if the window is deleted during the modal show, so release is
        // asked for only while the window still exists. The deletion waits until the driver is
        // idle.
        const QPointer<frmLogicMonitor> guard(window);
        ShowModal(*window);
        if (guard)
            guard->driver().releaseWhenIdle([guard] { delete guard.data(); });
    });
}
