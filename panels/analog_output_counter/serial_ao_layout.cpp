// The controls of the serial analog-output windows: one slider group per channel, the
// configuration frame and the exit toggle.
#include "panels/analog_output_counter/serial_ao_panel.h"
#include "panels/kit/accessible_names.h"
#include "panels/kit/up_down_arrows.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Width of one channel's group in TwipsRect units. Channel n's frame starts at x = 120 + n * 2400,
// and the configuration frame starts at 120 + channels * 2400. With two channels, for example, the
// configuration frame starts at 4920.
constexpr int kGroupWidth = 2400;
// Base height of a channel group. A frame grows by 1400 when ranges are chosen per channel, and
// the window height is this value plus 1700.
constexpr int kGroupHeight = 4600;

// Passing an empty name leaves the object name unset, so captions built with {} stay unnamed and
// only the labels that later code writes to get names.
QLabel *label(QWidget *parent, const QString &name, const QString &text, QRect rect)
{
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty())
        l->setObjectName(name);
    l->setGeometry(rect);
    return l;
}

QLineEdit *textBox(QWidget *parent, const QString &name, QRect rect)
{
    auto *t = new QLineEdit(parent);
    t->setObjectName(name);
    t->setGeometry(rect);
    return t;
}

// The entries may be empty. cboRange and the slew lists are filled later, by Form_Load and
// FillSlewList.
QComboBox *list(QWidget *parent, const QString &name, const QStringList &entries, QRect rect)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(name);
    c->addItems(entries);
    c->setGeometry(rect);
    return c;
}

} // namespace

// Channels are built first and the configuration frame second. The exit toggle then sits 3800 to
// the right of the configuration frame's left edge, past its 3600 width.
void SerialAoPanel::buildLayout()
{
    setObjectName(QString::fromLatin1(traits_.windowName));
    // Fixed dialog border, no minimise or maximise button, no taskbar entry.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Each call fills slot n of Frame3, txtAO, Slider1, the scale labels and the text boxes, so
    // those arrays need room for traits_.channels entries.
    for (int n = 0; n < traits_.channels; ++n)
        buildChannel(n);
    buildConfigFrame();
    Toggle2 = new ToggleSwitch(this);
    Toggle2->setObjectName(QStringLiteral("Toggle2"));
    Toggle2->setGeometry(TwipsRect(120 + traits_.channels * kGroupWidth + 3800, 4200, 600, 900));
    QLabel *exitCaption =
        label(this, {}, QStringLiteral("Exit"), TwipsRect(120 + traits_.channels * kGroupWidth + 3800, 5150, 600, 250));
    // The toggle takes its accessible name from the "Exit" caption below it.
    NameAfterLabel(exitCaption, Toggle2);
    connect(Toggle2, &ToggleSwitch::clicked, this, [this] { Toggle2_Click(); });
    // The width covers every channel group plus the configuration frame and the toggle. With one
    // channel it is 120 + 2400 + 4600 = 7120. The height is 4600 + 1700 = 6300, which leaves room
    // for a per-channel frame that ends at 120 + 6000.
    setFixedSize(TwipsToPixels(120 + traits_.channels * kGroupWidth + 4600), TwipsToPixels(kGroupHeight + 1700));
}

