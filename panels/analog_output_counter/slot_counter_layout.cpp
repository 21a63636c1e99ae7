// frmPW96's controls: the channel buttons and the selected channel's settings frame in Frame1(0),
// one "Mode Type" frame per channel with its value and overflow displays, and the two buttons.
#include "panels/analog_output_counter/slot_counter_panel.h"
#include "panels/kit/mouse_slider.h"
#include "panels/kit/panel_controls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

using panel_controls::button;
using panel_controls::frame;
using panel_controls::label;

namespace {

// Index n names channel n: A and B of one number sit side by side, so n / 2 is the pair and n % 2
// picks A or B.
const char *const kChannelNames[] = {"A0", "B0", "A1", "B1", "A2", "B2", "A3", "B3"};

// A titled frame holds the lever at its left and two captions at its right: the upper one for the
// on side, the lower one for the off side.
ToggleSwitch *toggle(QWidget *parent, const QString &title, const QString &on, const QString &off, const QRect &rect,
                     const QString &name)
{
    QGroupBox *f = frame(parent, title, rect);
    auto *t = new ToggleSwitch(f);
    t->setObjectName(name);
    t->setGeometry(TwipsRect(120, 300, 420, 600));
    label(f, on, TwipsRect(600, 300, 1000, 240));
    label(f, off, TwipsRect(600, 660, 1000, 240));
    t->setSides(on, off);   // on, the lever stands up at the upper caption
    return t;
}

} // namespace

void frmPW96::buildLayout()
{
    // All sizes and positions are given in twips and converted to pixels; the window's size is
    // fixed.
    setFixedSize(TwipsToPixels(12300), TwipsToPixels(8200));
    Frame1 = frame(this, QStringLiteral("PW96 Counter\\Frequency Module"), TwipsRect(120, 120, 5500, 7300),
                   ControlName(QStringLiteral("Frame1"), 0));
    for (int n = 0; n < kChannels; ++n) {
        ChannelControls &c = ch_[static_cast<size_t>(n)];
        // The eight buttons stand in one row, 660 twips apart: channel 7 (B3) starts at 120 + 7 *
        // 660 = 4740 and ends at 5340, inside Frame1's 5500.
        c.select = button(Frame1, QString::fromLatin1(kChannelNames[n]), TwipsRect(120 + n * 660, 360, 600, 420),
                          ControlName(QStringLiteral("cmdChSelect"), n));
        // n is captured by value, so each button passes its own channel.
        connect(c.select, &QPushButton::clicked, this, [this, n] { cmdChSelect_Click(n); });
        buildSettingsFrame(n);
        buildValueColumn(n);
    }
    auto *recover = button(this, QStringLiteral("Recover Hardware Default Setting"), TwipsRect(5800, 7100, 3600, 480),
                           QStringLiteral("cmdRecover"));
    connect(recover, &QPushButton::clicked, this, [this] { cmdRecover_Click(); });
    auto *exitButton = button(this, QStringLiteral("Exit"), TwipsRect(9700, 7100, 1500, 480), ControlName(QStringLiteral("cmdExit"), 0));
    // close() goes through closeEvent, which frmPW96 overrides.
    connect(exitButton, &QPushButton::clicked, this, [this] { close(); });
}

