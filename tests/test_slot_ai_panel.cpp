// frmPW73 against simulated analog-input modules in a controller unit's slots: the load by
// model and type code, its failures, the first mask write, the scan in each data format, the
// failures of a pass, Run, Stop and the tab switches on one loop, the configuration setting, the
// cold-junction frame with its inferred offset, the offset buttons and the offset setting.
#include "core/globals.h"
#include "panels/kit/typed_number.h"
#include "panels/slot_analog_input/slot_ai_install.h"
#include "panels/slot_analog_input/slot_ai_panel.h"
#include "sim/inprocess_line.h"
#include "sim/sim_analog.h"
#include "sim/sim_config.h"
#include "support/slot_unit_fixture.h"
#include "platform/controls/tab_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <map>

namespace {

// Replies planned for one exchange: the n-th time the unit gets exactly `command` (0: every
// time) it answers `reply` instead.
struct PlannedReply {
    QByteArray command;
    int occurrence;
    QByteArray reply;
};
std::vector<PlannedReply> &plannedReplies()
{
    static std::vector<PlannedReply> plans;
    return plans;
}
std::map<QByteArray, int> &commandCounts()
{
    static std::map<QByteArray, int> counts;
    return counts;
}

SIM_REGISTER {
    sim::registerVelkHandler(
        [](sim::Module &m, const QByteArray &command) -> std::optional<QByteArray> {
            if (sim::unitState(m).slotList.empty())
                return std::nullopt;   // asked again for the slot module: counted at the unit
            const int n = ++commandCounts()[command];
            for (const PlannedReply &p : plannedReplies())
                if (p.command == command && (p.occurrence == 0 || p.occurrence == n))
                    return p.reply;
            return std::nullopt;
        },
        0);
    return true;
}();

// A unit at `address` with analog-input modules in its slots, the slot panels installed.
struct AiUnit {
    explicit AiUnit(const QStringList &codes, int address = 0x01) : f(codes, address)
    {
        plannedReplies().clear();
        commandCounts().clear();
        InstallSlotAnalogInputPanels();
    }
    ~AiUnit()
    {
        plannedReplies().clear();
        commandCounts().clear();
    }
    // The module in `slot`, renamed (an FX form) in the bus and its row.
    sim::Module &module(int slot, const QString &model = QString())
    {
        if (!model.isEmpty()) {
            f.slot(slot).model = model;
            f.h.record(slot).Model = model.leftJustified(10);
        }
        return f.slot(slot);
    }
    void plan(const QByteArray &command, int occurrence, const QByteArray &reply)
    {
        plannedReplies().push_back({command, occurrence, reply});
    }
    template <class T>
    T *c(const QString &name) { return f.h.control<T>(name); }
    template <class T>
    T *c(const QString &name, int index) { return f.h.control<T>(name, index); }
    frmPW73 *panel() { return qobject_cast<frmPW73 *>(f.h.panel()); }
    int sent(const QByteArray &prefix) { return f.sentCount(prefix); }

    SlotUnitFixture f;
};

void configure(sim::Module &m, int typeCode, int configByte)
{
    sim::configState(m).typeCode = static_cast<uint8_t>(typeCode);
    sim::configState(m).configByte = static_cast<uint8_t>(configByte);
}

const QString kBlanks = QStringLiteral("       ");

} // namespace

class TestSlotAiPanel : public QObject {
    Q_OBJECT

private slots:
    void init() { ResetPanelStates(); }

