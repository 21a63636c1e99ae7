// The data logger's handlers and its run: Start, the passes, the report, Stop and Exit.
#include "tools/data_logger.h"

#include "core/globals.h"
#include "core/startup.h"
#include "platform/choosers.h"
#include "platform/pord.h"
#include "platform/safe_save.h"
#include "platform/set_if_changed.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

// The report path box is editable only while Log To File is checked and no run is going on; the
// two report options follow the check alone, so they stay usable during a run. openReport calls
// this itself after clearing the check, because setChecked does not emit clicked.
void frmRunDataLogger::onCheck1Clicked()
{
    const bool logToFile = Check1->isChecked();
    txtLog_Report->setEnabled(logToFile && !driver_.running());
    Check2->setEnabled(logToFile);
    SumCheck->setEnabled(logToFile);
}

// script true picks the script path, false the report path; the second filter is preselected. An
// empty answer leaves the box as it was.
void frmRunDataLogger::onBrowse(bool script)
{
    FileRequest request;
    request.kind = FileDialogKind::Open;
    request.parent = this;
    request.title = QStringLiteral("Open");
    request.filters = {QStringLiteral("All File (*)"),
                       script ? QStringLiteral("Configuration File (*.txt)") : QStringLiteral("Log File (*.txt)")};
    request.selectedFilter = 1;
    QString chosen;
    {
        // The scope spans only the chooser call and ends before the box is changed.
        PollDriver::ModalScope up(driver_);
        chosen = ChooseFile(request);
    }
    if (chosen.isEmpty())
        return;
    (script ? txtLog_Config : txtLog_Report)->setText(chosen);   // the change handler takes the path
}

// During a run both path boxes and both Browse buttons are locked; once idle the report box again
// follows Log To File. The Edit buttons are left alone.
void frmRunDataLogger::setRunControls(bool running)
{
    txtLog_Config->setEnabled(!running);
    Command1->setEnabled(!running);
    Command5->setEnabled(!running);
    txtLog_Report->setEnabled(!running && Check1->isChecked());
}

void frmRunDataLogger::onStartStop()
{
    // One button both starts and stops. Stopping only clears the flag and relabels the button; the
    // loop inside startRun's resume then ends and startRun goes on to finishRun.
    if (Running == 1 || driver_.running()) {
        // Stop: the pass under way finishes, then the loop ends.
        Running = 0;
        Command2->setText(QStringLiteral("Start"));
        return;
    }
    startRun();
}

void frmRunDataLogger::startRun()
{
    // Counters and the list are cleared before the script is read, so a start that fails still
    // shows an empty run.
    Command2->setText(QStringLiteral("Stop"));
    Text3->setText(QStringLiteral("0"));
    CommandCount = 0;
    ErrorCount = 0;
    entries_.clear();
    ListView1->clear();

    // On failure only the message is shown and the button returns to Start; no port or report is
    // touched.
    LogScript script = ReadLogScript(LogConfigFile);
    if (!script.ok()) {
        driver_.box(QStringLiteral("Data logger"), script.error, BoxIcon::Critical, BoxButtons::Ok);
        Command2->setText(QStringLiteral("Start"));
        return;
    }
    entries_ = std::move(script.entries);

    // When the report cannot be opened, or the overwrite question is answered No, the run does not
    // start and the entries read are dropped.
    if (Check1->isChecked() && !openReport()) {
        entries_.clear();
        Command2->setText(QStringLiteral("Start"));
        return;
    }

    const QDateTime start = LocalNow();
    startText_ = LocaleDateTimeText(start);
    // Milliseconds since midnight: a start at 10:00:00.250 gives 36000250.
    const int startMs = MsOfDay(start.time());
    if (driver_.portLetGo() != 0)
        closeOpenPort();   // closed after its device failed: this run opens it again
    // The first entry's port is opened now; sendEntry changes port through usePort whenever an
    // entry names another port or rate.
    usePort(entries_[0].Port, entries_[0].BaudRate);
    // Each entry waits one full interval before its first send: EntryDue compares the time since
    // LastSend with IntervalMs, so an entry of 1000 ms first goes a second after Start and one of
    // 0 at the first pass.
    for (LogEntry &e : entries_)
        e.LastSend = startMs;

    setRunControls(true);
    // resume runs passes until the run ends; the window may be gone by then, so the QPointer is
    // checked before any member is used.
    const QPointer<frmRunDataLogger> self(this);
    driver_.resume();
    if (!self || driver_.closed())
        return;   // Exit ended the run and closed what was open
    finishRun();
}

