// The alarm frame of one channel of a slot analog-input panel (Frame3_n on the channel's tab):
// the high and the low alarm, each with its type, limit, digital-output map, Setting button,
// reading box, lamp, status label and Clear Latch button. The three slot analog-input panels
// (frmPW73, frmPW61, frmPW73H) build one frame per channel and differ only in the AlarmProfile
// they pass: section order, the call-site flag (element 6) of each call, the pauses and how a
// setting reports.
//
//   AlarmFrame *frame = new AlarmFrame(n, AlarmProfile::pw73(), driver_, module_, tabPage);
//   ...at Load, with every frame of the window:
//   LoadAlarmFrames(frames_);                       // maps, types, limits, lamps off
//   ...in a pass that read the channel's alarm status:
//   frame->updateAlarmStates(DwordParams[8], DwordParams[9]);
//
// The module-API calls go through the shared DwordParams / FloatParams / SendText / ReceiveText
// (elements 0..4, 7 from the panel's module, ComPort and TimeoutMs); the output-map reads are
// raw VELK commands through a PanelExchange of the frame. Boxes go through the panel's driver,
// failures of single calls to the status line (ShowModuleError with the record's model).
//
// Control names (n = channel): cmbHighAlarmType_n, txtHighAlarmValue_n, Frame5_n with
// optHighDoMap_2n ("Disable") and optHighDoMap_2n+1 ("Enable"), cmbHighSlot_n, cmbHighChannel_n,
// cmbHighSetting_n, txtHighValue_n, imgHighAlarm_n, labHighAlarmStatus_n, cmdHighClearLatch_n;
// the low side the same with "Low", Frame4_n, optLowDoMap and cmdLowSetting_n.
#pragma once

#include "panels/kit/panel_kit.h"

#include <QGroupBox>
#include <QPixmap>
#include <cstdint>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// How one panel's alarm frames call the module and report.
struct AlarmProfile {
    enum class Reporting {
        // Each failed call beeps and goes to the status line (a failed limit also shows the
        // "LimitValue Code:" box); the OK box, titled with the model and channel, only when all
        // three calls succeeded; a closing beep.
        PerCallWithOkBox,
        // As above without the OK box: a closing beep only.
        PerCallThenBeep,
        // Nothing on the way; one box naming the outcome (mode, limit or connection failed, or
        // OK), then a beep.
        OutcomeBox,
    };
    enum class MapFailure {
        ErrorCodeBox,   // critical box "Error code:" and the code, titled "Send_receive_Cmd()"
        StatusLine,     // ShowModuleError only
    };

    bool lowFirst = false;       // the low section above the high one
    int loadCallFlag = 1;        // element 6 of the Load's type and limit reads
    int loadPauseMs = 10;        // after each of those reads
    int highCallFlag = 0;        // element 6 of the high setting's three calls
    int lowCallFlag = 0;         // element 6 of the low setting's three calls
    int highPauseMs = 50;        // after the high setting's type call and after its limit call
    int lowPauseMs = 0;          // the same for the low setting
    Reporting reporting = Reporting::PerCallWithOkBox;
    MapFailure mapFailure = MapFailure::ErrorCodeBox;

    static AlarmProfile pw73();    // frmPW73
    static AlarmProfile pw61();    // frmPW61
    static AlarmProfile pw73h();   // frmPW73H
};

class AlarmFrame : public QGroupBox {
    Q_OBJECT
public:
    // The controls of one alarm (high or low).
    struct Side {
        QComboBox *type = nullptr;          // "Disable", "Momentary", "Latch"
        QLineEdit *limit = nullptr;         // "Alarm Value:"
        QGroupBox *doMap = nullptr;         // "DO Map: "
        QRadioButton *mapDisable = nullptr; // option 2n
        QRadioButton *mapEnable = nullptr;  // option 2n + 1
        QComboBox *slot = nullptr;          // "0" .. "7"
        QComboBox *channel = nullptr;       // "0" .. "15"
        QPushButton *setting = nullptr;     // "S&etting"
        QLineEdit *reading = nullptr;       // "Reading Value:"
        QLabel *lamp = nullptr;
        QLabel *status = nullptr;           // "Alarm: Off" / "Alarm: On"
        QPushButton *clearLatch = nullptr;  // "Clear Latch"
    };

