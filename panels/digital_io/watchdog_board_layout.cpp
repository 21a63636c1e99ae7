// The controls of the watchdog board panel.
#include "panels/digital_io/watchdog_board_panel.h"
#include "panels/kit/accessible_names.h"
#include "panels/kit/panel_controls.h"
#include "panels/kit/up_down_arrows.h"
#include "platform/controls/focus_frame.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Sets the object name and returns the same pointer, so creating and naming fit into one
// expression.
template <class T>
T *named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// Every text box is capped at 90 pixels wide.
QLineEdit *textBox(QWidget *parent, const QString &name, const QString &text = QString())
{
    auto *edit = named(new QLineEdit(text, parent), name);
    edit->setMaximumWidth(90);
    return edit;
}

// Every switch gets the same fixed 50 by 26 size.
ToggleSwitch *toggle(QWidget *parent, const QString &name)
{
    auto *t = named(new ToggleSwitch(parent), name);
    t->setFixedSize(50, 26);
    return t;
}

// A toggle switch with its caption right under it, both centred on one column.
QWidget *captioned(ToggleSwitch *toggle, const QString &caption, QWidget *parent)
{
    auto *cell = new QWidget(parent);
    auto *column = new QVBoxLayout(cell);
    column->setContentsMargins(0, 0, 0, 0);
    // Zero margins and a 2-pixel gap keep the caption close under its switch.
    column->setSpacing(2);
    column->addWidget(toggle, 0, Qt::AlignHCenter);
    auto *under = new MnemonicLabel(caption, cell);
    column->addWidget(under, 0, Qt::AlignHCenter);
    // The caption and the switch are passed to NameAfterLabel together.
    NameAfterLabel(under, toggle);
    return cell;
}

// The range runs from 0 to maximum, and the control is fixed at its size hint.
NumberArrows *upDown(QWidget *parent, const QString &name, int maximum)
{
    auto *u = named(new NumberArrows(parent), name);
    u->setRange(0, maximum);
    u->setFixedSize(u->sizeHint());
    return u;
}

} // namespace

