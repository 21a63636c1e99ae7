/*
 * Lists the program's windows as ProgramWindow rows for tests that open and inspect each one, and
 * opens them through a PanelHarness. The rows come from static tables built once: panels by found
 * module, extra model layouts, windows reached from the main window or from a control of another
 * window, and rows read from the demo bench file. LookAtWindow picks the path from the row: the
 * start-up main window with its desktop seams faked, a panel opened from the search list or a menu
 * action, or a child window reached by clicking its opener's control. Each path calls the look
 * callback at most once and reports whether it did.
 */
#include "support/program_windows.h"

#include "core/tables.h"
#include "panels/install.h"
#include "platform/choosers.h"
#include "platform/desktop.h"
#include "platform/printer.h"
#include "platform/tcp_socket.h"
#include "search/main_window.h"
#include "search/search_window.h"
#include "sim/sim.h"
#include "sim/sim_units.h"
#include "support/panel_harness.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QPointer>
#include <QTest>
#include <memory>

const std::vector<ProgramWindow> &ProgramWindows()
{
    // Each row holds a window, a model, a slot code and a menu action. A slot code makes
    // AddModulesFor build a PY20 unit with that slot, and a menu action opens the window from the
    // main window instead of list entry 0.
    static const std::vector<ProgramWindow> windows = {
        {QStringLiteral("frmAI"), QStringLiteral("QL73"), {}, {}},
        {QStringLiteral("frmQL84"), QStringLiteral("QL84"), {}, {}},
        {QStringLiteral("frmQL90"), QStringLiteral("QL90"), {}, {}},
        {QStringLiteral("frmQL02"), QStringLiteral("QL02"), {}, {}},
        {QStringLiteral("frmQL96"), QStringLiteral("QL96"), {}, {}},
        {QStringLiteral("frmDIO"), QStringLiteral("QL94"), {}, {}},
        {QStringLiteral("frmPW00"), QStringLiteral("PY20"), QStringLiteral("94"), {}},
        {QStringLiteral("frmUDIO"), QStringLiteral("PW01"), QStringLiteral("01"), {}},
        {QStringLiteral("frmPW61"), QStringLiteral("PW61"), QStringLiteral("61"), {}},
        {QStringLiteral("frmPW73"), QStringLiteral("PW73"), QStringLiteral("73"), {}},
        {QStringLiteral("frmPW73H"), QStringLiteral("PW73H"), QStringLiteral("3H"), {}},
        {QStringLiteral("frmPW02"), QStringLiteral("PW02"), QStringLiteral("02"), {}},
        {QStringLiteral("frmPW96"), QStringLiteral("PW96"), QStringLiteral("96"), {}},
        {QStringLiteral("frmQR39EF"), QStringLiteral("QR39EF-016"), {}, {}},
        {QStringLiteral("monitor"), QStringLiteral("HVM58"), {}, {}},
        {QStringLiteral("frmLogicMonitor"), QStringLiteral("QL73"), {}, QStringLiteral("mnuRunMonitor")},
        {QStringLiteral("frmRunDataLogger"), QStringLiteral("QL73"), {}, QStringLiteral("mnuRunDataLogger")},
        {QStringLiteral("frmTerminal"), QStringLiteral("QL73"), {}, QStringLiteral("mnuSingleLine")},
    };
    return windows;
}

