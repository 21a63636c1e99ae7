// The 2-counter panel's controls: the readings, the Exit switch and the five settings tabs.
#include "panels/analog_output_counter/counter_panel.h"
#include "panels/kit/accessible_names.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

using counter_panel::ClickPicture;

namespace {

template <class T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// A frame reads as its own title: unnamed, Qt would name a frame in a frame after the outer
// frame's title, and a reader would say that title twice in a row.
QGroupBox *frame(const QString &name, const QString &caption)
{
    auto *box = named(new QGroupBox(caption), name);
    if (!caption.trimmed().isEmpty())
        box->setAccessibleName(SpokenCaption(caption));
    return box;
}

QLabel *label(const QString &text, const QString &name = QString())
{
    auto *l = new QLabel(text);
    if (!name.isEmpty())
        l->setObjectName(name);
    return l;
}

QComboBox *list(const QString &name, const QStringList &items)
{
    auto *box = named(new QComboBox, name);
    box->addItems(items);
    box->setCurrentIndex(-1);
    return box;
}

ToggleSwitch *toggle(const QString &name)
{
    auto *t = named(new ToggleSwitch, name);
    t->setFixedSize(TwipsToPixels(600), TwipsToPixels(420));
    return t;
}

// A toggle between two captions, as the counting, clearing and signal switches are drawn, laid
// straight in its frame (no container between, which Qt would name after the frame).
QHBoxLayout *captionedToggle(ToggleSwitch *t, const QString &left, const QString &right)
{
    t->setSides(left, right);   // on stands at the left caption (counting, clearing, TTL)
    auto *h = new QHBoxLayout;
    h->addWidget(new QLabel(left));
    h->addWidget(t);
    h->addWidget(new QLabel(right));
    h->addStretch();
    return h;
}

UpDownArrows *upDown(const QString &name)
{
    auto *u = named(new UpDownArrows, name);
    u->setFixedWidth(TwipsToPixels(255));
    return u;
}

} // namespace

void frmQL96::buildControls()
{
    auto *top = new QVBoxLayout(this);
    top->setSizeConstraint(QLayout::SetFixedSize);

    auto *reading = frame(QStringLiteral("Frame2"), QStringLiteral("Reading: "));
    auto *readingRow = new QHBoxLayout(reading);
    for (int n = 0; n < 2; ++n) {
        NumLED1[n] = named(new NumericLedDisplay, ControlName(QStringLiteral("NumLED1"), n));
        NumLED1[n]->setDigitCount(10);
        NumLED1[n]->setFixedSize(TwipsToPixels(3900), TwipsToPixels(600));
        QLabel *channel = label(n == 0 ? QStringLiteral("CH 0:") : QStringLiteral("CH 1:"));
        readingRow->addWidget(channel);
        readingRow->addWidget(NumLED1[n]);
        NameAfterLabel(channel, NumLED1[n]);
    }
    Toggle2 = toggle(QStringLiteral("Toggle2"));
    readingRow->addWidget(Toggle2);
    QLabel *exitCaption = label(QStringLiteral("Exit"));
    readingRow->addWidget(exitCaption);
    NameAfterLabel(exitCaption, Toggle2);
    top->addWidget(reading);

    SSTab1 = named(new QTabWidget, QStringLiteral("SSTab1"));
    SSTab1->addTab(buildConfigTab(), QStringLiteral("1: Config Setting"));
    SSTab1->addTab(buildCounterTab(), QStringLiteral("2: Counter Setting"));
    SSTab1->addTab(buildFilterTab(), QStringLiteral("3: Filter setting"));
    SSTab1->addTab(buildAlarmTab(), QStringLiteral("4: Alarm/DO Setting"));
    SSTab1->addTab(buildLedTab(), QStringLiteral("5: LED Display"));
    top->addWidget(SSTab1);
}