    // Each model and type code: the lists, the fast mode, the record's fields, the frame of the
    // cold junction, and the configuration query sent twice only for the fast-mode models.
    void loadByModel_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<int>("configByte");
        QTest::addColumn<int>("ranges");
        QTest::addColumn<int>("rangeIndex");
        QTest::addColumn<int>("fastIndex");   // -2: the fast mode is hidden
        QTest::addColumn<int>("formatIndex");
        QTest::addColumn<int>("filterIndex");
        QTest::addColumn<bool>("cjc");
        QTest::newRow("PW73 5V fast 50Hz") << "PW73" << 0x09 << 0xA0 << 6 << 1 << 1 << 0 << 1 << false;
        QTest::newRow("FX73 normal percent") << "FX73" << 0x0D << 0x01 << 6 << 5 << 0 << 1 << 0 << false;
        QTest::newRow("PW73 unknown type code") << "PW73" << 0x0E << 0x02 << 6 << -1 << 0 << 2 << 0 << false;
        QTest::newRow("PW93 K-type") << "PW93" << 0x0F << 0x01 << 19 << 8 << -2 << 1 << 0 << true;
        QTest::newRow("FX93 DIN43710 format 3") << "FX93" << 0x19 << 0x83 << 19 << 18 << -2 << -1 << 1 << true;
        QTest::newRow("PW93 on a voltage range") << "PW93" << 0x05 << 0x00 << 19 << 5 << -2 << 0 << 0 << false;
        QTest::newRow("PW93 code 0D (a PW73 range)") << "PW93" << 0x0D << 0x00 << 19 << -1 << -2 << 0 << 0 << false;
    }
    void loadByModel()
    {
        QFETCH(QString, model);
        QFETCH(int, typeCode);
        QFETCH(int, configByte);
        QFETCH(int, ranges);
        QFETCH(int, rangeIndex);
        QFETCH(int, fastIndex);
        QFETCH(int, formatIndex);
        QFETCH(int, filterIndex);
        QFETCH(bool, cjc);
        AiUnit u({model.right(2)});
        configure(u.module(0, model), typeCode, configByte);
        const bool pvk = QTest::currentDataTag() == QByteArray("PW73 5V fast 50Hz");   // a PV-family list entry
        PVKSlotFlags[0] = pvk ? 1 : 0;
        u.f.h.atPass(1, [&] {
            QCOMPARE(u.f.h.panel()->windowTitle(),
                     QStringLiteral("Setting Configuration for ") + model + (pvk ? QStringLiteral(" (PVK)") : QString()));
            auto *range = u.c<QComboBox>(QStringLiteral("inputrangeCombo"));
            QCOMPARE(range->count(), ranges);
            QCOMPARE(range->currentIndex(), rangeIndex);
            QCOMPARE(u.c<QComboBox>(QStringLiteral("cboFastMode"))->isVisibleTo(u.f.h.panel()), fastIndex != -2);
            QCOMPARE(u.c<QLabel>(QStringLiteral("lbFastMode"))->isVisibleTo(u.f.h.panel()), fastIndex != -2);
            if (fastIndex != -2)
                QCOMPARE(u.c<QComboBox>(QStringLiteral("cboFastMode"))->currentIndex(), fastIndex);
            QCOMPARE(u.c<QComboBox>(QStringLiteral("dataformatCombo"))->currentIndex(), formatIndex);
            QVERIFY(!u.c<QComboBox>(QStringLiteral("dataformatCombo"))->isEnabled());
            QCOMPARE(u.c<QComboBox>(QStringLiteral("integrationCombo"))->currentIndex(), filterIndex);
            QCOMPARE(u.c<QGroupBox>(QStringLiteral("fmeCJC"))->isVisibleTo(u.f.h.panel()), cjc);
            auto *tabs = u.c<TabRows>(QStringLiteral("SSTab1"));
            QCOMPARE(tabs->count(), 9);
            QCOMPARE(tabs->tabText(0), QStringLiteral(" General Setting:"));
            QCOMPARE(tabs->tabText(4), QStringLiteral("Channel 3:"));
            QCOMPARE(tabs->tabText(5), QStringLiteral("Channel: 4"));
            QVERIFY(u.panel()->channelPage(7) == tabs->widget(8));
        });
        u.f.h.closeAfterPasses(1);
        u.f.h.open(0);
        const ModuleRecord &r = u.f.h.record(0);
        QCOMPARE(int{r.TypeCode}, typeCode);
        QCOMPARE(int{r.DataFormat}, configByte & 3);
        QCOMPARE(int{r.Filter}, configByte & 0x80);
        QCOMPARE(u.sent("$01S0B"), fastIndex != -2 ? 2 : 1);
        QCOMPARE(u.sent("$01S09"), cjc ? 2 : 0);   // the inference: zero, then the offset
        QCOMPARE(u.sent("$01S06"), 2);
        PVKSlotFlags[0] = 0;
    }

    // The address and the slot in every command, in the commands and the library's reads.
    void addressAndSlot_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("slotCommand");
        QTest::addColumn<QByteArray>("read");
        QTest::newRow("address 5, slot 3") << 0x05 << QByteArray("$05S3") << QByteArray("#05S3C");
        QTest::newRow("address 26, slot 3") << 0x1A << QByteArray("$1AS3") << QByteArray("#1AS3C");
    }
    void addressAndSlot()
    {
        QFETCH(int, address);
        QFETCH(QByteArray, slotCommand);
        QFETCH(QByteArray, read);
        AiUnit u({QStringLiteral("FF"), QStringLiteral("FF"), QStringLiteral("FF"), QStringLiteral("93")}, address);
        configure(u.module(3), 0x0F, 0x02);   // thermocouple, hexadecimal: every command this panel sends
        sim::analogState(u.module(3)).status = 0x00;
        u.f.h.closeAfterPasses(2);
        u.f.h.open(0);
        int slotCommands = 0;
        for (const QByteArray &frame : u.f.h.frames()) {
            if (frame.startsWith(slotCommand))
                ++slotCommands;
            else if (!frame.startsWith(read))
                QCOMPARE(frame.left(4), slotCommand.left(3) + "M");   // the unit's name query
        }
        QVERIFY(slotCommands > 0);
        QCOMPARE(u.sent(read), 16);                   // eight channels, two passes
        QCOMPARE(u.sent(slotCommand + "5FF"), 1);   // the module's mask was 00
        QCOMPARE(u.sent(slotCommand + "3"), 2 + 3);   // the inference's three, then one per pass
    }

    // The mask of the load, the ticks it shows and the first pass's write (all boxes ticked).
    void firstMaskWrite_data()
    {
        QTest::addColumn<QByteArray>("maskReply");     // of the load's first enable query
        QTest::addColumn<QString>("boxPrompt");        // empty: no box
        QTest::addColumn<QString>("boxTitle");
        QTest::addColumn<int>("writes");
        QTest::newRow("module at FF") << QByteArray("!01FF") << "" << "" << 0;
        QTest::newRow("module at 0F") << QByteArray("!010F") << "" << "" << 1;
        QTest::newRow("refused") << QByteArray("?01") << "Error !!!" << AppTitle() << 1;
        QTest::newRow("garbled mask") << QByteArray("!01G0") << "Error !!!" << AppTitle() << 1;
        QTest::newRow("another address") << QByteArray("!02FF") << "Error code:" << "Send_receive_Cmd()" << 1;
    }
    void firstMaskWrite()
    {
        QFETCH(QByteArray, maskReply);
        QFETCH(QString, boxPrompt);
        QFETCH(QString, boxTitle);
        QFETCH(int, writes);
        AiUnit u({QStringLiteral("73")});
        sim::analogState(u.module(0)).status = 0x0F;
        u.plan("$01S06", 1, maskReply);
        u.f.h.atPass(1, [&] {
            for (int i = 0; i < 8; ++i)
                QVERIFY(u.c<QCheckBox>(QStringLiteral("Check1"), i)->isChecked());   // activation ticks all
        });
        u.f.h.closeAfterPasses(3);
        u.f.h.open(0);
        QCOMPARE(u.sent("$01S05FF"), writes);
        QCOMPARE(u.sent("$01S05"), writes);
        QCOMPARE(sim::analogState(u.module(0)).status, uint8_t(writes ? 0xFF : 0x0F));
        QCOMPARE(u.f.h.boxes().size(), boxPrompt.isEmpty() ? 0 : 1);
        if (!boxPrompt.isEmpty()) {
            QVERIFY(u.f.h.boxes()[0].prompt.startsWith(boxPrompt));
            QCOMPARE(u.f.h.boxes()[0].title, boxTitle);
        }
    }

    // The load's second enable query ticks the boxes only from a good reply; before the
    // activation ticks them all, the load's ticks are those of the mask read.
    void loadTicks_data()
    {
        QTest::addColumn<QByteArray>("secondReply");
        QTest::addColumn<int>("shown");
        QTest::newRow("second read good") << QByteArray("!0181") << 0x81;
        QTest::newRow("second read refused") << QByteArray("?01") << 0x05;
    }
    void loadTicks()
    {
        QFETCH(QByteArray, secondReply);
        QFETCH(int, shown);
        AiUnit u({QStringLiteral("73")});
        u.plan("$01S06", 1, "!0105");
        u.plan("$01S06", 2, secondReply);
        int ticked = -1;
        u.f.h.drive = [&](QDialog &dialog) {
            ticked = 0;
            for (int i = 0; i < 8; ++i)
                if (dialog.findChild<QCheckBox *>(QStringLiteral("Check1_%1").arg(i))->isChecked())
                    ticked |= 1 << i;
            dialog.close();   // before the activation
        };
        u.f.h.open(0);
        QCOMPARE(ticked, shown);
        QCOMPARE(int{u.f.h.record(0).ChannelMask}, 0x05);
    }

    // The configuration query's failures at load: the record keeps its values, the fast mode
    // stays unchosen after a failed second query.
    void configurationQueryFailures_data()
    {
        QTest::addColumn<int>("occurrence");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("box");        // empty: none
        QTest::addColumn<bool>("statusReport");
        QTest::addColumn<int>("rangeIndex");
        QTest::addColumn<int>("fastIndex");
        QTest::newRow("first refused") << 1 << QByteArray("?01") << "error" << false << -1 << 1;
        QTest::newRow("first garbled") << 1 << QByteArray("!01") << "error" << false << -1 << 1;
        QTest::newRow("first from another address") << 1 << QByteArray("!020900") << "" << true << -1 << 1;
        QTest::newRow("second refused") << 2 << QByteArray("?01") << "" << false << 1 << -1;
    }
    void configurationQueryFailures()
    {
        QFETCH(int, occurrence);
        QFETCH(QByteArray, reply);
        QFETCH(QString, box);
        QFETCH(bool, statusReport);
        QFETCH(int, rangeIndex);
        QFETCH(int, fastIndex);
        AiUnit u({QStringLiteral("73")});
        configure(u.module(0), 0x09, 0x22);
        u.f.h.record(0).TypeCode = 0x33;
        u.f.h.record(0).DataFormat = 1;
        u.plan("$01S0B", occurrence, reply);
        int range = -2;
        int fast = -2;
        u.f.h.drive = [&](QDialog &dialog) {
            range = dialog.findChild<QComboBox *>(QStringLiteral("inputrangeCombo"))->currentIndex();
            fast = dialog.findChild<QComboBox *>(QStringLiteral("cboFastMode"))->currentIndex();
            dialog.close();
        };
        u.f.h.open(0);
        QCOMPARE(range, rangeIndex);
        QCOMPARE(fast, fastIndex);
        QCOMPARE(int{u.f.h.record(0).TypeCode}, occurrence == 1 ? 0x33 : 0x09);
        QCOMPARE(int{u.f.h.record(0).DataFormat}, occurrence == 1 ? 1 : 2);
        QCOMPARE(u.f.h.boxes().size(), box.isEmpty() ? 0 : 1);
        if (!box.isEmpty())
            QCOMPARE(u.f.h.boxes()[0].prompt, box);
        QCOMPARE(!u.f.h.statusHistory().filter(QStringLiteral("Error in Module: PW73")).isEmpty(), statusReport);
    }

    // Each data format: the read it calls and the text shown; format 3 reads nothing.
    void formats_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("channel0");
        QTest::addColumn<QString>("channel1");
        QTest::addColumn<int>("reads");
        QTest::newRow("engineering") << 0 << "02.500" << "-07.250" << 2;
        QTest::newRow("percent") << 1 << "025.00%" << "-072.50%" << 2;
        QTest::newRow("hexadecimal, negative in eight digits") << 2 << "2000" << "FFFFA334" << 2;
        QTest::newRow("format 3") << 3 << "" << "" << 0;
    }
    void formats()
    {
        QFETCH(int, format);
        QFETCH(QString, channel0);
        QFETCH(QString, channel1);
        QFETCH(int, reads);
        AiUnit u({QStringLiteral("FF"), QStringLiteral("FF"), QStringLiteral("73")});
        configure(u.module(2), 0x08, format);   // +/- 10 V
        sim::analogState(u.module(2)).inputs[0] = 2.5;
        sim::analogState(u.module(2)).inputs[1] = -7.25;
        u.f.h.atPass(1, [&] {
            for (int i = 2; i < 8; ++i)
                u.c<QCheckBox>(QStringLiteral("Check1"), i)->setChecked(false);
        });
        u.f.h.atPass(3, [&] {
            QCOMPARE(u.c<QLineEdit>(QStringLiteral("outputText"), 0)->text(), channel0);
            QCOMPARE(u.c<QLineEdit>(QStringLiteral("outputText"), 1)->text(), channel1);
            QCOMPARE(u.c<QLineEdit>(QStringLiteral("outputText"), 5)->text(), kBlanks);
        });
        u.f.h.closeAfterPasses(3);
        u.f.h.open(0);
        // Passes 2 and 3 read channels 0 and 1 only, each in slot 2 (element 7 set again after
        // every hexadecimal read).
        QCOMPARE(u.sent("#01S2C0"), reads ? 3 : 0);
        QCOMPARE(u.sent("#01S2C1"), reads ? 3 : 0);
        QCOMPARE(u.sent("#01S2C2"), reads ? 1 : 0);
        QCOMPARE(u.sent("#"), u.sent("#01S2C"));
        QCOMPARE(u.sent("$01S25"), 1);   // the load read FF: only the cleared boxes are written
        QCOMPARE(u.sent("$01S2503"), 1);
        QCOMPARE(int{u.f.h.record(0).ChannelMask}, 0x03);
    }

    // "Clr All" sends 00 once; the boxes then show seven blanks and nothing is read.
    void clearAll()
    {
        AiUnit u({QStringLiteral("93")});
        configure(u.module(0), 0x04, 0x00);
        int readsBefore = 0;
        u.f.h.atPass(2, [&] {
            readsBefore = u.sent("#");
            u.c<QPushButton>(QStringLiteral("cmdClr_All"))->click();
        });
        u.f.h.atPass(5, [&] {
            for (int i = 0; i < 8; ++i)
                QCOMPARE(u.c<QLineEdit>(QStringLiteral("outputText"), i)->text(), kBlanks);
        });
        u.f.h.closeAfterPasses(5);
        u.f.h.open(0);
        QCOMPARE(u.sent("#"), readsBefore);
        QCOMPARE(u.sent("$01S0500"), 1);
        QCOMPARE(sim::analogState(u.module(0)).status, uint8_t(0x00));
        QCOMPARE(u.sent("$01S03"), 5);   // the temperature is read every pass, whatever the model
    }

    // A failed channel read: beep, "Error !!!", the report; the pass goes on. A failed mask
    // write: beep, the label until the next pass, the report, no second write, the record kept.
    void passFailures()
    {
        AiUnit u({QStringLiteral("73")});
        configure(u.module(0), 0x08, 0x00);
        sim::analogState(u.module(0)).status = 0x00;
        u.f.h.record(0).ChannelMask = 0x11;
        u.f.refuse("#01S0C3");
        u.f.refuse("$01S05");
        QString labelAfterFirst;
        u.f.h.atPass(1, [&] {
            labelAfterFirst = u.c<QLabel>(QStringLiteral("Label6"))->text();
            QCOMPARE(u.c<QLineEdit>(QStringLiteral("outputText"), 3)->text(), QStringLiteral("Error !!!"));
            QCOMPARE(u.c<QLineEdit>(QStringLiteral("outputText"), 4)->text(), QStringLiteral("00.000"));
        });
        u.f.h.atPass(2, [&] { QCOMPARE(u.c<QLabel>(QStringLiteral("Label6"))->text(), QStringLiteral("Running !")); });
        u.f.h.closeAfterPasses(3);
        u.f.h.open(0);
        QCOMPARE(labelAfterFirst, QStringLiteral("Set channel multiplexing error !!!"));
        QCOMPARE(u.sent("$01S05"), 1);
        QCOMPARE(int{u.f.h.record(0).ChannelMask}, 0x00);   // the load's read; the failed write is not stored
        QCOMPARE(u.f.h.env.boxes.beeps, 3 + 1);              // channel 3 in three passes, the mask once
        QCOMPARE(u.sent("#01S0C4"), 3);
        QVERIFY(u.f.h.boxes().isEmpty());
    }

    // The run label blinks between red and no colour, pass by pass.
    void runLabelBlinks()
    {
        AiUnit u({QStringLiteral("73")});
        QList<QColor> colours;
        QString before;
        u.f.h.drive = [&](QDialog &dialog) {
            before = dialog.findChild<QLabel *>(QStringLiteral("Label6"))->text();
            QCoreApplication::processEvents();
        };
        for (int pass = 1; pass <= 3; ++pass)
            u.f.h.atPass(pass, [&] {
                colours << u.c<QLabel>(QStringLiteral("Label6"))->palette().color(QPalette::WindowText);
            });
        u.f.h.closeAfterPasses(3);
        u.f.h.open(0);
        QCOMPARE(before, QStringLiteral("Stoping !"));
        QCOMPARE(colours.size(), 3);
        QCOMPARE(colours[0], QColor(0xFF, 0, 0));
        QVERIFY(colours[1] != colours[0]);
        QCOMPARE(colours[2], colours[0]);
    }

    // Stop, Run and the tab switches change the mode of the one loop: the scan stops, a channel
    // tab reads only its channel, tab 0 runs the scan again, and loops never nest.
    void runStopAndTabs()
    {
        AiUnit u({QStringLiteral("73")});
        QMap<int, int> readsAt;
        for (int pass = 1; pass <= 12; ++pass)
            u.f.h.atPass(pass, [&, pass] { readsAt[pass] = u.sent("#"); });
        u.f.h.atPass(2, [&] {
            readsAt[2] = u.sent("#");
            u.c<QPushButton>(QStringLiteral("StopCmd"))->click();
            QVERIFY(u.c<QPushButton>(QStringLiteral("Runcmd"))->isEnabled());
            QVERIFY(!u.c<QPushButton>(QStringLiteral("StopCmd"))->isEnabled());
            u.c<TabRows>(QStringLiteral("SSTab1"))->setCurrentIndex(3);   // channel 2's monitor
        });
        u.f.h.atPass(5, [&] {
            readsAt[5] = u.sent("#");
            QCOMPARE(u.panel()->loopMode(), frmPW73::LoopMode::Monitor);
            QCOMPARE(u.panel()->monitoredChannel(), 2);
            u.c<TabRows>(QStringLiteral("SSTab1"))->setCurrentIndex(0);   // scans again
            QVERIFY(!u.c<QPushButton>(QStringLiteral("Runcmd"))->isEnabled());
        });
        u.f.h.atPass(8, [&] {
            readsAt[8] = u.sent("#");
            u.c<QPushButton>(QStringLiteral("StopCmd"))->click();
            u.c<QPushButton>(QStringLiteral("Runcmd"))->click();   // in the same event pass
        });
        u.f.h.closeAfterPasses(10);
        u.f.h.open(0);
        QCOMPARE(readsAt[5] - readsAt[2], 3);      // the monitor reads its own channel only
        QCOMPARE(readsAt[8] - readsAt[5], 3 * 8);  // passes 6, 7, 8
        QCOMPARE(readsAt[10] - readsAt[8], 2 * 8);
    }

    // The nesting of the loop, counted by its driver, across Run clicks and tab switches.
    void loopsNeverNest()
    {
        AiUnit u({QStringLiteral("73")});
        int deepest = 0;
        for (int pass = 1; pass <= 6; ++pass)
            u.f.h.atPass(pass, [&, pass] {
                if (pass % 2)
                    u.panel()->Runcmd_Click();
                else
                    u.c<TabRows>(QStringLiteral("SSTab1"))->setCurrentIndex(pass % 4 ? 1 : 0);
                deepest = u.panel()->driver().deepestNesting();
            });
        u.f.h.closeAfterPasses(6);
        u.f.h.open(0);
        QCOMPARE(deepest, 1);
    }

    // The configuration command from the lists; the OK box, the record, the port closed and the
    // window unloaded; the refusals that send nothing and leave the window open.
    void configurationSetting_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<int>("configByte");
        QTest::addColumn<QString>("range");
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("fast");
        QTest::addColumn<QByteArray>("refuseWith");   // the module's reply; empty: accepted
        QTest::addColumn<QByteArray>("command");      // empty: nothing sent
        QTest::addColumn<QString>("box");
        QTest::newRow("PW73 5V 50Hz fast engineering") << "PW73" << 0x08 << 0x00 << "+/- 5V" << 1 << 1 << QByteArray()
                                                       << QByteArray("$01S0A09A0") << "Setting Configuration OK !!!\r\n";
        QTest::newRow("PW93 K-type 60Hz percent") << "PW93" << 0x04 << 0x81 << "T/C K-type" << 0 << -1 << QByteArray()
                                                  << QByteArray("$01S0A0F01") << "Setting Configuration OK !!!\r\n";
        QTest::newRow("refused") << "PW73" << 0x08 << 0x00 << "+/- 1V" << 0 << 0 << QByteArray("?01")
                                 << QByteArray("$01S0A0A00") << "Setting Configuration error.";
        QTest::newRow("format 3 has no entry") << "PW93" << 0x0E << 0x03 << "T/C J-type" << 0 << -1 << QByteArray()
                                               << QByteArray() << "The filter, mode or data format has no selection: nothing was sent.";
    }
    void configurationSetting()
    {
        QFETCH(QString, model);
        QFETCH(int, typeCode);
        QFETCH(int, configByte);
        QFETCH(QString, range);
        QFETCH(int, filter);
        QFETCH(int, fast);
        QFETCH(QByteArray, refuseWith);
        QFETCH(QByteArray, command);
        QFETCH(QString, box);
        AiUnit u({model.right(2)});
        configure(u.module(0), typeCode, configByte);
        if (!refuseWith.isEmpty())
            u.plan(command, 0, refuseWith);
        bool openAfter = false;
        bool portClosed = false;
        u.f.h.atPass(2, [&] {
            u.c<QComboBox>(QStringLiteral("inputrangeCombo"))->setCurrentText(range);
            u.c<QComboBox>(QStringLiteral("integrationCombo"))->setCurrentIndex(filter);
            u.c<QComboBox>(QStringLiteral("cboFastMode"))->setCurrentIndex(fast);
            sim::lineEvents().clear();
            u.c<QPushButton>(QStringLiteral("cmdSetting"))->click();
            openAfter = u.f.h.panel()->isVisible();
            const auto &events = sim::lineEvents();
            portClosed = std::count(events.begin(), events.end(), QStringLiteral("close %1").arg(ComPort)) > 0;
        });
        u.f.h.closeAfterPasses(4);
        u.f.h.open(0);
        QCOMPARE(u.sent("$01S0A"), command.isEmpty() ? 0 : 1);
        if (!command.isEmpty())
            QCOMPARE(u.sent(command), 1);
        QCOMPARE(u.f.h.boxes().size(), 1);
        QCOMPARE(u.f.h.boxes()[0].prompt, box);
        QCOMPARE(openAfter, command.isEmpty());
        const bool stored = !command.isEmpty() && refuseWith.isEmpty();
        QCOMPARE(int{u.f.h.record(0).TypeCode}, stored ? command.mid(6, 2).toInt(nullptr, 16) : typeCode);
        QCOMPARE(int{u.f.h.record(0).DataFormat}, configByte & 3);
        if (stored) {
            QCOMPARE(u.f.h.boxes()[0].title, QStringLiteral("Setting ") + model);
            QCOMPARE(int{sim::configState(u.module(0)).configByte & 0xA3}, command.mid(8, 2).toInt(nullptr, 16));
        }
        QCOMPARE(portClosed, !command.isEmpty());
    }

    // The inference at load: the offset from two good readings is written back; a failed first
    // reading writes nothing; a failed second one leaves the module at 0, says so and shows it.
    void inferOffset_data()
    {
        QTest::addColumn<int>("failedRead");     // 0: none
        QTest::addColumn<QString>("offsetBox");
        QTest::addColumn<int>("moduleOffset");   // hundredths
        QTest::addColumn<QStringList>("offsetCommands");
        QTest::addColumn<int>("boxes");
        QTest::newRow("both good, +1.5") << 0 << "+01.5" << 150 << QStringList{"+0000", "+0096"} << 0;
        QTest::newRow("first read fails") << 1 << "" << 150 << QStringList{} << 0;
        QTest::newRow("second read fails") << 2 << "+00.0" << 0 << QStringList{"+0000"} << 1;
    }
    void inferOffset()
    {
        QFETCH(int, failedRead);
        QFETCH(QString, offsetBox);
        QFETCH(int, moduleOffset);
        QFETCH(QStringList, offsetCommands);
        QFETCH(int, boxes);
        AiUnit u({QStringLiteral("93")});
        configure(u.module(0), 0x0F, 0x00);
        sim::analogState(u.module(0)).cjcTemperature = 23.8;
        sim::analogState(u.module(0)).cjcOffset = 150;
        if (failedRead)
            u.plan("$01S03", failedRead, "?01");
        QString shownTemperature;
        bool stepOneTenth = false;
        u.f.h.drive = [&](QDialog &dialog) {
            QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("txtOffset"))->text(), offsetBox);
            shownTemperature = dialog.findChild<QLineEdit *>(QStringLiteral("txtCJCTemperature"))->text();
            stepOneTenth = dialog.findChild<QRadioButton *>(QStringLiteral("optDeg_2"))->isChecked();
            dialog.close();
        };
        u.f.h.open(0);
        QStringList sent;
        for (const QByteArray &frame : u.f.h.frames())
            if (frame.startsWith("$01S09"))
                sent << QString::fromLatin1(frame.mid(6, 5));
        QCOMPARE(sent, offsetCommands);
        QCOMPARE(int{sim::analogState(u.module(0)).cjcOffset}, moduleOffset);
        QCOMPARE(u.f.h.boxes().size(), boxes);
        QCOMPARE(shownTemperature, moduleOffset ? QStringLiteral("+0025.3") : QStringLiteral("+0023.8"));
        QVERIFY(stepOneTenth);
    }

    // The up and down buttons change only the box; the limits give the box and the limit.
    void offsetSteps_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("option");   // 0 "1.0", 2 "0.1", -1 none
        QTest::addColumn<bool>("up");
        QTest::addColumn<QStringList>("shown");   // after the click, after the box
        QTest::newRow("-39.5 down by 1.0") << "-39.5" << 0 << false << QStringList{"-40.5", "-40"};
        QTest::newRow("39.95 up by 0.1") << "39.95" << 2 << true << QStringList{"+40.0", "40"};
        QTest::newRow("1.5 up by 0.1") << "1.5" << 2 << true << QStringList{"+01.6"};
        QTest::newRow("0.5 down by 1.0") << "0.5" << 0 << false << QStringList{"-00.5"};
        QTest::newRow("no step chosen") << "-2" << -1 << true << QStringList{"-02.0"};
    }
    void offsetSteps()
    {
        QFETCH(QString, start);
        QFETCH(int, option);
        QFETCH(bool, up);
        QFETCH(QStringList, shown);
        AiUnit u({QStringLiteral("93")});
        configure(u.module(0), 0x0F, 0x00);
        QStringList seen;
        u.f.h.env.boxes.onShow = [&](const RecordedBox &) {
            seen << u.c<QLineEdit>(QStringLiteral("txtOffset"))->text();
        };
        u.f.h.atPass(1, [&] {
            auto *one = u.c<QRadioButton>(QStringLiteral("optDeg"), 0);
            auto *tenth = u.c<QRadioButton>(QStringLiteral("optDeg"), 2);
            one->setAutoExclusive(false);
            tenth->setAutoExclusive(false);
            one->setChecked(option == 0);
            tenth->setChecked(option == 2);
            u.c<QLineEdit>(QStringLiteral("txtOffset"))->setText(start);
            const int sentBefore = static_cast<int>(u.f.h.frames().size());
            up ? u.panel()->UpDown2_UpClick() : u.panel()->UpDown2_DownClick();
            seen << u.c<QLineEdit>(QStringLiteral("txtOffset"))->text();
            QCOMPARE(static_cast<int>(u.f.h.frames().size()), sentBefore);
        });
        u.f.h.closeAfterPasses(1);
        u.f.h.open(0);
        QCOMPARE(seen, shown);
        QCOMPARE(u.f.h.boxes().size(), shown.size() - 1);
        if (shown.size() > 1) {
            QCOMPARE(u.f.h.boxes()[0].prompt, QStringLiteral("Offset value is out of range!!"));
            QCOMPARE(u.f.h.boxes()[0].title, QStringLiteral("Setting PW93"));
            QCOMPARE(u.f.h.boxes()[0].icon, BoxIcon::Critical);
        }
    }

    // The offset setting: zero first, then the typed offset; the OK box or the code; a typed
    // text without a number or beyond the limits sends nothing.
    void offsetSetting_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("reply");   // of the offset command; empty: the module's
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("moduleOffset");
        QTest::newRow("-2.25") << "-2.25" << QByteArray() << QStringList{"+0000", "-00E1"} << "Setting OK!!" << -225;
        QTest::newRow("40") << "40" << QByteArray() << QStringList{"+0000", "+0FA0"} << "Setting OK!!" << 4000;
        QTest::newRow("refused") << "1.5" << QByteArray("?01") << QStringList{"+0000", "+0096"} << "Error code: 12" << 0;
        QTest::newRow("no number") << "abc" << QByteArray() << QStringList{} << NumberNeededText() << 150;
        QTest::newRow("number then text") << "1.5x" << QByteArray() << QStringList{} << NumberNeededText() << 150;
        QTest::newRow("beyond 40") << "40.01" << QByteArray() << QStringList{} << "Offset value is out of range!!" << 150;
        QTest::newRow("below -40") << "-40.5" << QByteArray() << QStringList{} << "Offset value is out of range!!" << 150;
    }
    void offsetSetting()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, sent);
        QFETCH(QString, box);
        QFETCH(int, moduleOffset);
        AiUnit u({QStringLiteral("93")});
        configure(u.module(0), 0x10, 0x00);
        sim::analogState(u.module(0)).cjcOffset = 150;
        if (!reply.isEmpty())
            u.plan("$01S09+0096", 0, reply);
        size_t firstFrame = 0;
        u.f.h.atPass(1, [&] {
            firstFrame = u.f.h.frames().size();
            u.c<QLineEdit>(QStringLiteral("txtOffset"))->setText(typed);
            u.c<QPushButton>(QStringLiteral("cmdOffset"))->click();
        });
        u.f.h.closeAfterPasses(1);
        u.f.h.open(0);
        QStringList offsets;
        for (size_t i = firstFrame; i < u.f.h.frames().size(); ++i)
            if (u.f.h.frames()[i].startsWith("$01S09"))
                offsets << QString::fromLatin1(u.f.h.frames()[i].mid(6, 5));
        QCOMPARE(offsets, sent);
        QCOMPARE(u.f.h.boxes().size(), 1);
        QCOMPARE(u.f.h.boxes()[0].prompt, box);
        QCOMPARE(int{sim::analogState(u.module(0)).cjcOffset}, moduleOffset);
    }

    // The CJC frame moves the channel lines up 50 twips and the buttons 200.
    void cjcFrameMovesControls()
    {
        QMap<QString, int> tops[2];
        for (int k = 0; k < 2; ++k) {
            AiUnit u({QStringLiteral("93")});
            configure(u.module(0), k ? 0x0F : 0x06, 0x00);
            u.f.h.drive = [&](QDialog &dialog) {
                for (const QString &name : QStringList{"Check1_0", "outputText_7", "Line_1", "cmdSel_All", "StopCmd", "cmdOffset"})
                    tops[k][name] = dialog.findChild<QWidget *>(name)->y();
                dialog.close();
            };
            u.f.h.open(0);
        }
        for (const QString &name : QStringList{"Check1_0", "outputText_7", "Line_1"})
            QCOMPARE(tops[0][name] - tops[1][name], TwipsToPixels(50));
        for (const QString &name : QStringList{"cmdSel_All", "StopCmd", "cmdOffset"})
            QCOMPARE(tops[0][name] - tops[1][name], TwipsToPixels(200));
    }

    // The port cannot be opened: the Yes/No box with the code; after No the window stays with
    // its controls and the passes fail one by one.
    void portFailure()
    {
        AiUnit u({QStringLiteral("73")});
        sim::unplugPort(u.f.h.bench.port);
        u.f.h.env.boxes.answers.push_back(BoxAnswer::No);
        u.f.h.atPass(2, [&] {
            QCOMPARE(u.c<QLineEdit>(QStringLiteral("outputText"), 0)->text(), QStringLiteral("Error !!!"));
        });
        u.f.h.closeAfterPasses(2);
        u.f.h.open(0);
        QVERIFY(!u.f.h.boxes().isEmpty());
        QVERIFY(u.f.h.boxes()[0].title.startsWith(QStringLiteral("Form6 Form_Load():OPEN_COM Error Code: ")));
        QCOMPARE(u.f.h.boxes()[0].prompt, QStringLiteral("Quit this") + ProgramFileName());
        QCOMPARE(u.f.h.boxes().size(), 1);
    }
};

QTEST_MAIN(TestSlotAiPanel)
#include "test_slot_ai_panel.moc"
