#include "search/search_window.h"

#include "core/config_services.h"
#include "core/di_reverse_table.h"
#include "core/globals.h"
#include "core/identification.h"
#include "core/reporting.h"
#include "platform/controls/focus_frame.h"
#include "platform/controls/instrument_controls.h"
#include "platform/accessibility/faces/item_view_faces.h"
#include "platform/desktop.h"
#include "platform/pord.h"
#include "platform/seams.h"
#include "platform/set_if_changed.h"
#include "search/describe_modbus.h"
#include "search/describe_velk.h"
#include "search/dispatch.h"
#include "search/main_window.h"

#include <QAction>
#include <QCoreApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

namespace {

constexpr int kLastAddress = 255;
constexpr int kDescriptionLength = 56;
constexpr int kAddressFieldLength = 9;
constexpr int kSuffixLength = 5;
constexpr int kModelFieldLength = 10;
constexpr int32_t kIdleLimitSeconds = 1500;
constexpr uint8_t kFastModeBit = 0x20;

constexpr const char *kStopKey = frmStartSearch::kStopKey;
constexpr const char *kConnectKey = frmStartSearch::kConnectKey;
const QString kExitQuestion = QStringLiteral("Sure To Exit Searching ?");

QPointer<frmStartSearch> g_searchWindow;
bool g_searchRunning = false;
std::vector<std::function<void()>> g_afterUnwind;

// Queues the actions that waited for the loop to unwind; they run from the event loop.
void postAfterUnwind()
{
    std::vector<std::function<void()>> actions;
    actions.swap(g_afterUnwind);
    for (auto &action : actions)
        QTimer::singleShot(0, QCoreApplication::instance(), std::move(action));
}

constexpr int kSearchKeys = 5;
std::array<std::function<void()>, kSearchKeys> &searchKeyActions()
{
    static std::array<std::function<void()>, kSearchKeys> actions;
    return actions;
}

std::function<void(int)> &listClick()
{
    static std::function<void(int)> handler;
    return handler;
}

void runSearchKey(SearchKey key)
{
    const auto &action = searchKeyActions()[static_cast<size_t>(key)];
    if (action)
        action();
}

// Control characters (the serial library's terminator among them) become blanks.
QString printable(QString text)
{
    for (QChar &c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = QLatin1Char(' ');
    return text;
}

// The text in a field of `width` characters: printable, cut or blank-padded.
QString field(const QString &text, int width) { return printable(text.left(width)).leftJustified(width, QLatin1Char(' ')); }

QString hexText(int value) { return QString::number(value, 16).toUpper(); }
// The address as it goes into a command: two uppercase hexadecimal digits.
QString addressDigits(int address) { return hexText(address).rightJustified(2, QLatin1Char('0')); }

// Without leading and trailing blanks (other characters stay).
QString trimBlanks(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first) == QLatin1Char(' '))
        ++first;
    while (last > first && text.at(last - 1) == QLatin1Char(' '))
        --last;
    return text.mid(first, last - first);
}

bool isControllerName(const QString &name)
{
    const QString unit = name.mid(4, 6);
    return unit == QLatin1String("Tavrel") || unit == QLatin1String("Dravik");
}

// The model text, map-line head and version letters of a name as the module reported it.
struct NameSplit {
    QString model;        // fixed width of its rule
    QString head;         // model and blanks: the first field of the map line
    bool writesSuffix = true;
    QString suffix;       // kSuffixLength characters
};

