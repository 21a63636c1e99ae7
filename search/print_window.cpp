/*
 * A modeless tool window that prints the current module list as soon as it is first shown,
 * advancing its bar line by line, then blinks two labels until Exit. ShowPrintWindow keeps one
 * open window through g_printWindow. printList calls DoEvents after each line, so a close can
 * arrive mid-print: closeEvent sets stop_ and closed_, and deletion is put off until printing_ is
 * false, so the window is never deleted under its own running loop.
 */
#include "search/print_window.h"

#include "core/globals.h"
#include "platform/desktop.h"
#include "platform/printer.h"
#include "platform/seams.h"
#include "search/search_window.h"
#include "search/mapfiles.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>

namespace {

constexpr int kBlinkMs = 300;
constexpr int kExitPauseMs = 200;
constexpr int kRightOfCentreTwips = 300;

// Null once the window has been deleted.
QPointer<frmPrint> g_printWindow;

QLabel *redLabel(QWidget *parent, const char *name, const QString &text)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(palette);
    return label;
}

} // namespace

frmPrint::frmPrint(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Print Out Module Configuration"));
    setFixedSize(360, 150);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(16, 16, 328, 22);
    ProgressBar1->setValue(0);
    ProgressBar1->setAccessibleName(QStringLiteral("Print progress"));
    Label1 = redLabel(this, "Label1", QStringLiteral("Print Precoss Is Over,"));
    Label1->setGeometry(16, 50, 328, 20);
    Label2 = redLabel(this, "Label2", QStringLiteral("Please Press \"Exit\"."));
    Label2->setGeometry(16, 72, 328, 20);
    Command1 = new QPushButton(QStringLiteral("E&xit"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(136, 104, 88, 30);
    connect(Command1, &QPushButton::clicked, this, &QWidget::close);

    blinkTimer = new QTimer(this);
    blinkTimer->setObjectName(QStringLiteral("blinkTimer"));
    blinkTimer->setInterval(kBlinkMs);
    connect(blinkTimer, &QTimer::timeout, this, &frmPrint::blink);

    // Load: the vertical centre of the screen, a little right of the horizontal centre.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // 1440 twips to the inch: at 96 dpi the offset is 300 * 96 / 1440 = 20 px.
        const int offset = kRightOfCentreTwips * logicalDpiX() / 1440;
        move(area.x() + (area.width() - width()) / 2 + offset, area.y() + (area.height() - height()) / 2);
    }
}

void frmPrint::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Spontaneous shows, such as a restore, and any later show never start a second printout.
    if (event->spontaneous() || activatedOnce_)
        return;
    activatedOnce_ = true;
    // Queued, so printing starts only after the show has finished.
    QTimer::singleShot(0, this, &frmPrint::activated);
}

void frmPrint::activated()
{
    Label1->hide();
    Label2->hide();
    // With no modules the labels stay hidden and nothing is printed.
    if (ModuleCount <= 0) {
        ReportNothingToPrint();
        return;
    }
    printList();
}

void frmPrint::printList()
{
    // Tracks whether the window survives each DoEvents call.
    QPointer<frmPrint> self(this);
    const int count = std::min<int>(ModuleCount, kMaxModules);
    printing_ = true;
    // After line i the bar shows i: five modules take it from 1 to 5.
    ProgressBar1->setRange(0, count);
    stop_ = 0;

    LinePrintout printout;
    bool printed = BeginMapPrintout(printout, QStringLiteral("COM Port:") + StrNumber(ComPort));
    for (int i = 1; printed && i <= count; ++i) {
        printed = printout.line(MapLineText(MapLines[static_cast<size_t>(i - 1)]));
        if (!printed)
            break;
        ProgressBar1->setValue(i);
        // A close or program exit ends the loop after the current line; the lines printed so far
        // are still finished by EndMapPrintout.
        if (stop_ != 0 || ProgramEnding())
            break;
        // Lets Exit clicks, repaints and other events run between lines.
        DoEvents();
        if (!self)
            return;   // gone with its owner: the printout drops its document
    }
    printed = printed && EndMapPrintout(printout);
    printing_ = false;

    if (!printed) {
        // The document was dropped: nothing was printed, and the bar does not say otherwise.
        ProgressBar1->setValue(ProgressBar1->minimum());
        ReportPrintFailure(printout);
    } else if (stop_ == 0) {
        labelsOn_ = false;
        // labelsOn_ was set false, so this first toggle shows the labels at once; the timer then
        // flips them every 300 ms.
        blink();
        blinkTimer->start();
    }
    // A close that came during printing left the deletion to this point.
    if (self && closed_)
        deleteLater();
}

void frmPrint::blink()
{
    labelsOn_ = !labelsOn_;
    Label1->setVisible(labelsOn_);
    Label2->setVisible(labelsOn_);
}

void frmPrint::closeEvent(QCloseEvent *event)
{
    // Seen by printList after its current line.
    stop_ = 1;
    blinkTimer->stop();
    SleepMs(kExitPauseMs);
    event->accept();
    closed_ = true;
    // While printing, printList deletes the window once its loop ends.
    if (!printing_)
        deleteLater();
}

frmPrint *ShowPrintWindow(QWidget *parent)
{
    // A window that is closed but not yet deleted is not visible, so a new one is created and
    // starts a new printout.
    if (g_printWindow && g_printWindow->isVisible()) {
        g_printWindow->raise();
        g_printWindow->activateWindow();
        return g_printWindow;
    }
    g_printWindow = new frmPrint(parent);
    g_printWindow->show();
    return g_printWindow;
}
