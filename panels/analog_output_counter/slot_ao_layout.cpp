// frmPW02's controls: four channel tabs and the exit switch.
#include "panels/analog_output_counter/slot_ao_panel.h"
#include "panels/kit/accessible_names.h"
#include "panels/kit/panel_controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>

using panel_controls::button;
using panel_controls::label;

void frmPW02::buildLayout()
{
    // Sizes are given in twips and converted to pixels; the window cannot be resized.
    setFixedSize(TwipsToPixels(6300), TwipsToPixels(6000));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(TwipsRect(120, 120, 6060, 5040));
    // Each of the kChannels tabs gets its own page and its own set of controls.
    for (int n = 0; n < kChannels; ++n)
        buildChannelTab(n);
    tglExit = new ToggleSwitch(this);
    tglExit->setObjectName(QStringLiteral("tglExit"));
    tglExit->setGeometry(TwipsRect(2760, 5280, 600, 600));
    // The toggle takes its accessible name from the "Exit" label beside it.
    NameAfterLabel(label(this, QStringLiteral("Exit"), TwipsRect(3480, 5460, 600, 240)), tglExit);
    connect(tglExit, &ToggleSwitch::clicked, this, [this] { tglExit_Click(); });
}

void frmPW02::buildChannelTab(int n)
{
    auto *page = new QWidget;
    // The design's captions, the last one without its blank.
    SSTab1->addTab(page, n == 3 ? QStringLiteral("Channel3") : QStringLiteral("Channel %1").arg(n));
    // ch_ keeps each tab's control pointers, which Load and the handlers later index by channel.
    ChannelControls &c = ch_[static_cast<size_t>(n)];

    QLabel *rangeCaption = label(page, QStringLiteral("Output Range:"), TwipsRect(120, 180, 1500, 300));
    c.range = new QComboBox(page);
    // ControlName gives each channel's controls a distinct object name built from the base name
    // and n.
    c.range->setObjectName(ControlName(QStringLiteral("outputrangeCombo"), n));
    c.range->setGeometry(TwipsRect(1680, 120, 2400, 330));
    NameAfterLabel(rangeCaption, c.range);

    QLabel *formatCaption = label(page, QStringLiteral("Data Format:"), TwipsRect(120, 600, 1500, 300));
    // The data format is fixed text and disabled; no setting changes it.
    c.format = new QLineEdit(QStringLiteral("Engineering Unit"), page);
    c.format->setObjectName(QStringLiteral("Text%1").arg(n + 1));
    c.format->setGeometry(TwipsRect(1680, 540, 2400, 330));
    NameAfterLabel(formatCaption, c.format);
    c.format->setEnabled(false);

    QLabel *slewCaption = label(page, QStringLiteral("Slew Rate:"), TwipsRect(120, 1020, 1500, 300));
    c.slew = new QComboBox(page);
    c.slew->setObjectName(ControlName(QStringLiteral("slewrateCombo"), n));
    c.slew->setGeometry(TwipsRect(1680, 960, 2400, 330));
    NameAfterLabel(slewCaption, c.slew);

    // The Setting button takes the tab's chosen range and slew through cmdSetting_Click(n).
    c.setting = button(page, QStringLiteral("&Setting"), TwipsRect(4320, 540, 1300, 420),
                       ControlName(QStringLiteral("cmdSetting"), n));

    auto *frame = new QGroupBox(QStringLiteral("Output value"), page);
    frame->setGeometry(TwipsRect(120, 1500, 5700, 1500));
    c.slider = new QSlider(Qt::Horizontal, frame);
    c.slider->setObjectName(ControlName(QStringLiteral("Slider1"), n));
    c.slider->setGeometry(TwipsRect(120, 360, 5400, 480));
    // The 0-100 span and the labels below stand until a read type code sets the range's own span
    // and texts.
    c.slider->setRange(0, 100);
    c.low = label(frame, QStringLiteral("0"), TwipsRect(120, 900, 600, 270), ControlName(QStringLiteral("lblLowRange"), n));
    c.middle = label(frame, QStringLiteral("5"), TwipsRect(2640, 900, 600, 270),
                     ControlName(QStringLiteral("lblMiddleRange"), n));
    // The high end and its unit read as one line under the slider's end: "10 V".
    c.high = label(frame, QStringLiteral("10"), TwipsRect(4860, 900, 450, 270), ControlName(QStringLiteral("lblHighRange"), n));
    c.high->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    c.unit = label(frame, QStringLiteral("V"), TwipsRect(5340, 900, 300, 270), ControlName(QStringLiteral("lblOutputType"), n));

    QLabel *outputCaption = label(page, QStringLiteral("Output value:"), TwipsRect(120, 3240, 1500, 300));
    c.output = new QLineEdit(page);
    c.output->setObjectName(ControlName(QStringLiteral("outputText"), n));
    c.output->setGeometry(TwipsRect(1680, 3180, 1500, 330));
    // The output and read-back boxes are read-only and are filled only by the code.
    c.output->setReadOnly(true);
    NameAfterLabel(outputCaption, c.output);
    QLabel *readbackCaption = label(page, QStringLiteral("Read back : "), TwipsRect(120, 3720, 1500, 300));
    c.readback = new QLineEdit(page);
    c.readback->setObjectName(ControlName(QStringLiteral("readbackText"), n));
    c.readback->setGeometry(TwipsRect(1680, 3660, 1500, 330));
    c.readback->setReadOnly(true);
    NameAfterLabel(readbackCaption, c.readback);

    // "cdmStartUp" is the object name as written, which is the name the control is found by.
    c.startUp = button(page, QStringLiteral("Setting as Start-Up"), TwipsRect(3480, 3360, 2100, 480),
                       ControlName(QStringLiteral("cdmStartUp"), n));

    // The user's moves only: actionTriggered follows a drag, a click on the groove and the keys.
    connect(c.slider, &QSlider::actionTriggered, this, [this, n](int) { Slider1_MouseMove(n); });
    // Each lambda captures n, so one handler serves all four tabs.
    connect(c.setting, &QPushButton::clicked, this, [this, n] { cmdSetting_Click(n); });
    connect(c.startUp, &QPushButton::clicked, this, [this, n] { cdmStartUp_Click(n); });
}