NameSplit splitName(const QString &name, int16_t checksum, bool fastVersion)
{
    // Read with checksum, the name ends in the two checksum characters and the terminator.
    const QString letters = checksum != 0 ? trimBlanks(name).chopped(std::min<qsizetype>(3, trimBlanks(name).size()))
                                          : name;
    NameSplit split;
    auto take = [&](int modelLength, int blanks, int suffixFrom, const QString &source) {
        split.model = field(name, modelLength);
        split.head = split.model + QString(blanks, QLatin1Char(' '));
        split.suffix = field(source.mid(suffixFrom), kSuffixLength);
    };
    if (name.startsWith(QLatin1String("PV"))) {
        take(5, 1, 5, letters);
    } else if (name.startsWith(QLatin1Char('H'))) {
        take(6, 1, 6, name);
        split.writesSuffix = false;
    } else if (isControllerName(name)) {
        split.model = field(name.mid(4), 6);
        split.head = split.model + QLatin1Char(' ');
        split.writesSuffix = false;
    } else if (name.startsWith(QLatin1String("QR39EF"))) {
        take(10, 1, 7, name);
    } else if (name.startsWith(QLatin1Char('N'))) {
        take(5, 2, 5, letters);
    } else {
        take(4, 2, 4, letters);
        if (fastVersion)
            split.suffix = field(QStringLiteral("F"), kSuffixLength);
    }
    return split;
}

void setRunMenu(bool enabled)
{
    if (MDIForm1 *main = mainWindow())
        main->setRunMenuEnabled(enabled);
}

void setTextColour(QLabel *label, const QColor &colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    // Fixed in size and opaque: a new text repaints the label alone, without laying out or
    // painting the window behind it.
    label->setFixedSize(90, label->fontMetrics().height() + 6);
    label->setAutoFillBackground(true);
    return label;
}

} // namespace

const std::array<int32_t, 11> frmStartSearch::kSearchBaudRates = {921600, 460800, 230400, 115200, 57600, 38400,
                                                                  19200,  9600,   4800,   2400,   1200};

// What one search carries from rate to rate.
struct frmStartSearch::LoopState {
    QPointer<frmStartSearch> self;
    int32_t lastRate = 0;
    QString name;             // keeps its text when a name query fails
    int16_t result = 0;       // of the last name query
    int16_t asciiOnly = 0;
    uint8_t protocolCode = 0;
    int16_t checksum = 0;
    int nextAddress = 0;
};

void setSearchKeyAction(SearchKey key, std::function<void()> action)
{
    searchKeyActions()[static_cast<size_t>(key)] = std::move(action);
}

void setSearchListClick(std::function<void(int)> handler) { listClick() = std::move(handler); }

void AddSearchListRow(const QString &text)
{
    if (g_searchWindow)
        g_searchWindow->addRow(text);
}

void SetSearchListText(int column, const QString &text)
{
    if (g_searchWindow)
        g_searchWindow->setRowText(column, text);
}

QString SearchListText(int column) { return g_searchWindow ? g_searchWindow->rowText(column) : QString(); }

frmStartSearch::frmStartSearch(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("frmStartSearch"));
    g_searchWindow = this;

    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    buildToolbar();

    ListView1 = new QTreeWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    // Its rows change only when a search or a panel rewrites them: a screen reader may keep what it
    // read of them (a Down answers as fast as in any list of the desktop).
    LetToolsKeepCells(ListView1);
    ListView1->setRootIsDecorated(false);
    ListView1->setUniformRowHeights(true);
    ListView1->setHeaderLabels({QStringLiteral("Module"), QStringLiteral("Address"), QStringLiteral("Baudrate"),
                                QStringLiteral("Alarm"), QStringLiteral("Checksum"), QStringLiteral("Description")});
    ListView1->header()->setStretchLastSection(false);
    ListView1->setAccessibleName(QStringLiteral("Found modules"));
    // Empty before a search: no current row shows where Tab has put the keyboard.
    ShowFocusFrame(ListView1);
    connect(ListView1, &QTreeWidget::itemClicked, this, &frmStartSearch::rowClicked);
    // Every text written into the list (by the search, the description readers or the list
    // refresh) widens its column as far as the text needs.
    connect(ListView1, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (item)
            fitColumn(column, item->text(column));
    });

    auto *status = new QGroupBox(QStringLiteral("Searching Status:"), this);
    status->setObjectName(QStringLiteral("fmeStatus"));
    comLabel = valueLabel(status, "comLabel");
    decaddressLabel = valueLabel(status, "decaddressLabel");
    hexaddressLabel = valueLabel(status, "hexaddressLabel");
    baudrateLabel = valueLabel(status, "baudrateLabel");
    ProgressBar1 = new FlatProgressBar(status);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, kLastAddress);
    ProgressBar1->setAccessibleName(QStringLiteral("Search progress"));
    ProgressBar1->setValue(0);
    auto *grid = new QGridLayout(status);
    grid->addWidget(new QLabel(QStringLiteral("COM Port:"), status), 0, 0);
    grid->addWidget(comLabel, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Address:"), status), 0, 2);
    grid->addWidget(decaddressLabel, 0, 3);
    grid->addWidget(hexaddressLabel, 0, 4);
    grid->addWidget(new QLabel(QStringLiteral("Baud Rate:"), status), 0, 5);
    grid->addWidget(baudrateLabel, 0, 6);
    grid->addWidget(ProgressBar1, 1, 0, 1, 7);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmStartSearch::Timer1_Timer);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Toolbar1);
    layout->addWidget(ListView1, 1);
    layout->addWidget(status);
    resize(760, 420);

    load();
    QCoreApplication::instance()->installEventFilter(this);

    // The list refresh writes the row of the last click, in whichever search window it was.
    setSelectedRowWriter([](int column, const QString &text) {
        SetTextIfChanged(SelectedListRow(), column, text);
    });
}