    // `module` and `driver` are the panel's; `module` is read at each call (it is filled at Load).
    AlarmFrame(int channel, const AlarmProfile &profile, PollDriver &driver, const PanelModule &module,
               QWidget *parent = nullptr);

    int channel() const { return channel_; }
    const AlarmProfile &profile() const { return profile_; }
    Side &side(bool high) { return high ? high_ : low_; }
    Side high_;
    Side low_;

    // ---- Load pieces (LoadAlarmFrames runs them in the Load's order) ----
    // The output map "$AASiCjRHC" / "RLC": a reply with result 0, "!", then at character 5 "*"
    // (no output) or a slot digit 0..7 with the channel's hexadecimal digit at character 7 sets
    // the options and lists; anything else is reported by the profile's map failure and leaves
    // them. True when the reply was taken.
    bool readMap(bool high);
    // ReadAlarmMode_PK into the type list (a mode outside 0..2 leaves the list without a
    // selection) / ReadAlarmLimitValue_PK into the limit box ("000.00"). A failure beeps and goes
    // to the status line; the control keeps its value. Each is followed by the profile's pause.
    bool readMode(bool high);
    bool readLimit(bool high);
    // The output-slot lists of both alarms refilled with "0" to "7" and set to "0".
    void refillSlotLists();

    // ---- Handlers ----
    // A click on the map option of `high`'s side: `enable` for option 2n + 1.
    void DoMap_Click(bool high, bool enable);
    // The three calls of an alarm setting (type, limit, output connection) and their report. A
    // type list without a selection or a limit text without a number is refused with a box and
    // nothing is sent.
    void cmbHighSetting_Click() { alarmSetting(true); }
    void cmdLowSetting_Click() { alarmSetting(false); }
    void alarmSetting(bool high);
    // ClearLatchAlarm_PK for one side; a failure beeps and goes to the status line.
    void cmdHighClearLatch_Click() { clearLatch(true); }
    void cmdLowClearLatch_Click() { clearLatch(false); }
    void clearLatch(bool high);

    // ---- What the panel's passes show ----
    // Both reading boxes.
    void showReading(const QString &text);
    // Draws both lamps and labels from these states (non-zero = on) and remembers them.
    void showAlarmStates(int32_t high, int32_t low);
    // Draws only the side whose state differs from the one last shown; returns true when a side
    // changed.
    bool updateAlarmStates(int32_t high, int32_t low);
    // Both lamps "off2.ico", labels "Alarm: Off", remembered states 0.
    void showLampsOff() { showAlarmStates(0, 0); }
    int32_t lastHighState() const { return lastHigh_; }
    int32_t lastLowState() const { return lastLow_; }

    // Fills elements 0..4 and 7 of DwordParams (ComPort, address, module ID, checksum, the time-out
    // given, the slot), 5 = the channel and 6 = `callFlag`.
    void fillBlock(int timeoutMs, int callFlag) const;

private:
    void buildSide(Side &s, bool high, int top);
    void reportCall(int16_t result) const;
    QString recordModel() const;

    int channel_;
    AlarmProfile profile_;
    PollDriver &driver_;
    const PanelModule &module_;
    PanelExchange ex_;
    int32_t lastHigh_ = 0;
    int32_t lastLow_ = 0;
};

// The Load's alarm steps over a panel's frames, in this order: the low maps of every channel,
// then the high maps; the low types, the high types; the low limits, the high limits; then every
// lamp off.
void LoadAlarmFrames(const std::vector<AlarmFrame *> &frames);

// The lamp pictures "on2.ico" / "off2.ico" from the program folder, or a drawn lamp when the
// file is missing or unreadable.
QPixmap AlarmLampPicture(bool on);
// Puts the picture on a lamp label and names the file in its "Picture" property.
void ShowAlarmLamp(QLabel &lamp, bool on);
