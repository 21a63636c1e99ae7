// The data logger's window: its controls, their captions and places, and the wiring of handlers.
#include "tools/data_logger.h"
#include "panels/kit/accessible_names.h"
#include "platform/controls/focus_frame.h"

#include <QCheckBox>
#include <QFont>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Builds a captioned label, button or check box of type T, with its object name and a fixed place.
template <class T>
T *named(QWidget *parent, const char *name, const QString &text, const QRect &place)
{
    auto *w = new T(text, parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(place);
    return w;
}

// The same for a text box, which has no caption.
QLineEdit *box(QWidget *parent, const char *name, const QRect &place)
{
    auto *w = new QLineEdit(parent);
    w->setObjectName(QLatin1String(name));
    w->setGeometry(place);
    return w;
}

} // namespace

frmRunDataLogger::frmRunDataLogger(QWidget *parent) : PanelWindow(parent)
{
    // The controls are built first because every connect below needs their pointers.
    buildLayout();
    connect(Check1, &QCheckBox::clicked, this, [this] { onCheck1Clicked(); });
    connect(Command1, &QPushButton::clicked, this, [this] { onBrowse(true); });
    connect(Command5, &QPushButton::clicked, this, [this] { onBrowse(false); });
    connect(Command4, &QPushButton::clicked, this, [this] { OpenDocument(LogConfigFile); });
    connect(Command6, &QPushButton::clicked, this, [this] { OpenDocument(LogReportFile); });
    // The two path members follow their boxes through textChanged, so any setText, from Browse or
    // the defaults below, reaches them.
    connect(txtLog_Config, &QLineEdit::textChanged, this, [this](const QString &t) { LogConfigFile = t; });
    connect(txtLog_Report, &QLineEdit::textChanged, this, [this](const QString &t) { LogReportFile = t; });
    connect(Command2, &QPushButton::clicked, this, [this] { onStartStop(); });
    connect(Command3, &QPushButton::clicked, this, [this] { close(); });

    // Load: both paths at their defaults in the program folder.
    Running = 0;
    // Set after the connects, so these setText calls also fill LogConfigFile and LogReportFile.
    txtLog_Config->setText(ProgramFilePath(QStringLiteral("Log_Config.txt")));
    txtLog_Report->setText(ProgramFilePath(QStringLiteral("Log_Report.txt")));
    // The wait between passes: until the next entry is due.
    driver_.setPassDelay([this] {
        // Waits until the earliest entry is due: one of 1000 ms sent 300 ms ago and one of 5000 ms
        // sent 100 ms ago give 700. When no entry can come due MsUntilNextDue returns -1, and a
        // fixed 50 is used.
        const int64_t wait = MsUntilNextDue(entries_, MsOfDay(LocalNow().time()));
        return wait < 0 ? int64_t(50) : wait;
    });
}

frmRunDataLogger::~frmRunDataLogger() = default;

