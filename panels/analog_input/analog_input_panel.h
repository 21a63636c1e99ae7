// frmAI: the one panel for every serial analog-input model. Load reads the module's firmware and
// configuration and arranges the window for its model; Activate runs the polling loop (PollAI),
// whose pass (ReadAIPass) reads the channels and shows them with range warnings and errors in the
// status bar.
//
// Files: analog_input_load.cpp (load), analog_input_panel.cpp (activate, pass, unload),
// analog_input_design.cpp (every control of the window in its design state),
// analog_input_layout.cpp (the arrangement per model), analog_input_features.cpp (feature flags
// and the range-list mapping), analog_input_setting.cpp (the configuration Setting),
// analog_input_channels.cpp (channel enable and ranges per channel), analog_input_cjc.cpp (cold
// junction), analog_input_options.cpp and analog_input_mapping.cpp (LED display, channel
// selection, linear mapping, excitation), analog_input_alarm_design.cpp, analog_input_alarms.cpp
// and analog_input_alarm_tree.cpp (alarms, outputs, start-up values, the thermistor alarm tree).
#pragma once

#include "panels/kit/panel_kit.h"
#include "platform/text_fit.h"

#include <QDialog>
#include <QPalette>
#include <QString>
#include <array>
#include <cstdint>
#include <map>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeWidgetItem;

// The optional parts of a model.
struct AIFeatures {
    bool HasAlarmDO = false;
    bool HasCJC = false;
    bool HasLinearMapping = false;
    bool HasPerChannelRanges = false;
    bool HasFilter = true;
    bool HasChannelEnable = false;
    bool HasFastMode = false;
};
AIFeatures ModelFeatures(const QString &model);

// The entry of cboInputRange that stands for `typeCode` on `model` (-1 for the models with a
// range per channel); `thermocouple` is set for the thermocouple-capable group (1 for a
// thermocouple code) and left alone otherwise.
int RangeListIndex(const QString &model, const QString &suffix, uint8_t typeCode, uint8_t &thermocouple);
// A per-channel range list entry for a type code and back, by model (QL72, PV072, QL79, QL70,
// PV070); -1 for another model or a negative result.
int ChannelRangeEntry(const QString &model, uint8_t code);
int ChannelRangeCode(const QString &model, int entry);
// Its inverse: the type code the Setting sends for entry `index` of cboInputRange (0 for the
// models with a range per channel; -1 for no entry or a model without the list).
int RangeTypeCode(const QString &model, const QString &suffix, int index);

// What one press of the configuration Setting sends: NN (two hexadecimal digits), TT, CC and FF,
// the checksum and protocol chosen, and what changed against the module's own values.
struct AISetting {
    QString nn;
    uint8_t tt = 0;
    uint8_t cc = 0;
    uint8_t ff = 0;
    int checksum = 0;
    int protocol = 0;
    bool baudChanged = false;
    bool checksumChanged = false;
    bool protocolChanged = false;
};

// What one opening of the panel works with.
struct AIPanelState {
    uint8_t EventsLive = 0;
    int16_t PanelFoundBy = 0;
    int32_t PanelBaud = 0;
    int16_t PanelChecksum = 0;
    int16_t PanelBaudCode = 0;
    QString PanelSuffix;
    QString FirmwareText;
    uint16_t FirmwareNumber = 0;
    int16_t BlinkState = 0;
    AIFeatures features;
    uint8_t ThermocoupleActive = 0;
    uint8_t ChannelCount = 0;
    uint8_t OutputCount = 0;
    uint8_t SelectedChannelState = 0;
    int16_t ChannelSwitchFlag = 0;
    uint8_t ChannelEnableMask = 0xFF;
    std::array<uint8_t, 8> ChannelEnableStates{};   // 0 or 1 per channel, as Check1 shows
    std::array<uint8_t, 8> ChannelTypeCodes{};      // the per-channel codes last read
    uint8_t ConfigTypeCode = 0;
    uint8_t ConfigBaudCode = 0;
    uint8_t ConfigFormat = 0;
    uint8_t TemperatureFormat = 0;
    bool portOpen = true;
    bool configRead = false;
    bool unloaded = false;
    // Cold junction: the values last read from this module (0 until then).
    float ModuleCJCOffset = 0.0f;
    float CJCTemperature = 0.0f;
    std::array<float, 8> ChannelCJCOffsets{};
    // Alarms, digital outputs, start-up values and the alarm tree.
    std::array<uint8_t, 8> OutputState{};   // 1 on, 0 off
    std::array<uint8_t, 8> OutputFree{};    // 1 when the user drives the output
    uint16_t OutputWord = 0;
    uint8_t ModuleAlarmMode = 0;            // 0 Disable, 1 Momentary, 2 Latch
    float AlarmLowLimit = 0.0F;
    float AlarmHighLimit = 0.0F;
    int32_t DIValue = 0;
    int32_t EventCount = 0;
    std::array<float, 8> HighAlarmLimits{};
    std::array<float, 8> LowAlarmLimits{};
    std::array<uint8_t, 8> HighAlarmTypes{};
    std::array<uint8_t, 8> LowAlarmTypes{};
    std::array<uint8_t, 8> HighAlarmOutputs{};
    std::array<uint8_t, 8> LowAlarmOutputs{};
    std::array<uint8_t, 6> HighAlarmMap{};     // bit c: channel c's high alarm drives output n
    std::array<uint8_t, 6> LowAlarmMap{};
    std::array<uint8_t, 6> HighAlarmStatus{};  // bit c: that alarm is active
    std::array<uint8_t, 6> LowAlarmStatus{};
    // AlarmLinks[n][side][c]: the alarm of channel c (side 0 high, 1 low) has a node under output n.
    std::array<std::array<std::array<uint8_t, 8>, 2>, 6> AlarmLinks{};
    bool TreeExpanded = false;
    bool ChannelAlarmsRead = false;   // the last read of the channel alarm table succeeded
    // LED display, linear mapping and excitation.
    static constexpr uint8_t kNotRead = 0xFF;   // LEDMode / LEDFormat before a successful read
    uint8_t LEDMode = kNotRead;
    uint8_t LEDFormat = kNotRead;
    uint8_t LinearMapMode = 0;
    std::array<float, 4> LinearMapValues{};   // a, b, c, d
    float ExcitationVolts = 0.0F;
};

