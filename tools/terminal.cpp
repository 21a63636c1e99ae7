// The terminal's handlers: Go, the port, the rate, checksum and time-out controls, the log and
// the command history.
#include "tools/terminal.h"

#include "core/globals.h"
#include "core/vb_text.h"
#include "panels/kit/typed_number.h"
#include "panels/kit/up_down_arrows.h"
#include "platform/controls/instrument_controls.h"
#include "platform/pord.h"
#include "platform/safe_save.h"
#include "platform/seams.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTimer>

namespace {

// Non-negative numbers get a leading space in the place a minus sign would take, so -3 gives "-3"
// and 5 gives " 5"; the error texts and the millisecond figure are built this way.
QString withSign(int value) { return (value < 0 ? QString() : QStringLiteral(" ")) + QString::number(value); }

QString historyPath() { return ProgramFilePath(QStringLiteral("CmdLog.txt")); }

// Exactly four characters, a leading '$' and a last character of '0' or '1': "$XY0" matches, while
// "$XY2" and "$XY01" do not.
bool isCalibration(const QString &command)
{
    return command.size() == 4 && command[0] == QLatin1Char('$')
        && (command[3] == QLatin1Char('0') || command[3] == QLatin1Char('1'));
}

void paintSide(QLabel *side, bool active)
{
    side->setStyleSheet(active ? QStringLiteral("background-color: #FFFF00;") : QStringLiteral("background-color: #C0C0C0;"));
}

} // namespace

void frmTerminal::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus goes to the command line on the first show only, so hiding and reshowing the window
    // leaves focus where the user left it.
    if (!activated_) {
        activated_ = true;
        commandText->setFocus();
    }
}

void frmTerminal::closeEvent(QCloseEvent *event)
{
    // The port is closed only if this window opened it; clearing PortOpened makes the next Go open
    // it again.
    if (PortOpened > 0)
        Close_Com(ComPort);
    PortOpened = 0;
    QDialog::closeEvent(event);
}

