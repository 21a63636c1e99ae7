// frmPW02: the panel of the analog-output modules in controller-unit slots (PW02 and FX02 four
// channels with six or three ranges, PW90 and PW71 two channels with three ranges). One tab per
// channel: output range and slew rate (read at Load, set with "&Setting"), a slider that sets the
// output, the value written and read back, and "Setting as Start-Up". While the window is active
// its loop writes the channel on view and reads it back (ReadbackPW02), 10 ms between passes.
//
// A channel is written only after the user has moved its slider in this opening: opening the
// panel never drives a live output to its start-up value or to a failed read's leftovers.
#pragma once

#include "panels/kit/panel_kit.h"
#include "platform/riz00.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTabWidget;
class ToggleSwitch;

class frmPW02 : public PanelWindow {
    Q_OBJECT
public:
    static constexpr int kChannels = 4;

    frmPW02();
    ~frmPW02() override;

    // The write and read-back loop; returns when LoopActive is 0.
    void ReadbackPW02();

    // Handlers (public for tests).
    void Slider1_MouseMove(int channel);
    void cmdSetting_Click(int channel);
    void cdmStartUp_Click(int channel);
    void tglExit_Click();

    PollDriver &driver() { return driver_; }
    int lastChannel() const { return LastChannel; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct ChannelControls {
        QComboBox *range = nullptr;
        QComboBox *slew = nullptr;
        QLineEdit *format = nullptr;
        QPushButton *setting = nullptr;
        QSlider *slider = nullptr;
        QLabel *low = nullptr;
        QLabel *middle = nullptr;
        QLabel *high = nullptr;
        QLabel *unit = nullptr;
        QLineEdit *output = nullptr;
        QLineEdit *readback = nullptr;
        QPushButton *startUp = nullptr;
    };

    // Layout (slot_ao_layout.cpp).
    void buildLayout();
    void buildChannelTab(int channel);

    // Load (slot_ao_load.cpp).
    void Form_Load();
    void Form_Activate();
    void readRangeAndSlew(int channel);
    void applyTypeCode(int channel, int typeCode, int slewCode);
    void readStartUpValue(int channel);
    void fillBlock(int channel, int callSiteFlag);
    bool twoChannelModel() const;
    bool sixRanges() const;
    bool fifteenSlews() const;

    // Loop and handlers (slot_ao_panel.cpp).
    void pass();
    void readBack(int channel);
    float sliderValue(int channel) const;
    void showErrorCode(int16_t code);
    void unload();

    PanelModule module_ = PanelModule::selected();
    QString modelStored_;     // the record's model field as stored (ten characters)
    PollDriver driver_{*this, "LoopActive", [this] { pass(); }};
    uint8_t &LoopActive = driver_.flag();

    int16_t LastChannel = 0;
    std::array<float, kChannels> SliderOffset{};
    std::array<float, kChannels> SliderStep{0.1f, 0.1f, 0.1f, 0.1f};
    std::array<int, kChannels> typeCode_{-1, -1, -1, -1};
    std::array<int, kChannels> slewCode_{-1, -1, -1, -1};
    std::array<bool, kChannels> userMoved_{};
    std::array<int16_t, kChannels> readbackResult_{};
    DwordBlock DwordParams{};
    FloatBlock FloatParams{};
    QByteArray sendText_;
    QByteArray receiveText_;
    bool passedOnce_ = false;
    bool unloaded_ = false;

    QTabWidget *SSTab1 = nullptr;
    ToggleSwitch *tglExit = nullptr;
    std::array<ChannelControls, kChannels> ch_{};
};