frmStartSearch::~frmStartSearch() = default;

void frmStartSearch::buildToolbar()
{
    struct Key {
        const char *name;
        const char *tip;
        QStyle::StandardPixmap icon;
        bool separatorAfter;
        QKeySequence shortcut;
    };
    // Toolbar buttons take no Tab focus: each key has a shortcut of its own, shown in its tool tip,
    // that triggers the same action as a click. None is a key of the main window's menus (they
    // have access keys with Alt only) or one the module list uses (arrows, Home, End, Page Up and
    // Down, Enter, Space, letters, Ctrl+A, Ctrl+C, F2).
    static const Key keys[] = {
        {"OpenMap", "Open .Map file", QStyle::SP_DialogOpenButton, false, QKeySequence(Qt::CTRL | Qt::Key_O)},
        {"SaveMap", "Save to .Map File", QStyle::SP_DialogSaveButton, false, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {"PrintMap", "Print all the found out information", QStyle::SP_FileDialogDetailedView, true,
         QKeySequence(Qt::CTRL | Qt::Key_P)},
        {"StartSearch", "Start Search", QStyle::SP_MediaPlay, false, QKeySequence(Qt::Key_F5)},
        {"StopSearch", "Stop Search", QStyle::SP_MediaStop, false, QKeySequence(Qt::SHIFT | Qt::Key_F5)},
        {"ExitSearch", "Exit Search", QStyle::SP_DialogCloseButton, true, QKeySequence(Qt::CTRL | Qt::Key_W)},
        {"VELK_CE", "Connect to Tavrel and Execute VELK_CE.EXE", QStyle::SP_DriveNetIcon, false,
         QKeySequence(Qt::CTRL | Qt::Key_T)},
        {"ExitTavrel", "Exit and Terminate Tavrel firmware VELK_CE.EXE", QStyle::SP_BrowserStop, false,
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T)},
    };
    for (const Key &k : keys) {
        const QString name = QString::fromLatin1(k.name);
        QAction *action = Toolbar1->addAction(style()->standardIcon(k.icon), name);
        action->setObjectName(name);
        action->setToolTip(QString::fromLatin1(k.tip) + QStringLiteral(" (") +
                           k.shortcut.toString(QKeySequence::NativeText) + QLatin1Char(')'));
        // Wherever the focus is in the window that holds the search window (the main window, in
        // whose frame it lies), while the search window is open (see offerKeysIn); typed in any
        // other window, a tool window of the main window's such as the print window included,
        // the key is that window's. A disabled key ignores its shortcut as it ignores a click.
        action->setShortcut(k.shortcut);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, this, [this, name] { toolbarClick(name); });
        if (k.separatorAfter)
            Toolbar1->addSeparator();
    }
}