void frmRunDataLogger::finishRun()
{
    endText_ = LocaleDateTimeText(LocalNow());
    // The summary is written only if the report is still open and both Log To File and Summation
    // are checked, line by line so a failed write stops the rest.
    if (reportOpen_ && Check1->isChecked() && SumCheck->isChecked()) {
        const QStringList summary =
            ReportSummary(LocalNow().date(), startText_, endText_, CommandCount, ErrorCount);
        for (const QString &line : summary) {
            if (!reportOpen_)
                break;
            writeReportLine(line);
        }
        // The run has ended, so writeReportLine shows no box of its own: say here that the
        // summary did not reach the file.
        if (!reportOpen_)
            driver_.box(QStringLiteral("Data logger"),
                        QStringLiteral("The report \"%1\" cannot be written: %2.\r\nThe summary is not in it.")
                            .arg(LogReportFile, reportFailure_),
                        BoxIcon::Critical, BoxButtons::Ok);
    }
    // Report and port are closed before the flag is cleared and the controls unlocked.
    closeReport();
    closeOpenPort();
    Running = 0;
    Command2->setText(QStringLiteral("Start"));
    setRunControls(false);
}

bool frmRunDataLogger::openReport()
{
    // Every refusal shows its reason, clears Log To File and returns false; the No answer below
    // returns false without either.
    const auto refuse = [this](const QString &why) {
        driver_.box(QStringLiteral("Data logger"),
                    QStringLiteral("The report \"%1\" cannot be written: %2.\r\n\"Log To File\" is cleared.")
                        .arg(LogReportFile, why),
                    BoxIcon::Critical, BoxButtons::Ok);
        Check1->setChecked(false);   // the program's own change: its click handler runs once, here
        onCheck1Clicked();
        return false;
    };
    // A folder, pipe or device under the report's name is refused before anything is asked, and
    // never deleted.
    QString why = NotRegularFileReason(LogReportFile);
    if (!why.isEmpty())
        return refuse(why);
    if (FileExists(LogReportFile) > 0) {
        messageBoxes().beep();
        messageBoxes().beep();
        if (driver_.box(LogReportFile, QStringLiteral("The file already exist!!!, Overwrite it?"), BoxIcon::Question,
                        BoxButtons::YesNo)
            != BoxAnswer::Yes)
            return false;
        why = NotRegularFileReason(LogReportFile);   // swapped while the question was open
        if (!why.isEmpty())
            return refuse(why);
        // The old file is deleted before the open, so none of its content is kept.
        QFile old(LogReportFile);
        if (old.exists() && !old.remove())
            return refuse(old.errorString());
    }
    if (!report_.open(LogReportFile, why))
        return refuse(why);
    reportOpen_ = true;
    // The driver is not yet resumed, so a failed header write shows no box from writeReportLine;
    // refuse shows the only one, with reportFailure_.
    writeReportLine(ReportHeader());
    if (!reportOpen_)
        return refuse(reportFailure_);
    return true;
}

void frmRunDataLogger::writeReportLine(const QString &line)
{
    if (!reportOpen_)
        return;
    // Each line goes out as Latin-1 ended by CR LF. On the first failed write the file is closed
    // and reportOpen_ cleared, so every later line is skipped; a box shows only while a run goes
    // on.
    if (report_.write(line.toLatin1() + "\r\n", reportFailure_))
        return;
    report_.close();
    reportOpen_ = false;
    if (driver_.running())
        driver_.box(QStringLiteral("Data logger"),
                    QStringLiteral("The report \"%1\" cannot be written: %2.\r\nThe run goes on without the report.")
                        .arg(LogReportFile, reportFailure_),
                    BoxIcon::Critical, BoxButtons::Ok);
}

void frmRunDataLogger::closeReport()
{
    // With the report already closed this only clears the flag.
    if (reportOpen_)
        report_.close();
    reportOpen_ = false;
}

void frmRunDataLogger::usePort(int16_t port, int32_t baud)
{
    // The same port and rate keep the open port; any other pair closes it and opens the new one.
    // Entries alternating between ports 3 and 5 reopen the port at each send.
    if (openPort_ != 0 && openPort_ == port && openBaud_ == baud)
        return;
    closeOpenPort();
    // If opening fails openPort_ stays 0, which sendEntry takes as the port not being open.
    if (Open_Com(port, baud, 8, 0, 0) == ResultCode::Ok) {
        openPort_ = port;
        openBaud_ = baud;
    }
}