void SerialAoPanel::buildChannel(int n)
{
    // With no module-wide range rows, each channel carries its own range and slew lists inside its
    // frame.
    const bool perChannelRange = traits_.moduleRangeRows == 0;
    auto *frame = new QGroupBox(QString::number(n), this);
    frame->setObjectName(ControlName(QStringLiteral("Frame3"), n));
    // The extra 1400 holds the "Channel Output:" group, placed at 3450 with a height of 2400. It
    // ends at 5850, inside the frame's 6000.
    frame->setGeometry(TwipsRect(120 + n * kGroupWidth, 120, kGroupWidth - 120,
                                 kGroupHeight + (perChannelRange ? 1400 : 0)));
    Frame3[n] = frame;
    txtAO[n] = textBox(frame, ControlName(QStringLiteral("txtAO"), n), TwipsRect(240, 300, 1300, 300));
    txtAO[n]->setText(QStringLiteral("0"));
    auto *slider = new AoSlider(Qt::Horizontal, frame);
    slider->setObjectName(ControlName(QStringLiteral("Slider1"), n));
    // The slider runs from 0 to 100, which matches kSliderMax. A position p stands for SliderStep
    // * p + SliderOffset.
    slider->setRange(0, 100);
    // Mouse tracking lets move events arrive without a button held. Each mouseMoved reaches
    // sliderMouseMove, which writes the output.
    slider->setMouseTracking(true);
    slider->setGeometry(TwipsRect(120, 700, kGroupWidth - 400, 400));
    Slider1[n] = slider;
    connect(slider, &AoSlider::mouseMoved, this, [this, n] { sliderMouseMove(n); });
    // Press and release are connected only when the sliderHeld trait is set. They raise and clear
    // SliderHeld, which keeps the read-back loop from moving a slider the user is dragging.
    if (traits_.sliderHeld) {
        connect(slider, &AoSlider::mousePressed, this, [this, n] { sliderMouseDown(n); });
        connect(slider, &AoSlider::mouseReleased, this, [this] { sliderMouseUp(); });
    }
    // The scale captions start at 0/5/10 V. applyRow replaces them with the low, middle, high and
    // unit of the range row.
    Label9[n] = label(frame, ControlName(QStringLiteral("Label9"), n), QStringLiteral("0"), TwipsRect(120, 1150, 500, 250));
    Label11[n] = label(frame, ControlName(QStringLiteral("Label11"), n), QStringLiteral("5"),
                       TwipsRect(kGroupWidth / 2 - 300, 1150, 500, 250));
    Label10[n] = label(frame, ControlName(QStringLiteral("Label10"), n), QStringLiteral("10"),
                       TwipsRect(kGroupWidth - 800, 1150, 500, 250));
    Label12[n] = label(frame, ControlName(QStringLiteral("Label12"), n), QStringLiteral("V"), TwipsRect(1600, 300, 500, 300));
    label(frame, {}, QStringLiteral("Output value:"), TwipsRect(120, 1500, 2000, 250));
    outputText[n] = textBox(frame, ControlName(QStringLiteral("outputText"), n), TwipsRect(120, 1750, 2000, 300));
    label(frame, {}, QStringLiteral("Read back : "), TwipsRect(120, 2150, 2000, 250));
    readbackText[n] = textBox(frame, ControlName(QStringLiteral("readbackText"), n), TwipsRect(120, 2400, 2000, 300));
    // The channel's frame is titled with its number alone: each name says the channel and what the
    // control holds.
    txtAO[n]->setAccessibleName(QStringLiteral("Channel %1 value").arg(n));
    slider->setAccessibleName(QStringLiteral("Channel %1 output").arg(n));
    outputText[n]->setAccessibleName(QStringLiteral("Channel %1 output value").arg(n));
    readbackText[n]->setAccessibleName(QStringLiteral("Channel %1 read back").arg(n));
    // Without per-channel power, only channel 0 gets the button. It has an unnumbered name, and
    // its click sends channel 0. The cmdAOPower slots of the other channels are not set here.
    if (traits_.powerPerChannel || n == 0) {
        auto *power = new QPushButton(QStringLiteral("Set as Start-Up value"), frame);
        power->setObjectName(traits_.powerPerChannel ? ControlName(QStringLiteral("cmdAOPower"), n)
                                                     : QStringLiteral("cmdAOPower"));
        power->setGeometry(TwipsRect(120, 2900, 2000, 400));
        connect(power, &QPushButton::clicked, this, [this, n] { cmdAOPower_Click(n); });
        cmdAOPower[n] = power;
    }
    if (perChannelRange) {
        auto *output = new QGroupBox(QStringLiteral("Channel Output:"), frame);
        output->setGeometry(TwipsRect(60, 3450, kGroupWidth - 240, 2400));
        // These three entries line up with the first three rows of kRangeRows, which is all rowOf
        // consults for per-channel codes.
        cboRangeCh[n] = list(output, ControlName(QStringLiteral("cboRange"), n),
                             {QStringLiteral("0-20 mA"), QStringLiteral("4-20 mA"), QStringLiteral("0-10 V")},
                             TwipsRect(60, 500, 2000, 300));
        NameAfterLabel(label(output, {}, QStringLiteral("Output Range:"), TwipsRect(60, 250, 2000, 250)), cboRangeCh[n]);
        // The slew list starts empty.
        cboSlewCh[n] = list(output, ControlName(QStringLiteral("cboSlew"), n), {}, TwipsRect(60, 1150, 2000, 300));
        NameAfterLabel(label(output, {}, QStringLiteral("Slew Rate:"), TwipsRect(60, 900, 2000, 250)), cboSlewCh[n]);
        auto *set = new QPushButton(QStringLiteral("&Setting"), output);
        set->setObjectName(ControlName(QStringLiteral("cmdChSetting"), n));
        set->setGeometry(TwipsRect(60, 1600, 2000, 400));
        connect(set, &QPushButton::clicked, this, [this, n] { cmdChSetting(n); });
        cmdChSettingButton[n] = set;
    }
}