const std::vector<ProgramWindow> &ProgramWindowLayouts()
{
    static const std::vector<ProgramWindow> layouts = [] {
        // Starts from a copy of ProgramWindows, so every panel row is also a layout row, and then
        // adds more models per window.
        std::vector<ProgramWindow> all = ProgramWindows();
        const auto add = [&all](const char *window, std::initializer_list<const char *> models) {
            for (const char *model : models) {
                QString name = QString::fromLatin1(model);
                const bool modbus = name.endsWith(QLatin1String("/modbus"));
                // "PV073/modbus" becomes model PV073 with modbus true; names without the suffix
                // are kept whole.
                all.push_back({QString::fromLatin1(window), name.section(QLatin1Char('/'), 0, 0), {}, {}, modbus});
            }
        };
        add("frmAI", {"DX59", "QL59", "QL48", "QL61", "QL78", "QL72", "PV072", "QL23", "PV023", "QL93", "PV061",
                      "PV073/modbus", "PV093", "QL70", "PV070", "QL79", "QL62"});
        add("frmQL90", {"PV090/modbus", "PV071"});
        add("frmQL02", {"PV002"});
        add("frmQL96", {"PV027/modbus"});
        add("frmDIO", {"QL25", "QL97", "QL81", "QL03", "QL76", "DX06", "PV089", "PV029"});
        // The code list goes to setUnitSlots, so "73,02,96,01" fills four slots while the row
        // itself looks at slot 0.
        const auto slot = [&all](const char *window, const char *model, const char *code) {
            all.push_back({QString::fromLatin1(window), QString::fromLatin1(model), QString::fromLatin1(code), {}});
        };
        slot("frmDIO", "PW08", "08");
        slot("frmDIO", "PW89", "89");
        slot("frmDIO", "PW97", "97");
        slot("frmPW02", "PW90", "90");
        slot("frmPW73", "PW93", "93");
        slot("frmPW00", "PY20", "73,02,96,01");
        // The list is split on ',' and each model gets the next address from 01, so QL73, QL90 and
        // QL17 sit at 01, 02 and 03.
        all.push_back({QStringLiteral("frmLogicMonitor"), QStringLiteral("QL73,QL90,QL17"), {}, QStringLiteral("mnuRunMonitor")});
        return all;
    }();
    return layouts;
}

const std::vector<ProgramWindow> &OtherProgramWindows()
{
    static const std::vector<ProgramWindow> windows = [] {
        std::vector<ProgramWindow> all;
        // An empty action looks at the main or search window itself; otherwise the named
        // main-window action opens the window.
        const auto fromMain = [&all](const char *window, const char *action) {
            ProgramWindow w;
            w.window = QString::fromLatin1(window);
            w.menuAction = QString::fromLatin1(action);
            w.fromMainWindow = true;
            all.push_back(w);
        };
        fromMain("MDIForm1", "");
        fromMain("frmStartSearch", "");
        fromMain("frmCOM", "mnuCOMPort");
        fromMain("Form11", "mnuOpen");
        fromMain("frmPrint", "mnuPrint");
        fromMain("frmAbout", "mnuAbout");
        fromMain("frmconnect", "VELK_CE");
        // The opener's panel opens for the model, and then the control named here is clicked to
        // open the window.
        const auto fromWindow = [&all](const char *window, const char *opener, const char *control, const char *model,
                                       const char *slotCode = "") {
            ProgramWindow w;
            w.window = QString::fromLatin1(window);
            w.model = QString::fromLatin1(model);
            w.slotCode = QString::fromLatin1(slotCode);
            w.opener = QString::fromLatin1(opener);
            w.openerControl = QString::fromLatin1(control);
            all.push_back(w);
        };
        // The latch window lays itself out by the input count: one frame, two halves, four frames.
        fromWindow("frmEvent", "frmDIO", "eventCmd", "QL03");
        fromWindow("frmEvent", "frmDIO", "eventCmd", "QL97");
        fromWindow("frmEvent", "frmDIO", "eventCmd", "QL94");
        fromWindow("frmEvent", "frmDIO", "eventCmd", "PV089");
        fromWindow("frmQL79Help", "frmAI", "cmdUser", "QL79");
        fromWindow("frmQL23Help", "frmAI", "cmdQL23Help", "QL23");
        fromWindow("frmDIReverseHelp", "frmPW00", "cmdDIReverseHelp", "PY20", "94");
        // Every channel of the simulated module is an input: its switch warns before it turns it.
        fromWindow("frmWarn", "frmUDIO", "tglIOSwitch_0", "PW01", "01");
        return all;
    }();
    return windows;
}

const std::vector<ProgramWindow> &EveryProgramWindow()
{
    // Built once from both lists; the returned references stay valid because the statics live
    // until exit.
    static const std::vector<ProgramWindow> every = [] {
        std::vector<ProgramWindow> all = ProgramWindowLayouts();
        all.insert(all.end(), OtherProgramWindows().begin(), OtherProgramWindows().end());
        return all;
    }();
    return every;
}

// An unset VELK_SOURCE_DIR leaves a path that begins at "/sim".
QString DemoBenchFile() { return qEnvironmentVariable("VELK_SOURCE_DIR") + QStringLiteral("/sim/demo_bench.txt"); }