QAction *frmStartSearch::key(const char *name) const
{
    return Toolbar1->findChild<QAction *>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void frmStartSearch::offerKeysIn(QWidget *window)
{
    // On the toolbar alone a key would hold only while the focus is on the toolbar; on the window
    // that shows the search window, it holds wherever the focus is in that window (its frame
    // and the search window in it included), and in no other window: a window context would
    // keep it also while a tool window of the main window is the active one.
    if (keysWindow_ == window)
        return;
    const QList<QAction *> keys = Toolbar1->actions();
    for (QAction *action : keys)
        if (!action->shortcut().isEmpty()) {
            if (keysWindow_)
                keysWindow_->removeAction(action);
            if (window)
                window->addAction(action);
        }
    keysWindow_ = window;
}

bool frmStartSearch::searchRunning() { return g_searchRunning; }

void frmStartSearch::whenSearchUnwound(std::function<void()> action)
{
    g_afterUnwind.push_back(std::move(action));
    if (!g_searchRunning)
        postAfterUnwind();
}

void frmStartSearch::load()
{
    setWindowTitle(QStringLiteral("Search for Modules..."));
    closeAfterStop_ = false;
    SearchIdle = 1;
    needsLoad_ = false;
}

void frmStartSearch::activated()
{
    key(kStopKey)->setEnabled(false);
    if (ControllerMode == 1) {
        Timer1->start();
        LinkIdleSeconds = 0;
    } else {
        Timer1->stop();
    }
    decaddressLabel->setText(QStringLiteral("00[dec]"));
    hexaddressLabel->setText(QStringLiteral("0[hex]"));
    fastVersion_ = 0;
    setTextColour(comLabel, Qt::red);
    comLabel->setText(QStringLiteral("COM") + StrNumber(ComPort));
    baudrateLabel->setText(QStringLiteral("9600"));
}

void frmStartSearch::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    offerKeysIn(window());
    if (needsLoad_)
        load();
    if (!columnsSized_) {
        columnsSized_ = true;
        const int width = ListView1->width();
        const int divisors[] = {10, 15, 13, 15, 10, 2};
        for (int c = 0; c < 6; ++c) {
            ListView1->setColumnWidth(c, width / divisors[c]);
            fitColumn(c, QString());
            for (int row = 0; row < ListView1->topLevelItemCount(); ++row)
                fitColumn(c, ListView1->topLevelItem(row)->text(c));
        }
    }
    QTimer::singleShot(0, this, &frmStartSearch::activated);
}

void frmStartSearch::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous())
        offerKeysIn(nullptr);   // closed: its keys are no keys of the main window any more
}

void frmStartSearch::rowClicked(QTreeWidgetItem *item)
{
    if (item && listClick())
        listClick()(ListView1->indexOfTopLevelItem(item) + 1);
}

void frmStartSearch::fitColumn(int column, const QString &text)
{
    if (column < 0 || column >= ListView1->columnCount())
        return;
    // The item's text margins on both sides, and a little room, as the view draws a cell.
    const int margin = 2 * (ListView1->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, ListView1) + 1) + 4;
    const int needed = std::max(ListView1->header()->sectionSizeHint(column),
                                ListView1->fontMetrics().horizontalAdvance(text) + margin);
    if (ListView1->columnWidth(column) < needed)
        ListView1->setColumnWidth(column, needed);
}

bool frmStartSearch::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a row of the list does what a click on it does.
    if (watched == ListView1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ListView1->currentItem()) {
            rowClicked(ListView1->currentItem());
            return true;
        }
    }
    // Back from one of the program's modal windows (a panel, a dialog): the window is active again.
    if (event->type() == QEvent::Hide && !event->spontaneous() && watched != this && watched->isWidgetType()
        && isVisible() && IsProgramModalWindow(*static_cast<QWidget *>(watched)))
        activated();
    return QWidget::eventFilter(watched, event);
}

