// Terminal > Single Line: sends typed VELK command lines on ComPort at a chosen baud rate,
// checksum and time-out, shows each answer with its exchange time and keeps the last eight
// answered commands in "CmdLog.txt".
#pragma once

#include "panels/kit/panel_window.h"
#include <QDialog>
#include <QStringList>
#include <cstdint>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class NumberArrows;
class ToggleSwitch;

constexpr int kTerminalHistory = 8;
constexpr int kTerminalLogLines = 1000;

class frmTerminal : public PanelWindow {
    Q_OBJECT
public:
    explicit frmTerminal(QWidget *parent = nullptr);

    // Opens ComPort at the chosen rate for the window.
    void OpenCom();

    const QStringList &history() const { return CmdHistory; }
    int16_t portOpened() const { return PortOpened; }
    int16_t terminalTimeout() const { return TerminalTimeout; }
    QString logText() const { return LogText.join(QString()); }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void onGo();
    void onBaudChosen(int index);
    void onToggle();
    void onUpDown(int value);
    void appendLog(const QString &line);
    void addToHistory(const QString &command);
    void loadHistory();
    bool saveHistory();
    void showHistory();

    int32_t TerminalBaud = 9600;
    int16_t PortOpened = 0;
    int16_t BaudChanged = 0;
    int16_t TerminalTimeout = 0;
    QByteArray ReplyBuffer;
    QStringList LogText;   // one entry per line, CR LF included
    int LogLineCount = 0;
    QStringList CmdHistory;
    bool historyWriteFailed_ = false;
    int upDownValue_ = 0;
    bool activated_ = false;

    QGroupBox *Frame1 = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *baudrateCombo = nullptr;
    QGroupBox *Frame2 = nullptr;
    ToggleSwitch *Toggle1 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLineEdit *Text2 = nullptr;
    NumberArrows *UpDown1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *commandText = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *txtResponse = nullptr;
    QPushButton *goCmd = nullptr;
    QPushButton *exitCmd = nullptr;
    QPlainTextEdit *Text1 = nullptr;
    QComboBox *cboCmdList = nullptr;
};