void frmPW96::buildSettingsFrame(int n)
{
    ChannelControls &c = ch_[static_cast<size_t>(n)];
    // All eight settings frames share the same rectangle in Frame1 and start hidden, so at most
    // one channel's settings are seen at a time.
    c.settings = frame(Frame1, QStringLiteral("Channel ") + QString::fromLatin1(kChannelNames[n]),
                       TwipsRect(45, 1380, 5400, 5800), ControlName(QStringLiteral("fmeCF"), n));
    c.settings->setVisible(false);

    c.dataFormat = toggle(c.settings, QStringLiteral("Data Format"), QStringLiteral("Hexidecimal"), QStringLiteral("Decimal"),
                          TwipsRect(120, 300, 1650, 1050), ControlName(QStringLiteral("tglDataFormat"), n));
    c.lpf = toggle(c.settings, QStringLiteral("Low Pass Filter"), QStringLiteral("Enable"), QStringLiteral("Disable"),
                   TwipsRect(1860, 300, 1650, 1050), ControlName(QStringLiteral("tglLPF"), n));
    c.xorInput = toggle(c.settings, QStringLiteral("XOR Registor"), QStringLiteral("Active Hi"), QStringLiteral("Active Lo"),
                        TwipsRect(3600, 300, 1650, 1050), ControlName(QStringLiteral("tglXOR"), n));

    c.mode = new SelectorSwitch(c.settings);
    c.mode->setObjectName(ControlName(QStringLiteral("selChannelMode"), n));
    c.mode->setGeometry(TwipsRect(120, 1500, 2400, 1500));
    // Positions 0 to 3 follow the captions' order; ReadChannelMode sets the position from the two
    // low mode bits, so position 2 is the frequency mode.
    c.mode->setPositionCount(4);
    const char *const captions[] = {"Dir\\Pulse", "Up\\Down", "Frequency", "Up"};
    for (int i = 0; i < 4; ++i)
        c.mode->setCaption(i, QString::fromLatin1(captions[i]));
    // For example, "Channel A0 mode".
    c.mode->setAccessibleName(c.settings->title() + QStringLiteral(" mode"));

    QGroupBox *frequency = frame(c.settings, QStringLiteral("Frequency Mode"), TwipsRect(2700, 1500, 2550, 1500));
    const char *const optionNames[] = {"optAuto", "optHi", "optLo"};
    const char *const optionTexts[] = {"Auto", "Hight Frequency", "Low Frequency"};
    // Option i is Auto, High or Low as i is 0, 1 or 2, the same order as the frequency bits' value
    // in ReadChannelMode.
    for (int i = 0; i < 3; ++i) {
        auto *o = new QRadioButton(QString::fromLatin1(optionTexts[i]), frequency);
        o->setObjectName(ControlName(QString::fromLatin1(optionNames[i]), n));
        o->setGeometry(TwipsRect(120, 300 + i * 360, 2300, 300));
        o->setAutoExclusive(false);   // a mode byte with frequency bits 3 selects none
        c.frequency[static_cast<size_t>(i)] = o;
        // clicked fires only on user clicks, and ReadChannelMode also blocks the buttons' signals
        // while it checks them.
        connect(o, &QRadioButton::clicked, this, [this, n, i] { optFrequency_Click(n, i); });
    }

    QGroupBox *filter = frame(c.settings, QStringLiteral("Low Pass Filter Time"), TwipsRect(120, 3120, 5130, 1500));
    // The box starts at "1", the slider's minimum.
    c.filterText = new QLineEdit(QStringLiteral("1"), filter);
    c.filterText->setObjectName(ControlName(QStringLiteral("txtLPFilter"), n));
    c.filterText->setGeometry(TwipsRect(120, 300, 1000, 330));
    // The MouseSlider pointer is kept for its mouseReleased signal; the channel stores it as a
    // plain QSlider.
    auto *slider = new MouseSlider(Qt::Horizontal, filter);
    c.filterSlider = slider;
    c.filterSlider->setObjectName(ControlName(QStringLiteral("Slider1"), n));
    c.filterSlider->setGeometry(TwipsRect(1200, 300, 3800, 330));
    // The span is 1 to 32767, the microseconds the scale labels below show.
    c.filterSlider->setRange(1, 32767);
    c.filterSlider->setAccessibleName(c.settings->title() + QStringLiteral(" low pass filter time"));
    label(filter, QStringLiteral("1"), TwipsRect(1200, 660, 600, 240));
    label(filter, QStringLiteral("16384"), TwipsRect(2800, 660, 800, 240));
    label(filter, QStringLiteral("32767(us)"), TwipsRect(4100, 660, 900, 240));
    c.optimal = new QLineEdit(filter);
    c.optimal->setObjectName(ControlName(QStringLiteral("txtOptimalFreq"), n));
    c.optimal->setGeometry(TwipsRect(120, 1000, 1500, 330));
    // Read-only, and ShowOptimalFrequency keeps it empty.
    c.optimal->setReadOnly(true);
    // Both boxes lie in the frame: the time typed, and the optimal frequency for it under the scale.
    c.filterText->setAccessibleName(filter->title());
    c.optimal->setAccessibleName(filter->title() + QStringLiteral(", optimal frequency"));

    c.reset = button(c.settings, QStringLiteral("Reset"), TwipsRect(120, 4900, 1500, 480), ControlName(QStringLiteral("cmdReset"), n));
    c.start = button(c.settings, QStringLiteral("Start"), TwipsRect(1860, 4900, 1500, 480), ControlName(QStringLiteral("cmdStart"), n));
    c.stop = button(c.settings, QStringLiteral("Stop"), TwipsRect(3600, 4900, 1500, 480), ControlName(QStringLiteral("cmdStop"), n));

    // User-only signals: the program's own updates never run these handlers.
    connect(c.mode, &SelectorSwitch::positionChanged, this, [this, n](int) { SetChannelMode(n); });
    // The three toggles and the mode selector all lead to the same SetChannelMode(n).
    for (ToggleSwitch *t : {c.dataFormat, c.lpf, c.xorInput})
        connect(t, &ToggleSwitch::clicked, this, [this, n] { SetChannelMode(n); });
    // A typed time is sent only on Enter; editing the box alone sends nothing.
    connect(c.filterText, &QLineEdit::returnPressed, this, [this, n] { EnterFilterValue(n); });
    // Any release over the slider, on its handle or its groove.
    connect(slider, &MouseSlider::mouseReleased, this, [this, n] { Slider1_MouseUp(n); });
    connect(c.reset, &QPushButton::clicked, this, [this, n] { ResetCounter(n); });
    connect(c.start, &QPushButton::clicked, this, [this, n] { StartCounting(n); });
    connect(c.stop, &QPushButton::clicked, this, [this, n] { StopCounting(n); });
}

