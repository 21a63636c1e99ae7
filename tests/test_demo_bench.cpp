// The demo bench as a new user meets it, with the settings run-demo.sh gives it (the line of
// scripts/demo-settings.sh, read by the program's settings reader) and every reply taking the time
// the line takes at the module's rate: the search over sim/demo_bench.txt lists every module, a
// click on each row opens the window the panel dispatch gives its model, through the program's own
// installation of panels and tools, and the window shows no error and, where the module's readings
// move, readings that move. Every exchange fits the demo's time-out with as much again to spare.
// The first test runs the modules in-process on the fake clock; the second runs the QL73's panel
// against velk-sim --wire-time on the real clock.
#include "core/globals.h"
#include "core/settings_file.h"
#include "panels/install.h"
#include "panels/kit/panel_support.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
#include "search/main_window.h"
#include "search/search_window.h"
#include "sim/inprocess_line.h"
#include "sim/sim.h"
#include "support/e2e_bench.h"
#include "support/fakes.h"
#include "support/sim_bench.h"

#include <QAction>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QToolBar>
#include <QTreeWidget>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <set>
#include <typeinfo>
#include <vector>

namespace {

constexpr int kPort = 2;

// The window the dispatch table opens for each model of the demo bench (its slot modules too).
const std::map<QString, QString> kPanelOf{
    {"QL94", "frmDIO"},     {"QL73", "frmAI"},       {"QL93", "frmAI"},     {"PV073", "frmAI"},
    {"DX59", "frmAI"},      {"QL59", "frmAI"},       {"QL23", "frmAI"},     {"PV093", "frmAI"},
    {"QL79", "frmAI"},      {"QL90", "frmQL90"},     {"PY20", "frmPW00"},   {"PW73", "frmPW73"},
    {"PW73H", "frmPW73H"},  {"PW08", "frmDIO"},      {"QL70", "frmAI"},     {"QL72", "frmAI"},
    {"QL84", "frmQL84"},    {"QL02", "frmQL02"},     {"QL96", "frmQL96"},   {"QL25", "frmDIO"},
    {"QL97", "frmDIO"},     {"QL81", "frmDIO"},      {"QR39EF-016", "frmQR39EF"},
    {"HVM58", "monitor"},   {"PW02", "frmPW02"},     {"PW96", "frmPW96"},   {"PW89", "frmDIO"},
    {"PW97", "frmDIO"},     {"PW01", "frmUDIO"},     {"PW61", "frmPW61"},   {"PW93", "frmPW73"},
    {"QL62", "frmAI"},      {"QL78", "frmAI"},
};

// The models whose window shows readings that move on the demo bench (its "wave" modules with
// analog inputs or counters on show).
const std::set<QString> kMovingReadings{
    "QL73", "QL93", "PV073", "DX59", "QL59", "QL23", "PV093", "QL79", "PW73", "PW73H",
    "QL70", "QL72", "PW61", "PW93", "QL62", "QL78",
};

QString sourceFile(const QString &relative) { return qEnvironmentVariable("VELK_SOURCE_DIR") + QLatin1Char('/') + relative; }

// The demo's settings as run-demo.sh gives them: the line scripts/demo-settings.sh prints for the
// demo bench, as the settings file of the program folder, read by the program's settings reader
// and its baud mask unpacked as the main window does. False (with the reason) when that failed.
bool loadDemoSettings(TestEnvironment &env, QString *why)
{
    QProcess script;
    script.start(QStringLiteral("bash"), {sourceFile(QStringLiteral("scripts/demo-settings.sh")),
                                          sourceFile(QStringLiteral("sim/demo_bench.txt"))});
    if (!script.waitForFinished(30000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        *why = QStringLiteral("demo-settings.sh: ") + QString::fromLocal8Bit(script.readAllStandardError());
        return false;
    }
    QFile file(env.filePath(QStringLiteral("PELTIS.CFG")));
    if (!file.open(QIODevice::WriteOnly) || file.write(script.readAllStandardOutput()) <= 0) {
        *why = file.errorString();
        return false;
    }
    file.close();
    ReadSettingsFile();
    UnpackBaudMask();
    if (!env.boxes.boxes.isEmpty()) {
        *why = env.boxes.boxes.value(0).prompt;
        return false;
    }
    return true;
}

// One exchange on the line: the request, the reply bytes that came back and the line's rate.
struct Exchange {
    QByteArray request;
    qsizetype replyBytes = 0;
    int32_t baud = 0;
    int64_t wireUs() const { return sim::wireTimeUs(static_cast<int>(request.size() + replyBytes), baud); }
};

// The routed line of the in-process bench, with every exchange kept for the test.
class LoggedLine : public ForwardingLine {
public:
    LoggedLine(std::unique_ptr<SerialLine> line, std::vector<Exchange> &log) : ForwardingLine(std::move(line)), log_(log) {}
    bool setBaudRate(int32_t baud) override
    {
        baud_ = baud;
        return ForwardingLine::setBaudRate(baud);
    }
    bool write(const QByteArray &bytes) override
    {
        log_.push_back(Exchange{bytes, 0, baud_});
        return ForwardingLine::write(bytes);
    }
    bool read(QByteArray &into, int timeoutMs) override
    {
        const qsizetype before = into.size();
        const bool ok = ForwardingLine::read(into, timeoutMs);
        if (!log_.empty())
            log_.back().replyBytes += into.size() - before;
        return ok;
    }

private:
    std::vector<Exchange> &log_;
    int32_t baud_ = 9600;   // a fresh port's rate
};

// The texts a window shows in its labels and text boxes, each by its control (name and text; the
// control is only a key, the window may be gone when they are read).
struct ShownText {
    QString control;
    QString text;
};
using ShownTexts = std::map<const void *, ShownText>;

ShownTexts shownTexts(const QWidget &window)
{
    ShownTexts texts;
    for (const QLabel *label : window.findChildren<QLabel *>())
        texts[label] = {label->objectName(), label->text()};
    for (const QLineEdit *edit : window.findChildren<QLineEdit *>())
        texts[edit] = {edit->objectName(), edit->text()};
    return texts;
}

// The texts that differ between two looks at one window, the blinking run label left out.
int movedTexts(const ShownTexts &before, const ShownTexts &after)
{
    int moved = 0;
    for (const auto &[control, shown] : after) {
        const auto it = before.find(control);
        if (it == before.end() || it->second.text == shown.text)
            continue;
        if (!shown.text.contains(QLatin1String("Running")) && !it->second.text.contains(QLatin1String("Running")))
            ++moved;
    }
    return moved;
}

// The texts of a window that report an error.
QStringList errorTexts(const ShownTexts &texts)
{
    QStringList errors;
    for (const auto &[control, shown] : texts)
        if (shown.text.contains(QLatin1String("Error"), Qt::CaseInsensitive))
            errors << shown.control + QStringLiteral(": ") + shown.text;
    return errors;
}

// The class of a window (not every panel class carries its own meta-object).
QString className(const QDialog &dialog)
{
    int status = 0;
    char *name = abi::__cxa_demangle(typeid(dialog).name(), nullptr, nullptr, &status);
    const QString text = QString::fromLatin1(status == 0 && name ? name : typeid(dialog).name());
    std::free(name);
    return text;
}

} // namespace

class TestDemoBench : public QObject {
    Q_OBJECT

private slots:
    void everyRowOpensItsWindow()
    {
        if (qEnvironmentVariableIsEmpty("VELK_SOURCE_DIR"))
            QSKIP("VELK_SOURCE_DIR names the demo bench");
        TestEnvironment env;
        QString error;
        QVERIFY2(loadDemoSettings(env, &error), qPrintable(error));
        QCOMPARE(int(ComPort), kPort);
        SimBench bench(kPort);
        QVERIFY2(sim::loadBench(bench.bus, sourceFile(QStringLiteral("sim/demo_bench.txt")), &error), qPrintable(error));
        sim::setWireTime(true);
        std::vector<Exchange> exchanges;
        setSerialLineFactory([&exchanges](int port) { return std::make_unique<LoggedLine>(sim::routedLine(port), exchanges); });

        // The demo's settings choose every rate of the bench.
        int lastAddress = 0;
        const auto &rates = frmStartSearch::kSearchBaudRates;
        for (const auto &m : bench.bus.modules()) {
            lastAddress = std::max(lastAddress, m->address);
            const auto rate = std::find(rates.begin(), rates.end(), m->baud);
            QVERIFY2(rate != rates.end() && BaudSelected[static_cast<size_t>(rate - rates.begin())] != 0,
                     qPrintable(QStringLiteral("%1 baud is not chosen").arg(m->baud)));
        }

        frmStartSearch window;
        // Past the bench's last address a stop request ends the search.
        env.pump.onPass = [&](int) {
            if (window.hexaddressLabel->text().trimmed().section(QLatin1Char('['), 0, 0).toInt(nullptr, 16) > lastAddress)
                SearchIdle = 1;
        };
        window.Toolbar1->findChild<QAction *>(QStringLiteral("StartSearch"))->trigger();
        QVERIFY(!window.searchRunning());
        std::set<int> found;
        for (int row = 0; row < ModuleCount; ++row)
            found.insert(FoundModules[static_cast<size_t>(row)].Address);
        for (const auto &m : bench.bus.modules())
            QVERIFY2(found.count(m->address), qPrintable(QStringLiteral("%1 not found").arg(m->model)));
        QVERIFY2(env.boxes.boxes.isEmpty(), qPrintable(env.boxes.boxes.value(0).prompt));

        InstallPanelsAndTools();
        InstallPanelDispatch(window);
        // Each window polls until its readings have had a few seconds to move.
        constexpr int64_t kWatchMs = 3000;
        constexpr int kMostPasses = 2000;
        QPointer<QDialog> shown;
        QStringList opened;
        ShownTexts first, last;
        int64_t firstMs = 0;
        env.pump.onPass = [&](int pass) {
            if (!shown)
                return;
            if (pass == 3) {
                first = shownTexts(*shown);
                firstMs = env.clock.now;
            } else if (pass > 3 && (env.clock.now - firstMs >= kWatchMs || pass >= kMostPasses)) {
                last = shownTexts(*shown);
                shown->close();
            }
        };
        setModalRunner([&](QDialog &dialog) {
            if (shown)
                return dialog.result();   // a box or window over the panel
            shown = &dialog;
            opened << className(dialog);
            env.pump.passes = 0;
            dialog.show();
            QCoreApplication::processEvents();
            if (shown && dialog.isVisible()) {
                last = shownTexts(dialog);
                dialog.close();
            }
            QCoreApplication::processEvents();
            shown = nullptr;
            return dialog.result();
        });

        const size_t searchExchanges = exchanges.size();
        for (int row = 0; row < ModuleCount; ++row) {
            const QString model = FoundModules[static_cast<size_t>(row)].Model.trimmed();
            const QString where = QStringLiteral("row %1 (%2)").arg(row).arg(model);
            opened.clear();
            first.clear();
            last.clear();
            const size_t before = exchanges.size();
            ListView1_ItemClick(window, row + 1);
            QVERIFY2(kPanelOf.count(model), qPrintable(where + QStringLiteral(" is no demo model")));
            QCOMPARE(opened, QStringList{kPanelOf.at(model)});
            QVERIFY2(env.boxes.boxes.isEmpty(), qPrintable(where + QStringLiteral(": ") + env.boxes.boxes.value(0).prompt));
            for (size_t i = before; i < exchanges.size(); ++i)
                QVERIFY2(exchanges[i].replyBytes > 0 || exchanges[i].request.mid(1, 2) == "**",   // no answer to a broadcast
                         qPrintable(where + QStringLiteral(": no answer to ") + QString::fromLatin1(exchanges[i].request.toHex(' '))));
            const QStringList errors = errorTexts(last);
            QVERIFY2(errors.isEmpty(), qPrintable(where + QStringLiteral(": ") + errors.join(QStringLiteral(", "))));
            if (kMovingReadings.count(model))
                QVERIFY2(movedTexts(first, last) > 0, qPrintable(where + QStringLiteral(": no reading moved")));
        }
        setModalRunner(nullptr);

        // Every answered exchange, the search's and the windows', takes at most half the time-out
        // on the line: the other half is room for a busy machine.
        const Exchange *longest = nullptr;
        for (size_t i = 0; i < exchanges.size(); ++i)
            if (exchanges[i].replyBytes > 0 && (!longest || exchanges[i].wireUs() > longest->wireUs()))
                longest = &exchanges[i];
        QVERIFY(longest && exchanges.size() > searchExchanges);
        qInfo("longest exchange: %lld us (%s + %lld reply bytes at %d baud), time-out %d ms",
              static_cast<long long>(longest->wireUs()), longest->request.toHex(' ').constData(),
              static_cast<long long>(longest->replyBytes), longest->baud, TimeoutMs);
        QVERIFY2(longest->wireUs() * 2 <= int64_t{TimeoutMs} * 1000,
                 qPrintable(QStringLiteral("%1 us on the line against a %2 ms time-out").arg(longest->wireUs()).arg(TimeoutMs)));
    }

