// The universal DI/DO panel: the 16 channels of the universal slot module, each switched between
// input and output (a wiring warning first when an input becomes an output), outputs driven from
// their buttons, live states polled, and the module's stored power-on and safe values.
//
// Files: universal_dio_panel.cpp (load, polling, handlers), universal_dio_layout.cpp (controls and
// the channels' appearance), wiring_warning.cpp (frmWarn).
#pragma once

#include "panels/kit/panel_kit.h"

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <string_view>

class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

class frmUDIO : public PanelWindow {
public:
    frmUDIO();
    ~frmUDIO() override;

    static constexpr int kChannels = 16;

    PollDriver &driver() { return driver_; }
    void ShowStatus();
    void ReadDirections();

    // Panel state (public for tests).
    std::array<uint8_t, kChannels> DirectionFlags{};  // 1 input, 0 output
    std::array<uint8_t, kChannels> OutputStates{};
    uint8_t PowerOnEnabled = 0;
    uint32_t StatusWord = 0;
    bool directionsKnown() const { return directionsKnown_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildControls();
    void Load();
    // Load from the layout on: directions and power-on status read once the port is open.
    void finishLoad();
    void Activate();
    void pass();
    void paintChannelDirection(int i);
    // The names a screen reader reads for channel i's buttons, with the state its state button
    // shows ("ON", "OFF"; empty while it shows none).
    void nameChannel(int i, const QString &direction, const QString &state);
    void paintLiveState(int i, bool on);
    void ShowStoredValue(uint32_t value);
    void setButtonsEnabled();
    void layoutForSixteen();
    void setStatusLook(bool stored, const QString &text);
    void tglIOSwitch_Click(int i);
    void btnUIO_Click(int i);
    void readValuePressed(bool powerOn);
    void readValueReleased();
    void cmdWritePowerOnValue_Click();
    void cmdWriteSafeValue_Click();
    void selPowerOnValue_MouseUp(int position);
    void Unload();
    // One own command; true on a reply with result 0 and the lead `expected`. A failure shows
    // "message", a line break and "Error Code:" with the result (when `message` is not empty).
    // `replyForm`: the answer's form in the reply-form table; a garbled answer fails the command.
    bool command(const QByteArray &text, std::string_view replyForm, const QString &failure);
    QByteArray slotCommand(char lead, const QByteArray &body) const;

    PollDriver driver_{*this, "PollActive", [this] { pass(); }};

public:
    uint8_t &PollActive = driver_.flag();

private:
    PanelModule module_;
    PanelExchange ex_;
    QString modelName_;
    int channelCount_ = 0;
    bool portOpen_ = false;
    bool loaded_ = false;
    bool directionsKnown_ = false;
    bool storedShown_ = false;
    bool unloaded_ = false;
    ReadOutage statusFailures_;

    std::array<QGroupBox *, 4> frameLED{};
    std::array<QPushButton *, kChannels> tglIOSwitch{};
    std::array<QPushButton *, kChannels> btnUIO{};
    std::array<QLabel *, kChannels> lbIndex{};
    QLabel *lbStatus = nullptr;
    QFrame *Line2 = nullptr;
    QGroupBox *fmeDOPowerOnValue = nullptr;
    QPushButton *cmdReadPowerOnValue = nullptr;
    QPushButton *cmdWritePowerOnValue = nullptr;
    SelectorSwitch *selPowerOnValue = nullptr;
    QGroupBox *fmeDOSafeValue = nullptr;
    QPushButton *cmdReadSafeValue = nullptr;
    QPushButton *cmdWriteSafeValue = nullptr;
    QPushButton *cmdExit = nullptr;
};