void frmPW96::buildValueColumn(int n)
{
    ChannelControls &c = ch_[static_cast<size_t>(n)];
    // The value frames form two columns of four rows, A channels on the left and B on the right:
    // channel 5 (B2) lands at left 5800 + 3200 = 9000, top 120 + 2 * 1720 = 3560, and the bottom
    // row ends at 5280 + 1650 = 6930, above the buttons at 7100.
    const int left = 5800 + (n % 2) * 3200;
    const int top = 120 + (n / 2) * 1720;
    c.modeFrame = frame(this, QStringLiteral("Mode Type"), TwipsRect(left, top, 3100, 1650), ControlName(QStringLiteral("fmeMode"), n));
    label(c.modeFrame, QStringLiteral("Ch ") + QString::fromLatin1(kChannelNames[n]), TwipsRect(120, 300, 700, 240),
          ControlName(QStringLiteral("lbChannel"), n));
    c.valueFrame = frame(c.modeFrame, QStringLiteral("Counter Value"), TwipsRect(840, 240, 2160, 700),
                         ControlName(QStringLiteral("fmeValue"), n));
    c.value = new NumericLedDisplay(c.valueFrame);
    c.value->setObjectName(ControlName(QStringLiteral("ledValue"), n));
    c.value->setGeometry(TwipsRect(60, 240, 2040, 400));
    // Eleven digits suit a decimal count; ShowCounters sets 8 and 4 digits for hexadecimal values
    // and flags, and 11 and 6 for decimal ones.
    c.value->setDigitCount(11);
    QGroupBox *overflow = frame(c.modeFrame, QStringLiteral("OverFlow Flag"), TwipsRect(840, 960, 2160, 640),
                                ControlName(QStringLiteral("fmeOverflow"), n));
    c.overflow = new NumericLedDisplay(overflow);
    c.overflow->setObjectName(ControlName(QStringLiteral("ledOverflow"), n));
    c.overflow->setGeometry(TwipsRect(60, 240, 1200, 360));
    c.overflow->setDigitCount(6);
    // Read by the channel, as the label above them shows it, and the frame's title.
    const QString channel = QStringLiteral("Ch ") + QString::fromLatin1(kChannelNames[n]) + QLatin1Char(' ');
    // For example, "Ch A0 Counter Value"; it is set once, from the title as built here.
    c.value->setAccessibleName(channel + c.valueFrame->title());
    c.overflow->setAccessibleName(channel + overflow->title());
}