QWidget *frmQL96::buildConfigTab()
{
    auto *tab = new QWidget;
    auto *h = new QHBoxLayout(tab);
    auto *frame1 = frame(QStringLiteral("Frame1"), QStringLiteral("Configuration Setting: "));
    auto *g = new QGridLayout(frame1);
    lbProtocol = label(QStringLiteral("Protocol:"), QStringLiteral("lbProtocol"));
    cboProtocol = list(QStringLiteral("cboProtocol"), {QStringLiteral("VELK"), QStringLiteral("Modbus")});
    cboProtocol->setCurrentIndex(0);
    txtAddress = named(new QLineEdit, QStringLiteral("txtAddress"));
    updownAddress = upDown(QStringLiteral("updownAddress"));
    auto *address = new QHBoxLayout;
    address->addWidget(txtAddress);
    address->addWidget(updownAddress);
    cboCFMode = list(QStringLiteral("cboCFMode"), {QStringLiteral("Counter Mode"), QStringLiteral("Frequency Mode")});
    cboFreqGateTime = list(QStringLiteral("cboFreqGateTime"), {QStringLiteral("0.1 Second"), QStringLiteral("1.0 Second")});
    cboBaudrate = list(QStringLiteral("cboBaudrate"),
                       {QStringLiteral("115200"), QStringLiteral("57600"), QStringLiteral("38400"), QStringLiteral("19200"),
                        QStringLiteral("9600"), QStringLiteral("4800"), QStringLiteral("2400"), QStringLiteral("1200")});
    cboChecksum = list(QStringLiteral("cboChecksum"), {QStringLiteral("Disable"), QStringLiteral("Enable")});
    settingCmd = named(new QPushButton(QStringLiteral("&Setting")), QStringLiteral("settingCmd"));
    int row = 0;
    // Each row's caption names its list, or its box and the arrows that step it.
    const auto captioned = [&](QLabel *caption, QWidget *control) {
        g->addWidget(caption, row, 0);
        g->addWidget(control, row++, 1);
        NameAfterLabel(caption, control);
    };
    captioned(lbProtocol, cboProtocol);
    QLabel *addressCaption = label(QStringLiteral("Address[dec]:     :"));
    g->addWidget(addressCaption, row, 0);
    g->addLayout(address, row++, 1);
    NameAfterLabel(addressCaption, txtAddress, updownAddress);
    captioned(label(QStringLiteral("Mode Select:")), cboCFMode);
    captioned(label(QStringLiteral("Freq. Gate Time:")), cboFreqGateTime);
    captioned(label(QStringLiteral("Baudrate:")), cboBaudrate);
    captioned(label(QStringLiteral("Checksum:")), cboChecksum);
    g->addWidget(settingCmd, row++, 1);
    h->addWidget(frame1);

    auto *gate = new QVBoxLayout;
    QLabel *gateCaption = label(QStringLiteral("Counter Gate Mode:"));
    gate->addWidget(gateCaption);
    selGateMode = named(new SelectorSwitch, QStringLiteral("selGateMode"));
    selGateMode->setPositionCount(3);
    selGateMode->setCaption(0, QStringLiteral("Low"));
    selGateMode->setCaption(1, QStringLiteral("High"));
    selGateMode->setCaption(2, QStringLiteral("None"));
    selGateMode->setFixedSize(TwipsToPixels(1800), TwipsToPixels(1650));
    gate->addWidget(selGateMode);
    gate->addStretch();
    h->addLayout(gate);
    NameAfterLabel(gateCaption, selGateMode);
    return tab;
}