std::vector<ProgramWindow> ProgramWindowLayoutsOf(const QString &window)
{
    std::vector<ProgramWindow> out;
    for (const ProgramWindow &w : ProgramWindowLayouts())
        if (w.window == window)
            out.push_back(w);
    return out;
}

const ProgramWindow *FindProgramWindowLayout(const QString &window, const QString &model)
{
    // An empty model matches the window's first row.
    for (const ProgramWindow &w : ProgramWindowLayouts())
        if (w.window == window && (model.isEmpty() || w.model == model))
            return &w;
    return nullptr;
}

const std::vector<ProgramWindow> &DemoBenchRows(QString *error)
{
    // The error is kept in a static beside the rows, so every call reports it, not only the first
    // one.
    static QString loadError;
    static const std::vector<ProgramWindow> rows = [] {
        std::vector<ProgramWindow> out;
        sim::Bus bus;
        // On failure the rows stay empty, and because the initializer never runs again, the file
        // is not reread in the same run.
        if (!sim::loadBench(bus, DemoBenchFile(), &loadError))
            return out;
        for (const auto &m : bus.modules()) {
            const auto row = [&](const QString &model, const QString &code, int slot) {
                ProgramWindow w;
                w.model = model;
                w.slotCode = code;
                // A module without VELK is opened as found by Modbus.
                w.modbus = !m->velk;
                w.baud = m->baud;
                w.checksum = m->checksum;
                w.benchAddress = m->address;
                w.slot = slot;
                out.push_back(w);
            };
            // One row for the module itself at slot 0, then one row for each filled slot of a
            // unit, at that slot's index; empty slots are skipped.
            row(m->model, {}, 0);
            const auto &unitSlots = sim::unitState(*m).slotList;
            for (size_t i = 0; i < unitSlots.size(); ++i)
                if (unitSlots[i].module)
                    row(unitSlots[i].module->model, unitSlots[i].code, int(i));
        }
        return out;
    }();
    if (error)
        *error = rows.empty() && loadError.isEmpty() ? QStringLiteral("no modules in ") + DemoBenchFile() : loadError;
    return rows;
}

bool WithoutTabStops(const ProgramWindow &w) { return w.window == QLatin1String("frmconnect"); }

QString ProgramWindowName(const ProgramWindow &w)
{
    // For example, "frmCOM from mnuCOMPort"; an empty action gives the window name alone.
    if (w.fromMainWindow)
        return w.window + (w.menuAction.isEmpty() ? QString() : QStringLiteral(" from ") + w.menuAction);
    if (!w.opener.isEmpty()) {
        // Names the opener from a copy that has no opener, so the recursion stops after one step;
        // for example, "frmEvent QL03 from frmDIO QL03 eventCmd".
        ProgramWindow opener = w;
        opener.window = w.opener;
        opener.opener.clear();
        return w.window + QLatin1Char(' ') + w.model + QStringLiteral(" from ") + ProgramWindowName(opener) +
               QLatin1Char(' ') + w.openerControl;
    }
    // Demo rows are named by bench address in two upper-case hex digits; for example, address 10
    // gives "demo 0A QL..." followed by the model.
    if (w.benchAddress)
        return QStringLiteral("demo ") + QString::number(w.benchAddress, 16).rightJustified(2, QLatin1Char('0')).toUpper() +
               QLatin1Char(' ') + w.model;
    return w.window + QLatin1Char(' ') + w.model + (w.slotCode.isEmpty() ? QString() : QStringLiteral(" slot ") + w.slotCode) +
           (w.modbus ? QStringLiteral(" modbus") : QString());
}

