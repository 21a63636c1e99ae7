// The terminal's window: its controls, their captions and places, and Load.
#include "tools/terminal.h"

#include "core/globals.h"
#include "core/tables.h"
#include "core/vb_text.h"
#include "panels/kit/accessible_names.h"
#include "panels/kit/panel_support.h"
#include "panels/kit/up_down_arrows.h"
#include "platform/controls/focus_frame.h"
#include "platform/controls/instrument_controls.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Each control is created as a child of parent, which owns it by Qt's parent rule, and gets its
// object name and fixed place.
template <class T>
T *named(QWidget *parent, const char *name, const QRect &place)
{
    auto *w = new T(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(place);
    return w;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *w = named<QLabel>(parent, name, place);
    w->setText(text);
    return w;
}

} // namespace

frmTerminal::frmTerminal(QWidget *parent) : PanelWindow(parent)
{
    buildLayout();
    connect(goCmd, &QPushButton::clicked, this, [this] { onGo(); });
    connect(exitCmd, &QPushButton::clicked, this, [this] { close(); });
    connect(baudrateCombo, &QComboBox::activated, this, [this](int index) { onBaudChosen(index); });
    connect(Toggle1, &ToggleSwitch::clicked, this, [this] { onToggle(); });
    connect(UpDown1, &NumberArrows::valueChanged, this, [this](int value) { onUpDown(value); });
    connect(cboCmdList, &QComboBox::activated, this,
            [this](int index) { commandText->setText(cboCmdList->itemText(index)); });
    // The filter routes Enter to Go and capitalises typed letters.
    commandText->installEventFilter(this);

    // Load.
    setWindowTitle(QStringLiteral("Single Line Terminal"));
    // The reply buffer starts as 80 spaces; onGo shows it up to its first NUL byte, or whole if it
    // has none.
    ReplyBuffer = QByteArray(80, ' ');
    // TimeoutMs goes through the box's text and back through Val, so TerminalTimeout starts as
    // exactly what the box shows; the arrows start at that value clamped to 0..1000.
    Text2->setText(Str(TimeoutMs));
    TerminalTimeout = static_cast<int16_t>(Val(Text2->text()));
    upDownValue_ = std::clamp<int>(TerminalTimeout, 0, 1000);
    {
        // The blocker keeps the start-up value from running onUpDown.
        const QSignalBlocker quiet(UpDown1);
        UpDown1->setValue(upDownValue_);
    }
    InitBaudTables();
    // BaudRates codes 3 to 10 give eight items, so item index equals code minus 3; 9600's code
    // from FindBaudCode is mapped back the same way.
    for (int code = 3; code <= 10; ++code)
        baudrateCombo->addItem(Str(BaudRates[static_cast<size_t>(code)]));
    TerminalBaud = 9600;
    FindBaudCode(TerminalBaud);
    baudrateCombo->setCurrentIndex(CurrentBaudCode - 3);
    // The edit field shows the selected item's text with its surrounding spaces trimmed.
    baudrateCombo->setEditText(baudrateCombo->itemText(CurrentBaudCode - 3).trimmed());
    // The terminal starts with checksums disabled, and onToggle paints both side labels to match.
    Toggle1->setValue(true);
    onToggle();
    // The history loads last because it fills cboCmdList, which must already exist.
    loadHistory();
}

void frmTerminal::buildLayout()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(7800), TwipsToPixels(6600));

    Frame1 = named<QGroupBox>(this, "Frame1", TwipsRect(120, 60, 7560, 1200));
    Frame1->setTitle(QStringLiteral("Module Config: "));
    Label1 = label(Frame1, "Label1", QStringLiteral("Baud Rate:"), TwipsRect(120, 420, 1000, 300));
    baudrateCombo = named<QComboBox>(Frame1, "baudrateCombo", TwipsRect(1140, 360, 1300, 360));
    // The rate box accepts typing, but typed text is never added as a new item.
    baudrateCombo->setEditable(true);
    baudrateCombo->setInsertPolicy(QComboBox::NoInsert);
    Frame2 = named<QGroupBox>(Frame1, "Frame2", TwipsRect(2640, 180, 2500, 900));
    Frame2->setTitle(QStringLiteral(" CheckSum "));
    Label4 = label(Frame2, "Label4", QStringLiteral("Disable"), TwipsRect(120, 420, 750, 300));
    Toggle1 = named<ToggleSwitch>(Frame2, "Toggle1", TwipsRect(900, 300, 700, 480));
    Label5 = label(Frame2, "Label5", QStringLiteral(" Enable"), TwipsRect(1650, 420, 750, 300));
    // On, the switch lights "Disable" and commands go without a checksum: read as the side lit,
    // checked only while checksums are on.
    Toggle1->setSides(Label4->text(), Label5->text(), true);
    for (QLabel *side : {Label4, Label5})
        side->setAutoFillBackground(true);
    Label6 = label(Frame1, "Label6", QStringLiteral("Timeout:"), TwipsRect(5300, 420, 800, 300));
    Text2 = named<QLineEdit>(Frame1, "Text2", TwipsRect(6120, 360, 800, 360));
    UpDown1 = named<NumberArrows>(Frame1, "UpDown1", TwipsRect(6930, 360, 300, 360));
    // The range and step of 10 match the 0..1000 clamps and the step of ten in onUpDown.
    UpDown1->setRange(0, 1000);
    UpDown1->setSingleStep(10);

    Label2 = label(this, "Label2", QStringLiteral("Command:"), TwipsRect(120, 1440, 1000, 300));
    commandText = named<QLineEdit>(this, "commandText", TwipsRect(1140, 1380, 3000, 360));
    Label3 = label(this, "Label3", QStringLiteral("Response:"), TwipsRect(120, 1920, 1000, 300));
    txtResponse = named<QLineEdit>(this, "txtResponse", TwipsRect(1140, 1860, 4500, 360));
    goCmd = named<QPushButton>(this, "goCmd", TwipsRect(4300, 1380, 1300, 380));
    goCmd->setText(QStringLiteral("&Go"));
    exitCmd = named<QPushButton>(this, "exitCmd", TwipsRect(6300, 1380, 1300, 380));
    exitCmd->setText(QStringLiteral("E&xit"));
    cboCmdList = named<QComboBox>(this, "cboCmdList", TwipsRect(5760, 1860, 1920, 360));
    Text1 = named<QPlainTextEdit>(this, "Text1", TwipsRect(120, 2400, 7560, 4080));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ShowFocusFrame(Text1);   // read-only: no caret shows where Tab has put the keyboard
    NameAfterLabel(Label1, baudrateCombo);
    // One label names both the time-out box and its arrows.
    NameAfterLabel(Label6, Text2, UpDown1);
    NameAfterLabel(Label2, commandText);
    NameAfterLabel(Label3, txtResponse);
    // The history list shows this caption until a command is sent; the log has none beside it.
    cboCmdList->setAccessibleName(QStringLiteral("Command Line List"));
    Text1->setAccessibleName(QStringLiteral("Command log"));
}