QWidget *frmQL96::buildCounterTab()
{
    auto *tab = new QWidget;
    auto *g = new QGridLayout(tab);
    for (int n = 0; n < 2; ++n) {
        auto *counter = frame(n == 0 ? QStringLiteral("fmeCounter0") : QStringLiteral("fmeCounter1"),
                              n == 0 ? QStringLiteral("Counter 0: ") : QStringLiteral("Counter 1: "));
        auto *v = new QVBoxLayout(counter);
        auto *status = frame(QString(), QStringLiteral("Counting Status: "));
        tglStatus[n] = toggle(ControlName(QStringLiteral("tglStatus"), n));
        (new QVBoxLayout(status))->addLayout(captionedToggle(tglStatus[n], QStringLiteral("Counting"), QStringLiteral("Stop")));
        auto *clear = frame(QString(), QStringLiteral("Clear Counting: "));
        tglClear[n] = toggle(ControlName(QStringLiteral("tglClear"), n));
        (new QVBoxLayout(clear))->addLayout(captionedToggle(tglClear[n], QStringLiteral(" Yes"), QStringLiteral(" No")));
        v->addWidget(status);
        v->addWidget(clear);
        g->addWidget(counter, 0, n);

        auto *signal = frame(n == 0 ? QStringLiteral("Frame3") : QStringLiteral("Frame4"),
                             n == 0 ? QStringLiteral("Counter 0 Signal Mode: ") : QStringLiteral("Counter 1 Signal Mode: "));
        tglSignal[n] = toggle(ControlName(QStringLiteral("tglSignal"), n));
        (new QVBoxLayout(signal))->addLayout(captionedToggle(tglSignal[n], QStringLiteral(" TTL"), QStringLiteral("Photo")));
        g->addWidget(signal, 1, n);
        // Each switch stands between its two captions in a frame of its counter.
        tglStatus[n]->setAccessibleName(QStringLiteral("Counter %1 counting status").arg(n));
        tglClear[n]->setAccessibleName(QStringLiteral("Counter %1 clear counting").arg(n));
        tglSignal[n]->setAccessibleName(QStringLiteral("Counter %1 signal mode").arg(n));
    }
    auto *counts = frame(QStringLiteral("fmeCountSetting"), QStringLiteral("Count Setting: "));
    auto *cg = new QGridLayout(counts);
    for (int n = 0; n < 2; ++n) {
        auto *f = frame(n == 0 ? QStringLiteral("Frame20") : QStringLiteral("Frame21"),
                        n == 0 ? QStringLiteral("Counter 0: ") : QStringLiteral("Counter 1:"));
        auto *fg = new QGridLayout(f);
        txtPreset[n] = named(new QLineEdit, ControlName(QStringLiteral("txtPreset"), n));
        txtMax[n] = named(new QLineEdit, ControlName(QStringLiteral("txtMax"), n));
        QLabel *presetCaption = label(QStringLiteral("Preset Count:"));
        QLabel *maxCaption = label(QStringLiteral("Max Count:"));
        fg->addWidget(presetCaption, 0, 0);
        fg->addWidget(txtPreset[n], 0, 1);
        fg->addWidget(maxCaption, 1, 0);
        fg->addWidget(txtMax[n], 1, 1);
        NameAfterLabel(presetCaption, txtPreset[n]);
        NameAfterLabel(maxCaption, txtMax[n]);
        cg->addWidget(f, 0, n);
    }
    cmdCountSetting = named(new QPushButton(QStringLiteral("&Setting")), QStringLiteral("cmdCountSetting"));
    cg->addWidget(cmdCountSetting, 1, 1);
    g->addWidget(counts, 2, 0, 1, 2);
    return tab;
}

