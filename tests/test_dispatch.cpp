// The module catalogue and the panel dispatch: the reduction of model names to catalogue names,
// which panel a click on a list row opens (test panels registered in place of the real ones),
// what every click does to the port and a running search, the wiring to the list control, and
// the slot selection of controller mode with its failures.
#include "core/globals.h"
#include "platform/pord.h"
#include "search/dispatch.h"
#include "search/search_window.h"
#include "support/fakes.h"
#include "support/module_fixture.h"
#include "support/sim_bench.h"

#include <QProgressBar>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

namespace {

constexpr int kPort = 6;

const QStringList kPanels = {"frmAI",   "frmDIO",  "frmUDIO", "frmPW00", "frmQR39EF", "monitor",  "frmQL84", "frmQL90",
                             "frmQL02", "frmQL96", "frmPW02", "frmPW96", "frmPW73",   "frmPW61", "frmPW73H"};

struct Shown {
    QString panel;
    int16_t selectedModule;
    QString model;   // FoundModules[SelectedModule].Model while the panel was open
};

// A search window with list rows, a controller unit at address 01 answering at 115200 baud on
// COM kPort, and a test panel registered under every panel name that records being shown.
struct DispatchFixture {
    DispatchFixture()
    {
        ComPort = kPort;
        TimeoutMs = 100;
        window = std::make_unique<frmStartSearch>();
        for (const QString &name : kPanels)
            registerPanel(name, [this, name] {
                shown.append({name, SelectedModule, FoundModules[static_cast<size_t>(SelectedModule)].Model});
            });
    }
    ~DispatchFixture()
    {
        for (const QString &name : kPanels)
            registerPanel(name, nullptr);
        setSearchListClick(nullptr);
        velkOverrides().clear();
    }
    DispatchFixture(const DispatchFixture &) = delete;
    DispatchFixture &operator=(const DispatchFixture &) = delete;

    // Entry `index` with its list row (rows are added up to it).
    void entry(int index, const QString &model, int16_t slot = 0)
    {
        ModuleRecord &record = FoundModules[static_cast<size_t>(index)];
        record.Model = model.leftJustified(10, QLatin1Char(' '), true);
        record.Slot = slot;
        while (window->ListView1->topLevelItemCount() <= index)
            new QTreeWidgetItem(window->ListView1, {QStringLiteral("row")});
    }
    void click(int index) { ListView1_ItemClick(*window, index + 1); }
    QStringList frames()
    {
        QStringList list;
        for (const QByteArray &frame : bench.bus.sent())
            list << QString::fromLatin1(frame);
        return list;
    }
    // True while COM kPort is open (the probe goes out on the line when it is).
    bool portOpen()
    {
        QByteArray reply(80, ' ');
        int32_t wait = 0;
        return Send_Receive_Cmd(kPort, "$01M", reply, 10, 0, wait) != ResultCode::PortNotOpen;
    }

    TestEnvironment env;
    SimBench bench{kPort};
    sim::Module &unit = bench.add(0x01, QStringLiteral("PW00"), 115200);
    std::unique_ptr<frmStartSearch> window;
    QList<Shown> shown;
};

} // namespace