void frmStartSearch::closeEvent(QCloseEvent *event)
{
    if (!programClose) {
        if (messageBoxes().show(ProgramFileName(), kExitQuestion, BoxIcon::Question, BoxButtons::YesNo)
            != BoxAnswer::Yes) {
            event->ignore();
            return;
        }
        SearchIdle = 1;
        closeAfterStop_ = true;
    }
    event->accept();
    needsLoad_ = true;
}

void frmStartSearch::closeAsProgram()
{
    QPointer<frmStartSearch> self(this);
    programClose = true;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
    if (self)
        programClose = false;
}

void frmStartSearch::toolbarClick(const QString &keyName)
{
    if (keyName == QLatin1String("OpenMap")) {
        runSearchKey(SearchKey::OpenMap);
    } else if (keyName == QLatin1String("SaveMap")) {
        runSearchKey(SearchKey::SaveMap);
    } else if (keyName == QLatin1String("PrintMap")) {
        runSearchKey(SearchKey::PrintMap);
    } else if (keyName == QLatin1String("StartSearch")) {
        // A stopped search that has not unwound yet still holds the list.
        if (SearchIdle != 0 && !g_searchRunning) {
            StartSearch();
            return;
        }
        messageBoxes().beep();
        messageBoxes().show(ProgramFileName(), QStringLiteral("Now is on searching !"), BoxIcon::Exclamation,
                            BoxButtons::Ok);
    } else if (keyName == QLatin1String("StopSearch")) {
        setWindowTitle(QStringLiteral("Search Stoped !"));
        SearchIdle = 1;
        ProgressBar1->hide();
    } else if (keyName == QLatin1String("ExitSearch")) {
        exitSearchKey();
    } else if (keyName == QLatin1String(kConnectKey)) {
        runSearchKey(SearchKey::Connect);
    } else if (keyName == QLatin1String(kStopKey)) {
        runSearchKey(SearchKey::ExitTavrel);
    }
}

void frmStartSearch::exitSearchKey()
{
    messageBoxes().beep();
    const bool searching = SearchIdle == 0;
    if (searching)
        messageBoxes().beep();
    if (messageBoxes().show(ProgramFileName(), kExitQuestion, BoxIcon::Exclamation, BoxButtons::YesNo)
        != BoxAnswer::Yes)
        return;
    if (searching) {
        // The loop ends at its next poll; the window goes out of sight at once and stays alive
        // under the loop.
        SearchIdle = 1;
        closeAfterStop_ = true;
    }
    closeAsProgram();
}

void frmStartSearch::Timer1_Timer()
{
    if (LinkIdleSeconds < kIdleLimitSeconds)
        ++LinkIdleSeconds;
    if (LinkIdleSeconds < kIdleLimitSeconds)
        return;
    key(kStopKey)->setEnabled(false);
    // Stopped before the box so that no tick arrives while the box waits.
    Timer1->stop();
    messageBoxes().show(ProgramFileName(),
                        QStringLiteral("It is timeout to connect to VELK_CE.exe Please re-start the VELK_CE.exe and "
                                       "run search again !"),
                        BoxIcon::Exclamation, BoxButtons::Ok);
    setRunMenu(true);
}

void frmStartSearch::showIdle()
{
    setWindowTitle(QStringLiteral("Search for Modules..."));
    setValueLabelsColour(palette().color(QPalette::WindowText));
    setTextColour(comLabel, Qt::red);
    decaddressLabel->setText(QStringLiteral("00[dec]"));
    hexaddressLabel->setText(QStringLiteral("0[hex]"));
    baudrateLabel->setText(QStringLiteral("9600"));
}

void frmStartSearch::setValueLabelsColour(const QColor &colour)
{
    for (QLabel *label : {comLabel, decaddressLabel, hexaddressLabel, baudrateLabel})
        setTextColour(label, colour);
}

void frmStartSearch::addRow(const QString &text)
{
    auto *item = new QTreeWidgetItem(ListView1);
    item->setText(0, printable(text));
    currentRow_ = ListView1->indexOfTopLevelItem(item);
}