QWidget *frmQL96::buildFilterTab()
{
    auto *tab = new QWidget;
    auto *g = new QGridLayout(tab);
    auto *frame5 = frame(QStringLiteral("Frame5"), QStringLiteral("Enable/Disable Filter Function"));
    auto *f5 = new QVBoxLayout(frame5);
    optFilter[0] = named(new QRadioButton(QStringLiteral("Disable")), ControlName(QStringLiteral("optFilter"), 0));
    optFilter[1] = named(new QRadioButton(QStringLiteral("Enable")), ControlName(QStringLiteral("optFilter"), 1));
    optFilter[0]->setChecked(true);
    cmdFilterSetting = named(new QPushButton(QStringLiteral("Setting")), QStringLiteral("cmdFilterSetting"));
    cmdResetFilter = named(new QPushButton(QStringLiteral("Default Setting")), QStringLiteral("cmdResetFilter"));
    for (QWidget *w : std::initializer_list<QWidget *>{optFilter[0], optFilter[1], cmdFilterSetting, cmdResetFilter})
        f5->addWidget(w);
    g->addWidget(frame5, 0, 0, 2, 1);

    auto levelFrame = [](const QString &name, const QString &voltCaption, QLineEdit *&level, UpDownArrows *&steps,
                         const QString &stepsName, Knob *&knob, const QString &knobName, QLineEdit *&width,
                         const QString &widthCaption) {
        auto *f = frame(name, QString());
        auto *fg = new QGridLayout(f);
        level = new QLineEdit;
        steps = upDown(stepsName);
        knob = named(new Knob, knobName);
        knob->setRange(0.0f, 5.0f);
        knob->setFixedSize(TwipsToPixels(1200), TwipsToPixels(1200));
        width = new QLineEdit(QStringLiteral("2"));
        QLabel *levelLabel = label(voltCaption);
        QLabel *widthLabel = label(widthCaption);
        fg->addWidget(levelLabel, 0, 0);
        fg->addWidget(level, 0, 1);
        fg->addWidget(steps, 0, 2);
        fg->addWidget(knob, 0, 3, 2, 1);
        fg->addWidget(widthLabel, 1, 0);
        fg->addWidget(width, 1, 1);
        fg->addWidget(label(QStringLiteral("usec")), 1, 2);
        // The frame has no title: the level's caption names the box, its arrows and its knob.
        NameAfterLabel(levelLabel, level);
        NameAfterLabel(widthLabel, width);
        const QString levelName = CaptionWords(voltCaption);
        steps->setAccessibleName(QStringLiteral("Step ") + levelName.toLower());
        steps->setSteppedBox(level);
        steps->setStepSize(0.1);   // levelStep's step of a volt
        knob->setAccessibleName(levelName);
        return f;
    };
    fmeHighLevelFilter = levelFrame(QStringLiteral("fmeHighLevelFilter"), QStringLiteral("High level voltage:"), txtHLevel,
                                    UpDown2, QStringLiteral("UpDown2"), HMeter, QStringLiteral("HMeter"), txtHighLevelMin,
                                    QStringLiteral("High level minimum width:"));
    fmeLowLevelFilter = levelFrame(QStringLiteral("fmeLowLevelFilter"), QStringLiteral("Low level voltage:"), txtLLevel,
                                   UpDown3, QStringLiteral("UpDown3"), LMeter, QStringLiteral("LMeter"), txtLowLevelMin,
                                   QStringLiteral("Low level minimum width:"));
    txtHLevel->setObjectName(QStringLiteral("txtHLevel"));
    txtLLevel->setObjectName(QStringLiteral("txtLLevel"));
    txtHighLevelMin->setObjectName(QStringLiteral("txtHighLevelMin"));
    txtLowLevelMin->setObjectName(QStringLiteral("txtLowLevelMin"));
    g->addWidget(fmeHighLevelFilter, 0, 1);
    g->addWidget(fmeLowLevelFilter, 1, 1);
    return tab;
}

