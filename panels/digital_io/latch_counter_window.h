// The DI latch and counter window: each digital input's event counter and latch lamp, with a
// switch per input that clears its counter, the low/high latch choice and a clear-latches
// button. It works on the port the digital I/O panel holds open and opens or closes none.
#pragma once

#include "panels/kit/panel_kit.h"

#include <QDialog>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QFrame;
class ClickablePicture;

class frmEvent : public PanelWindow {
public:
    explicit frmEvent(QWidget *parent = nullptr);

    void ShowCounters();
    void ShowLatches();
    PollDriver &driver() { return driver_; }

    // The channel a control index stands for, and back.
    int channelOfControl(int control) const;
    int controlOfChannel(int channel) const;
    bool splitLayout() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Load();
    void LayoutChannels();
    void spread(int frameIndex, int channels, int firstControl);
    void moveUp(int frames);
    void Toggle2_Click(int control);
    void clearlatchCmd_Click();
    void nameCounter(int control);

    PollDriver driver_{*this, "PollActive", [this] {
                           ShowCounters();
                           ShowLatches();
                       }};

public:
    uint8_t &PollActive = driver_.flag();
    std::array<int32_t, 32> ChannelCounters{};
    std::array<uint8_t, 32> LatchFlags{};
    int16_t SecondFrameOffset = 0;

private:
    PanelModule module_;
    QString modelName_;
    int16_t channels_ = 0;

    std::array<QGroupBox *, 4> frameLED{};
    std::array<ToggleSwitch *, 32> Toggle2{};
    std::array<QLabel *, 32> inLabel{};
    std::array<ClickablePicture *, 32> Label1{};
    QFrame *Line2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    QRadioButton *optLo = nullptr;
    QRadioButton *optHi = nullptr;
    QPushButton *clearlatchCmd = nullptr;
    QPushButton *cmdExit = nullptr;
};