bool frmTerminal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == commandText && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Enter runs Go and is consumed, so the line edit never sees it; typed lowercase letters
        // are inserted as capitals and the original key is dropped.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            onGo();
            return true;
        }
        const QString typed = key->text();
        if (typed.size() == 1 && typed[0] >= QLatin1Char('a') && typed[0] <= QLatin1Char('z')) {
            commandText->insert(typed.toUpper());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmTerminal::appendLog(const QString &line)
{
    // Each line is stored with CR LF, and that pair is swapped for '\n' when shown; beyond
    // kTerminalLogLines the oldest lines go, but LogLineCount keeps counting every line appended.
    LogText << line + QStringLiteral("\r\n");
    ++LogLineCount;
    while (LogText.size() > kTerminalLogLines)
        LogText.removeFirst();   // the log keeps its newest lines
    QString shown;
    for (const QString &l : LogText)
        shown += l.left(l.size() - 2) + QLatin1Char('\n');
    Text1->setPlainText(shown);
}

void frmTerminal::OpenCom()
{
    const int16_t result = Open_Com(ComPort, TerminalBaud, 8, 0, 0);
    // On failure PortOpened stays 0, so onGo stops after its second check and sends nothing.
    if (result != ResultCode::Ok) {
        // Nothing is sent on a port that did not open; the next Go tries again.
        messageBoxes().beep();
        const QString text = QStringLiteral("Open_Com Error Code=") + withSign(result) + QStringLiteral("  !!!");
        txtResponse->setStyleSheet(QStringLiteral("color: red;"));
        txtResponse->setText(text);
        appendLog(QStringLiteral("     ") + text);
        return;
    }
    SleepMs(10);
    PortOpened = 1;
    BaudChanged = 0;
}

void frmTerminal::onGo()
{
    const QString command = commandText->text();
    // The command is logged before the empty check, so an empty Go still leaves a "-> " line in
    // the log.
    appendLog(QStringLiteral("-> ") + command);
    if (command.isEmpty()) {
        messageBoxes().beep();
        return;
    }
    if (isCalibration(command)) {
        messageBoxes().beep();
        if (messageBoxes().show(AppTitle(), QStringLiteral("Are you sure to calibrate ?"), BoxIcon::Question,
                                BoxButtons::YesNoDefaultNo)
            != BoxAnswer::Yes)
            return;
    }
    // The port opens lazily on the first Go; the second check catches an OpenCom that failed.
    if (PortOpened == 0)
        OpenCom();
    if (PortOpened == 0)
        return;
    BaudChanged = 0;   // the rate chosen was set on the open port when it was chosen

    // The switch on means "Disable" is lit, so the checksum flag passed is 0 while the switch is
    // on and 1 while it is off.
    const uint8_t checksum = Toggle1->value() ? 0 : 1;
    int32_t wait = 0;
    const int64_t before = TickCountMs();
    const int16_t result =
        Send_Receive_Cmd(ComPort, command.toLatin1(), ReplyBuffer, TerminalTimeout, checksum, wait);
    const int64_t elapsed = TickCountMs() - before;

    messageBoxes().beep();
    // A result of zero or less counts as an answer and a positive one as an error. The reply is
    // cut at its first NUL byte, and only answered commands enter the history.
    if (result <= 0) {
        const qsizetype end = ReplyBuffer.indexOf('\0');
        const QString reply = QString::fromLatin1(end < 0 ? ReplyBuffer : ReplyBuffer.left(end));
        txtResponse->setStyleSheet(QStringLiteral("color: black;"));
        txtResponse->setText(reply);
        appendLog(QStringLiteral("     ") + reply + QStringLiteral("       ") + withSign(static_cast<int>(elapsed))
                  + QStringLiteral("ms"));
        Text1->verticalScrollBar()->setValue(Text1->verticalScrollBar()->maximum());
        addToHistory(command);
    } else {
        const QString text = QStringLiteral("No Response Error Code=") + withSign(result) + QStringLiteral("  !!!");
        txtResponse->setStyleSheet(QStringLiteral("color: red;"));
        txtResponse->setText(text);
        appendLog(QStringLiteral("     ") + text);
        Text1->verticalScrollBar()->setValue(0);
    }
}

void frmTerminal::onBaudChosen(int index)
{
    // The rate is applied to ComPort as soon as it is chosen, whether or not the port is open, and
    // BaudChanged records that.
    TerminalBaud = static_cast<int32_t>(Val(baudrateCombo->itemText(index)));
    Change_Baudrate(ComPort, TerminalBaud);
    BaudChanged = 1;
}

void frmTerminal::onToggle()
{
    paintSide(Label4, Toggle1->value());
    paintSide(Label5, !Toggle1->value());
}

// A step of the arrows takes the number typed in the box as the time-out to step from; a text that
// is no number is refused with the number boxes' own box, and the time-out stays as it was.
void frmTerminal::onUpDown(int value)
{
    const std::optional<long long> typed = TypedWholeNumber(Text2->text());
    if (!typed) {
        {
            // The blocker stops this reset of the arrows from calling onUpDown again.
            const QSignalBlocker quiet(UpDown1);
            UpDown1->setValue(upDownValue_);
        }
        messageBoxes().show(AppTitle(), NumberNeededText(), BoxIcon::Exclamation, BoxButtons::Ok);
        return;
    }
    // The direction comes from comparing the arrows' new value with upDownValue_. With "95" typed
    // and an up step, base is 95 and next is 105; with "2000" typed, base clamps to 1000 and an up
    // step stays at 1000.
    const int step = value >= upDownValue_ ? 10 : -10;
    const int base = static_cast<int>(std::clamp<long long>(*typed, 0, 1000));
    const int next = value == upDownValue_ ? base : std::clamp(base + step, 0, 1000);
    upDownValue_ = next;
    {
        const QSignalBlocker quiet(UpDown1);
        UpDown1->setValue(next);
    }
    TerminalTimeout = static_cast<int16_t>(next);
    Text2->setText(Str(next));
}

void frmTerminal::addToHistory(const QString &command)
{
    // A duplicate is ignored and keeps its old place; when the list is full, the oldest entry is
    // dropped to make room.
    if (CmdHistory.contains(command))
        return;
    if (CmdHistory.size() == kTerminalHistory)
        CmdHistory.removeFirst();
    CmdHistory << command;
    showHistory();
    saveHistory();
}

void frmTerminal::showHistory()
{
    cboCmdList->clear();
    cboCmdList->addItems(CmdHistory);
    // This selects the newest entry; an empty history gives index -1, which selects nothing.
    cboCmdList->setCurrentIndex(static_cast<int>(CmdHistory.size()) - 1);
}

bool frmTerminal::saveHistory()
{
    QByteArray bytes;
    for (const QString &command : CmdHistory)
        bytes += command.toLatin1() + "\r\n";
    QString reason;
    const bool ok = SaveFileWhole(historyPath(), bytes, reason);
    if (!ok) {
        // The failure box is shown once per window, and later failed saves stay silent; the
        // history stays in memory either way.
        if (!historyWriteFailed_)
            messageBoxes().show(AppTitle(),
                                QStringLiteral("The command history cannot be written to \"%1\": %2.\r\nIt is kept "
                                               "while this window is open.")
                                    .arg(historyPath(), reason),
                                BoxIcon::Exclamation, BoxButtons::Ok);
        historyWriteFailed_ = true;
    }
    return ok;
}

void frmTerminal::loadHistory()
{
    CmdHistory.clear();
    const QString path = historyPath();
    if (!QFileInfo::exists(path)) {
        saveHistory();   // an empty history file
        return;
    }
    QFile file;
    QString reason;
    if (!OpenFileForReading(path, file, reason))
        return;   // a folder or pipe under the name: the first save says why
    bool endsEmpty = false;
    while (!file.atEnd()) {
        // Each read takes at most 4095 bytes. A line with no newline in that span keeps its first
        // part, and the rest is skipped up to the next newline.
        QByteArray line = file.readLine(4096);
        if (!line.endsWith('\n')) {
            while (!file.atEnd() && !file.readLine(4096).endsWith('\n')) {
            }   // the rest of an overlong line is dropped
        }
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        // Blank lines are skipped, and endsEmpty remembers only whether the last line read was
        // blank.
        endsEmpty = line.isEmpty();
        if (!endsEmpty)
            CmdHistory << QString::fromLatin1(line);
    }
    while (CmdHistory.size() > kTerminalHistory)
        CmdHistory.removeFirst();   // a file not written here: its newest eight
    showHistory();
    // When the file's last line was blank, the caption is added as an extra item and selected, so
    // the box shows it instead of the newest command.
    if (endsEmpty) {
        cboCmdList->addItem(QStringLiteral("Command Line List"));
        cboCmdList->setCurrentIndex(cboCmdList->count() - 1);
    }
}