QWidget *frmQL96::buildAlarmTab()
{
    auto *tab = new QWidget;
    auto *outer = new QVBoxLayout(tab);
    auto *alarmDo = frame(QStringLiteral("fmeAlarmDo"), QStringLiteral("Alarm/DO Setting"));
    auto *h = new QHBoxLayout(alarmDo);
    auto *modeColumn = new QVBoxLayout;
    QLabel *modeCaption = label(QStringLiteral("Module Alarm Mode"));
    modeColumn->addWidget(modeCaption);
    selMode = named(new SelectorSwitch, QStringLiteral("selMode"));
    selMode->setPositionCount(2);
    selMode->setCaption(0, QStringLiteral("Mode 0"));
    selMode->setCaption(1, QStringLiteral("Mode 1"));
    selMode->setFixedSize(TwipsToPixels(1800), TwipsToPixels(1650));
    modeColumn->addWidget(selMode);
    modeColumn->addStretch();
    h->addLayout(modeColumn);
    NameAfterLabel(modeCaption, selMode);

    auto *alarm = frame(QStringLiteral("fmeAlarm"), QStringLiteral("Alarm Setting: "));
    auto *ag = new QHBoxLayout(alarm);
    lbHiHi = label(QStringLiteral("High Alarm Limit:"), QStringLiteral("lbHiHi"));
    for (int n = 0; n < 2; ++n) {
        auto *f = frame(n == 0 ? QStringLiteral("Frame15") : QStringLiteral("Frame16"),
                        n == 0 ? QStringLiteral("Counter 0:") : QStringLiteral("Counter 1:"));
        auto *fg = new QGridLayout(f);
        cboAlarmStatus[n] = list(ControlName(QStringLiteral("cboAlarmStatus"), n), {});
        txtLimit[n] = named(new QLineEdit, ControlName(QStringLiteral("txtLimit"), n));
        QLabel *statusCaption = label(QStringLiteral("Alarm Status:"));
        QLabel *limitCaption = n == 0 ? label(QStringLiteral("High Alarm Limit:")) : lbHiHi;
        fg->addWidget(statusCaption, 0, 0);
        fg->addWidget(cboAlarmStatus[n], 0, 1);
        fg->addWidget(limitCaption, 1, 0);
        fg->addWidget(txtLimit[n], 1, 1);
        NameAfterLabel(statusCaption, cboAlarmStatus[n]);
        NameAfterLabel(limitCaption, txtLimit[n]);
        ag->addWidget(f);
    }
    h->addWidget(alarm);
    auto *settingColumn = new QVBoxLayout;
    cmdAlarmSetting = toggle(QStringLiteral("cmdAlarmSetting"));
    QLabel *settingCaption = label(QStringLiteral("Setting"));
    settingColumn->addWidget(settingCaption);
    NameAfterLabel(settingCaption, cmdAlarmSetting);
    settingColumn->addWidget(cmdAlarmSetting);
    settingColumn->addStretch();
    h->addLayout(settingColumn);
    outer->addWidget(alarmDo);

    auto *frame10 = frame(QStringLiteral("Frame10"), QStringLiteral("Digital/Alarm Out: "));
    // Each output in its half of the frame, its lamp right after its label's text: the label is as
    // wide as the longest text it shows and sets its text against the lamp, so the lamp stays put
    // whichever text the alarm mode and the output's state give.
    auto *og = new QHBoxLayout(frame10);
    for (int k = 0; k < 2; ++k) {
        lbDOStatus[k] = label(k == 0 ? QStringLiteral("CH:0") : QStringLiteral("CH:1"), ControlName(QStringLiteral("lbDOStatus"), k));
        lbDOStatus[k]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        int width = 0;
        for (const QString &text : outputLabelTexts(k))
            width = std::max(width, lbDOStatus[k]->fontMetrics().horizontalAdvance(text));
        lbDOStatus[k]->setMinimumWidth(width);
        imgOutAlarm[k] = named(new ClickPicture, ControlName(QStringLiteral("imgOutAlarm"), k));
        imgOutAlarm[k]->setFixedSize(32, 32);
        imgOutAlarm[k]->setCheckable(true);   // checked while its output is on
        auto *half = new QHBoxLayout;
        half->addWidget(lbDOStatus[k]);
        half->addWidget(imgOutAlarm[k]);
        // Its label says what the output stands for in the alarm mode and its state ("DO(0): OFF",
        // "Ch 0 Hi-Alarm ON"): the picture reads as the label reads, and is renamed with it.
        NameAfterLabel(lbDOStatus[k], imgOutAlarm[k]);
        half->addStretch();
        og->addLayout(half, 1);
    }
    outer->addWidget(frame10);
    return tab;
}

QWidget *frmQL96::buildLedTab()
{
    auto *tab = new QWidget;
    auto *v = new QVBoxLayout(tab);
    v->addWidget(label(QStringLiteral("Note:The Module must have Digital LED Display to use this function"),
                       QStringLiteral("Label20")));
    auto *led = frame(QStringLiteral("fmeLed"), QStringLiteral("Channel Selection "));
    auto *h = new QHBoxLayout(led);
    selLED = named(new SelectorSwitch, QStringLiteral("selLED"));
    selLED->setPositionCount(3);
    selLED->setCaption(0, QStringLiteral("A"));
    selLED->setCaption(1, QStringLiteral("B"));
    selLED->setCaption(2, QStringLiteral("C"));
    selLED->setFixedSize(TwipsToPixels(1800), TwipsToPixels(1650));
    // The caption above it tells the channel it has chosen, not what it is.
    selLED->setAccessibleName(QStringLiteral("LED channel selection"));
    selLEDCaption = label(QString(), QStringLiteral("selLEDCaption"));
    auto *selector = new QVBoxLayout;
    selector->addWidget(selLEDCaption);
    selector->addWidget(selLED);
    h->addLayout(selector);
    QLabel *valueCaption = label(QStringLiteral("Enter the LED Value:"), QStringLiteral("Label25"));
    h->addWidget(valueCaption);
    txtLEDValue = named(new QLineEdit, QStringLiteral("txtLEDValue"));
    h->addWidget(txtLEDValue);
    NameAfterLabel(valueCaption, txtLEDValue);
    v->addWidget(led);
    return tab;
}