    // The QL73's panel against velk-sim --wire-time with the demo's settings on the real clock:
    // every channel shows a reading that moves, and no box comes up. On a busy machine a pass can
    // run past the demo's time-out on the real clock and show "Error !!!" for that pass, so the
    // panel is judged by what the whole watch showed, look by look after every pass, not by the
    // pass that happens to be last: more than half of its looks with a reading on every channel
    // and no error, and on each channel readings that differ between looks. The watch lasts until
    // it has seen that (and at least its first second and a half), or ends unseen after half a
    // minute, so a machine slow for a while is judged over more looks; a panel that shows errors
    // on most of its looks, or never reads the module, fails.
    void ql73PanelOnTheWirePacedSimulator()
    {
        if (!E2EBench::available() || qEnvironmentVariableIsEmpty("VELK_SOURCE_DIR"))
            QSKIP("VELK_SIM_BIN and VELK_SOURCE_DIR name the simulator and the demo bench");
        QFile benchFile(sourceFile(QStringLiteral("sim/demo_bench.txt")));
        QVERIFY(benchFile.open(QIODevice::ReadOnly));
        E2EBench bench(kPort);
        QString error;
        QVERIFY2(loadDemoSettings(bench.env, &error), qPrintable(error));
        QVERIFY2(bench.start(benchFile.readAll(), {QStringLiteral("--wire-time")}), qPrintable(bench.device));
        frmStartSearch window;
        bench.search(window, 0x02);
        const int row = E2EBench::rowOf(QStringLiteral("QL73"));
        QVERIFY(row >= 0);

        InstallPanelsAndTools();
        InstallPanelDispatch(window);
        bench.runWindows();
        constexpr int kChannels = 8;
        constexpr int kWatchMs = 1500;
        constexpr int kLongestWatchMs = 30000;
        QStringList channelNames;
        for (int i = 0; i < kChannels; ++i)
            channelNames << ControlName(QStringLiteral("outputText"), i);
        // A channel's text is a reading when it is a number of a reading's width ("05.123").
        const auto isReading = [](const QString &text) {
            bool number = false;
            text.trimmed().toDouble(&number);
            return number && text.trimmed().size() >= 6;
        };
        std::vector<std::set<QString>> readings(kChannels);   // the readings each channel showed
        int looks = 0, cleanLooks = 0, looksWithErrors = 0;
        QStringList firstErrors, unnamed;
        const auto mostlyClean = [&] { return cleanLooks * 2 > looks; };
        const auto seenEnough = [&] {
            return mostlyClean() && std::all_of(readings.begin(), readings.end(), [](const auto &r) { return r.size() >= 2; });
        };
        QElapsedTimer watch;
        bench.onPass = [&](int pass) {
            QDialog *panel = bench.shown();
            if (!panel)
                return;
            QCoreApplication::processEvents();
            if (pass < 3)
                return;
            if (pass == 3)
                watch.start();
            const ShownTexts texts = shownTexts(*panel);
            ++looks;
            const QStringList errors = errorTexts(texts);
            if (!errors.isEmpty()) {
                ++looksWithErrors;
                if (firstErrors.isEmpty())
                    firstErrors = errors;
            }
            int shownReadings = 0;
            for (int i = 0; i < kChannels; ++i) {
                const auto channel = std::find_if(texts.begin(), texts.end(),
                                                  [&](const auto &c) { return c.second.control == channelNames[i]; });
                if (channel == texts.end()) {
                    if (!unnamed.contains(channelNames[i]))
                        unnamed << channelNames[i];
                } else if (isReading(channel->second.text)) {
                    readings[static_cast<size_t>(i)].insert(channel->second.text);
                    ++shownReadings;
                }
            }
            if (errors.isEmpty() && shownReadings == kChannels)
                ++cleanLooks;
            if ((watch.elapsed() >= kWatchMs && seenEnough()) || watch.elapsed() >= kLongestWatchMs)
                panel->close();
        };
        ListView1_ItemClick(window, row + 1);
        setModalRunner(nullptr);
        qInfo("%d looks in %lld ms: %d with every channel read and no error, %d with an error%s%s", looks,
              static_cast<long long>(watch.isValid() ? watch.elapsed() : 0), cleanLooks, looksWithErrors,
              firstErrors.isEmpty() ? "" : ", the first: ", qPrintable(firstErrors.join(QStringLiteral(", "))));
        QVERIFY2(bench.env.boxes.boxes.isEmpty(), qPrintable(bench.env.boxes.boxes.value(0).prompt));
        QVERIFY2(looks > 0, "the panel ran no pass to look at");
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("no channel box ") + unnamed.join(QStringLiteral(", "))));
        QVERIFY2(mostlyClean(), qPrintable(QStringLiteral("%1 of %2 looks showed every channel's reading without an error; ")
                                               .arg(cleanLooks)
                                               .arg(looks) +
                                           (firstErrors.isEmpty() ? QStringLiteral("no reading") : firstErrors.join(QStringLiteral(", ")))));
        for (int i = 0; i < kChannels; ++i)
            QVERIFY2(readings[static_cast<size_t>(i)].size() >= 2,
                     qPrintable(channelNames[i] + QStringLiteral(": no reading moved in %1 looks").arg(looks)));
    }
};

QTEST_MAIN(TestDemoBench)
#include "test_demo_bench.moc"