void frmStartSearch::setRowText(int column, const QString &text)
{
    SetTextIfChanged(ListView1->topLevelItem(currentRow_), column, printable(text));
}

QString frmStartSearch::rowText(int column) const
{
    const QTreeWidgetItem *item = ListView1->topLevelItem(currentRow_);
    return item ? item->text(column) : QString();
}

void frmStartSearch::StartSearch()
{
    if (g_searchRunning)
        return;
    g_searchRunning = true;
    struct Unwound {
        ~Unwound()
        {
            g_searchRunning = false;
            postAfterUnwind();
        }
    } unwound;
    LoopState state;
    state.self = this;
    // Whatever the search's last event passes held back is painted once the loop has ended.
    struct PaintsReleased {
        QPointer<frmStartSearch> window;
        ~PaintsReleased()
        {
            if (window)
                window->paintGate_.release();
        }
    } paintsReleased{this};

    std::fill_n(PVKSlotFlags.begin(), kMaxModules, int16_t(-1));
    ClearDIReverseFlags();
    setWindowTitle(QStringLiteral("Now Searching ..."));
    SearchIdle = 0;
    ControllerMode = 0;
    setRunMenu(true);
    key(kStopKey)->setEnabled(false);
    Timer1->stop();
    ListView1->clear();
    currentRow_ = -1;

    const int oldCount = std::clamp<int>(ModuleCount, 0, kLastAddress);
    for (int i = 0; i <= oldCount; ++i) {
        FoundModules[i].Model.clear();
        FoundModules[i].Baud = 0;
        FoundModules[i].Address = 0;
    }
    MapLines.fill(QString(kMapLineLength, QLatin1Char(' ')));

    comLabel->setText(QStringLiteral("COM") + StrNumber(ComPort));
    setValueLabelsColour(Qt::red);
    ModuleCount = 0;
    ProgressBar1->setValue(0);
    ProgressBar1->show();

    const int16_t opened = Open_Com(ComPort, 0, 8, 0, 0);
    if (opened != ResultCode::Ok) {
        const QString failure = ComPortFailureText(ComPort);
        messageBoxes().show(AppTitle(),
                            QStringLiteral("Open COM%1 error!\r\nCode:%2").arg(ComPort).arg(opened),
                            BoxIcon::Exclamation, BoxButtons::Ok);
        SearchIdle = 1;
        if (state.self) {
            showIdle();
            statusPanel().setText(failure);
        }
        return;
    }

    for (int address = 0; address <= kLastAddress;) {
        state.nextAddress = address + 1;
        statusPanel().setText(QStringLiteral(" "));
        decaddressLabel->setText(QStringLiteral(" %1[dec]").arg(address, 2, 10, QLatin1Char('0')));
        hexaddressLabel->setText(QLatin1Char(' ') + hexText(address) + QStringLiteral("[hex]"));
        bool endedEarly = false;
        for (size_t i = 0; i < kSearchBaudRates.size(); ++i) {
            if (BaudSelected[i] == 0)
                continue;
            const RateEnd end = searchRate(state, address, kSearchBaudRates[i]);
            if (!state.self) {
                // The window went away under the loop: nothing of it may be touched any more.
                Close_Com(ComPort);
                SearchIdle = 1;
                return;
            }
            if (end == RateEnd::EndSearch)
                return;
            if (end == RateEnd::NextAddress) {
                endedEarly = true;
                break;
            }
        }
        if (!endedEarly)
            ProgressBar1->setValue(std::min(address, kLastAddress));
        address = state.nextAddress;
    }

    setWindowTitle(QStringLiteral("Search Finished !"));
    Close_Com(ComPort);
    SearchIdle = 1;
    setValueLabelsColour(Qt::black);
    messageBoxes().beep();
}

