#include "search/map_viewer.h"

#include "platform/controls/focus_frame.h"
#include "platform/desktop.h"
#include "platform/printer.h"
#include "platform/seams.h"
#include "search/mapfiles.h"

#include <QApplication>
#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kHeadingHeight = 18;

QFont courier(double pointSize)
{
    QFont font(QStringLiteral("Courier"));
    font.setPointSizeF(pointSize);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    return font;
}

// The two heading rows above the list: each text at its column, in characters.
struct Heading {
    const char *name;
    const char *text;
    int row;
    int column;
};
const Heading kHeadings[] = {
    {"headModule", "Module", 0, 0},      {"headAddress", "Address:", 0, 7},   {"headBaud", "Baud", 0, 16},
    {"headAlarm", "Alarm", 0, 23},       {"headType", "Type:", 1, 0},         {"headDecHex", "Dec[Hex]", 1, 7},
    {"headRate", "Rate", 1, 16},         {"headStatus", "Status", 1, 23},     {"headChecksum", "Checksum", 1, 32},
    {"headRemark", "     Remark         ", 1, 41},
};

QWidget *headingPanel(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QStringLiteral("headings"));
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::blue);
    palette.setColor(QPalette::WindowText, Qt::white);
    panel->setPalette(palette);
    const QFont font = courier(9.75);
    const int charWidth = QFontMetrics(font).horizontalAdvance(QLatin1Char('M'));
    panel->setFixedHeight(2 * kHeadingHeight + 4);
    for (const Heading &h : kHeadings) {
        auto *label = new QLabel(QString::fromLatin1(h.text), panel);
        label->setObjectName(QString::fromLatin1(h.name));
        label->setFont(font);
        label->setPalette(palette);
        label->adjustSize();
        label->move(4 + h.column * charWidth, 2 + h.row * kHeadingHeight);
    }
    return panel;
}

// The extension test: up to three characters after the last dot of the file name, in upper
// case, must read "MAP". A name without a dot has no extension.
bool hasMapExtension(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && name.mid(dot + 1, 3).toUpper() == QLatin1String("MAP");
}

// Reads one row of the file: at most kMaxRowChars characters of a line, one byte to one
// character, without its line end; a longer line is cut there, marked with "…", and the
// rest of it is skipped without being kept. False at the end of the file or on a read error.
bool readRow(QFile &file, QString &row)
{
    constexpr qsizetype kMaxRowChars = 256;
    if (file.atEnd())
        return false;
    char buffer[kMaxRowChars + 3];   // a full row, CR LF and the terminating NUL
    const qint64 n = file.readLine(buffer, sizeof buffer);
    if (n < 0 || file.error() != QFileDevice::NoError)
        return false;
    QByteArray raw(buffer, n);
    if (raw.endsWith('\n')) {
        raw.chop(1);
        if (raw.endsWith('\r'))
            raw.chop(1);
    } else if (!file.atEnd()) {
        // More than a row's worth without a line end: skip the rest of the line piece by piece.
        char chunk[4096];
        for (;;) {
            const qint64 skipped = file.readLine(chunk, sizeof chunk);
            if (skipped <= 0 || chunk[skipped - 1] == '\n')
                break;
        }
        if (file.error() != QFileDevice::NoError)
            return false;
    }
    const bool cut = raw.size() > kMaxRowChars;
    row = QString::fromLatin1(raw.left(kMaxRowChars));
    if (cut)
        row += QChar(0x2026);
    return true;
}

} // namespace

Form11::Form11(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Form11"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Opened Map file..."));

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QAction *print = Toolbar1->addAction(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("Print"));
    print->setObjectName(QStringLiteral("Print"));
    // Toolbar buttons take no Tab focus: Print has a shortcut (Exit has Escape, as every dialog).
    print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    print->setToolTip(QStringLiteral("Print (") + print->shortcut().toString(QKeySequence::NativeText) + QLatin1Char(')'));
    connect(print, &QAction::triggered, this, &Form11::printClick);
    QAction *exit = Toolbar1->addAction(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Exit"));
    exit->setObjectName(QStringLiteral("Exit"));
    connect(exit, &QAction::triggered, this, &QDialog::accept);

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setFont(courier(9.75));
    List1->setAccessibleName(QStringLiteral("Map file lines"));
    // Empty when no file was read: no current row shows where Tab has put the keyboard.
    ShowFocusFrame(List1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Toolbar1);
    layout->addWidget(headingPanel(this));
    layout->addWidget(List1, 1);
    setFixedSize(720, 440);
}

