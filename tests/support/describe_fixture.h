// The description reader of VELK modules against simulated modules in-process: a search window
// (whose list the reader writes), a bench on COM 4, fake seams and the range texts; a module is
// described as the search would after finding it at the index ModuleCount.
//
//   DescribeFixture f;
//   sim::Module &m = f.add("QL59");
//   const QString description = f.describe(m);     // row 0, FoundModules[0]
//   f.columns(0)                                    // the six texts of the row
#pragma once

#include "core/globals.h"
#include "core/tables.h"
#include "search/describe_velk.h"
#include "search/search_window.h"
#include "support/fakes.h"
#include "support/module_fixture.h"
#include "support/sim_bench.h"

#include <QFile>
#include <QStringList>
#include <QTreeWidget>
#include <memory>
#include <set>

// VELK commands (without checksum and CR) that get no answer, once each, in any module.
inline std::set<QByteArray> &silencedCommands()
{
    static std::set<QByteArray> commands;
    return commands;
}

SIM_REGISTER
{
    sim::registerVelkHandler(
        [](sim::Module &m, const QByteArray &command) -> std::optional<QByteArray> {
            if (silencedCommands().erase(command) != 0) {
                m.fault = sim::Fault::Silence;   // taken by this reply only
                m.faultCount = 1;
            }
            return std::nullopt;
        },
        -1);
    return true;
}();

inline QString blanks(int n) { return QString(std::max(0, n), QLatin1Char(' ')); }

struct DescribeFixture {
    static constexpr int kPort = 4;

    DescribeFixture()
    {
        InitTypeCodeTexts();
        window = std::make_unique<frmStartSearch>();
        ComPort = kPort;
        TimeoutMs = 100;
    }
    ~DescribeFixture()
    {
        window.reset();
        velkOverrides().clear();
        silencedCommands().clear();
    }
    DescribeFixture(const DescribeFixture &) = delete;
    DescribeFixture &operator=(const DescribeFixture &) = delete;

    sim::Module &add(const QString &model, int32_t baud = 9600, bool checksum = false, int address = 0x01)
    {
        return bench.add(address, model, baud, checksum);
    }

    // The module's record as the search fills it (the model field of the name split, by default
    // the module's name; the checksum flag it was found with), its list row, then the reader.
    // Returns the description.
    QString describe(sim::Module &m, const QString &suffix = QString(), const QString &recordModel = QString())
    {
        bench.open(m.baud);
        const size_t index = static_cast<size_t>(ModuleCount);
        ModuleRecord &record = FoundModules[index];
        record.Model = (recordModel.isEmpty() ? m.model : recordModel).leftJustified(10, QLatin1Char(' '), true);
        record.Suffix = suffix.leftJustified(5, QLatin1Char(' '), true);
        record.ParentUnit = QStringLiteral("MainUnit  ");
        record.Baud = m.baud;
        record.Address = static_cast<int16_t>(m.address);
        record.Checksum = m.checksum ? 1 : 0;
        AddSearchListRow(record.Model.trimmed());
        bench.bus.sent().clear();
        QString description(56, QLatin1Char(' '));
        DoOtherThing(static_cast<int16_t>(m.address), ModuleCount, description);
        return description;
    }

    int rows() const { return window->ListView1->topLevelItemCount(); }
    QStringList columns(int row) const
    {
        QStringList texts;
        const QTreeWidgetItem *item = window->ListView1->topLevelItem(row);
        for (int c = 0; c < 6; ++c)
            texts << (item ? item->text(c) : QStringLiteral("<no row>"));
        return texts;
    }
    // The commands the reader sent, without checksum and CR.
    QStringList commands(bool checksum = false)
    {
        QStringList list;
        for (const QByteArray &frame : bench.bus.sent())
            list << QString::fromLatin1(frame.chopped(checksum ? 3 : 1));
        return list;
    }
    QStringList debugLog() const
    {
        QFile file(env.filePath(QStringLiteral("Search_Debug_Log.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLatin1(file.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
    QList<RecordedBox> &boxes() { return env.boxes.boxes; }

    TestEnvironment env;
    SimBench bench{kPort};
    std::unique_ptr<frmStartSearch> window;
};