void frmQL96::connectHandlers()
{
    connect(Toggle2, &ToggleSwitch::clicked, this, [this] { close(); });
    connect(settingCmd, &QPushButton::clicked, this, [this] { settingCmd_Click(); });
    connect(updownAddress, &UpDownArrows::up, this, [this] {
        const long long next = RoundHalfEven(Val(txtAddress->text())) + 1;
        if (next <= (ModuleProtocol == 1 ? 247 : 255))
            txtAddress->setText(QString::number(std::max(next, ModuleProtocol == 1 ? 1LL : 0LL)));
    });
    connect(updownAddress, &UpDownArrows::down, this, [this] {
        const long long next = RoundHalfEven(Val(txtAddress->text())) - 1;
        if (next >= (ModuleProtocol == 1 ? 1 : 0))
            txtAddress->setText(QString::number(std::min(next, ModuleProtocol == 1 ? 247LL : 255LL)));
    });
    connect(selGateMode, &SelectorSwitch::positionChanged, this, [this](int p) { selGateMode_Change(p); });
    for (int n = 0; n < 2; ++n) {
        connect(tglStatus[n], &ToggleSwitch::clicked, this, [this, n] { tglStatus_Click(n); });
        connect(tglClear[n], &ToggleSwitch::clicked, this, [this, n] { tglClear_Click(n); });
        connect(tglSignal[n], &ToggleSwitch::clicked, this, [this, n] { tglSignal_Click(n); });
        connect(optFilter[n], &QRadioButton::clicked, this, [this, n] { optFilter_Click(n); });
        connect(imgOutAlarm[n], &ClickPicture::clicked, this, [this, n] { imgOutAlarm_Click(n); });
    }
    connect(cmdCountSetting, &QPushButton::clicked, this, [this] { cmdCountSetting_Click(); });
    connect(cmdFilterSetting, &QPushButton::clicked, this, [this] { cmdFilterSetting_Click(); });
    connect(cmdResetFilter, &QPushButton::clicked, this, [this] { cmdResetFilter_Click(); });
    connect(HMeter, &Knob::valueChanged, this, [this](float v) { txtHLevel->setText(Format(v, QStringLiteral("0.0"))); });
    connect(LMeter, &Knob::valueChanged, this, [this](float v) { txtLLevel->setText(Format(v, QStringLiteral("0.0"))); });
    connect(UpDown2, &UpDownArrows::up, this, [this] { levelStep(*txtHLevel, *HMeter, true); });
    connect(UpDown2, &UpDownArrows::down, this, [this] { levelStep(*txtHLevel, *HMeter, false); });
    connect(UpDown3, &UpDownArrows::up, this, [this] { levelStep(*txtLLevel, *LMeter, true); });
    connect(UpDown3, &UpDownArrows::down, this, [this] { levelStep(*txtLLevel, *LMeter, false); });
    for (QLineEdit *box : {txtHLevel, txtLLevel, txtLEDValue})
        box->installEventFilter(this);
    connect(selMode, &SelectorSwitch::mouseClicked, this, [this] { selMode_MouseClick(); });
    connect(cmdAlarmSetting, &ToggleSwitch::clicked, this, [this] { cmdAlarmSetting_Click(); });
    connect(selLED, &SelectorSwitch::mouseClicked, this, [this] { selLED_MouseClick(); });
}
