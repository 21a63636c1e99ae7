// The watchdog/hardware-monitor board panel (HVM58): supply voltages, temperatures, fan speeds
// and the three inputs shown while the panel polls; outputs, PWM channels, the host watchdog,
// the EEPROM, the stored power-on and safe values and the board's address, baud rate and
// checksum set from its controls.
//
// Files: watchdog_board_panel.cpp (start-up, polling pass, requests served after the event pass,
// EEPROM table, unload), watchdog_board_layout.cpp (the controls), watchdog_board_controls.cpp
// (the handlers and the Setting), watchdog_board_text.cpp (number texts).
#pragma once

#include "panels/kit/panel_kit.h"

#include <QDialog>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

class NumberArrows;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QScrollBar;
class QTabWidget;
class QToolButton;
class ToggleSwitch;

// Number texts of the board panel.
// Supply voltage n (0 = 3.3 V .. 4 = -5 V) of raw byte x, rounded to two decimals, shortest form.
QString BoardVoltageText(int supply, uint8_t x);
// Fan reading x: 0 for 0 and 255, else 1350000 / (2 x) rounded to a whole number.
QString BoardFanText(uint8_t x);
// A PWM value 0..255 as its label: " 100 %", " 50. %", " 3.9 %", " .39 %", " 0 %".
QString BoardPwmLabel(int value);

class monitor : public PanelWindow {
public:
    monitor();

    // Fills the EEPROM table from the board.
    void previewrefresh();
    PollDriver &driver() { return driver_; }

    static constexpr int kEepromSize = 32;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // watchdog_board_layout.cpp
    void buildLayout();
    QWidget *configurationTab();
    QWidget *monitorTab();
    QWidget *fanTab();
    QWidget *eepromTab();
    void connectHandlers();

    // watchdog_board_panel.cpp
    void load();
    void readPwmValues();
    void readWatchdogTimeout();
    void pass();
    void readIo();
    void queueRequests();
    void serveRequests();
    void eepromRead();
    void eepromWrite();
    void writePwm();
    void showPicture(QWidget *picture, bool on);
    // One board command: 0 when the reply begins with "!" (">" for "#" commands), else the
    // library's code or the refusal code. The reply stays in ex_.
    // One command; its answer must fit `replyForm` (the reply-form table's name; by default "Done",
    // or "Accepted" for a "#" command).
    int16_t exchange(const QByteArray &command, int timeoutMs, std::string_view replyForm = {});
    int16_t exchange(const QByteArray &command, std::string_view replyForm = {});
    // Two hexadecimal reply characters from `position`; nothing when they are not hexadecimal.
    std::optional<int> replyByte(int position) const;
    QByteArray aa() const;
    QString storedModel() const;
    void reportFailure(int16_t code) const;
    // The watchdog time-out box as a whole number, at most 65535 (the box rewritten as "65535"
    // when above); nothing when it is not a number.
    std::optional<long long> clampedTimeout();
    // The time-out the release command carries: the box's number within 0..65535, 0 when the box
    // holds no number (the release goes out all the same: no armed watchdog is left behind).
    long long releaseTimeout();

    // watchdog_board_controls.cpp
    void storeOutputs(bool powerOn);
    void testClicked();
    void outImageClicked(int channel);
    void pwmMoved(int bar);
    void watchdogSet();
    void watchdogStop();
    void settingClicked();
    bool settingInputsValid(long long address);
    void settingDone(bool changed, int newAddress, int32_t newBaud, int newChecksum);
    BoxAnswer box(const QString &title, const QString &prompt, BoxIcon icon);

    int index_ = -1;   // the entry of FoundModules this panel works on
    PollDriver driver_{*this, "PollingOn", [this] { pass(); }};

public:
    uint8_t &PollingOn = driver_.flag();

private:
    PanelExchange ex_;
    int16_t LoadChecksum = 0;
    int32_t LoadBaud = 0;         // 0: the board's rate is not one of the listed rates
    uint8_t LoadAddress = 0;
    std::array<uint8_t, 16> DIState{};
    std::array<uint8_t, 16> DOState{};
    int LastDI = 8;
    int LastDO = 8;
    // Output commands clicked since the loop last served them: one per channel, in click order,
    // each the channel's last state.
    std::vector<std::pair<int, QByteArray>> DOCommands;
    bool DOWriteRequest = false;
    bool EepromReadRequest = false;
    bool EepromWriteRequest = false;
    bool PwmWriteRequest = false;
    bool requestsQueued_ = false;
    std::array<bool, 3> pwmKnown_{};   // the bar holds a value read from the board or set by the user
    bool watchdogReleased_ = false;    // a Setting sent the release already and closed the port
    bool unloaded_ = false;

    std::array<QLabel *, 3> inImage{};
    std::array<QToolButton *, 3> outImage{};
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
    QPushButton *Command4 = nullptr;
    QTabWidget *SSTab1 = nullptr;
    QLineEdit *addressText = nullptr;
    NumberArrows *UpDown1 = nullptr;
    QComboBox *baudrateCombo = nullptr;
    QComboBox *checksumCombo = nullptr;
    QPushButton *settingCmd = nullptr;
    QLineEdit *timeoutText = nullptr;
    ToggleSwitch *Toggle3 = nullptr;
    ToggleSwitch *Toggle4 = nullptr;
    std::array<QLineEdit *, 11> Text{};   // Text1 .. Text11
    std::array<QScrollBar *, 3> pwmHScroll{};
    std::array<QLabel *, 3> pwmLabel{};
    QListWidget *eepromList = nullptr;
    QLineEdit *eppaddrText = nullptr;
    NumberArrows *UpDown2 = nullptr;
    QLineEdit *eppdataText = nullptr;
    ToggleSwitch *Toggle5 = nullptr;
    ToggleSwitch *Toggle6 = nullptr;
    QLineEdit *Text14 = nullptr;
};
