// Assistive tools' calls on the accessibility bus, at every object of the program's shown windows.
//
// The program runs as it does on a desktop where a screen reader listens (run through
// scripts/with-accessibility-bus.sh: Xvfb, a session bus, the accessibility bus, Qt's xcb platform
// with its AT-SPI bridge): the main window with a few rows in "Found modules" and the panel of one
// row opened as a click on it opens it, modally, polling a simulated module. The program has a
// thread of its own here (the GUI thread, started by the first input), so that its windows and the
// panel's loop stay up from one input to the next. Each input is a list of calls, each sent as a
// real D-Bus message from a second connection to the accessibility bus, as another program's call
// comes: through the relay (platform/accessibility/relay.h) and its checks to Qt's bridge. Every
// call is well typed: an AT-SPI interface and member the relay's call table takes (or Properties
// Get / Set, or Introspect) on an object that has that interface, with the arguments of its
// signature; their values go to the edges (-1, 0, the count, one past it, INT_MAX, INT_MIN, far
// offsets and coordinates, long and odd strings).
//
// Invariants: the program does not crash (a sanitizer report or a signal ends the run), and every
// call is answered (a reply or an error reply) within CallLimitMs(). Between inputs the windows
// that acts opened are closed, and a panel that an act closed is opened again.
//
// Input: byte 0 chooses the panel (the row clicked); then calls, each [kind] [object] [interface]
// [member] and the bytes its arguments take. VELK_FUZZ_BUS_TRACE=1 prints each call and its answer.
#include "platform/accessibility/qt_bridge.h"
#include "fuzz_support.h"

#include "core/globals.h"
#include "panels/install.h"
#include "platform/accessibility/waits.h"
#include "platform/choosers.h"
#include "platform/desktop.h"
#include "platform/frame_style.h"
#include "platform/paint_gate.h"
#include "platform/seams.h"
#include "search/dispatch.h"
#include "search/main_window.h"
#include "search/search_window.h"
#include "support/program_windows.h"
#include "support/sim_bench.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace {

// The longest one call may take before its answer: a read, or an act and the event pass it waits
// for (a quiet call takes a few tens of milliseconds). VELK_FUZZ_BUS_CALL_LIMIT_MS sets another
// (the corpus replay, run beside other tests, gives more).
int CallLimitMs()
{
    static const int limit = qEnvironmentVariableIntValue("VELK_FUZZ_BUS_CALL_LIMIT_MS") > 0
                                 ? qEnvironmentVariableIntValue("VELK_FUZZ_BUS_CALL_LIMIT_MS")
                                 : 1000;
    return limit;
}
// The longest the scene may take to be up: the first time (the program starts, the bridge comes
// up), after an act closed the panel, or while what an act started (a panel's routine) holds the
// event pass.
constexpr int kSceneLimitMs = 60000;
constexpr int kMaxCallsPerInput = 24;
constexpr int kMaxObjects = 3000;

const QString kPathPrefix = qt_bridge::kAccessiblePath + QLatin1Char('/');
const QString kRootPath = qt_bridge::kRootPath;
const QString kProperties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kIntrospectable = QStringLiteral("org.freedesktop.DBus.Introspectable");

// ---- What AT-SPI defines: interfaces, members, signatures ---------------------------------------

// What an argument's value is measured against: the object's children (k), its text's characters
// (t), its table's rows (r) and columns (c), its actions (a), its place on the screen (x, y) and
// size (w, h); '-' for none (a coordinate type, a flag).
struct Method {
    const char *interface;
    const char *member;
    const char *signature;
    const char *measures;   // one letter for each argument of `signature` (a match rule counts one)
};

