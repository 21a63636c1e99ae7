// The controller unit's front panel: a picture of the unit with its four lamps, four keys and
// five-digit display. The panel watches the key states (every 250 ms), presses keys and sends
// lamp commands on a click, puts a number on the display from the scroll bar, shows the unit's
// firmware and name, switches the unit's DI-reverse option and sets its baud rate and checksum.
//
// Files: controller_unit_panel.cpp (load, polling, tick, key/lamp/display and option handlers),
// controller_unit_setting.cpp (the Setting button), controller_unit_layout.cpp (controls, the
// front-panel drawing and the lamp pictures), di_reverse_help.cpp (frmDIReverseHelp).
#pragma once

#include "panels/kit/panel_kit.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <string_view>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;
class QToolButton;

class frmPW00 : public PanelWindow {
public:
    frmPW00();
    ~frmPW00() override;

    PollDriver &driver() { return driver_; }
    // The panel's last own exchange (for tests).
    const PanelExchange &lastExchange() const { return ex_; }

    // The polling loop and its one pass.
    void PollUnit();
    void ShowUnitName();
    // Timer1's tick: the key-state query; the key pictures follow a changed answer.
    void Timer1_Timer();

    // The display value of a scroll position: position x 3.05182, rounded (0..32767 -> 0..99999).
    static int DisplayValue(int position);

    // Panel state (public for tests).
    uint8_t EventsLive = 0;
    int16_t PanelAddress = 0;
    int32_t PanelBaud = 0;
    int PanelChecksum = 0;
    QString PanelModel;
    QString KeyStates;
    // The firmware number of this unit's own firmware reply ("A3.05" -> 0xA305); 0 when unknown.
    int UnitFirmware = 0;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void Load();
    void Activate();
    void Unload();
    void showPictures();
    void setPicture(QToolButton *picture, bool lit);
    void showDIReverseOptions(int16_t flag);
    void buttonImage_Click(int i);
    void LEDImage_Click(int i);
    void HScroll1_Change(int position);
    void optDIActive_Click(int i);
    void cmdDIReverseHelp_Click();
    void Command3_Click();
    // Sends the setting command up to seven times; true once the unit answers "!".
    bool sendSetting(const QByteArray &command);
    // One own command at twice TimeoutMs with the panel's checksum flag; true on result 0 and a
    // reply beginning with "!".
    // One command; true when its answer fits `replyForm` (the reply-form table's name).
    bool send(const QByteArray &command, std::string_view replyForm = "Done");
    // The unit's address as two hexadecimal digits: from PanelAddress, or from the record.
    QByteArray aa() const;
    QByteArray recordAa() const;
    uint8_t checksumFlag() const { return PanelChecksum == 1 ? 1 : 0; }

    PollDriver driver_{*this, "PollActive", [this] { ShowUnitName(); }};

public:
    uint8_t &PollActive = driver_.flag();

private:
    int index_ = 0;
    PanelExchange ex_;
    bool portOpen_ = false;
    bool loaded_ = false;
    bool unloaded_ = false;
    bool nameFailing_ = false;

    QWidget *Image1 = nullptr;
    NumericLedDisplay *NumLED1 = nullptr;
    QScrollBar *HScroll1 = nullptr;
    std::array<QToolButton *, 4> LEDImage{};
    std::array<QToolButton *, 4> buttonImage{};
    QFrame *Line1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLineEdit *addressText = nullptr;
    QComboBox *checksumCombo = nullptr;
    QComboBox *baudrateCombo = nullptr;
    QPushButton *Command3 = nullptr;
    QLineEdit *txtFirmware = nullptr;
    std::array<QRadioButton *, 2> optDIActive{};
    QPushButton *cmdDIReverseHelp = nullptr;
    QPushButton *exitCmd = nullptr;
    QTimer *Timer1 = nullptr;
};