class frmAI : public PanelWindow, public ArrangedAfterTextFit {
public:
    frmAI();   // the window's Load
    ~frmAI() override;

    // The arrangements of the window: one per group of models the layout treats alike.
    enum class Arrangement { None, Simple, Temp, Linear, MultiFour, MultiEight, PerChannel, Thermistor, ThreeValues };

    // Activate: events live, loop flag set, then the loop; returns when the loop does.
    void Activate();
    void PollAI() { driver_.run(); }
    void ReadAIPass();
    // Inverts BlinkState and colours the run label by it.
    void blinkRunStatus();

    PollDriver &driver() { return driver_; }
    const AIPanelState &state() const { return st_; }
    const PanelModule &module() const { return module_; }

protected:
    void closeEvent(QCloseEvent *event) override;   // Unload
    void changeEvent(QEvent *event) override;

private:
    // Load and its steps.
    void Load();
    void SetModelFeatures();
    void ShowConfiguration();
    void FirstReadsByGroup();
    void SelectRange();

    // The configuration Setting (analog_input_setting.cpp).
    void CmdConfigSetting();
    bool SettingAddress(int &address);
    void SettingVelk(const AISetting &s);
    void SettingModbus(const AISetting &s);
    void ReadBackConfig(const QString &address, const AISetting &s);

    // Channel enable and per-channel ranges (analog_input_channels.cpp).
    void ConnectChannelControls();
    void Check1Click(int index);
    void WriteChannelMask(uint8_t mask);
    void CmdRangeSetting();
    void CmdRangAll();
    // The cold-junction halves of the range Setting and of the code read-back. The gathering
    // gives false (after its box) when a typed offset cannot be sent; `changed` tells whether
    // an offset differs from the module's.
    bool GatherChannelCJCOffsets(bool &changed);
    void WriteChannelCJCOffsets();
    void ReevaluateThermocouple();

    // Design and layout.
    void BuildDesign();
    void LayoutByModel();
    void LayoutLEDHostFrame();
    void LayoutChannelButtons();
    // Where the model's frames stand, from the sizes they have: the layout's last step, and again
    // once the captions are fitted.
    void ArrangeColumns();
    void ArrangeFittedControls() override { ArrangeColumns(); }
    // The run label at the top right of a one-value display; what stood there moves down.
    void MakeRoomForRunLabel(QWidget *display);
    Arrangement arrangement_ = Arrangement::None;
    bool runLabelOwnPlace_ = false;   // else the run label stands at the display's top right
    // Frames that share a place with another: a page frame out of view stands wholly beyond the
    // window's right edge (at `leftTwips` where that lies beyond it) and is hidden, so the
    // keyboard's Tab passes it by; brought into view, it stands at `at` and shows again. A frame
    // not on the window (still in the holder) only moves.
    void PutOutOfView(QWidget *frame, int leftTwips);
    void BringIntoView(QWidget *frame, QPoint at);
    // Once the window has its size: every frame out of view, and the holder, beyond its edge.
    void KeepOutOfViewBeyondEdge();
    std::map<QWidget *, int> outOfView_;   // the frames out of view, each with its place in twips