#define RULE "(aiia{ss}iaiiasib)"
constexpr Method kMethods[] = {
    {"Accessible", "GetChildAtIndex", "i", "k"},
    {"Accessible", "GetChildren", "", ""},
    {"Accessible", "GetIndexInParent", "", ""},
    {"Accessible", "GetRelationSet", "", ""},
    {"Accessible", "GetRole", "", ""},
    {"Accessible", "GetRoleName", "", ""},
    {"Accessible", "GetLocalizedRoleName", "", ""},
    {"Accessible", "GetState", "", ""},
    {"Accessible", "GetAttributes", "", ""},
    {"Accessible", "GetApplication", "", ""},
    {"Accessible", "GetInterfaces", "", ""},
    {"Action", "GetDescription", "i", "a"},
    {"Action", "GetName", "i", "a"},
    {"Action", "GetLocalizedName", "i", "a"},
    {"Action", "GetKeyBinding", "i", "a"},
    {"Action", "GetActions", "", ""},
    {"Action", "DoAction", "i", "a"},
    {"Application", "GetLocale", "u", "-"},
    {"Application", "RegisterEventListener", "s", "-"},
    {"Application", "DeregisterEventListener", "s", "-"},
    {"Application", "GetApplicationBusAddress", "", ""},
    {"Component", "Contains", "iiu", "xy-"},
    {"Component", "GetAccessibleAtPoint", "iiu", "xy-"},
    {"Component", "GetExtents", "u", "-"},
    {"Component", "GetPosition", "u", "-"},
    {"Component", "GetSize", "", ""},
    {"Component", "GetLayer", "", ""},
    {"Component", "GetMDIZOrder", "", ""},
    {"Component", "GrabFocus", "", ""},
    {"Component", "GetAlpha", "", ""},
    {"Component", "SetExtents", "iiiiu", "xywh-"},
    {"Component", "SetPosition", "iiu", "xy-"},
    {"Component", "SetSize", "ii", "wh"},
    {"Component", "ScrollTo", "u", "-"},
    {"Component", "ScrollToPoint", "uii", "-xy"},
    {"Text", "GetStringAtOffset", "iu", "t-"},
    {"Text", "GetText", "ii", "tt"},
    {"Text", "SetCaretOffset", "i", "t"},
    {"Text", "GetTextBeforeOffset", "iu", "t-"},
    {"Text", "GetTextAtOffset", "iu", "t-"},
    {"Text", "GetTextAfterOffset", "iu", "t-"},
    {"Text", "GetCharacterAtOffset", "i", "t"},
    {"Text", "GetAttributeValue", "is", "t-"},
    {"Text", "GetAttributes", "i", "t"},
    {"Text", "GetDefaultAttributes", "", ""},
    {"Text", "GetCharacterExtents", "iu", "t-"},
    {"Text", "GetOffsetAtPoint", "iiu", "xy-"},
    {"Text", "GetNSelections", "", ""},
    {"Text", "GetSelection", "i", "-"},
    {"Text", "AddSelection", "ii", "tt"},
    {"Text", "RemoveSelection", "i", "-"},
    {"Text", "SetSelection", "iii", "-tt"},
    {"Text", "GetRangeExtents", "iiu", "tt-"},
    {"Text", "GetBoundedRanges", "iiiiuuu", "xywh---"},
    {"Text", "GetAttributeRun", "ib", "t-"},
    {"Text", "GetDefaultAttributeSet", "", ""},
    {"Text", "ScrollSubstringTo", "iiu", "tt-"},
    {"Text", "ScrollSubstringToPoint", "iiuii", "tt-xy"},
    {"EditableText", "SetTextContents", "s", "-"},
    {"EditableText", "InsertText", "isi", "t-t"},
    {"EditableText", "CopyText", "ii", "tt"},
    {"EditableText", "CutText", "ii", "tt"},
    {"EditableText", "DeleteText", "ii", "tt"},
    {"EditableText", "PasteText", "i", "t"},
    {"Table", "GetAccessibleAt", "ii", "rc"},
    {"Table", "GetIndexAt", "ii", "rc"},
    {"Table", "GetRowAtIndex", "i", "k"},
    {"Table", "GetColumnAtIndex", "i", "k"},
    {"Table", "GetRowDescription", "i", "r"},
    {"Table", "GetColumnDescription", "i", "c"},
    {"Table", "GetRowExtentAt", "ii", "rc"},
    {"Table", "GetColumnExtentAt", "ii", "rc"},
    {"Table", "GetRowHeader", "i", "r"},
    {"Table", "GetColumnHeader", "i", "c"},
    {"Table", "GetSelectedRows", "", ""},
    {"Table", "GetSelectedColumns", "", ""},
    {"Table", "IsRowSelected", "i", "r"},
    {"Table", "IsColumnSelected", "i", "c"},
    {"Table", "IsSelected", "ii", "rc"},
    {"Table", "AddRowSelection", "i", "r"},
    {"Table", "AddColumnSelection", "i", "c"},
    {"Table", "RemoveRowSelection", "i", "r"},
    {"Table", "RemoveColumnSelection", "i", "c"},
    {"Table", "GetRowColumnExtentsAtIndex", "i", "k"},
    {"TableCell", "GetRowHeaderCells", "", ""},
    {"TableCell", "GetColumnHeaderCells", "", ""},
    {"TableCell", "GetRowColumnSpan", "", ""},
    {"Selection", "GetSelectedChild", "i", "k"},
    {"Selection", "SelectChild", "i", "k"},
    {"Selection", "DeselectSelectedChild", "i", "k"},
    {"Selection", "IsChildSelected", "i", "k"},
    {"Selection", "SelectAll", "", ""},
    {"Selection", "ClearSelection", "", ""},
    {"Selection", "DeselectChild", "i", "k"},
    {"Image", "GetImageExtents", "u", "-"},
    {"Image", "GetImagePosition", "u", "-"},
    {"Image", "GetImageSize", "", ""},
    {"Document", "GetLocale", "", ""},
    {"Document", "GetAttributeValue", "s", "-"},
    {"Document", "GetAttributes", "", ""},
    {"Hypertext", "GetNLinks", "", ""},
    {"Hypertext", "GetLink", "i", "k"},
    {"Hypertext", "GetLinkIndex", "i", "t"},
    {"Hyperlink", "GetObject", "i", "k"},
    {"Hyperlink", "GetURI", "i", "k"},
    {"Hyperlink", "IsValid", "", ""},
    {"Collection", "GetMatches", RULE "uib", "R--k-"},
    {"Collection", "GetMatchesTo", "o" RULE "uubib", "oR----k-"},
    {"Collection", "GetMatchesFrom", "o" RULE "uib", "oR--k-"},
    {"Collection", "GetActiveDescendant", "", ""},
};
#undef RULE