void frmRunDataLogger::closeOpenPort()
{
    if (openPort_ != 0)
        Close_Com(openPort_);
    openPort_ = 0;
    openBaud_ = 0;
}

void frmRunDataLogger::runPass()
{
    // The time is read once, so every entry sent in this pass is dated and stamped with the same
    // moment.
    const QDateTime passTime = LocalNow();
    const int now = MsOfDay(passTime.time());
    const QPointer<frmRunDataLogger> self(this);
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (EntryDue(entries_[i], now))
            sendEntry(i, passTime);
        // Events are processed after each entry, so Stop and Exit take effect between sends; the
        // pointer check covers a window deleted meanwhile.
        DoEvents();
        if (!self || driver_.closed() || ProgramEnding())
            return;
    }
}

void frmRunDataLogger::sendEntry(size_t index, const QDateTime &passTime)
{
    LogEntry &e = entries_[index];
    // Counted before the exchange, so failed sends count as commands too.
    ++CommandCount;
    lbTotalIOCommand->setText(QStringLiteral("Totla I/O commands: ") + QString::number(CommandCount));

    usePort(e.Port, e.BaudRate);
    // A buffer of blanks for the answer: CutAnswer trims the blanks the answer did not fill.
    e.Response = QByteArray(kLogResponseSize, ' ');
    // When the port could not be opened no exchange happens and the result stays PortNotOpen,
    // which counts as a mismatch.
    int16_t result = ResultCode::PortNotOpen;
    if (openPort_ == e.Port) {
        int32_t wait = 0;
        result = Send_Receive_Cmd(e.Port, e.Command, e.Response, TimeoutMs, static_cast<uint8_t>(e.ChecksumFlag), wait);
    }
    e.Trimmed = CutAnswer(e.Response, e.CutLeft, e.CutRight);
    // A failed exchange is a mismatch whatever the buffer holds.
    const bool equal = result == ResultCode::Ok && e.Trimmed == e.Reference;
    if (!equal) {
        ++ErrorCount;
        // ErrorCount rises whether or not Count Error is checked; only the box showing it depends
        // on the check.
        if (CountCheck->isChecked())
            Text3->setText(QLatin1Char(' ') + QString::number(ErrorCount));
    }

    refillList();

    if (Check1->isChecked() && reportOpen_) {
        // With Log error only checked just mismatches are written; otherwise every exchange with
        // its result. The entry number is 1-based.
        if (!Check2->isChecked())
            writeReportLine(
                ReportFullLine(CommandCount, static_cast<int>(index) + 1, passTime.date(), passTime.time(), e, equal));
        else if (!equal)
            writeReportLine(
                ReportMismatchLine(CommandCount, static_cast<int>(index) + 1, passTime.date(), passTime.time(), e));
    }
    // LastSend is the pass's starting time, not the end of the exchange, so intervals are measured
    // from pass time to pass time.
    e.LastSend = MsOfDay(passTime.time());
}

void frmRunDataLogger::refillList()
{
    // One row per entry, each cell rewritten only where it changed: a list emptied and filled
    // again at every command would tell assistive tools of new rows each time.
    const int rows = static_cast<int>(entries_.size());
    // Extra rows are deleted from the end and missing ones appended, so row i always shows entry
    // i.
    while (ListView1->topLevelItemCount() > rows)
        delete ListView1->takeTopLevelItem(ListView1->topLevelItemCount() - 1);
    for (int i = 0; i < rows; ++i) {
        const LogEntry &e = entries_[static_cast<size_t>(i)];
        QTreeWidgetItem *row = ListView1->topLevelItem(i);
        if (!row)
            row = new QTreeWidgetItem(ListView1);
        const QString cells[] = {QString::number(e.Port),         QString::number(e.BaudRate),
                                 QString::number(e.ChecksumFlag), QString::fromLatin1(e.Command),
                                 ShownText(e.Response),           ShownText(e.Trimmed),
                                 QString::fromLatin1(e.Reference), QString::number(e.IntervalMs)};
        // The eight cells match the eight columns buildLayout sets up.
        for (int column = 0; column < 8; ++column)
            SetTextIfChanged(row, column, cells[column]);
    }
}

void frmRunDataLogger::closeEvent(QCloseEvent *event)
{
    // Exit ends a run at once: nothing more is sent or written, no summary.
    Running = 0;
    // Report and port are closed here directly, so a run ended by closing writes no summary.
    closeReport();
    closeOpenPort();
    QDialog::closeEvent(event);
}