frmStartSearch::RateEnd frmStartSearch::searchRate(LoopState &s, int address, int32_t rate)
{
    const QString aa = addressDigits(address);
    baudrateLabel->setText(StrNumber(rate));
    if (rate != s.lastRate) {
        const int16_t changed = Change_Baudrate(ComPort, rate);
        SleepMs(1);
        if (changed != ResultCode::Ok) {
            messageBoxes().show(AppTitle(), QStringLiteral("Change Baudrate to %1 error!").arg(rate),
                                BoxIcon::Exclamation, BoxButtons::Ok);
            Close_Com(ComPort);
            SearchIdle = 1;
            return RateEnd::EndSearch;
        }
        SleepMs(1);
        s.lastRate = rate;
    }
    fastVersion_ = 0;
    s.asciiOnly = 0;

    auto found = [&s] { return !s.name.isEmpty() && s.result == 0; };
    // The protocol answer of a found module goes into its record, cleared whole first.
    auto recordProtocol = [&s, &aa](int16_t foundBy) {
        int16_t result = 0;
        GetModuleProtocol(static_cast<uint8_t>(foundBy), s.name, static_cast<uint8_t>(s.checksum), aa, s.asciiOnly,
                          s.protocolCode, ConfigBaudCode, result);
        ModuleRecord &record = FoundModules[static_cast<size_t>(ModuleCount)];
        record = ModuleRecord{};
        record.AsciiOnly = s.asciiOnly;
        record.FoundBy = foundBy;
        record.ProtocolCode = s.protocolCode;
    };

    auto deviceFailed = [&s] { return s.result == ResultCode::SendError || s.result == ResultCode::ReadError; };

    // Attempt A: VELK without checksum.
    s.checksum = 0;
    ReadModuleName(0, s.name, 0, aa, s.result);
    if (deviceFailed())
        return endOnDeviceFailure(s.result);
    if (found())
        recordProtocol(0);
    const int16_t resultA = s.result;
    paintGate_.eventPass();
    if (!s.self)
        return RateEnd::EndSearch;

    if (resultA != 0) {
        // Attempt B: Modbus RTU.
        ReadModuleName(1, s.name, 0, aa, s.result);
        if (deviceFailed())
            return endOnDeviceFailure(s.result);
        if (found()) {
            if (s.name == QLatin1String("QL73"))
                probeFastMode(s.name, aa);
            recordProtocol(1);
        }
        // Attempt C: VELK with checksum.
        if (s.result != 0 && SearchChecksum != 0) {
            s.checksum = 1;
            ReadModuleName(0, s.name, 1, aa, s.result);
            if (deviceFailed())
                return endOnDeviceFailure(s.result);
            if (found())
                recordProtocol(0);
        }
    }

    if (found()) {
        const RateEnd end = addFoundModule(s, address, rate);
        if (end != RateEnd::Next || !s.self)
            return end;
    }

    paintGate_.eventPass();
    if (!s.self)
        return RateEnd::EndSearch;
    if (SearchIdle != 0) {
        messageBoxes().beep();
        Close_Com(ComPort);
        if (closeAfterStop_)
            closeAsProgram();
        return RateEnd::EndSearch;
    }
    return RateEnd::Next;
}

frmStartSearch::RateEnd frmStartSearch::endOnDeviceFailure(int16_t result)
{
    const QString failure = ComPortFailureText(ComPort);
    Close_Com(ComPort);
    SearchIdle = 1;
    const QPointer<frmStartSearch> self(this);
    messageBoxes().show(AppTitle(), PortFailurePrompt(ComPort, result), BoxIcon::Exclamation, BoxButtons::Ok);
    if (self) {
        setWindowTitle(QStringLiteral("Search Stoped !"));
        setValueLabelsColour(Qt::black);
    }
    statusPanel().setText(failure);
    return RateEnd::EndSearch;
}

void frmStartSearch::probeFastMode(const QString &name, const QString &aa)
{
    // Only a module whose own setting was read is written to, and it gets that setting back.
    uint8_t setting = 0;
    int16_t result = 0;
    GetMiscSettingModbus(name, aa, setting, result);
    if (result != 0)
        return;
    if ((setting & kFastModeBit) != 0) {
        fastVersion_ = -1;
        return;
    }
    SetMiscSettingModbus(name, aa, static_cast<uint8_t>(setting | kFastModeBit), 0, result);
    if (result != 0)
        return;
    SetMiscSettingModbus(name, aa, setting, 0, result);
    fastVersion_ = -1;
}