// The properties (Properties.Get), and which of them Set takes (with a number).
struct Property {
    const char *interface;
    const char *name;
    bool written;
};
constexpr Property kPropertyTable[] = {
    {"Accessible", "Name", false},          {"Accessible", "Description", false},
    {"Accessible", "Parent", false},        {"Accessible", "ChildCount", false},
    {"Accessible", "Locale", false},        {"Accessible", "AccessibleId", false},
    {"Accessible", "HelpText", false},      {"Action", "NActions", false},
    {"Application", "ToolkitName", false},  {"Application", "Version", false},
    {"Application", "AtspiVersion", false}, {"Application", "InterfaceVersion", false},
    {"Application", "Id", true},            {"Text", "CharacterCount", false},
    {"Text", "CaretOffset", false},         {"Value", "MinimumValue", false},
    {"Value", "MaximumValue", false},       {"Value", "MinimumIncrement", false},
    {"Value", "CurrentValue", true},        {"Value", "Text", false},
    {"Table", "NRows", false},              {"Table", "NColumns", false},
    {"Table", "Caption", false},            {"Table", "Summary", false},
    {"Table", "NSelectedRows", false},      {"Table", "NSelectedColumns", false},
    {"TableCell", "ColumnSpan", false},     {"TableCell", "Position", false},
    {"TableCell", "RowSpan", false},        {"TableCell", "Table", false},
    {"Selection", "NSelectedChildren", false}, {"Image", "ImageDescription", false},
    {"Image", "ImageLocale", false},        {"Document", "CurrentPageNumber", false},
    {"Document", "PageCount", false},       {"Hyperlink", "NAnchors", false},
    {"Hyperlink", "StartIndex", false},     {"Hyperlink", "EndIndex", false},
};

// ---- The objects of the shown windows, as the program has them ---------------------------------

struct Target {
    QString path;
    QStringList interfaces;   // AT-SPI short names ("Text") the object has
    int children = 0;
    int characters = 0;
    int rows = 0;
    int columns = 0;
    int actions = 0;
    QRect rect;               // on the screen
    double value = 0;
};

// What the fuzz input picks an object among: every object, or those of one interface.
enum Kind { AnyObject, TableObject, TextObject, ValueObject, CellObject, KindCount };

struct Scene {
    int row = 0;              // the row whose panel is open
    long changes = -1;        // g_panelChanges when looked at
    std::vector<Target> objects;
    std::vector<int> ofKind[KindCount];
    bool up = false;          // the panel asked for shows, the relay in place
    QString why;              // what is not up
};

// ---- The program (GUI thread) ------------------------------------------------------------------

// Message boxes answered at once, with the answer that changes nothing (No, Cancel).
class CautiousBoxes : public MessageBoxes {
public:
    BoxAnswer show(const QString &, const QString &, BoxIcon, BoxButtons buttons) override
    {
        switch (buttons) {
        case BoxButtons::Ok:
            return BoxAnswer::Ok;
        case BoxButtons::OkCancel:
        case BoxButtons::CancelTryContinue:
            return BoxAnswer::Cancel;
        default:
            return BoxAnswer::No;
        }
    }
    void beep() override {}
};

// A row of "Found modules": the module on the simulated bus, its row, and the panel it opens.
struct Row {
    int address;
    const char *model;
    const char *panel;        // the panel window's object name
    const char *description;
};
constexpr Row kRows[] = {
    {0x01, "HVM58", "monitor", "Hardware monitor board"},
    {0x02, "QL79", "frmAI", "8* Thermocouple Input Module"},
    {0x03, "QL73", "frmAI", "8* Analog Input Module"},
};
constexpr int kRowCount = int(sizeof kRows / sizeof kRows[0]);
// The rows whose panel the input may ask for.
constexpr int kPanelRows[] = {1, 2};