void AddModulesFor(PanelHarness &h, const ProgramWindow &w)
{
    // Loads the whole demo bench into the harness's bus, so the module answers at its bench
    // address, but adds only this row to the list.
    if (w.benchAddress) {
        sim::loadBench(h.bench.bus, DemoBenchFile(), nullptr);
        // addSlotRow leaves FoundBy at its default, so it is set here from the row.
        h.addSlotRow(w.benchAddress, w.model, w.slot, w.baud, w.checksum).FoundBy = w.modbus ? 1 : 0;
        return;
    }
    if (w.slotCode.isEmpty()) {
        // Each listed model goes at the next address from 01, all with the row's baud and
        // checksum.
        int address = 0x01;
        for (const QString &model : w.model.split(QLatin1Char(',')))
            h.addModule(address++, model, w.baud, w.checksum, w.modbus ? 1 : 0);
        return;
    }
    // A PY20 unit at 01 takes the slot codes, and entry 0 is relabelled with the row's model at
    // slot 0.
    sim::Module &unit = h.addModule(0x01, QStringLiteral("PY20"));
    sim::setUnitSlots(unit, w.slotCode.split(QLatin1Char(',')));
    ModuleRecord &row = h.record(0);
    // Without truncation, unlike in addModule, so a model longer than 10 characters stays whole.
    row.Model = w.model.leftJustified(10, QLatin1Char(' '));
    row.Slot = 0;
}

void FillStartupTables()
{
    InitSlewRateTexts();
    InitTypeCodeTexts();
}

LargerApplicationFont::LargerApplicationFont(double factor) : kept_(QApplication::font())
{
    QFont larger = kept_;
    // A font set in pixels has no point size, so its pixel size is scaled instead; for example, 9
    // px times 1.5 rounds to 14.
    if (kept_.pointSizeF() > 0)
        larger.setPointSizeF(kept_.pointSizeF() * factor);
    else
        larger.setPixelSize(qRound(kept_.pixelSize() * factor));
    QApplication::setFont(larger);
}

LargerApplicationFont::~LargerApplicationFont() { QApplication::setFont(kept_); }

void OpenProgramWindow(PanelHarness &h, MDIForm1 &main, const ProgramWindow &w)
{
    FillStartupTables();
    // Without a menu action the window opens from list entry 0; with one, the action on `main` is
    // triggered, and nothing opens if no such action exists.
    if (w.menuAction.isEmpty()) {
        h.open(0);
        return;
    }
    if (QAction *action = main.findChild<QAction *>(w.menuAction))
        action->trigger();
}

bool LookAtProgramWindow(PanelHarness &h, const ProgramWindow &w, const std::function<void(QDialog &)> &look)
{
    InstallPanelsAndTools();
    AddModulesFor(h, w);
    bool looked = false;
    // Runs look at most once, from whichever of drive or pass 3 first finds a shown panel.
    const auto once = [&] {
        if (!looked && h.panel()) {
            looked = true;
            look(*h.panel());
        }
    };
    h.atPass(3, once);
    // Closes at pass 3 as well; the pass runs its check before the close, so look still sees the
    // open panel.
    h.closeAfterPasses(3);
    // Runs right after the show, once the activation events have been processed, so a panel is
    // looked at even if its passes never reach 3.
    h.drive = [&](QDialog &) {
        QCoreApplication::processEvents();
        once();
    };
    // A main window for this call only, needed by rows that open from a menu action.
    MDIForm1 main;
    OpenProgramWindow(h, main, w);
    h.drive = nullptr;   // it holds this call's locals
    return looked;
}

namespace {

// A TCP client whose connection never comes about (nor fails): the connecting window stays up.
class PendingClient : public TcpClient {
public:
    void connectToHost(const QString &, quint16) override {}
    void send(const QByteArray &) override {}
    void close() override {}
    bool isConnected() const override { return false; }
};

// Clicks a control as the mouse does (a button through its click).
void ClickControl(QWidget *control)
{
    if (auto *button = qobject_cast<QAbstractButton *>(control))
        button->click();
    else
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
}

// The events of a window's load and activation (single-shot timers), without the sockets' news.
void RunActivation() { QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers); }