// Rows stack down from top = 300 in steps of 420. The row lambda captures top by reference, so
// each control must be created with field() before its row() call moves top to the next line.
void SerialAoPanel::buildConfigFrame()
{
    const bool perChannelRange = traits_.moduleRangeRows == 0;
    Frame1 = new QGroupBox(QStringLiteral("Configuration Setting: "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(TwipsRect(120 + traits_.channels * kGroupWidth, 120, 3600, 4000));
    int top = 300;
    // A row's caption, naming its box or list (and the arrows that step the box).
    auto row = [&](const QString &caption, QWidget *control, QWidget *arrows = nullptr) {
        QLabel *l = label(Frame1, {}, caption, TwipsRect(120, top, 1400, 300));
        NameAfterLabel(l, control, arrows);
        top += 420;
        return l;
    };
    // Reads top at the moment it is called, so the control lands on the row being built.
    const auto field = [&] { return TwipsRect(1500, top, 1950, 300); };
    // The address box is 1600 wide rather than 1950, so the arrows at 3100 fit within the same
    // 1950 span.
    txtAddress = textBox(Frame1, QStringLiteral("txtAddress"), TwipsRect(1500, top, 1600, 300));
    updownAddress = new NumberArrows(Frame1);
    updownAddress->setObjectName(QStringLiteral("updownAddress"));
    updownAddress->setGeometry(TwipsRect(3100, top, 350, 300));
    // Form_Load narrows this range to 1..247 for Modbus.
    updownAddress->setRange(0, 255);
    connect(updownAddress, &NumberArrows::valueChanged, this,
            [this](int value) { txtAddress->setText(QLatin1Char(' ') + QString::number(value)); });
    row(QStringLiteral("Address:"), txtAddress, updownAddress);
    // The module-wide range and slew lists exist only when the module has range rows. Form_Load
    // checks cboRange before filling it.
    if (!perChannelRange) {
        cboRange = list(Frame1, QStringLiteral("cboRange"), {}, field());
        row(QStringLiteral("Output range:"), cboRange);
    }
    cboDataformat = list(Frame1, QStringLiteral("cboDataformat"),
                         {QStringLiteral("Engineering Unit"), QStringLiteral("% of FSR"), QStringLiteral("Hexadecimal")},
                         field());
    row(QStringLiteral("Data format :"), cboDataformat);
    if (!perChannelRange) {
        cboSlew = list(Frame1, QStringLiteral("cboSlew"), {}, field());
        row(QStringLiteral("Slew rate:"), cboSlew);
    }
    // The baud rates are listed from fastest to slowest. Form_Load selects index 10 -
    // BaudToCode(baud) within this order.
    cboBaudrate = list(Frame1, QStringLiteral("cboBaudrate"),
                       {QStringLiteral("115200"), QStringLiteral("57600"), QStringLiteral("38400"),
                        QStringLiteral("19200"), QStringLiteral("9600"), QStringLiteral("4800"),
                        QStringLiteral("2400"), QStringLiteral("1200")},
                       field());
    row(QStringLiteral("Baudrate:"), cboBaudrate);
    cboChecksum = list(Frame1, QStringLiteral("cboChecksum"), {QStringLiteral("Disable"), QStringLiteral("Enable")},
                       field());
    row(QStringLiteral("Checksum:"), cboChecksum);
    cboProtocol = list(Frame1, QStringLiteral("cboProtocol"), {QStringLiteral("VELK"), QStringLiteral("Modbus")}, field());
    // The protocol caption is kept so Form_Load can disable it together with the list.
    lbProtocol = row(QStringLiteral("Protocol:"), cboProtocol);
    lbProtocol->setObjectName(QStringLiteral("lbProtocol"));
    CmdConfigSettingButton = new QPushButton(QStringLiteral("&Setting"), Frame1);
    CmdConfigSettingButton->setObjectName(QStringLiteral("CmdConfigSetting"));
    // The button takes the next free row below the last caption.
    CmdConfigSettingButton->setGeometry(TwipsRect(1500, top, 1950, 400));
    connect(CmdConfigSettingButton, &QPushButton::clicked, this, [this] { CmdConfigSetting(); });
}