    // The reads of the optional parts, in Load and pass order.
    void ReadChannelEnable();
    void RefreshChannelRanges();
    void ShowChannelRanges();
    void ShowChannelCJCOffsets();
    void ReadModuleCJCOffset();
    void RefreshCJCControls();
    void ReadCJCState();
    void ShowCJCTemperature();
    void ReadExcitation();
    void ShowChannelSelection();
    void ReadLinearMapping();
    void ReadLEDState();
    void RefreshAlarmFrame();
    void RefreshOutputs();
    void RefreshDIAndCounter();
    void BuildAlarmTree();
    void RefreshAlarmTree();

    // One step of PollAI before its event pass: the read pass, then outputs and alarms.
    void PollStep();
    void ShowChannel(int channel, const QString &text, int16_t result);
    QLineEdit *ChannelBox(int channel) const;

    // Cold junction (analog_input_cjc.cpp): the on/off options, the offset steps and Setting
    // buttons, the page button; the per-channel offset texts the range Setting gathered.
    void ConnectCJCControls();
    void OptCJCClick(int index);
    void StepOffsetBox(QLineEdit *box, int direction, float low, float high, const QString &pattern);
    void CmdOffset();
    void CmdCJC();
    bool ChannelCJCGateOpen() const;
    bool TypedOffset(const QString &text, float low, float high, float &value);
    std::array<QString, 8> cjcOffsetTexts_;
    // Alarms, digital outputs, start-up values and the alarm tree (analog_input_alarm_design.cpp,
    // analog_input_alarms.cpp, analog_input_alarm_tree.cpp).
    void BuildAlarmControls();
    bool IsThermistor() const;
    void ShowAlarmMode();
    void ShowAlarmLamps(uint16_t word);
    void ShowOutputWord(uint16_t word);
    // Output k's lamp in `colour`; the picture over it reads checked while the lamp shows the
    // output on.
    void PaintOutputLamp(int k, const QColor &colour);
    void OutputImageClick(int n);
    void AlarmSettingClick();
    void ClearLatchClick();
    void ClearCounterClick();
    void ReadStartupValuePress(bool powerOn);
    void ReadStartupValueRelease();
    void WriteStartupValueClick(bool powerOn);
    void ShowChannelAlarms();
    void RebuildAlarmTree();
    void ChannelAlarmSettingClick(bool high);
    void AlarmTreeNodeClick(QTreeWidgetItem *node);
    void ShowAlarmPage(const char *frame);
    void ViewTreeClick();
    void TemperatureFormatClick(int index);
    void SetOutputNodeImage(int n, const QString &image);
    // LED display, channel selection, linear mapping and excitation (analog_input_options.cpp,
    // analog_input_mapping.cpp).
    void ConnectOptionControls();
    void BuildMappingControls();
    void SelectOption(const char *name, int count, int index);
    void OptLEDClick(int index);
    void OptMLEDClick(int index);
    void CmdSendToLed();
    void OptSampleClick(int index);
    void OptAIClick(int index);
    void ReadSelectedChannel();
    void CmdQL23Help();
    void OptLinearClick(int index);
    void CmdLinearSetting();
    void ShowLinearHint();
    void SliderChange();
    void CmdSetStartUpVoltageOutput();
    void CmdAlarmClick();
    void CmdExcitationClick();
    bool sliderUserAction_ = false;

    template <class T>
    T *c(const QString &name) const { return controls_.find<T>(name); }
    template <class T>
    T *c(const QString &name, int index) const { return controls_.find<T>(name, index); }
    ControlIndex controls_{*this};

    PanelModule module_ = PanelModule::selected();
    AIPanelState st_;
    PollDriver driver_{*this, "PollActive", [this] { PollStep(); }};
    uint8_t &PollActive = driver_.flag();
    QWidget *holder_ = nullptr;   // SSTab1: the frames and buttons the layout has not placed
    QLabel *runStatus_ = nullptr;
    // The run label's palette in red and in its off colour (none: the label shows what lies
    // beneath it): the label flips between them at every pass. Built at the first flip, again after the window's look has changed.
    std::optional<std::array<QPalette, 2>> runColours_;
    QRadioButton *twoChannelOption_ = nullptr;    // optSample(1)
    std::array<QLineEdit *, 8> channelBoxes_{};   // the value box of each channel, by ChannelCount
};

// Selects entry `index` of a list without running its handlers; an index outside the list
// selects nothing.
void SelectListEntry(QComboBox *list, int index);

// Registers frmAI with the panel dispatch.
void InstallAnalogInputPanel();