// The start-up's main window, the program's seams answered, then the window of `w`.
bool LookFromMainWindow(PanelHarness &h, const ProgramWindow &w, const std::function<void(QWidget &)> &look)
{
    // What the commands ask of the desktop: a map file to open (or save over), the controller's
    // address, a printer, a document opener.
    const QString mapFile = h.env.filePath(QStringLiteral("found.map"));
    {
        // Written before any command runs, so the file chooser's answer names an existing file:
        // one line, padded to 80 characters and ended by CR LF.
        QFile file(mapFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(QString(QStringLiteral("QL17  1[1]      9600")).leftJustified(80, QLatin1Char(' ')).toLatin1() + "\r\n");
    }
    NowherePrinter nowhere;
    // nowhere lives on this frame; setPrinter(nullptr) at the end removes it from the seam before
    // the frame ends.
    setPrinter(&nowhere);
    setFileChooser([mapFile](const FileRequest &) { return mapFile; });
    setTextInput([](const TextRequest &) { return QStringLiteral("127.0.0.1"); });
    setDocumentOpener([](const QString &) {});
    setTcpClientFactory([] { return std::make_unique<PendingClient>(); });
    InstallPanelsAndTools();
    FillStartupTables();
    ShowMainWindows();
    // Takes ownership of the main window so it is deleted before the seams below are reset.
    std::unique_ptr<MDIForm1> main(mainWindow());
    // A polling window opened from it closes after its third event pass.
    h.closeAfterPasses(3);
    bool looked = false;
    if (main) {
        // Activates the main window and runs its activation events before any look or trigger.
        QApplication::setActiveWindow(main.get());
        RunActivation();
        const auto once = [&](QWidget &window) {
            if (!looked && window.objectName() == w.window) {
                looked = true;
                look(window);
            }
        };
        if (w.menuAction.isEmpty()) {
            // frmStartSearch is looked at through the main window's search window, and every other
            // empty-action row through the main window itself; a null search window gives no look.
            QWidget *window = w.window == QLatin1String("frmStartSearch") ? static_cast<QWidget *>(main->searchWindow())
                                                                          : main.get();
            if (window)
                once(*window);
        } else if (QAction *action = main->findChild<QAction *>(w.menuAction)) {
            // A modal window is looked at in its modal run; a modeless one once it has shown.
            h.drive = [&](QDialog &dialog) {
                RunActivation();
                once(dialog);
            };
            // A modal window runs inside trigger() through the harness's runner and drive; a
            // modeless one is found afterwards among the visible top-level widgets.
            action->trigger();
            h.drive = nullptr;   // it holds this call's locals
            RunActivation();
            for (QWidget *top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->objectName() == w.window) {
                    // A QPointer, because look may close or delete the window; it is closed only
                    // if it still exists.
                    const QPointer<QWidget> shown(top);
                    once(*top);
                    if (shown)
                        shown->close();
                }
        }
    }
    // The windows go before the seams they use.
    main.reset();
    // Runs the events queued by the teardown before the seams are reset.
    QCoreApplication::processEvents();
    setTcpClientFactory(nullptr);
    setDocumentOpener(nullptr);
    setTextInput(nullptr);
    setFileChooser(nullptr);
    setPrinter(nullptr);
    return looked;
}

} // namespace

bool LookAtWindow(PanelHarness &h, const ProgramWindow &w, const std::function<void(QWidget &)> &look)
{
    if (w.fromMainWindow)
        return LookFromMainWindow(h, w, look);
    // A row without an opener opens directly, from the list or from its menu action.
    if (w.opener.isEmpty())
        return LookAtProgramWindow(h, w, [&](QDialog &shown) { look(shown); });
    // The opener's row clears every opener field, so it opens as a plain panel row.
    ProgramWindow opener = w;
    opener.window = w.opener;
    opener.opener.clear();
    opener.openerControl.clear();
    bool looked = false;
    // The earlier onChild is kept so other children can go to it, and it is restored afterwards.
    const auto kept = h.onChild;
    h.onChild = [&](QDialog &child) {
        // Only the first child with the wanted object name is looked at; any other child goes to
        // the kept handler, or ends with its own result.
        if (looked || child.objectName() != w.window)
            return kept ? kept(child) : child.result();
        looked = true;
        // Shown and activated here because the harness's runner hands children to onChild without
        // showing them.
        child.show();
        child.activateWindow();
        look(child);
        if (child.isVisible())
            child.close();
        return child.result();
    };
    // The opener's look clicks the control, which opens the child modally through onChild within
    // this run; the return value is ignored, and only whether the child was seen counts.
    LookAtProgramWindow(h, opener, [&](QDialog &shown) {
        if (QWidget *control = shown.findChild<QWidget *>(w.openerControl))
            ClickControl(control);
    });
    h.onChild = kept;
    return looked;
}
