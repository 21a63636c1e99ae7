// The alarm frame of a slot analog-input channel in a bare host window, against a simulated
// PW73 in slot 3 of a controller unit: the output-map replies it takes and refuses, the Load's
// order, call-site flags and pauses by panel profile, the three calls of a setting with their
// elements and reports, typed limits, clear latch and the lamps.
#include "core/globals.h"
#include "panels/kit/typed_number.h"
#include "panels/slot_analog_input/alarm_frame.h"
#include "platform/pord.h"
#include "platform/riz00_slot.h"
#include "sim/sim_slot_calls.h"
#include "sim/sim_units.h"
#include "support/fakes.h"
#include "support/sim_bench.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <map>
#include <memory>

namespace {

// Replies the test puts in place of the module's, by command prefix.
std::map<QByteArray, QByteArray> &overrides()
{
    static std::map<QByteArray, QByteArray> map;
    return map;
}

SIM_REGISTER {
    sim::registerVelkHandler(
        [](sim::Module &, const QByteArray &command) -> std::optional<QByteArray> {
            for (const auto &[prefix, reply] : overrides())
                if (command.startsWith(prefix))
                    return reply;
            return std::nullopt;
        },
        0);
    return true;
}();

struct Call {
    QByteArray operation;
    int32_t timeout;     // element 4
    int32_t channel;     // element 5
    int32_t flag;        // element 6
    int32_t side;        // element 8
    int32_t target;      // element 9
    int32_t output;      // element 10
};

constexpr int kSlot = 3;

// A unit at address 01 with a PW73 in slot 3, its found-module row selected, the port open and
// every slot call recorded with its block.
struct Fixture {
    explicit Fixture(const AlarmProfile &profile, int channels = 1)
    {
        overrides().clear();
        TimeoutMs = 200;
        unit = &bench.add(0x01, QStringLiteral("PY20"));
        sim::setUnitSlots(*unit, {QStringLiteral("FF"), QStringLiteral("FF"), QStringLiteral("FF"), QStringLiteral("73")});
        ModuleRecord record;
        record.Model = QStringLiteral("PW73").leftJustified(10);
        record.Address = 0x01;
        record.Baud = 9600;
        record.Slot = kSlot;
        FoundModules[0] = record;
        SelectedModule = 0;
        module = PanelModule::selected();
        ComPort = static_cast<int16_t>(bench.port);
        bench.open();
        for (int n = 0; n < channels; ++n)
            frames.push_back(new AlarmFrame(n, profile, driver, module, &host));
        SetSlotCallObserver([this](std::string_view op, const DwordBlock &b) {
            calls.push_back({QByteArray(op.data(), static_cast<int>(op.size())), b[4], b[5], b[6], b[8], b[9], b[10]});
        });
    }
    ~Fixture()
    {
        SetSlotCallObserver(nullptr);
        overrides().clear();
        Close_Com(ComPort);
    }
    // The slot module's alarm state (made by a first status read when the module has none yet).
    sim::SlotCalls &sim()
    {
        sim::Module &m = *sim::slotModule(*unit, kSlot);
        if (!sim::slotCallsOf(m)) {
            PanelExchange ex;
            ex.send("$01S3C0RS", TimeoutMs, 0);
        }
        return *sim::slotCallsOf(m);
    }
    sim::SlotCalls::AlarmSide &alarm(int channel, bool high) { return sim().alarm(kSlot, channel, high); }
    QList<QByteArray> sentFrom(size_t first)
    {
        QList<QByteArray> list;
        for (size_t i = first; i < bench.bus.sent().size(); ++i)
            list << bench.bus.sent()[i].trimmed();
        return list;
    }

    TestEnvironment env;
    SimBench bench{4};
    sim::Module *unit = nullptr;
    QWidget host;
    PollDriver driver{host, "Flag", [] {}};
    PanelModule module;
    std::vector<AlarmFrame *> frames;
    std::vector<Call> calls;
};

} // namespace