std::atomic<int> g_wantedRow{1};   // 1-based
std::atomic<bool> g_programUp{false};
// Counts the panel's openings and closings: a scene looked at since is still the scene.
std::atomic<long> g_panelChanges{0};
QObject *g_anchor = nullptr;       // lives in the GUI thread: what work is posted to

struct Program {
    QTemporaryDir folder;
    CautiousBoxes boxes;
    NowherePrinter printer;
    std::unique_ptr<SimBench> bench;
    QPointer<MDIForm1> main;
    int openRow = 0;          // the row whose panel is open, 0 for none
    QPointer<QWidget> panel;
};
Program *g_program = nullptr;

void FillRows()
{
    Program &p = *g_program;
    frmStartSearch *search = p.main ? p.main->searchWindow() : nullptr;
    if (!search)
        return;
    if (search->ListView1->topLevelItemCount() == kRowCount)
        return;
    search->ListView1->clear();
    for (int i = 0; i < kRowCount; ++i) {
        ModuleRecord &r = FoundModules[size_t(i)];
        r = ModuleRecord{};
        r.Model = QString::fromLatin1(kRows[i].model).leftJustified(10, QLatin1Char(' '), true);
        r.Address = int16_t(kRows[i].address);
        r.Baud = 9600;
        AddSearchListRow(QString::fromLatin1(kRows[i].model).leftJustified(14, QLatin1Char(' ')));
        SetSearchListText(1, QStringLiteral(" %1[%2]").arg(kRows[i].address).arg(kRows[i].address, 0, 16));
        SetSearchListText(2, QStringLiteral(" 9600"));
        SetSearchListText(3, QStringLiteral("Disable"));
        SetSearchListText(4, QStringLiteral("Disable"));
        SetSearchListText(5, QString::fromLatin1(kRows[i].description));
    }
    ModuleCount = int16_t(kRowCount);
}

// The main window shown, with its search window and rows, the program not ending.
void PutSceneBack()
{
    Program &p = *g_program;
    if (ProgramEnding())
        setEndProgramHook([] {});
    if (!p.main) {
        ShowMainWindows();
        p.main = mainWindow();
    }
    if (!p.main)
        return;
    if (!p.main->isVisible())
        p.main->show();
    if (!p.main->searchWindow())
        p.main->showSearchWindow();
    FillRows();
}

// A fresh bench of simulated modules for the panel about to open.
void FreshBench()
{
    Program &p = *g_program;
    p.bench.reset();
    p.bench = std::make_unique<SimBench>(4);
    for (const Row &row : kRows)
        p.bench->add(row.address, QString::fromLatin1(row.model));
    ComPort = int16_t(p.bench->port);
}

// Closes every window shown but the main window and the panel (windows an act opened: a panel's
// own windows, a menu, a list's popup).
void CloseOtherWindows()
{
    Program &p = *g_program;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w == p.main || w == p.panel)
            continue;
        if (auto *dialog = qobject_cast<QDialog *>(w))
            dialog->reject();
        else
            w->close();
        if (w->isVisible())
            w->hide();
    }
}

// Notes the panel when it shows.
class PanelWatch : public QObject {
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && g_program->openRow > 0 && !g_program->panel) {
            auto *w = qobject_cast<QWidget *>(watched);
            if (w && w->isWindow() && w->objectName() == QLatin1String(kRows[g_program->openRow - 1].panel)) {
                g_program->panel = w;
                ++g_panelChanges;
            }
        }
        return false;
    }
};