void monitor::buildLayout()
{
    // Pictures on top, then the button row, then the four tabs.
    auto *column = new QVBoxLayout(this);

    auto *pictures = new QHBoxLayout;
    auto *inFrame = named(new QGroupBox(QStringLiteral("Digital Input:"), this), QStringLiteral("inFrame"));
    auto *inRow = new QHBoxLayout(inFrame);
    auto *Frame3 = named(new QGroupBox(QStringLiteral("Digital Output:"), this), QStringLiteral("Frame3"));
    auto *outRow = new QHBoxLayout(Frame3);
    // Channel 0 at the right.
    for (int i = 2; i >= 0; --i) {
        auto *in = named(new QLabel(inFrame), ControlName(QStringLiteral("inImage"), i));
        in->setFixedSize(32, 32);
        inImage[static_cast<size_t>(i)] = in;
        inRow->addWidget(in);
        // Outputs are clickable tool buttons, while the inputs above are plain labels.
        auto *out = named(new QToolButton(Frame3), ControlName(QStringLiteral("outImage"), i));
        out->setFixedSize(36, 36);
        out->setIconSize(QSize(32, 32));
        out->setAutoRaise(true);
        out->setAccessibleName(QStringLiteral("Digital Output %1").arg(i));   // its frame's title with the channel
        outImage[static_cast<size_t>(i)] = out;
        outRow->addWidget(out);
    }
    pictures->addWidget(inFrame);
    auto *numbers = new QHBoxLayout;
    // The number labels follow the same 2, 1, 0 order as the pictures.
    for (const char *n : {"2", "1", "0"})
        numbers->addWidget(new QLabel(QLatin1String(n), this));
    pictures->addLayout(numbers);
    pictures->addWidget(Frame3);
    column->addLayout(pictures);

    auto *buttons = new QHBoxLayout;
    Command1 = named(new QPushButton(QStringLiteral("Set Power ON Value"), this), QStringLiteral("Command1"));
    Command2 = named(new QPushButton(QStringLiteral("Set Safe Value"), this), QStringLiteral("Command2"));
    Command4 = named(new QPushButton(QStringLiteral("&Test"), this), QStringLiteral("Command4"));
    Command3 = named(new QPushButton(QStringLiteral("&Exit"), this), QStringLiteral("Command3"));
    // The order in this list sets the order on screen, so Test comes before Exit.
    for (QPushButton *b : {Command1, Command2, Command4, Command3}) {
        // Auto-default is off, so no button becomes the default when it takes focus and Enter in a
        // text box does not press it.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    column->addLayout(buttons);

    SSTab1 = named(new QTabWidget(this), QStringLiteral("SSTab1"));
    SSTab1->addTab(configurationTab(), QStringLiteral("Configuration"));
    SSTab1->addTab(monitorTab(), QStringLiteral("Monitor"));
    SSTab1->addTab(fanTab(), QStringLiteral("FAN"));
    SSTab1->addTab(eepromTab(), QStringLiteral("EEPROM"));
    column->addWidget(SSTab1);
}

QWidget *monitor::configurationTab()
{
    auto *tab = new QWidget;
    auto *row = new QHBoxLayout(tab);
    auto *Frame1 = named(new QGroupBox(QStringLiteral("Configuration Setting: "), tab), QStringLiteral("Frame1"));
    auto *grid = new QGridLayout(Frame1);
    auto *addressCaption = new QLabel(QStringLiteral("Address[dec]:     :"), Frame1);
    grid->addWidget(addressCaption, 0, 0);
    addressText = textBox(Frame1, QStringLiteral("addressText"));
    grid->addWidget(addressText, 0, 1);
    // The 0–255 range matches the address check in settingInputsValid; connectHandlers copies its
    // value into addressText.
    UpDown1 = upDown(Frame1, QStringLiteral("UpDown1"), 255);
    grid->addWidget(UpDown1, 0, 2);
    NameAfterLabel(addressCaption, addressText, UpDown1);
    auto *baudCaption = new QLabel(QStringLiteral("Baud Rate:"), Frame1);
    grid->addWidget(baudCaption, 1, 0);
    baudrateCombo = named(new QComboBox(Frame1), QStringLiteral("baudrateCombo"));
    // The item order must match kListedBauds and kBaudCodes, which settingClicked indexes by
    // currentIndex.
    baudrateCombo->addItems({QStringLiteral("115200"), QStringLiteral("57600"), QStringLiteral("38400"),
                             QStringLiteral("19200"), QStringLiteral("9600"), QStringLiteral("4800"),
                             QStringLiteral("2400"), QStringLiteral("1200")});
    // No baud is selected at first; settingInputsValid refuses to run Setting until one is chosen.
    baudrateCombo->setCurrentIndex(-1);
    grid->addWidget(baudrateCombo, 1, 1, 1, 2);
    NameAfterLabel(baudCaption, baudrateCombo);
    auto *checksumCaption = new QLabel(QStringLiteral("Checksum:"), Frame1);
    grid->addWidget(checksumCaption, 2, 0);
    checksumCombo = named(new QComboBox(Frame1), QStringLiteral("checksumCombo"));
    // Index 1, "Enable", becomes checksum 1 in settingClicked; any other index becomes 0.
    checksumCombo->addItems({QStringLiteral("Disable"), QStringLiteral("Enable")});
    grid->addWidget(checksumCombo, 2, 1, 1, 2);
    NameAfterLabel(checksumCaption, checksumCombo);
    settingCmd = named(new QPushButton(QStringLiteral("&Setting"), Frame1), QStringLiteral("settingCmd"));
    settingCmd->setAutoDefault(false);
    grid->addWidget(settingCmd, 3, 1, 1, 2);
    row->addWidget(Frame1);

    auto *Frame6 = named(new QGroupBox(QStringLiteral("Watch Dog Setting"), tab), QStringLiteral("Frame6"));
    auto *dog = new QGridLayout(Frame6);
    auto *timeoutCaption = new QLabel(QStringLiteral("Time Out  :"), Frame6);
    dog->addWidget(timeoutCaption, 0, 0);
    // The timeout starts at 100. watchdogSet reads it and refuses values below 1.
    timeoutText = textBox(Frame6, QStringLiteral("timeoutText"), QStringLiteral("100"));
    dog->addWidget(timeoutText, 0, 1);
    NameAfterLabel(timeoutCaption, timeoutText);
    dog->addWidget(new QLabel(QStringLiteral(" * 30 ms"), Frame6), 0, 2);
    // Toggle3 drives watchdogSet and Toggle4 drives watchdogStop.
    Toggle3 = toggle(Frame6, QStringLiteral("Toggle3"));
    Toggle4 = toggle(Frame6, QStringLiteral("Toggle4"));
    dog->addWidget(captioned(Toggle3, QStringLiteral("&Set"), Frame6), 1, 0, Qt::AlignLeft | Qt::AlignTop);
    dog->addWidget(captioned(Toggle4, QStringLiteral("&Stop"), Frame6), 1, 1, Qt::AlignLeft | Qt::AlignTop);
    // The stretch row takes the spare height, so the switches stay at the top.
    dog->setRowStretch(2, 1);   // the frame's spare height below the switches
    row->addWidget(Frame6);
    return tab;
}

QWidget *monitor::monitorTab()
{
    auto *tab = new QWidget;
    auto *row = new QHBoxLayout(tab);
    auto *Frame2 = named(new QGroupBox(QStringLiteral("Voltage"), tab), QStringLiteral("Frame2"));
    auto *volts = new QGridLayout(Frame2);
    // Text[0..4] hold voltages, Text[5..7] temperatures and Text[8..10] fan speeds; their object
    // names run Text1 to Text11, one above the index.
    const char *voltNames[] = {"3.3V", "5V", "12V", "-12V", "-5V"};
    for (int i = 0; i < 5; ++i) {
        auto *caption = new QLabel(QLatin1String(voltNames[i]), Frame2);
        volts->addWidget(caption, i, 0);
        Text[static_cast<size_t>(i)] = textBox(Frame2, QStringLiteral("Text%1").arg(i + 1));
        volts->addWidget(Text[static_cast<size_t>(i)], i, 1);
        NameAfterLabel(caption, Text[static_cast<size_t>(i)]);
    }
    row->addWidget(Frame2);
    auto *Frame4 = named(new QGroupBox(QStringLiteral("Temperature"), tab), QStringLiteral("Frame4"));
    auto *temps = new QGridLayout(Frame4);
    for (int i = 0; i < 3; ++i) {
        auto *caption = new QLabel(QStringLiteral("Temperature%1").arg(i), Frame4);
        temps->addWidget(caption, i, 0);
        Text[static_cast<size_t>(5 + i)] = textBox(Frame4, QStringLiteral("Text%1").arg(6 + i));
        temps->addWidget(Text[static_cast<size_t>(5 + i)], i, 1);
        NameAfterLabel(caption, Text[static_cast<size_t>(5 + i)]);
    }
    row->addWidget(Frame4);
    return tab;
}

QWidget *monitor::fanTab()
{
    auto *tab = new QWidget;
    auto *row = new QHBoxLayout(tab);
    auto *Frame5 = named(new QGroupBox(QStringLiteral("FAN Speed"), tab), QStringLiteral("Frame5"));
    auto *fans = new QGridLayout(Frame5);
    for (int i = 0; i < 3; ++i) {
        auto *caption = new QLabel(QStringLiteral("FAN%1").arg(i), Frame5);
        fans->addWidget(caption, i, 0);
        Text[static_cast<size_t>(8 + i)] = textBox(Frame5, QStringLiteral("Text%1").arg(9 + i));
        fans->addWidget(Text[static_cast<size_t>(8 + i)], i, 1);
        NameAfterLabel(caption, Text[static_cast<size_t>(8 + i)]);
    }
    row->addWidget(Frame5);
    auto *Frame8 = named(new QGroupBox(QStringLiteral("PWM"), tab), QStringLiteral("Frame8"));
    auto *pwm = new QGridLayout(Frame8);
    for (int i = 0; i < 3; ++i) {
        const auto n = static_cast<size_t>(i);
        auto *caption = new QLabel(QStringLiteral("PWM%1").arg(i), Frame8);
        pwm->addWidget(caption, i, 0);
        // Object names run pwm1HScroll to pwm3HScroll, one above the index.
        pwmHScroll[n] = named(new QScrollBar(Qt::Horizontal, Frame8), QStringLiteral("pwm%1HScroll").arg(i + 1));
        // Each bar spans 0 to 255 and starts at full scale, which matches its "100 %" label.
        pwmHScroll[n]->setRange(0, 255);
        pwmHScroll[n]->setValue(255);
        pwmHScroll[n]->setMinimumWidth(150);
        // The bar takes keyboard focus, and ShowFocusFrame is applied to it.
        pwmHScroll[n]->setFocusPolicy(Qt::StrongFocus);   // the arrow keys move it as the mouse does
        ShowFocusFrame(pwmHScroll[n]);
        pwm->addWidget(pwmHScroll[n], i, 1);
        NameAfterLabel(caption, pwmHScroll[n]);
        pwmLabel[n] = named(new QLabel(QStringLiteral("100 %"), Frame8), QStringLiteral("pwm%1Label").arg(i + 1));
        pwm->addWidget(pwmLabel[n], i, 2);
    }
    row->addWidget(Frame8);
    return tab;
}

QWidget *monitor::eepromTab()
{
    auto *tab = new QWidget;
    auto *row = new QHBoxLayout(tab);
    auto *Frame7 = named(new QGroupBox(QStringLiteral("Read and Write"), tab), QStringLiteral("Frame7"));
    auto *grid = new QGridLayout(Frame7);
    eepromList = named(new QListWidget(Frame7), QStringLiteral("eepromList"));
    // A fixed-width font keeps the columns of the list entries aligned.
    eepromList->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    eepromList->setMinimumWidth(300);
    eepromList->setAccessibleName(QStringLiteral("EEPROM contents"));
    grid->addWidget(eepromList, 0, 0, 4, 1);
    auto *addressCaption = new QLabel(QStringLiteral("Address[Dec]:     :"), Frame7);
    grid->addWidget(addressCaption, 0, 1);
    eppaddrText = textBox(Frame7, QStringLiteral("eppaddrText"), QStringLiteral("00"));
    grid->addWidget(eppaddrText, 0, 2);
    // The range runs 0 to kEepromSize - 1; connectHandlers copies its value into eppaddrText.
    UpDown2 = upDown(Frame7, QStringLiteral("UpDown2"), kEepromSize - 1);
    grid->addWidget(UpDown2, 0, 3);
    NameAfterLabel(addressCaption, eppaddrText, UpDown2);
    grid->addWidget(new QLabel(QStringLiteral("(0~31)"), Frame7), 0, 4);
    auto *dataCaption = new QLabel(QStringLiteral("   Data[Hex]:     :"), Frame7);
    grid->addWidget(dataCaption, 1, 1);
    eppdataText = textBox(Frame7, QStringLiteral("eppdataText"), QStringLiteral("00"));
    grid->addWidget(eppdataText, 1, 2);
    NameAfterLabel(dataCaption, eppdataText);
    // Toggle6 sets the EEPROM read request and Toggle5 the write request.
    Toggle6 = toggle(Frame7, QStringLiteral("Toggle6"));
    Toggle5 = toggle(Frame7, QStringLiteral("Toggle5"));
    grid->addWidget(captioned(Toggle6, QStringLiteral("&Read"), Frame7), 2, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(captioned(Toggle5, QStringLiteral("&Write"), Frame7), 2, 2, Qt::AlignLeft | Qt::AlignTop);
    // The stretch row takes the spare height below the switches.
    grid->setRowStretch(3, 1);   // the list's spare height below the switches
    // Text14 is created hidden and is never added to the grid.
    Text14 = textBox(Frame7, QStringLiteral("Text14"));
    Text14->setVisible(false);
    row->addWidget(Frame7);
    return tab;
}