frmStartSearch::RateEnd frmStartSearch::addFoundModule(LoopState &s, int address, int32_t rate)
{
    const QString &name = s.name;
    const NameSplit split = splitName(name, s.checksum, fastVersion_ != 0);
    const size_t index = static_cast<size_t>(ModuleCount);
    ModuleRecord &record = FoundModules[index];
    if (split.writesSuffix)
        record.Suffix = split.suffix;

    if (split.model == QLatin1String("Tavrel") || split.model == QLatin1String("Dravik"))
        addRow(split.model + QStringLiteral(" PW00"));
    else if (split.model == QLatin1String("QR39EF-016") || fastVersion_ != 0)
        addRow(split.model);
    else
        addRow(split.model + field(record.Suffix, kSuffixLength) + QString(10, QLatin1Char(' ')));
    const QString addressText = AddressColumnText(address);
    setRowText(1, addressText);
    const QString head = split.head + addressText.leftJustified(kAddressFieldLength, QLatin1Char(' ')) + StrNumber(rate);
    setRowText(2, StrNumber(rate));

    record.ParentUnit = field(QStringLiteral("MainUnit"), kModelFieldLength);
    record.Model = field(split.model, kModelFieldLength);
    record.Baud = rate;
    record.Address = static_cast<int16_t>(address);
    record.Checksum = static_cast<uint8_t>(s.checksum);

    if (isControllerName(name)) {
        ControllerMode = 1;
        setRunMenu(false);
        key(kStopKey)->setEnabled(true);
        key(kConnectKey)->setEnabled(false);
        Timer1->start();
        LinkIdleSeconds = 0;
    }

    // The unit's own entry: a controller's reader may add slot entries after it.
    const int16_t unitIndex = ModuleCount;
    QString description(kDescriptionLength, QLatin1Char(' '));
    if (record.FoundBy == 0)
        DoOtherThing(static_cast<int16_t>(address), unitIndex, description);
    else
        DescribeModbusModule(static_cast<int16_t>(address), unitIndex, description, s.checksum);
    if (!s.self)
        return RateEnd::EndSearch;
    const QString line = head + field(description, kDescriptionLength);
    const bool readerWritesLine = split.model == QLatin1String("PW00") || split.model == QLatin1String("FX00")
        || split.model.startsWith(QLatin1String("PY")) || split.model.startsWith(QLatin1String("PZ"));
    if (!readerWritesLine)
        MapLines[static_cast<size_t>(unitIndex)] = field(line, kMapLineLength);

    ++ModuleCount;
    if (ModuleCount > kLastAddress) {
        messageBoxes().beep();
        messageBoxes().show(AppTitle(), QStringLiteral("The Largest Found Module Count is %1 !").arg(kLastAddress),
                            BoxIcon::Information, BoxButtons::Ok);
        SearchIdle = 1;
        Close_Com(ComPort);
        return RateEnd::EndSearch;
    }
    static const char *const lastAtAddress[] = {"PY2", "PZ2", "PKE", "QR39EF"};
    for (const char *prefix : lastAtAddress)
        if (name.startsWith(QLatin1String(prefix)))
            return RateEnd::NextAddress;
    if (ControllerMode == 1)
        return RateEnd::NextAddress;
    // "!", the address, then the name: "!??QM4" and a digit d sends the search on to address + d.
    const QString reply = QLatin1Char('!') + addressDigits(address) + name;
    if (reply.mid(3, 3) == QLatin1String("QM4") && reply.size() >= 7 && reply.at(6) >= QLatin1Char('0')
        && reply.at(6) <= QLatin1Char('9')) {
        s.nextAddress = address + std::max(1, reply.at(6).digitValue());
        return RateEnd::NextAddress;
    }
    return RateEnd::Next;
}