// The program's thread: the application, the main window, and the panel of the row asked for,
// opened as a click on the row opens it (it returns once the panel closed); again when it closed.
void RunProgram()
{
    PrepareWindowSystem();
    static int argc = 1;
    static char name[] = "velk-fuzz-accessibility-bus";
    static char *argv[] = {name, nullptr};
    auto *app = new QApplication(argc, argv);   // kept: the process ends without tearing it down
    QApplication::setApplicationName(QStringLiteral("VELK Utility"));
    UseDesignFrames();
    g_program = new Program;
    g_anchor = new QObject;
    app->installEventFilter(new PanelWatch);
    setProgramFolder(g_program->folder.path());
    setMessageBoxes(&g_program->boxes);
    setPrinter(&g_program->printer);
    setFileChooser([](const FileRequest &) { return QString(); });
    setTextInput([](const TextRequest &) { return QString(); });
    setDocumentOpener([](const QString &) {});
    setEndProgramHook([] {});
    InstallPanelsAndTools();
    FillStartupTables();
    g_programUp = true;
    for (;;) {
        PutSceneBack();
        frmStartSearch *search = g_program->main ? g_program->main->searchWindow() : nullptr;
        const int row = g_wantedRow;
        if (search && AssistiveRelayInPlace()) {
            // An act may have changed the module's settings, its baud rate too.
            FreshBench();
            g_program->openRow = row;
            ListView1_ItemClick(*search, row);
            g_program->openRow = 0;
            g_program->panel = nullptr;
            ++g_panelChanges;
        }
        // Events for a while (the bridge coming up, work asked for) before the next try.
        QEventLoop pause;
        QTimer::singleShot(20, &pause, &QEventLoop::quit);
        pause.exec();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Runs `work` in the program's thread, in its next event pass; false when it did not come within
// `limitMs`.
bool InProgram(const std::function<void()> &work, int limitMs)
{
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    QMetaObject::invokeMethod(
        g_anchor, [&work, done] {
            work();
            done->set_value();
        },
        Qt::QueuedConnection);
    return finished.wait_for(std::chrono::milliseconds(limitMs)) == std::future_status::ready;
}

QString PathOf(QAccessibleInterface *iface)
{
    return iface->role() == QAccessible::Application && !iface->parent()
               ? kRootPath
               : kPathPrefix + QString::number(QAccessible::uniqueId(iface));
}

// Every object under the application, depth first (in the GUI thread).
void Walk(QAccessibleInterface *iface, Scene &scene, int depth)
{
    if (!iface || !iface->isValid() || int(scene.objects.size()) >= kMaxObjects || depth > 40)
        return;
    Target t;
    t.path = PathOf(iface);
    t.interfaces = QStringList{QStringLiteral("Accessible"), QStringLiteral("Component"), QStringLiteral("Action"),
                               QStringLiteral("Selection"), QStringLiteral("Application"), QStringLiteral("Image"),
                               QStringLiteral("Document"), QStringLiteral("Hypertext"), QStringLiteral("Hyperlink"),
                               QStringLiteral("Collection")};
    t.children = iface->childCount();
    t.rect = iface->rect();
    if (QAccessibleActionInterface *action = iface->actionInterface())
        t.actions = int(action->actionNames().size());
    const int index = int(scene.objects.size());
    if (QAccessibleTextInterface *text = iface->textInterface()) {
        t.interfaces << QStringLiteral("Text");
        t.characters = text->characterCount();
        if (iface->editableTextInterface())
            t.interfaces << QStringLiteral("EditableText");
        scene.ofKind[TextObject].push_back(index);
    }
    if (QAccessibleValueInterface *value = iface->valueInterface()) {
        t.interfaces << QStringLiteral("Value");
        t.value = value->currentValue().toDouble();
        scene.ofKind[ValueObject].push_back(index);
    }
    if (QAccessibleTableInterface *table = iface->tableInterface()) {
        t.interfaces << QStringLiteral("Table");
        t.rows = table->rowCount();
        t.columns = table->columnCount();
        scene.ofKind[TableObject].push_back(index);
    }
    if (iface->tableCellInterface()) {
        t.interfaces << QStringLiteral("TableCell");
        scene.ofKind[CellObject].push_back(index);
    }
    scene.ofKind[AnyObject].push_back(index);
    scene.objects.push_back(std::move(t));
    const int children = iface->childCount();
    for (int i = 0; i < children && int(scene.objects.size()) < kMaxObjects; ++i)
        Walk(iface->child(i), scene, depth + 1);
}

// The scene as it is now: whether it is up, and its objects (in the GUI thread).
void LookAtScene(Scene &scene)
{
    Program &p = *g_program;
    scene = Scene{};
    if (p.openRow != g_wantedRow || !p.panel || !p.panel->isVisible()) {
        scene.why = QStringLiteral("the panel of row %1 is not up").arg(g_wantedRow.load());
        // The panel of another row: closed, and the program's loop opens the one asked for.
        if (p.panel && p.openRow != g_wantedRow)
            p.panel->close();
        return;
    }
    if (!AssistiveRelayInPlace()) {
        scene.why = QStringLiteral("the relay is not in place");
        return;
    }
    CloseOtherWindows();
    Walk(QAccessible::queryAccessibleInterface(qApp), scene, 0);
    scene.row = g_wantedRow;
    scene.changes = g_panelChanges;
    scene.up = true;
}

// ---- The calls -----------------------------------------------------------------------------------

bool g_trace = false;

QDBusConnection &Client()
{
    static QDBusConnection client = [] {
        const QDBusMessage ask = QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                                QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusMessage address = QDBusConnection::sessionBus().call(ask, QDBus::Block, 5000);
        FUZZ_CHECK(address.type() == QDBusMessage::ReplyMessage,
                   "the accessibility bus address (run through scripts/with-accessibility-bus.sh)");
        return QDBusConnection::connectToBus(address.arguments().value(0).toString(), QStringLiteral("velk-fuzz-client"));
    }();
    FUZZ_CHECK(client.isConnected(), "a connection to the accessibility bus");
    return client;
}

// The program's name on the accessibility bus: its bridge's connection.
QString ProgramOnBus() { return QDBusConnection(qt_bridge::kBridgeConnection).baseService(); }

int Measure(const Target &t, char measure, int position)
{
    switch (measure) {
    case 'k': return t.children;
    case 't': return t.characters;
    case 'r': return t.rows;
    case 'c': return t.columns;
    case 'a': return t.actions;
    case 'x': return t.rect.center().x();
    case 'y': return t.rect.center().y();
    case 'w': return t.rect.width();
    case 'h': return t.rect.height();
    default: return position;
    }
}

qint32 Int(fuzz::InputReader &in, int n, const Target &t)
{
    const uint8_t pick = in.byte();
    switch (pick % 16) {
    case 0: return -1;
    case 1: return 0;
    case 2: return 1;
    case 3: return n - 1;
    case 4: return n;
    case 5: return n + 1;
    case 6: return std::numeric_limits<qint32>::max();
    case 7: return std::numeric_limits<qint32>::min();
    case 8: return n / 2;
    case 9: return qint32(int8_t(in.byte()));
    case 10: {
        quint32 v = 0;
        for (int i = 0; i < 4; ++i)
            v = v << 8 | in.byte();
        return qint32(v);
    }
    case 11: return n + 100000;
    case 12: return 100000;
    case 13: return -n - 1;
    case 14: return t.children - 1;
    default: return t.children;
    }
}

quint32 UInt(fuzz::InputReader &in)
{
    const uint8_t pick = in.byte();
    switch (pick % 8) {
    case 0: return 0;
    case 1: return 1;
    case 2: return 2;
    case 3: return 3;
    case 4: return 7;
    case 5: return std::numeric_limits<quint32>::max();
    case 6: return 0x80000000u;
    default: return in.byte();
    }
}

QString String(fuzz::InputReader &in)
{
    const uint8_t pick = in.byte();
    switch (pick % 8) {
    case 0: return QString();
    case 1: return QStringLiteral("a");
    case 2: return QStringLiteral("object:state-changed");
    case 3: return QString(5000, QLatin1Char('W'));
    case 4: return QStringLiteral("\u00e9\u202e\U0001F600\u0301 \t\r\n");
    case 5: return QStringLiteral("font-family");
    case 6: return QStringLiteral("-1");
    default: {
        // Bytes of the input, without NUL (a D-Bus string cannot hold one).
        QByteArray bytes = in.chunk();
        bytes.replace('\0', ' ');
        return QString::fromUtf8(bytes);
    }
    }
}

// A Collection match rule: states, match type, attributes, match type, roles, match type,
// interfaces, match type, invert.
QDBusArgument MatchRule(fuzz::InputReader &in, const Target &t)
{
    QDBusArgument rule;
    rule.beginStructure();
    const uint8_t shape = in.byte();
    rule << QList<int>{(shape & 1) ? -1 : 0, (shape & 2) ? std::numeric_limits<int>::max() : 0};
    rule << Int(in, 4, t);
    QMap<QString, QString> attributes;
    if (shape & 4)
        attributes.insert(String(in), String(in));
    rule << attributes;
    rule << Int(in, 4, t);
    rule << QList<int>{Int(in, 129, t)};
    rule << Int(in, 4, t);
    rule << ((shape & 8) ? QStringList{QStringLiteral("Text"), String(in)} : QStringList{});
    rule << Int(in, 4, t);
    rule << bool(shape & 16);
    rule.endStructure();
    return rule;
}

QVariant Number(fuzz::InputReader &in, const Target &t, bool integerOnly)
{
    const uint8_t pick = in.byte();
    if (integerOnly || pick & 0x80) {
        const int n = int(t.value);
        switch (pick % 4) {
        case 0: return QVariant(Int(in, n, t));
        case 1: return QVariant(quint32(Int(in, n, t)));
        case 2: return QVariant(qint16(Int(in, n, t)));
        default: return QVariant(quint8(Int(in, n, t)));
        }
    }
    const double values[] = {t.value, t.value + 1, t.value - 1, 0, -1,
                             1e300, -1e300, std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(), std::nan(""),
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::denorm_min(),
                             double(std::numeric_limits<qint64>::max()), 0.5};
    if (pick % 16 >= 14)
        return QVariant(qint64(Int(in, int(t.value), t)) * 4294967296LL);
    return QVariant(values[pick % 14]);
}

struct Call {
    QString interface;
    QString member;
    QVariantList arguments;
    bool reads = true;
};

QString Describe(const Target &t, const Call &c)
{
    QStringList args;
    for (const QVariant &a : c.arguments) {
        if (a.metaType() == QMetaType::fromType<QDBusVariant>())
            args << QStringLiteral("<%1>").arg(a.value<QDBusVariant>().variant().toString());
        else if (a.metaType() == QMetaType::fromType<QDBusArgument>())
            args << QStringLiteral("(rule)");
        else if (a.metaType() == QMetaType::fromType<QDBusObjectPath>())
            args << a.value<QDBusObjectPath>().path();
        else if (a.metaType() == QMetaType::fromType<QString>())
            args << QStringLiteral("\"%1\"").arg(a.toString().left(40));
        else
            args << a.toString();
    }
    return QStringLiteral("%1 %2.%3(%4) [children %5, characters %6, rows %7, columns %8]")
        .arg(t.path, c.interface, c.member, args.join(QLatin1String(", ")))
        .arg(t.children)
        .arg(t.characters)
        .arg(t.rows)
        .arg(t.columns);
}

bool ReadsOnly(const QString &member)
{
    return member.startsWith(QLatin1String("Get")) || member.startsWith(QLatin1String("Is")) ||
           member == QLatin1String("Contains") || member == QLatin1String("Introspect");
}

// The call the input asks for on `t`: first an interface of the object (or the properties, or
// Introspect), then a member of it, then its arguments.
Call MakeCall(fuzz::InputReader &in, const Scene &scene, const Target &t)
{
    QStringList choices = t.interfaces;
    choices << QStringLiteral("Properties.Get") << QStringLiteral("Properties.Set") << QStringLiteral("Introspect");
    QString chosen = choices.at(in.byte() % choices.size());
    // Value has properties only.
    if (chosen == QLatin1String("Value"))
        chosen = (in.byte() & 1) ? QStringLiteral("Properties.Set") : QStringLiteral("Properties.Get");
    Call call;
    if (chosen == QLatin1String("Introspect")) {
        call.interface = kIntrospectable;
        call.member = QStringLiteral("Introspect");
        return call;
    }
    if (chosen.startsWith(QLatin1String("Properties."))) {
        const bool set = chosen.endsWith(QLatin1String("Set"));
        std::vector<const Property *> properties;
        for (const Property &p : kPropertyTable)
            if ((!set || p.written) && t.interfaces.contains(QLatin1String(p.interface)))
                properties.push_back(&p);
        if (properties.empty())   // nothing to set here: a read instead
            return MakeCall(in, scene, t);
        const Property &p = *properties[in.byte() % properties.size()];
        call.interface = kProperties;
        call.member = set ? QStringLiteral("Set") : QStringLiteral("Get");
        call.arguments << QStringLiteral("org.a11y.atspi.%1").arg(QLatin1String(p.interface)) << QLatin1String(p.name);
        if (set)
            call.arguments << QVariant::fromValue(QDBusVariant(Number(in, t, QLatin1String(p.interface) == QLatin1String("Application"))));
        call.reads = !set;
        return call;
    }
    std::vector<const Method *> methods;
    for (const Method &m : kMethods)
        if (chosen == QLatin1String(m.interface))
            methods.push_back(&m);
    const Method &m = *methods[in.byte() % methods.size()];
    call.interface = QStringLiteral("org.a11y.atspi.%1").arg(QLatin1String(m.interface));
    call.member = QLatin1String(m.member);
    call.reads = ReadsOnly(call.member);
    const char *measure = m.measures;
    for (const char *s = m.signature; *s; ++s, ++measure) {
        switch (*s) {
        case 'i': call.arguments << Int(in, Measure(t, *measure, int(measure - m.measures)), t); break;
        case 'u': call.arguments << UInt(in); break;
        case 's': call.arguments << String(in); break;
        case 'b': call.arguments << bool(in.byte() & 1); break;
        case 'o': {
            const uint8_t pick = in.byte();
            const QString path = pick == 0 ? QStringLiteral("/org/a11y/atspi/null")
                                           : scene.objects[pick % scene.objects.size()].path;
            call.arguments << QVariant::fromValue(QDBusObjectPath(path));
            break;
        }
        case '(':
            call.arguments << QVariant::fromValue(MatchRule(in, t));
            while (*s != ')')   // the whole rule is one argument
                ++s;
            break;
        }
    }
    return call;
}

// Sends the call and checks that its answer came in time.
void Send(const Target &t, const Call &c)
{
    QDBusMessage message = QDBusMessage::createMethodCall(ProgramOnBus(), t.path, c.interface, c.member);
    message.setArguments(c.arguments);
    QElapsedTimer took;
    took.start();
    const QDBusMessage reply = Client().call(message, QDBus::Block, CallLimitMs());
    const qint64 ms = took.elapsed();
    const bool answered = reply.type() == QDBusMessage::ReplyMessage ||
                          (reply.type() == QDBusMessage::ErrorMessage &&
                           reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.NoReply") &&
                           reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.Timeout"));
    if (g_trace)
        std::fprintf(stderr, "call %s -> %s %s (%lld ms)\n", qPrintable(Describe(t, c)),
                     reply.type() == QDBusMessage::ReplyMessage ? "reply" : qPrintable(reply.errorName()),
                     qPrintable(reply.errorMessage().left(80)), static_cast<long long>(ms));
    if (!answered || ms > CallLimitMs()) {
        std::fprintf(stderr, "no answer within %d ms (%lld ms, %s %s) to %s\n", CallLimitMs(), static_cast<long long>(ms),
                     qPrintable(reply.errorName()), qPrintable(reply.errorMessage()), qPrintable(Describe(t, c)));
        FUZZ_CHECK(false, "every call is answered in time");
    }
    FUZZ_CHECK(reply.type() != QDBusMessage::ErrorMessage ||
                   reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown"),
               "the program is still on the bus");
}

// Brings the scene up (the program started, the panel of row `row` open) and looks at it.
void SceneUp(int row, Scene &scene)
{
    g_wantedRow = row;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        FUZZ_CHECK(InProgram([&scene] { LookAtScene(scene); }, kSceneLimitMs), "the program comes to an event pass");
        if (scene.up)
            return;
        if (waited.elapsed() > kSceneLimitMs) {
            std::fprintf(stderr, "the scene is not up: %s\n", qPrintable(scene.why));
            FUZZ_CHECK(false, "the scene comes up");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// The process ends without tearing the program down: the program's thread still runs while the
// exit handlers would destroy what it uses. Registered again now and then, so that it runs before
// the handlers of what was made since.
void EndQuietly()
{
    std::fflush(nullptr);
    std::_Exit(0);
}

void StartProgram()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    g_trace = qEnvironmentVariableIntValue("VELK_FUZZ_BUS_TRACE") != 0;
    FUZZ_CHECK(qgetenv("QT_QPA_PLATFORM") == "xcb" && qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"),
               "a display and the accessibility bus (run through scripts/with-accessibility-bus.sh)");
    std::thread(RunProgram).detach();
    while (!g_programUp)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

} // namespace

// Under libFuzzer the program starts and its scene comes up before the first input, outside the
// inputs' time limit; the replay starts it with its first input. The inputs may be of any length
// from the start (a call takes a few bytes): -len_control=0 and -max_len=256 unless given.
extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static std::vector<char *> withDefaults;
    static char lengths[] = "-len_control=0";
    static char longest[] = "-max_len=256";
    withDefaults.assign(*argv, *argv + *argc);
    withDefaults.insert(withDefaults.begin() + (*argc > 0 ? 1 : 0), {lengths, longest});
    withDefaults.push_back(nullptr);
    *argc = int(withDefaults.size()) - 1;
    *argv = withDefaults.data();
    StartProgram();
    Scene scene;
    SceneUp(kPanelRows[0], scene);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static long inputs = 0;
    StartProgram();
    fuzz::InputReader in(data, size);
    const int row = kPanelRows[in.byte() % (sizeof kPanelRows / sizeof kPanelRows[0])];
    // The scene as the last input left it, when no act of it changed anything and the panel is
    // the one asked for; looked at afresh otherwise.
    static Scene scene;
    static bool acted = true;
    if (acted || scene.row != row || scene.changes != g_panelChanges)
        SceneUp(row, scene);
    acted = false;
    FUZZ_CHECK(!scene.objects.empty(), "the shown windows have objects");
    for (int calls = 0; calls < kMaxCallsPerInput && !in.atEnd(); ++calls) {
        const uint8_t kind = in.byte() % KindCount;
        const std::vector<int> &among = scene.ofKind[kind].empty() ? scene.ofKind[AnyObject] : scene.ofKind[kind];
        const int pick = in.byte() | in.byte() << 8;
        const Target &target = scene.objects[size_t(among[size_t(pick) % among.size()])];
        const Call call = MakeCall(in, scene, target);
        Send(target, call);
        if (!call.reads) {
            // An act may have closed the panel or opened a window: the rest of the input goes to
            // the scene as it is after the act.
            SceneUp(row, scene);
            acted = true;
        }
    }
    ++inputs;
    if ((inputs & (inputs - 1)) == 0 || inputs % 4096 == 0)
        std::atexit(EndQuietly);
    return 0;
}