namespace {
// The longest the viewer waits to be made the active window before it asks for its file.
constexpr int kActivationWaitMs = 500;
} // namespace

void Form11::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || activatedOnce_)
        return;
    activatedOnce_ = true;
    // The file dialog opens once the viewer is the active window (or, where the window system
    // never makes it so, a moment later): a dialog opened before that leaves the window manager
    // nothing to give the keyboard back to when it closes, and the viewer would stay silent for
    // assistive tools, its list unfocused.
    List1->setFocus(Qt::OtherFocusReason);
    awaitingActivation_ = true;
    if (isActiveWindow())
        startActivation();
    else
        QTimer::singleShot(kActivationWaitMs, this, &Form11::startActivation);
}

void Form11::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        startActivation();
}

void Form11::startActivation()
{
    if (!awaitingActivation_)
        return;
    awaitingActivation_ = false;
    QTimer::singleShot(0, this, &Form11::activated);
}

void Form11::activated()
{
    CentreOnScreen(*this);
    const QString path = ChooseMapFile(FileDialogKind::Open, this);
    if (path.isEmpty()) {
        noFileSelection();
    } else if (!hasMapExtension(path)) {
        messageBoxes().beep();
        messageBoxes().show(path, QStringLiteral("File Extension Error !!!"), BoxIcon::Critical, BoxButtons::Ok);
    } else {
        readFile(path);
    }
    takeTheKeyboard();
}

void Form11::takeTheKeyboard()
{
    // The file dialog opened over the viewer, and once it closes, the keyboard may not come back
    // to the viewer in full: the window manager may leave it with no window at all, or give the
    // viewer's window the keyboard while the dialog, still being taken down, keeps the widgets'
    // activation to itself. Either way the viewer shows on top, but is never activated: assistive
    // tools never hear it nor its list. The viewer asks for the keyboard itself, with the list
    // where it lands, now and again a moment later while it is still not the active window.
    if (!isVisible())
        return;
    List1->setFocus(Qt::OtherFocusReason);
    const auto take = [this] {
        if (!isVisible() || isActiveWindow())
            return;
        if (QGuiApplication::focusWindow() == windowHandle())
            QApplication::setActiveWindow(this);
        else
            activateWindow();
    };
    take();
    for (const int ms : {100, 400})
        QTimer::singleShot(ms, this, take);
}

void Form11::readFile(const QString &path)
{
    setWindowTitle(QStringLiteral("Opened Map file: ") + path);
    store_.clear();
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        noFileSelection();
        return;
    }
    List1->clear();
    bool moreLines = false;
    QString text;
    while (readRow(file, text)) {
        if (store_.size() == kMaxStoredLines) {
            moreLines = true;
            break;
        }
        List1->addItem(text);
        store_.append(MapLineText(text));
    }
    const bool readFailed = file.error() != QFileDevice::NoError;
    file.close();
    if (readFailed) {
        noFileSelection();
        return;
    }
    if (moreLines)
        messageBoxes().show(AppTitle(),
                            QStringLiteral("The file holds more than %1 lines !\r\nOnly the first %1 lines are shown.")
                                .arg(kMaxStoredLines),
                            BoxIcon::Exclamation, BoxButtons::Ok);
    messageBoxes().beep();
}

void Form11::noFileSelection()
{
    messageBoxes().beep();
    messageBoxes().show(QStringLiteral("File Open"), QStringLiteral("No File Selection !!!"), BoxIcon::Critical,
                        BoxButtons::CancelTryContinue);
}

void Form11::printClick()
{
    if (!AskToPrint(BoxButtons::YesNoDefaultNo))
        return;
    if (store_.isEmpty()) {
        ReportNothingToPrint();
        return;
    }
    LinePrintout printout;
    bool printed = BeginMapPrintout(printout, windowTitle());
    for (const QString &line : std::as_const(store_)) {
        if (!printed)
            break;
        printed = printout.line(line);
    }
    if (!printed || !EndMapPrintout(printout)) {
        ReportPrintFailure(printout);
        return;
    }
    messageBoxes().show(AppTitle(), QStringLiteral("Print process is complete !"), BoxIcon::Information,
                        BoxButtons::Ok);
}