class TestDispatch : public QObject {
    Q_OBJECT

private slots:
    void catalogueName_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("name");
        // First two characters PV, first character H or fifth character H: 5 characters.
        QTest::newRow("PV073") << "PV073" << "PV073";
        QTest::newRow("PV00 unit keeps its blank") << "PV00" << "PV00 ";
        QTest::newRow("HVM58") << "HVM58A" << "HVM58";
        QTest::newRow("PW73H") << "PW73H" << "PW73H";
        QTest::newRow("FX73H") << "FX73H" << "FX73H";
        // Characters 5-6 MP or LP: 6 characters.
        QTest::newRow("PW73MP") << "PW73MP" << "PW73MP";
        QTest::newRow("PW73LP") << "PW73LP" << "PW73LP";
        // QR39EF: all 10 characters.
        QTest::newRow("QR39EF-016") << "QR39EF-016" << "QR39EF-016";
        QTest::newRow("QR39EF alone") << "QR39EF" << "QR39EF    ";
        // N: 5 characters.
        QTest::newRow("NQL03") << "NQL03" << "NQL03";
        // Otherwise 4 characters; the field's padding is counted, stored or not.
        QTest::newRow("QL59") << "QL59" << "QL59";
        QTest::newRow("QL59 padded") << "QL59      " << "QL59";
        QTest::newRow("3 characters") << "QL5" << "QL5 ";
        QTest::newRow("empty") << "" << "    ";
        // Controller-unit families become PW00, whatever rule cut them.
        QTest::newRow("PY28") << "PY28" << "PW00";
        QTest::newRow("PKE4") << "PKE4" << "PW00";
        QTest::newRow("PZ20") << "PZ20" << "PW00";
        QTest::newRow("PX20") << "PX20" << "PW00";
        QTest::newRow("PZ73H fifth H") << "PZ73H" << "PW00";
        QTest::newRow("FX00 stays") << "FX00" << "FX00";
        // Longer fields are cut to 10 first.
        QTest::newRow("overlong") << "QR39EF-016XYZ" << "QR39EF-016";
    }
    void catalogueName()
    {
        QFETCH(QString, model);
        QFETCH(QString, name);
        QCOMPARE(CatalogueName(model), name);
    }

    // A click on the row of each model opens its panel with SelectedModule at the row's entry;
    // a name outside the catalogue opens nothing.
    void clickOpensPanel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("panel");
        const struct {
            const char *model;
            const char *panel;
        } rows[] = {
            {"QL59", "frmAI"},      {"PV072", "frmAI"},     {"QL62", "frmAI"},      {"QL70", "frmAI"},
            {"DX84", "frmQL84"},    {"QL90", "frmQL90"},    {"PV071", "frmQL90"},   {"QL02", "frmQL02"},
            {"PV002", "frmQL02"},   {"DX96", "frmQL96"},    {"PV027", "frmQL96"},   {"FX00", "frmPW00"},
            {"PW00", "frmPW00"},    {"PY28", "frmPW00"},    {"PKE4", "frmPW00"},    {"PW62", "frmPW61"},
            {"FX93", "frmPW73"},    {"PW73", "frmPW73"},    {"PW73H", "frmPW73H"},  {"PW73MP", "frmPW73H"},
            {"FX02", "frmPW02"},    {"PW71", "frmPW02"},    {"PV094", "frmDIO"},    {"NQL03", "frmDIO"},
            {"QL81", "frmDIO"},     {"FX87", "frmDIO"},     {"PW35", "frmDIO"},     {"PW01", "frmUDIO"},
            {"PW96", "frmPW96"},    {"HVM58A", "monitor"},  {"QR39EF-016", "frmQR39EF"},
            {"PV00", ""},           {"QR39EF", ""},         {"QL5", ""},            {"DX07", ""},
            {"ql59", ""},           {"Tavrel", ""},         {"", ""},
        };
        for (const auto &r : rows)
            QTest::newRow(r.model[0] ? r.model : "blank") << QString::fromLatin1(r.model) << QString::fromLatin1(r.panel);
    }
    void clickOpensPanel()
    {
        QFETCH(QString, model);
        QFETCH(QString, panel);
        DispatchFixture f;
        f.entry(0, QStringLiteral("QL97"));
        f.entry(5, model);
        f.click(5);
        if (panel.isEmpty()) {
            QVERIFY(f.shown.isEmpty());
        } else {
            QCOMPARE(f.shown.size(), 1);
            QCOMPARE(f.shown[0].panel, panel);
            QCOMPARE(f.shown[0].selectedModule, int16_t(5));
            QCOMPARE(f.shown[0].model, model.leftJustified(10, QLatin1Char(' ')));
        }
        QCOMPARE(SelectedModule, int16_t(5));
        QCOMPARE(SelectedListItem, int16_t(5));
        QVERIFY(f.frames().isEmpty());   // outside controller mode nothing is sent
    }

    // Every click, whether or not it opens a panel: the port is closed, events run, a running
    // search is asked to stop and the window shows it.
    void clickClosesPortAndStopsSearch()
    {
        DispatchFixture f;
        f.entry(2, QStringLiteral("DX07"));
        QVERIFY(f.bench.open(9600));
        SearchIdle = 0;
        f.window->ProgressBar1->show();
        f.click(2);
        QVERIFY(f.shown.isEmpty());
        QVERIFY(!f.portOpen());
        QCOMPARE(SearchIdle, int16_t(1));
        QVERIFY(f.env.pump.passes >= 1);
        QCOMPARE(f.window->windowTitle(), QStringLiteral("The Found Out QL00/PW00 module ..."));
        QVERIFY(f.window->ProgressBar1->isHidden());
        QCOMPARE(SelectedListRow(), f.window->ListView1->topLevelItem(2));
    }

    // A catalogue name whose panel nobody registered opens nothing and, in controller mode,
    // sends no slot selection either.
    void unregisteredPanelOpensNothing()
    {
        DispatchFixture f;
        registerPanel(QStringLiteral("frmAI"), nullptr);
        ControllerMode = 1;
        f.entry(0, QStringLiteral("QL73"), 3);
        f.click(0);
        QVERIFY(f.shown.isEmpty());
        QVERIFY(f.frames().isEmpty());
        QVERIFY(f.env.boxes.boxes.isEmpty());
    }

    // Wired to the list control: each mouse click on a row opens that row's panel once.
    void eachMouseClickOpensOnePanel()
    {
        DispatchFixture f;
        f.entry(0, QStringLiteral("QL59"));
        f.entry(1, QStringLiteral("QL97"));
        InstallPanelDispatch(*f.window);
        f.window->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        QTreeWidget *list = f.window->ListView1;
        const auto clickRow = [list](int row) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(list->topLevelItem(row)).center());
        };
        clickRow(0);
        clickRow(1);
        clickRow(1);
        QCOMPARE(f.shown.size(), 3);
        QCOMPARE(f.shown[0].panel, QStringLiteral("frmAI"));
        QCOMPARE(f.shown[0].selectedModule, int16_t(0));
        QCOMPARE(f.shown[1].panel, QStringLiteral("frmDIO"));
        QCOMPARE(f.shown[2].selectedModule, int16_t(1));
    }

    // A click reaching the list while the panel is open changes nothing: the open panel keeps
    // its selection and port.
    void clickWhilePanelOpenIsIgnored()
    {
        DispatchFixture f;
        f.entry(0, QStringLiteral("QL59"));
        f.entry(1, QStringLiteral("QL97"));
        bool portOpenAfterNestedClick = false;
        registerPanel(QStringLiteral("frmAI"), [&f, &portOpenAfterNestedClick] {
            f.shown.append({QStringLiteral("frmAI"), SelectedModule, QString()});
            f.bench.open(9600);
            f.click(1);
            portOpenAfterNestedClick = f.portOpen();
        });
        f.click(0);
        QCOMPARE(f.shown.size(), 1);
        QCOMPARE(SelectedModule, int16_t(0));
        QVERIFY(portOpenAfterNestedClick);
        // Once the panel has closed, the next click works again.
        f.click(1);
        QCOMPARE(f.shown.size(), 2);
        QCOMPARE(f.shown[1].panel, QStringLiteral("frmDIO"));
    }

    // The slot selection goes out at 115200 baud (the unit answers only there) for the marked
    // rows in controller mode only, and the port is closed again before the panel opens.
    void slotSelect_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("controllerMode");
        QTest::addColumn<QString>("sent");
        QTest::addColumn<int>("slot");
        QTest::newRow("QL73 controller") << "QL73" << 1 << "$01Z3\r" << 3;
        QTest::newRow("QL73 no controller") << "QL73" << 0 << "" << 3;
        QTest::newRow("PV073 controller") << "PV073" << 1 << "$01Z3\r" << 3;
        QTest::newRow("PV090 controller") << "PV090" << 1 << "$01Z3\r" << 3;
        QTest::newRow("PV002 controller") << "PV002" << 1 << "$01Z3\r" << 3;
        QTest::newRow("PV027 controller") << "PV027" << 1 << "$01Z3\r" << 3;
        QTest::newRow("PV094 digital controller") << "PV094" << 1 << "$01Z3\r" << 3;
        QTest::newRow("QL97 digital controller") << "QL97" << 1 << "$01Z3\r" << 3;
        QTest::newRow("PW73 controller") << "PW73" << 1 << "" << 3;
        QTest::newRow("QL90 controller") << "QL90" << 1 << "" << 3;
        QTest::newRow("QL02 controller") << "QL02" << 1 << "" << 3;
        QTest::newRow("DX84 controller") << "DX84" << 1 << "" << 3;
        QTest::newRow("PW00 controller") << "PW00" << 1 << "" << 3;
        QTest::newRow("PW01 controller") << "PW01" << 1 << "" << 3;
        QTest::newRow("first slot") << "QL73" << 1 << "$01Z0\r" << 0;
        QTest::newRow("last slot") << "QL73" << 1 << "$01Z7\r" << 7;
    }
    void slotSelect()
    {
        QFETCH(QString, model);
        QFETCH(int, controllerMode);
        QFETCH(QString, sent);
        QFETCH(int, slot);
        DispatchFixture f;
        ControllerMode = static_cast<int16_t>(controllerMode);
        f.entry(4, model, static_cast<int16_t>(slot));
        bool portOpenInPanel = true;
        for (const QString &name : kPanels)
            registerPanel(name, [&f, &portOpenInPanel, name] {
                portOpenInPanel = f.portOpen();
                f.shown.append({name, SelectedModule, QString()});
            });
        f.click(4);
        QCOMPARE(f.frames(), sent.isEmpty() ? QStringList() : QStringList{sent});
        QCOMPARE(f.shown.size(), 1);
        QVERIFY(!portOpenInPanel);
        QVERIFY(f.env.boxes.boxes.isEmpty());
    }

    // A failed slot selection shows the error box titled with the model field and opens no panel.
    void slotSelectFailure_data()
    {
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("framesSent");
        QTest::newRow("time-out") << 0 << 3 << "Error code: 15" << 1;
        QTest::newRow("unit at 9600 only") << 1 << 3 << "Error code: 15" << 1;
        QTest::newRow("refusal") << 2 << 3 << "Error code:-1" << 1;
        QTest::newRow("garbled answer") << 3 << 3 << "Error code:-1" << 1;
        QTest::newRow("port cannot open") << 4 << 3 << "Error code: 2" << 0;
        QTest::newRow("slot 8") << -1 << 8 << "Error code:-1" << 0;
        QTest::newRow("slot -1") << -1 << -1 << "Error code:-1" << 0;
    }
    void slotSelectFailure()
    {
        QFETCH(int, failure);
        QFETCH(int, slot);
        QFETCH(QString, prompt);
        QFETCH(int, framesSent);
        DispatchFixture f;
        ControllerMode = 1;
        switch (failure) {
        case 0: f.unit.fault = sim::Fault::Silence; break;
        case 1: f.unit.baud = 9600; break;
        case 2: f.unit.fault = sim::Fault::Refuse; break;
        case 3: velkOverrides()["$01Z3"] = "#01"; break;
        case 4: ComPort = kPort + 1; break;   // no device behind it
        default: break;
        }
        f.entry(0, QStringLiteral("QL73"), static_cast<int16_t>(slot));
        f.click(0);
        QVERIFY(f.shown.isEmpty());
        QCOMPARE(f.frames().size(), framesSent);
        QCOMPARE(f.env.boxes.boxes.size(), 1);
        const RecordedBox &box = f.env.boxes.boxes[0];
        QCOMPARE(box.title, QStringLiteral("QL73      "));
        QCOMPARE(box.prompt, prompt);
        QCOMPARE(box.icon, BoxIcon::Critical);
        QCOMPARE(box.buttons, BoxButtons::Ok);
        ComPort = kPort;
        QVERIFY(!f.portOpen());
    }
};

QTEST_MAIN(TestDispatch)
#include "test_dispatch.moc"
