// The alarm frame of a slot analog-input channel: layout, the Load's reads, the settings, clear
// latch and the lamps.
#include "panels/slot_analog_input/alarm_frame.h"
#include "panels/kit/accessible_names.h"
#include "panels/kit/slot_panel_steps.h"
#include "panels/kit/panel_controls.h"

#include "core/exchange.h"
#include "core/globals.h"
#include "core/reporting.h"
#include "platform/riz00_slot.h"
#include "platform/set_if_changed.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

using panel_controls::label;

namespace {

constexpr int kNoOutput = 100;          // element 9 of an alarm connected to no output
constexpr int kSectionHeight = 1900;    // twips
constexpr int kFrameWidth = 7000;

const char *const kTypeTexts[] = {"Disable", "Momentary", "Latch"};

QString named(const char *high, const char *low, bool isHigh, int index)
{
    return ControlName(QString::fromLatin1(isHigh ? high : low), index);
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

} // namespace

AlarmProfile AlarmProfile::pw73() { return AlarmProfile{}; }

AlarmProfile AlarmProfile::pw61()
{
    AlarmProfile p;
    p.lowFirst = true;
    p.lowCallFlag = 1;
    p.highPauseMs = 100;
    p.lowPauseMs = 100;
    p.reporting = Reporting::PerCallThenBeep;
    p.mapFailure = MapFailure::StatusLine;
    return p;
}

AlarmProfile AlarmProfile::pw73h()
{
    AlarmProfile p;
    p.loadCallFlag = 0;
    p.loadPauseMs = 0;
    p.lowCallFlag = 1;
    p.highPauseMs = 10;
    p.lowPauseMs = 10;
    p.reporting = Reporting::OutcomeBox;
    return p;
}

QPixmap AlarmLampPicture(bool on)
{
    return panel_controls::OnOffPicture(on, QColor(230, 0, 0));
}

void ShowAlarmLamp(QLabel &lamp, bool on)
{
    lamp.setProperty("Picture", on ? QStringLiteral("on2.ico") : QStringLiteral("off2.ico"));
    lamp.setPixmap(AlarmLampPicture(on));
}

AlarmFrame::AlarmFrame(int channel, const AlarmProfile &profile, PollDriver &driver, const PanelModule &module,
                       QWidget *parent)
    : QGroupBox(parent), channel_(channel), profile_(profile), driver_(driver), module_(module)
{
    setObjectName(ControlName(QStringLiteral("Frame3"), channel));
    setTitle(QStringLiteral("CH:") + QString::number(channel) + (channel == 0 ? QStringLiteral(" ") : QString()));
    const int first = 240;
    buildSide(profile.lowFirst ? low_ : high_, !profile.lowFirst, first);
    buildSide(profile.lowFirst ? high_ : low_, profile.lowFirst, first + kSectionHeight);
    resize(TwipsRect(0, 0, kFrameWidth, first + 2 * kSectionHeight + 120).size());
}

void AlarmFrame::buildSide(Side &s, bool high, int top)
{
    const int n = channel_;
    label(this, high ? QStringLiteral("High Alarm Setting:") : QStringLiteral("Low Alarm Setting:"),
          TwipsRect(120, top, 2400, 255));
    // Both alarms show the same captions: each control reads its caption after its alarm ("High
    // alarm, Alarm Type", "Low alarm, Clear Latch"). The caption is the label of its control too,
    // what a list is read by where its own name is its choice.
    const QString alarm = high ? QStringLiteral("High alarm, ") : QStringLiteral("Low alarm, ");
    const auto captioned = [&alarm](QLabel *caption, QWidget *control) {
        NameAfterLabel(caption, control);
        control->setAccessibleName(alarm + CaptionWords(caption->text()));
    };
    QLabel *typeCaption = label(this, QStringLiteral("Alarm Type:"), TwipsRect(120, top + 360, 1350, 255));
    s.type = new QComboBox(this);
    s.type->setObjectName(named("cmbHighAlarmType", "cmbLowAlarmType", high, n));
    for (const char *text : kTypeTexts)
        s.type->addItem(QString::fromLatin1(text));
    s.type->setCurrentIndex(0);
    s.type->setGeometry(TwipsRect(1500, top + 320, 1400, 315));
    captioned(typeCaption, s.type);
    QLabel *limitCaption = label(this, QStringLiteral("Alarm Value:"), TwipsRect(120, top + 760, 1350, 255));
    s.limit = new QLineEdit(this);
    s.limit->setObjectName(named("txtHighAlarmValue", "txtLowAlarmValue", high, n));
    s.limit->setGeometry(TwipsRect(1500, top + 720, 1400, 315));
    captioned(limitCaption, s.limit);

    s.doMap = new QGroupBox(QStringLiteral("DO Map: "), this);
    s.doMap->setObjectName(named("Frame5", "Frame4", high, n));
    s.doMap->setGeometry(TwipsRect(3000, top + 240, 2560, 1000));
    s.mapDisable = new QRadioButton(QStringLiteral("Disable"), s.doMap);
    s.mapDisable->setObjectName(named("optHighDoMap", "optLowDoMap", high, 2 * n));
    s.mapDisable->setGeometry(TwipsRect(120, 240, 1100, 255));
    s.mapDisable->setChecked(true);
    s.mapEnable = new QRadioButton(QStringLiteral("Enable"), s.doMap);
    s.mapEnable->setObjectName(named("optHighDoMap", "optLowDoMap", high, 2 * n + 1));
    s.mapEnable->setGeometry(TwipsRect(1300, 240, 1100, 255));
    QLabel *slotCaption = label(s.doMap, QStringLiteral("Slot :"), TwipsRect(120, 620, 500, 255));
    s.slot = new QComboBox(s.doMap);
    s.slot->setObjectName(named("cmbHighSlot", "cmbLowSlot", high, n));
    s.slot->setGeometry(TwipsRect(600, 580, 600, 315));
    captioned(slotCaption, s.slot);
    QLabel *channelCaption = label(s.doMap, QStringLiteral("Channel: "), TwipsRect(1250, 620, 650, 255));
    s.channel = new QComboBox(s.doMap);
    s.channel->setObjectName(named("cmbHighChannel", "cmbLowChannel", high, n));
    s.channel->setGeometry(TwipsRect(1880, 580, 640, 315));
    captioned(channelCaption, s.channel);
    for (int i = 0; i < 8; ++i)
        s.slot->addItem(QString::number(i));
    for (int i = 0; i < 16; ++i)
        s.channel->addItem(QString::number(i));
    s.slot->setCurrentIndex(0);
    s.channel->setCurrentIndex(0);

    s.setting = new QPushButton(QStringLiteral("S&etting"), this);
    s.setting->setObjectName(named("cmbHighSetting", "cmdLowSetting", high, n));
    s.setting->setGeometry(TwipsRect(5650, top + 300, 1200, 375));
    s.setting->setAccessibleName(alarm + QStringLiteral("Setting"));
    QLabel *readingCaption = label(this, QStringLiteral("Reading Value:"), TwipsRect(120, top + 1330, 1350, 255));
    s.reading = new QLineEdit(this);
    s.reading->setObjectName(named("txtHighValue", "txtLowValue", high, n));
    s.reading->setGeometry(TwipsRect(1500, top + 1290, 1400, 315));
    captioned(readingCaption, s.reading);
    s.lamp = new QLabel(this);
    s.lamp->setObjectName(named("imgHighAlarm", "imgLowAlarm", high, n));
    s.lamp->setGeometry(TwipsRect(3100, top + 1250, 480, 480));
    s.status = label(this, QStringLiteral("Alarm: Off"), TwipsRect(3700, top + 1360, 1300, 255));
    s.status->setObjectName(named("labHighAlarmStatus", "labLowAlarmStatus", high, n));
    s.clearLatch = new QPushButton(QStringLiteral("Clear Latch"), this);
    s.clearLatch->setObjectName(named("cmdHighClearLatch", "cmdLowClearLatch", high, n));
    s.clearLatch->setGeometry(TwipsRect(5650, top + 1250, 1200, 375));
    s.clearLatch->setAccessibleName(alarm + QStringLiteral("Clear Latch"));

    // User-only signals: what the program sets itself fires no handler.
    connect(s.mapDisable, &QRadioButton::clicked, this, [this, high] { DoMap_Click(high, false); });
    connect(s.mapEnable, &QRadioButton::clicked, this, [this, high] { DoMap_Click(high, true); });
    connect(s.setting, &QPushButton::clicked, this, [this, high] { alarmSetting(high); });
    connect(s.clearLatch, &QPushButton::clicked, this, [this, high] { clearLatch(high); });
}

QString AlarmFrame::recordModel() const
{
    if (module_.index >= 0 && static_cast<size_t>(module_.index) < FoundModules.size())
        return FoundModules[static_cast<size_t>(module_.index)].Model;
    return module_.model;
}

void AlarmFrame::fillBlock(int timeoutMs, int callFlag) const
{
    FillSlotBlock(DwordParams, module_, timeoutMs, channel_, callFlag);
}

void AlarmFrame::reportCall(int16_t result) const
{
    messageBoxes().beep();
    ShowModuleError(recordModel(), result);
}

// ---- Load ------------------------------------------------------------------------------------

bool AlarmFrame::readMap(bool high)
{
    const QByteArray command = "$" + module_.addressHex.toLatin1() + "S" + QByteArray::number(module_.slot, 16).toUpper()
                               + "C" + QByteArray::number(channel_, 16).toUpper() + (high ? "RHC" : "RLC");
    ex_.send(command, TimeoutMs, module_.checksum);
    const char slot = ex_.field(5, 1).isEmpty() ? '\0' : ex_.field(5, 1).at(0);
    const char output = ex_.field(7, 1).isEmpty() ? '\0' : ex_.field(7, 1).at(0);
    const bool none = slot == '*';
    const bool connected = slot >= '0' && slot <= '7' && isHexDigit(output);
    if (!ex_.ok('!') || (!none && !connected)) {
        const int16_t code = ex_.result() != 0 ? ex_.result() : kRefusedResult;
        if (profile_.mapFailure == AlarmProfile::MapFailure::ErrorCodeBox)
            driver_.box(QStringLiteral("Send_receive_Cmd()"), QStringLiteral("Error code:") + ResultNumberText(code),
                        BoxIcon::Critical, BoxButtons::Ok);
        else
            ShowModuleError(recordModel(), code);
        return false;
    }
    Side &s = side(high);
    if (none) {
        s.mapDisable->setChecked(true);
        DoMap_Click(high, false);
    } else {
        s.mapEnable->setChecked(true);
        DoMap_Click(high, true);
        s.slot->setCurrentIndex(slot - '0');
        s.channel->setCurrentIndex(QByteArray(1, output).toInt(nullptr, 16));
    }
    return true;
}

bool AlarmFrame::readMode(bool high)
{
    fillBlock(TimeoutMs, profile_.loadCallFlag);
    DwordParams[8] = high ? 1 : 0;
    const int16_t r = ReadAlarmMode_PK(DwordParams, FloatParams, SendText, ReceiveText);
    if (r < 1) {
        const int32_t mode = DwordParams[9];
        side(high).type->setCurrentIndex(mode >= 0 && mode <= 2 ? mode : -1);
    } else {
        reportCall(r);
    }
    if (profile_.loadPauseMs > 0)
        SleepMs(profile_.loadPauseMs);
    return r < 1;
}

bool AlarmFrame::readLimit(bool high)
{
    fillBlock(TimeoutMs, profile_.loadCallFlag);
    DwordParams[8] = high ? 1 : 0;
    const int16_t r = ReadAlarmLimitValue_PK(DwordParams, FloatParams, SendText, ReceiveText);
    if (r < 1)
        side(high).limit->setText(Format(FloatParams[0], QStringLiteral("000.00")));
    else
        reportCall(r);
    if (profile_.loadPauseMs > 0)
        SleepMs(profile_.loadPauseMs);
    return r < 1;
}

void AlarmFrame::refillSlotLists()
{
    for (Side *s : {&high_, &low_}) {
        s->slot->clear();
        for (int i = 0; i < 8; ++i)
            s->slot->addItem(QString::number(i));
        s->slot->setCurrentIndex(0);
    }
}

void LoadAlarmFrames(const std::vector<AlarmFrame *> &frames)
{
    for (bool high : {false, true})
        for (AlarmFrame *f : frames)
            f->readMap(high);
    for (bool high : {false, true})
        for (AlarmFrame *f : frames)
            f->readMode(high);
    for (bool high : {false, true})
        for (AlarmFrame *f : frames)
            f->readLimit(high);
    for (AlarmFrame *f : frames)
        f->showLampsOff();
}

// ---- Handlers --------------------------------------------------------------------------------

void AlarmFrame::DoMap_Click(bool high, bool enable)
{
    Side &s = side(high);
    const bool on = enable && s.mapEnable->isChecked();
    s.slot->setEnabled(on);
    s.channel->setEnabled(on);
}

void AlarmFrame::alarmSetting(bool high)
{
    Side &s = side(high);
    const int type = s.type->currentIndex();
    if (type < 0) {
        driver_.box(AppTitle(), QStringLiteral("Choose the alarm type (Disable, Momentary or Latch) first."),
                    BoxIcon::Exclamation, BoxButtons::Ok);
        return;
    }
    const std::optional<double> limit = ReadTypedNumber(driver_, s.limit->text(), AppTitle(), BoxIcon::Exclamation);
    if (!limit)
        return;
    const bool perCall = profile_.reporting != AlarmProfile::Reporting::OutcomeBox;
    const int pauseMs = high ? profile_.highPauseMs : profile_.lowPauseMs;
    auto pause = [pauseMs] {
        if (pauseMs > 0)
            SleepMs(pauseMs);
    };
    if (!high) {
        SendText = blankBuffer();
        ReceiveText = blankBuffer();
    }
    fillBlock(high ? TimeoutMs : 2 * TimeoutMs, high ? profile_.highCallFlag : profile_.lowCallFlag);
    DwordParams[8] = high ? 1 : 0;
    DwordParams[9] = type;
    const int16_t modeResult = SetAlarmMode_PK(DwordParams, FloatParams, SendText, ReceiveText);
    if (perCall && modeResult > 0)
        reportCall(modeResult);
    pause();

    FloatParams[0] = static_cast<float>(*limit);
    const int16_t limitResult = SetAlarmLimitValue_PK(DwordParams, FloatParams, SendText, ReceiveText);
    if (perCall && limitResult > 0) {
        messageBoxes().beep();
        driver_.box(QString(),
                    QStringLiteral("LimitValue Code:") + ResultNumberText(limitResult) + QStringLiteral("  ")
                        + QString::fromLatin1(SendText).trimmed(),
                    BoxIcon::None, BoxButtons::Ok);
        ShowModuleError(recordModel(), limitResult);
    }
    pause();

    if (s.mapDisable->isChecked()) {
        DwordParams[9] = kNoOutput;
    } else {
        DwordParams[9] = static_cast<int32_t>(Val(s.slot->currentText()));
        DwordParams[10] = static_cast<int32_t>(Val(s.channel->currentText()));
    }
    const int16_t connectResult = SetAlarmConnect_PK(DwordParams, FloatParams, SendText, ReceiveText);
    if (perCall && connectResult > 0)
        reportCall(connectResult);

    const QString which = high ? QStringLiteral("High") : QStringLiteral("Low");
    switch (profile_.reporting) {
    case AlarmProfile::Reporting::PerCallWithOkBox:
        if (modeResult < 1 && limitResult < 1 && connectResult < 1)
            driver_.box(QStringLiteral("Setting ") + module_.model.left(4) + QStringLiteral(" at channel ")
                            + ResultNumberText(channel_),
                        which + QStringLiteral(" Alarm Setting OK !!!\r\n"), BoxIcon::Information, BoxButtons::Ok);
        break;
    case AlarmProfile::Reporting::PerCallThenBeep:
        break;
    case AlarmProfile::Reporting::OutcomeBox: {
        QString text;
        if (modeResult > 0)
            text = high ? QStringLiteral("Set High Alarm Mode Fail,Please try to set again!")
                        : QStringLiteral("Set Low Alarm Mode Fail!,Please try to set again!");
        else if (limitResult > 0)
            text = QStringLiteral("Set ") + which + QStringLiteral(" Alarm Limit Fail!");
        else if (connectResult > 0)
            text = QStringLiteral("Set ") + which + QStringLiteral(" Alarm Connection Fail OK!");
        else
            text = QStringLiteral("Set ") + which + QStringLiteral(" Alarm OK!");
        driver_.box(AppTitle(), text, BoxIcon::None, BoxButtons::Ok);
        break;
    }
    }
    messageBoxes().beep();
}

void AlarmFrame::clearLatch(bool high)
{
    fillBlock(TimeoutMs, 0);
    DwordParams[8] = high ? 1 : 0;
    const int16_t r = ClearLatchAlarm_PK(DwordParams, FloatParams, SendText, ReceiveText);
    if (r >= 1)
        reportCall(r);
}

// ---- Readings and lamps ------------------------------------------------------------------------

void AlarmFrame::showReading(const QString &text)
{
    SetTextIfChanged(high_.reading, text);
    SetTextIfChanged(low_.reading, text);
}

void AlarmFrame::showAlarmStates(int32_t high, int32_t low)
{
    for (bool isHigh : {true, false}) {
        const bool on = (isHigh ? high : low) != 0;
        Side &s = side(isHigh);
        ShowAlarmLamp(*s.lamp, on);
        s.status->setText(on ? QStringLiteral("Alarm: On") : QStringLiteral("Alarm: Off"));
    }
    lastHigh_ = high;
    lastLow_ = low;
}

bool AlarmFrame::updateAlarmStates(int32_t high, int32_t low)
{
    bool changed = false;
    for (bool isHigh : {true, false}) {
        const int32_t state = isHigh ? high : low;
        int32_t &last = isHigh ? lastHigh_ : lastLow_;
        if (state == last)
            continue;
        last = state;
        changed = true;
        Side &s = side(isHigh);
        ShowAlarmLamp(*s.lamp, state != 0);
        s.status->setText(state != 0 ? QStringLiteral("Alarm: On") : QStringLiteral("Alarm: Off"));
    }
    return changed;
}