class TestSlotAlarmFrame : public QObject {
    Q_OBJECT

private slots:
    // An output-map reply is taken only with "!" and "*" or a slot digit 0..7 followed (at
    // character 7) by a hexadecimal channel digit; anything else is reported as the profile says
    // and leaves the design state: "Disable" selected, lists enabled at 0.
    void mapReplies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("channel");
        QTest::newRow("none") << QByteArray("!01S*") << true << false << 0 << 0;
        QTest::newRow("slot 3 channel A") << QByteArray("!01S3CA") << true << true << 3 << 10;
        QTest::newRow("refused") << QByteArray("?01") << false << true << 0 << 0;
        QTest::newRow("slot 9") << QByteArray("!01S9C1") << false << true << 0 << 0;
        QTest::newRow("no channel digit") << QByteArray("!01S3C") << false << true << 0 << 0;
        QTest::newRow("channel not hex") << QByteArray("!01S3CG") << false << true << 0 << 0;
    }
    void mapReplies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, taken);
        QFETCH(bool, enabled);
        QFETCH(int, slot);
        QFETCH(int, channel);
        for (const bool boxProfile : {true, false}) {
            Fixture f(boxProfile ? AlarmProfile::pw73() : AlarmProfile::pw61());
            overrides()["$01S3C0RHC"] = reply;
            AlarmFrame &frame = *f.frames[0];
            QCOMPARE(frame.readMap(true), taken);
            const AlarmFrame::Side &high = frame.high_;
            QCOMPARE(high.mapEnable->isChecked(), taken && reply.at(4) != '*');
            QCOMPARE(high.mapDisable->isChecked(), !high.mapEnable->isChecked());
            QCOMPARE(high.slot->isEnabled(), enabled);
            QCOMPARE(high.channel->isEnabled(), enabled);
            QCOMPARE(high.slot->currentIndex(), slot);
            QCOMPARE(high.channel->currentIndex(), channel);
            QVERIFY(frame.low_.mapDisable->isChecked());   // the other side untouched
            if (taken) {
                QVERIFY(f.env.boxes.boxes.isEmpty());
            } else if (boxProfile) {
                QCOMPARE(f.env.boxes.boxes.size(), 1);
                QCOMPARE(f.env.boxes.boxes[0].title, QStringLiteral("Send_receive_Cmd()"));
                QCOMPARE(f.env.boxes.boxes[0].prompt, QStringLiteral("Error code:-1"));
                QCOMPARE(f.env.boxes.boxes[0].icon, BoxIcon::Critical);
            } else {
                QVERIFY(f.env.boxes.boxes.isEmpty());
                QVERIFY(f.env.status.current.startsWith(QStringLiteral("Error in Module: PW73")));
            }
        }
    }

    // The Load over eight frames: maps low then high, types low then high, limits low then high,
    // with the profile's element 6 and pause after each type and limit read; the values read land
    // in their lists and boxes and every lamp is off.
    void loadOrder_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("frmPW73") << "pw73" << 1 << 10;
        QTest::newRow("frmPW61") << "pw61" << 1 << 10;
        QTest::newRow("frmPW73H") << "pw73h" << 0 << 0;
    }
    void loadOrder()
    {
        QFETCH(QString, profile);
        QFETCH(int, flag);
        QFETCH(int, pauseMs);
        const AlarmProfile p = profile == QLatin1String("pw73") ? AlarmProfile::pw73()
                               : profile == QLatin1String("pw61") ? AlarmProfile::pw61()
                                                                   : AlarmProfile::pw73h();
        Fixture f(p, 8);
        f.alarm(1, true).mode = 2;
        f.alarm(1, true).limit = 12.5f;
        f.alarm(2, false).mode = 1;
        f.alarm(2, false).limit = -3.25f;
        f.alarm(5, false).outputSlot = 6;
        f.alarm(5, false).outputChannel = 15;
        f.calls.clear();
        const size_t first = f.bench.bus.sent().size();
        const int64_t sleptBefore = f.env.clock.slept;
        LoadAlarmFrames(f.frames);

        const QList<QByteArray> frames = f.sentFrom(first);
        QCOMPARE(frames.size(), 48);
        for (int j = 0; j < 8; ++j) {
            QCOMPARE(frames[j], "$01S3C" + QByteArray::number(j) + "RLC");
            QCOMPARE(frames[8 + j], "$01S3C" + QByteArray::number(j) + "RHC");
        }
        QCOMPARE(static_cast<int>(f.calls.size()), 32);
        for (int k = 0; k < 32; ++k) {
            const Call &c = f.calls[static_cast<size_t>(k)];
            QCOMPARE(c.operation, QByteArray(k < 16 ? "ReadAlarmMode_PK" : "ReadAlarmLimitValue_PK"));
            QCOMPARE(c.channel, k % 8);
            QCOMPARE(c.side, (k / 8) % 2);
            QCOMPARE(c.flag, flag);
            QCOMPARE(c.timeout, 200);
        }
        QCOMPARE(f.env.clock.slept - sleptBefore, 32 * pauseMs);

        QCOMPARE(f.frames[1]->high_.type->currentText(), QStringLiteral("Latch"));
        QCOMPARE(f.frames[1]->high_.limit->text(), QStringLiteral("012.50"));
        QCOMPARE(f.frames[2]->low_.type->currentText(), QStringLiteral("Momentary"));
        QCOMPARE(f.frames[2]->low_.limit->text(), QStringLiteral("-003.25"));
        QVERIFY(f.frames[5]->low_.mapEnable->isChecked());
        QCOMPARE(f.frames[5]->low_.slot->currentText(), QStringLiteral("6"));
        QCOMPARE(f.frames[5]->low_.channel->currentText(), QStringLiteral("15"));
        QVERIFY(!f.frames[4]->low_.slot->isEnabled());
        for (AlarmFrame *frame : f.frames) {
            QCOMPARE(frame->high_.lamp->property("Picture").toString(), QStringLiteral("off2.ico"));
            QCOMPARE(frame->low_.lamp->property("Picture").toString(), QStringLiteral("off2.ico"));
            QVERIFY(!frame->low_.lamp->pixmap().isNull());   // no picture files: the drawn lamp
        }
        QVERIFY(f.env.boxes.boxes.isEmpty());
    }

    // A type or limit read that fails beeps, reports and keeps the design value; the others go on.
    void loadReadFailure()
    {
        Fixture f(AlarmProfile::pw73(), 2);
        f.alarm(0, true).limit = 7.0f;
        f.alarm(1, true).limit = 8.0f;
        overrides()["$01S3C0RHV"] = "?01";
        overrides()["$01S3C1RLM"] = "!017";   // not a mode
        LoadAlarmFrames(f.frames);
        QCOMPARE(f.frames[0]->high_.limit->text(), QString());
        QCOMPARE(f.frames[1]->high_.limit->text(), QStringLiteral("008.00"));
        QCOMPARE(f.frames[1]->low_.type->currentText(), QStringLiteral("Disable"));
        QCOMPARE(f.env.boxes.beeps, 2);
        QVERIFY(f.env.status.history.filter(QStringLiteral("Error in Module: PW73")).size() >= 2);
    }

    // The three calls of a setting by side and profile: element 4 (once or twice the time-out),
    // element 6, element 8, element 9 (type, then output slot or 100) and 10, the pauses between
    // the calls, and what reaches the module.
    void settingCalls_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("high");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("pauseMs");
        QTest::newRow("frmPW73 high") << "pw73" << true << 200 << 0 << 50;
        QTest::newRow("frmPW73 low") << "pw73" << false << 400 << 0 << 0;
        QTest::newRow("frmPW61 high") << "pw61" << true << 200 << 0 << 100;
        QTest::newRow("frmPW61 low") << "pw61" << false << 400 << 1 << 100;
        QTest::newRow("frmPW73H high") << "pw73h" << true << 200 << 0 << 10;
        QTest::newRow("frmPW73H low") << "pw73h" << false << 400 << 1 << 10;
    }
    void settingCalls()
    {
        QFETCH(QString, profile);
        QFETCH(bool, high);
        QFETCH(int, timeout);
        QFETCH(int, flag);
        QFETCH(int, pauseMs);
        const AlarmProfile p = profile == QLatin1String("pw73") ? AlarmProfile::pw73()
                               : profile == QLatin1String("pw61") ? AlarmProfile::pw61()
                                                                   : AlarmProfile::pw73h();
        Fixture f(p, 3);
        AlarmFrame &frame = *f.frames[2];
        AlarmFrame::Side &s = frame.side(high);
        sim::SlotCalls::AlarmSide &module = f.alarm(2, high);

        // Enabled map: slot 5, channel 11.
        s.type->setCurrentIndex(2);
        s.limit->setText(QStringLiteral(" 12.5 "));
        s.mapEnable->setChecked(true);
        s.slot->setCurrentIndex(5);
        s.channel->setCurrentIndex(11);
        f.calls.clear();
        const int64_t slept = f.env.clock.slept;
        QTest::mouseClick(s.setting, Qt::LeftButton);
        QCOMPARE(static_cast<int>(f.calls.size()), 3);
        const char *ops[] = {"SetAlarmMode_PK", "SetAlarmLimitValue_PK", "SetAlarmConnect_PK"};
        for (int k = 0; k < 3; ++k) {
            const Call &c = f.calls[static_cast<size_t>(k)];
            QCOMPARE(c.operation, QByteArray(ops[k]));
            QCOMPARE(c.timeout, timeout);
            QCOMPARE(c.flag, flag);
            QCOMPARE(c.side, high ? 1 : 0);
            QCOMPARE(c.channel, 2);
        }
        QCOMPARE(f.calls[0].target, 2);
        QCOMPARE(f.calls[2].target, 5);
        QCOMPARE(f.calls[2].output, 11);
        QCOMPARE(f.env.clock.slept - slept, 2 * pauseMs);
        QCOMPARE(module.mode, 2);
        QCOMPARE(module.limit, 12.5f);
        QCOMPARE(module.outputSlot, 5);
        QCOMPARE(module.outputChannel, 11);

        // "Disable" sends slot 100 and leaves element 10 as the last call left it.
        s.mapDisable->setChecked(true);
        f.calls.clear();
        frame.alarmSetting(high);
        QCOMPARE(f.calls[2].target, 100);
        QCOMPARE(f.calls[2].output, 11);
        QCOMPARE(module.outputSlot, -1);
    }

    // A limit that is not a number in full is asked for again as a number; nothing is sent.
    void limitNotANumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("number then text") << "12.5abc";
        QTest::newRow("letters") << "abc";
        QTest::newRow("empty") << "";
        QTest::newRow("exponent") << "1e1";
    }
    void limitNotANumber()
    {
        QFETCH(QString, typed);
        Fixture f(AlarmProfile::pw73(), 3);
        AlarmFrame::Side &s = f.frames[2]->side(true);
        s.type->setCurrentIndex(2);
        s.limit->setText(typed);
        f.calls.clear();
        f.env.boxes.clear();
        QTest::mouseClick(s.setting, Qt::LeftButton);
        QCOMPARE(static_cast<int>(f.calls.size()), 0);
        QCOMPARE(f.env.boxes.boxes.size(), 1);
        QCOMPARE(f.env.boxes.boxes[0].prompt, NumberNeededText());
    }

    // How a setting reports, by profile, when every call succeeds and when one fails: the failing
    // call does not stop the following ones.
    void settingReports_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("high");
        QTest::addColumn<QByteArray>("failing");   // command part refused ("" none)
        QTest::addColumn<QStringList>("boxes");    // title | prompt of each box
        QTest::addColumn<int>("beeps");
        QTest::addColumn<int>("statusErrors");
        const QString okHigh = QStringLiteral("Setting PW73 at channel  3|High Alarm Setting OK !!!\r\n");
        const QString okLow = QStringLiteral("Setting PW73 at channel  3|Low Alarm Setting OK !!!\r\n");
        const QString limitBox = QStringLiteral("|LimitValue Code: 12  $01S3C3SHV+12.0000");
        QTest::newRow("frmPW73 high OK") << "pw73" << true << QByteArray() << QStringList{okHigh} << 1 << 0;
        QTest::newRow("frmPW73 low OK") << "pw73" << false << QByteArray() << QStringList{okLow} << 1 << 0;
        QTest::newRow("frmPW73 mode fails") << "pw73" << true << QByteArray("SHM") << QStringList{} << 2 << 1;
        QTest::newRow("frmPW73 limit fails") << "pw73" << true << QByteArray("SHV") << QStringList{limitBox} << 2 << 1;
        QTest::newRow("frmPW73 connection fails") << "pw73" << true << QByteArray("SHC") << QStringList{} << 2 << 1;
        QTest::newRow("frmPW61 OK") << "pw61" << true << QByteArray() << QStringList{} << 1 << 0;
        QTest::newRow("frmPW61 limit fails") << "pw61" << true << QByteArray("SHV") << QStringList{limitBox} << 2 << 1;
        const QString app = AppTitle() + QLatin1Char('|');
        QTest::newRow("frmPW73H high OK") << "pw73h" << true << QByteArray() << QStringList{app + "Set High Alarm OK!"} << 1 << 0;
        QTest::newRow("frmPW73H low OK") << "pw73h" << false << QByteArray() << QStringList{app + "Set Low Alarm OK!"} << 1 << 0;
        QTest::newRow("frmPW73H high mode") << "pw73h" << true << QByteArray("SHM")
                                            << QStringList{app + "Set High Alarm Mode Fail,Please try to set again!"} << 1 << 0;
        QTest::newRow("frmPW73H low mode") << "pw73h" << false << QByteArray("SLM")
                                           << QStringList{app + "Set Low Alarm Mode Fail!,Please try to set again!"} << 1 << 0;
        QTest::newRow("frmPW73H high limit") << "pw73h" << true << QByteArray("SHV")
                                             << QStringList{app + "Set High Alarm Limit Fail!"} << 1 << 0;
        QTest::newRow("frmPW73H low limit") << "pw73h" << false << QByteArray("SLV")
                                            << QStringList{app + "Set Low Alarm Limit Fail!"} << 1 << 0;
        QTest::newRow("frmPW73H high connection") << "pw73h" << true << QByteArray("SHC")
                                                  << QStringList{app + "Set High Alarm Connection Fail OK!"} << 1 << 0;
        QTest::newRow("frmPW73H low connection") << "pw73h" << false << QByteArray("SLC")
                                                 << QStringList{app + "Set Low Alarm Connection Fail OK!"} << 1 << 0;
    }
    void settingReports()
    {
        QFETCH(QString, profile);
        QFETCH(bool, high);
        QFETCH(QByteArray, failing);
        QFETCH(QStringList, boxes);
        QFETCH(int, beeps);
        QFETCH(int, statusErrors);
        const AlarmProfile p = profile == QLatin1String("pw73") ? AlarmProfile::pw73()
                               : profile == QLatin1String("pw61") ? AlarmProfile::pw61()
                                                                   : AlarmProfile::pw73h();
        Fixture f(p, 4);
        f.sim();
        if (!failing.isEmpty())
            overrides()["$01S3C3" + failing] = "?01";
        AlarmFrame &frame = *f.frames[3];
        frame.side(high).limit->setText(QStringLiteral("12"));
        f.calls.clear();
        f.env.status.history.clear();
        frame.alarmSetting(high);
        QCOMPARE(static_cast<int>(f.calls.size()), 3);   // a failing call lets the others run
        QStringList shown;
        for (const RecordedBox &b : f.env.boxes.boxes)
            shown << b.title + QLatin1Char('|') + b.prompt;
        QCOMPARE(shown, boxes);
        QCOMPARE(f.env.boxes.beeps, beeps);
        QCOMPARE(f.env.status.history.filter(QStringLiteral("Error in Module")).size(), statusErrors);
    }

    // A limit with no number, or a type list without a selection, is refused with a box and
    // nothing is sent.
    void settingRefusals_data()
    {
        QTest::addColumn<QString>("limit");
        QTest::addColumn<int>("type");
        QTest::newRow("letters") << "abc" << 1;
        QTest::newRow("blank") << "" << 1;
        QTest::newRow("point only") << " ." << 1;
        QTest::newRow("no type") << "5" << -1;
    }
    void settingRefusals()
    {
        QFETCH(QString, limit);
        QFETCH(int, type);
        Fixture f(AlarmProfile::pw73());
        f.frames[0]->high_.limit->setText(limit);
        f.frames[0]->high_.type->setCurrentIndex(type);
        const size_t sent = f.bench.bus.sent().size();
        f.frames[0]->cmbHighSetting_Click();
        QCOMPARE(f.bench.bus.sent().size(), sent);
        QCOMPARE(f.env.boxes.boxes.size(), 1);
        QVERIFY(f.calls.empty());
    }

    // Map options: "Enable" enables the slot and channel lists, "Disable" disables them.
    void mapOptions()
    {
        Fixture f(AlarmProfile::pw73h());
        AlarmFrame::Side &low = f.frames[0]->low_;
        QCOMPARE(low.mapDisable->objectName(), QStringLiteral("optLowDoMap_0"));
        QCOMPARE(low.mapEnable->objectName(), QStringLiteral("optLowDoMap_1"));
        QTest::mouseClick(low.mapEnable, Qt::LeftButton);
        QVERIFY(low.slot->isEnabled() && low.channel->isEnabled());
        QTest::mouseClick(low.mapDisable, Qt::LeftButton);
        QVERIFY(!low.slot->isEnabled() && !low.channel->isEnabled());
    }

    // Clear latch: element 8 by button, element 6 = 0; the module's latch is cleared; a refusal
    // beeps and reports, success shows nothing.
    void clearLatch()
    {
        Fixture f(AlarmProfile::pw73(), 2);
        f.alarm(1, true).on = true;
        QTest::mouseClick(f.frames[1]->high_.clearLatch, Qt::LeftButton);
        QCOMPARE(f.calls.back().side, 1);
        QCOMPARE(f.calls.back().flag, 0);
        QCOMPARE(f.alarm(1, true).latchClears, 1);
        QVERIFY(!f.alarm(1, true).on);
        QCOMPARE(f.env.boxes.beeps, 0);
        overrides()["$01S3C1CL"] = "?01";
        f.frames[1]->cmdLowClearLatch_Click();
        QCOMPARE(f.calls.back().side, 0);
        QCOMPARE(f.env.boxes.beeps, 1);
        QVERIFY(f.env.boxes.boxes.isEmpty());
        QVERIFY(f.env.status.current.startsWith(QStringLiteral("Error in Module: PW73")));
    }

    // Lamps follow the states and are redrawn only on a change; any non-zero state is "On"; a
    // picture file in the program folder is used when it is there.
    void lamps()
    {
        Fixture f(AlarmProfile::pw73());
        AlarmFrame &frame = *f.frames[0];
        frame.showLampsOff();
        QCOMPARE(frame.high_.status->text(), QStringLiteral("Alarm: Off"));
        frame.high_.lamp->setPixmap(QPixmap());   // a redraw would put a picture back
        QVERIFY(!frame.updateAlarmStates(0, 0));
        QVERIFY(frame.high_.lamp->pixmap().isNull());
        QVERIFY(frame.updateAlarmStates(7, 0));
        QCOMPARE(frame.high_.status->text(), QStringLiteral("Alarm: On"));
        QCOMPARE(frame.high_.lamp->property("Picture").toString(), QStringLiteral("on2.ico"));
        QCOMPARE(frame.low_.status->text(), QStringLiteral("Alarm: Off"));

        QPixmap marked(16, 16);
        marked.fill(Qt::blue);
        QVERIFY(marked.save(f.env.filePath(QStringLiteral("off2.ico")), "PNG"));
        QVERIFY(frame.updateAlarmStates(0, 0));
        const QImage shown = frame.high_.lamp->pixmap().toImage();
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::blue));
    }

    // Section order by profile, control names and the slot lists refilled for some units.
    void layout()
    {
        {
            Fixture g(AlarmProfile::pw73h());
            QVERIFY(g.frames[0]->high_.type->y() < g.frames[0]->low_.type->y());
        }
        Fixture f(AlarmProfile::pw61(), 2);
        AlarmFrame &frame = *f.frames[1];
        QCOMPARE(frame.objectName(), QStringLiteral("Frame3_1"));
        QVERIFY(frame.low_.type->y() < frame.high_.type->y());
        QCOMPARE(frame.findChild<QComboBox *>(QStringLiteral("cmbHighAlarmType_1")), frame.high_.type);
        QCOMPARE(frame.findChild<QPushButton *>(QStringLiteral("cmbHighSetting_1")), frame.high_.setting);
        QCOMPARE(frame.findChild<QPushButton *>(QStringLiteral("cmdLowSetting_1")), frame.low_.setting);
        QCOMPARE(frame.findChild<QRadioButton *>(QStringLiteral("optHighDoMap_3")), frame.high_.mapEnable);
        QCOMPARE(frame.high_.type->currentText(), QStringLiteral("Disable"));
        QCOMPARE(frame.high_.channel->count(), 16);
        frame.high_.slot->setCurrentIndex(4);
        frame.refillSlotLists();
        QCOMPARE(frame.high_.slot->count(), 8);
        QCOMPARE(frame.high_.slot->currentText(), QStringLiteral("0"));
    }
};

QTEST_MAIN(TestSlotAlarmFrame)
#include "test_slot_alarm_frame.moc"