void frmRunDataLogger::buildLayout()
{
    setWindowTitle(QStringLiteral("Data logger"));
    // Only the title and close button are shown: no minimize or maximize.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // A fixed size, and every place below is given in twips through TwipsRect.
    setFixedSize(TwipsToPixels(9150), TwipsToPixels(6200));

    Label1 = named<QLabel>(this, "Label1", QStringLiteral("Log Config :"), TwipsRect(120, 180, 1100, 300));
    txtLog_Config = box(this, "txtLog_Config", TwipsRect(1260, 120, 5400, 360));
    Command1 = named<QPushButton>(this, "Command1", QStringLiteral("Browse"), TwipsRect(6780, 120, 1100, 360));
    Command4 = named<QPushButton>(this, "Command4", QStringLiteral("Edit"), TwipsRect(7940, 120, 1000, 360));
    Label3 = named<QLabel>(this, "Label3", QStringLiteral("Log Report :"), TwipsRect(120, 660, 1100, 300));
    txtLog_Report = box(this, "txtLog_Report", TwipsRect(1260, 600, 5400, 360));
    Command5 = named<QPushButton>(this, "Command5", QStringLiteral("Browse"), TwipsRect(6780, 600, 1100, 360));
    Command6 = named<QPushButton>(this, "Command6", QStringLiteral("Edit"), TwipsRect(7940, 600, 1000, 360));
    // Each row's buttons read with the file the row is for.
    Command1->setAccessibleName(QStringLiteral("Browse Log Config"));
    Command4->setAccessibleName(QStringLiteral("Edit Log Config"));
    Command5->setAccessibleName(QStringLiteral("Browse Log Report"));
    Command6->setAccessibleName(QStringLiteral("Edit Log Report"));
    lbTotalIOCommand = named<QLabel>(this, "lbTotalIOCommand", QStringLiteral("Total I/O commands: 0"),
                                      TwipsRect(120, 1080, 5000, 300));

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setGeometry(TwipsRect(120, 1440, 8820, 3300));
    // The list reads as what it holds; the count above it, changed at every command, is a label
    // of its own and no part of the list's name.
    ListView1->setAccessibleName(QStringLiteral("I/O commands"));
    // A flat list: no root decoration and no expanding, as rows have no children.
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ShowFocusFrame(ListView1);   // empty until a run: no current row shows where Tab has put the keyboard
    const QStringList headers{QStringLiteral("COM"),          QStringLiteral("Baudrate"),
                              QStringLiteral("Checksum"),     QStringLiteral("Command"),
                              QStringLiteral("Response"),     QStringLiteral("Trimed response"),
                              QStringLiteral("Compare Ref."), QStringLiteral("Interval (ms)")};
    // Column widths in twips, one per header and in the same order.
    const int widths[] = {250, 700, 700, 900, 1100, 1100, 1100, 800};
    ListView1->setColumnCount(static_cast<int>(headers.size()));
    ListView1->setHeaderLabels(headers);
    for (int i = 0; i < headers.size(); ++i)
        ListView1->setColumnWidth(i, TwipsToPixels(widths[i]));

    CountCheck = named<QCheckBox>(this, "CountCheck", QStringLiteral("Count Error"), TwipsRect(120, 4860, 1700, 300));
    Check1 = named<QCheckBox>(this, "Check1", QStringLiteral("Log To File"), TwipsRect(120, 5280, 1700, 300));
    Check2 = named<QCheckBox>(this, "Check2", QStringLiteral("Log error only"), TwipsRect(1920, 4860, 1800, 300));
    SumCheck = named<QCheckBox>(this, "SumCheck", QStringLiteral("Summation"), TwipsRect(1920, 5280, 1800, 300));
    // By default Count Error, Log To File and Summation are checked and Log error only is not.
    CountCheck->setChecked(true);
    Check1->setChecked(true);
    SumCheck->setChecked(true);
    Label4 = named<QLabel>(this, "Label4", QStringLiteral("Error Counter :"), TwipsRect(3840, 4860, 1500, 300));
    Text3 = box(this, "Text3", TwipsRect(3840, 5220, 1400, 360));
    Text3->setText(QStringLiteral("0"));
    Text3->setAlignment(Qt::AlignCenter);
    // Each of the three text boxes is paired with the label placed before it.
    NameAfterLabel(Label1, txtLog_Config);
    NameAfterLabel(Label3, txtLog_Report);
    NameAfterLabel(Label4, Text3);

    // Start and Exit are bold and three points larger than the window's font.
    QFont big = font();
    big.setBold(true);
    big.setPointSize(big.pointSize() + 3);
    // Its caption switches between Start and Stop as runs begin and end.
    Command2 = named<QPushButton>(this, "Command2", QStringLiteral("Start"), TwipsRect(5700, 4920, 1500, 600));
    Command3 = named<QPushButton>(this, "Command3", QStringLiteral("Exit"), TwipsRect(7440, 4920, 1500, 600));
    Command2->setFont(big);
    Command3->setFont(big);
}
