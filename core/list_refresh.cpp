#include "core/list_refresh.h"

#include "core/globals.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace {

constexpr int kAddressFieldLength = 9;
constexpr int kAlarmBaudField = 8;    // baud text and the blanks before the alarm word
constexpr int kPlainBaudField = 19;   // baud text and the blanks before the checksum word
constexpr int kModbusBaudField = 8;   // the same in the lines of modules found by Modbus RTU

enum Column { AddressColumn = 1, BaudColumn = 2, AlarmColumn = 3, ChecksumColumn = 4, DescriptionColumn = 5 };

QString blanks(qsizetype n) { return QString(std::max<qsizetype>(0, n), QLatin1Char(' ')); }

QString fitMapLine(const QString &text) { return text.left(kMapLineLength).leftJustified(kMapLineLength, QLatin1Char(' ')); }

QString checksumColumnText(bool on) { return on ? QStringLiteral("Enable") : QStringLiteral("Disable"); }

bool validIndex(int index) { return index >= 0 && index < kMaxModules; }

// The length of the line's head: the characters before its address field (" 31[1F]"); -1 when
// the line has no address field.
qsizetype headLength(const QString &line)
{
    static const QRegularExpression addressField(QStringLiteral("^(.*?) \\d+\\[[0-9A-F]+\\]"));
    const QRegularExpressionMatch match = addressField.match(line);
    return match.hasMatch() ? match.capturedLength(1) : -1;
}

// The checksum word ("Enable" or "Disable") at `position` of `text`; empty when there is none.
QString checksumWordAt(const QString &text, qsizetype position)
{
    for (const QString &word : {QStringLiteral("Enable"), QStringLiteral("Disable")})
        if (QStringView(text).mid(position).startsWith(word))
            return word;
    return QString();
}

// The part of a map line behind its address field with the baud text and checksum word set
// anew; everything else keeps its column. The checksum word stands 19 characters behind the
// start of the baud text (8 in the lines of modules found by Modbus RTU). Bare words
// ("Enable"/"Disable", Modbus and controller-unit lines) are swapped as words, so the text
// behind moves with them as in a new line; the other layouts keep a 7-character field
// ("Enable "/"Disable"). A part that does not begin with a baud text is left as it is.
QString rewriteCommFields(const QString &tail, int32_t baud, bool checksumOn, bool unitLine)
{
    static const QRegularExpression baudText(QStringLiteral("^ -?\\d+"));
    const QRegularExpressionMatch match = baudText.match(tail);
    if (!match.hasMatch())
        return tail;
    qsizetype fieldEnd = match.capturedEnd();
    while (fieldEnd < tail.size() && tail.at(fieldEnd) == QLatin1Char(' '))
        ++fieldEnd;
    QString out = StrNumber(baud).leftJustified(fieldEnd, QLatin1Char(' ')) + tail.mid(fieldEnd);

    qsizetype position = kPlainBaudField;
    QString word = checksumWordAt(out, position);
    bool bare = unitLine;
    if (word.isEmpty()) {
        position = kModbusBaudField;
        word = checksumWordAt(out, position);
        bare = true;
    }
    if (word.isEmpty())
        return out;
    const QString newWord = checksumColumnText(checksumOn);
    if (bare)
        return out.left(position) + newWord + out.mid(position + word.size());
    constexpr int kWordField = 7;
    return out.left(position) + newWord.leftJustified(kWordField, QLatin1Char(' ')) + out.mid(position + kWordField);
}

// The units whose description reader writes their map line itself (PW00, FX00, the PY and PZ
// units) put a bare checksum word at the plain position. The search writes the lines of the
// other units (PKE, Tavrel, Dravik) with the 7-character field ("Enable "/"Disable").
bool isUnitEntry(const ModuleRecord &record)
{
    const QString model = record.Model.left(4);
    return model == QLatin1String("PW00") || model == QLatin1String("FX00") || model.startsWith(QLatin1String("PY"))
        || model.startsWith(QLatin1String("PZ"));
}

SelectedRowWriter &rowWriter()
{
    static SelectedRowWriter writer;
    return writer;
}

// Map line `row` with its address, baud and checksum fields rewritten; unchanged without an
// address field.
void rewriteMapLineFields(int row, int16_t address, int32_t baud, bool checksumOn, bool unitLine)
{
    QString &line = MapLines[static_cast<size_t>(row)];
    const qsizetype head = headLength(line);
    if (head < 0)
        return;
    line = fitMapLine(line.left(head) + AddressColumnText(address).leftJustified(kAddressFieldLength, QLatin1Char(' '))
                      + rewriteCommFields(line.mid(head + kAddressFieldLength), baud, checksumOn, unitLine));
}

void setColumn(int column, const QString &text)
{
    if (rowWriter())
        rowWriter()(column, text);
}

// The models with a range per channel: their description names the module, not one range, so a
// configuration change leaves it as it is. QL models go by their first four characters, PV
// models by five ("PV07" alone is also PV073's).
bool keepsDescription(const QString &model)
{
    static const QStringList qlModels = {QStringLiteral("QL70"), QStringLiteral("QL72"), QStringLiteral("QL79")};
    static const QStringList pvModels = {QStringLiteral("PV070"), QStringLiteral("PV072")};
    return qlModels.contains(model.left(4)) || pvModels.contains(model.left(5));
}

bool usesAlarmLayout(const QString &group)
{
    static const QStringList alarmModels = {QStringLiteral("DX59"), QStringLiteral("QL59"), QStringLiteral("DX48"),
                                            QStringLiteral("QL48"), QStringLiteral("DX78"), QStringLiteral("QL78"),
                                            QStringLiteral("DX23"), QStringLiteral("QL23")};
    return alarmModels.contains(group);
}

// The alarm field of the alarm layout and the Alarm column's text; both empty for an alarm mode
// other than 0, 1 and 2.
struct AlarmTexts {
    QString field;
    QString column;
};
AlarmTexts alarmTexts(int16_t alarmMode, qsizetype baudLength)
{
    static const char *const words[] = {"Disable  ", "Momentary", "Latch    "};
    if (alarmMode < 0 || alarmMode > 2)
        return {};
    const QString word = QString::fromLatin1(words[alarmMode]);
    return {blanks(kAlarmBaudField - baudLength) + word, word.trimmed()};
}

} // namespace

QString StrNumber(int value) { return value < 0 ? QString::number(value) : QLatin1Char(' ') + QString::number(value); }

QString AddressColumnText(int address)
{
    return StrNumber(address) + QLatin1Char('[') + QString::number(address, 16).toUpper() + QLatin1Char(']');
}

void setSelectedRowWriter(SelectedRowWriter writer) { rowWriter() = std::move(writer); }

void UpdateListRowComm(int16_t row, int16_t address, int16_t checksum, int32_t baud)
{
    const bool on = checksum != 0;
    if (validIndex(SelectedModule))
        FoundModules[static_cast<size_t>(SelectedModule)].Address = address;
    if (validIndex(row))
        rewriteMapLineFields(row, address, baud, on, isUnitEntry(FoundModules[static_cast<size_t>(row)]));

    setColumn(AddressColumn, AddressColumnText(address));
    setColumn(BaudColumn, StrNumber(baud));
    setColumn(ChecksumColumn, checksumColumnText(on));
}

void UpdateListRowConfig(int16_t row, int16_t address, int16_t checksum, const QString &rangeText, int32_t baud)
{
    const bool on = checksum != 0;
    if (validIndex(SelectedModule)) {
        ModuleRecord &record = FoundModules[static_cast<size_t>(SelectedModule)];
        record.Address = address;
        record.Baud = baud;
        record.Checksum = static_cast<uint8_t>(checksum);
    }

    const bool lineRow = validIndex(row);
    const QString line = lineRow ? MapLines[static_cast<size_t>(row)] : QString();
    const qsizetype headSize = headLength(line);
    const QString head = headSize >= 0 ? line.left(headSize) : QString();
    // The model by the line's head; an entry without a line goes by its record.
    const QString model = headSize >= 0 ? head
        : validIndex(SelectedModule) ? FoundModules[static_cast<size_t>(SelectedModule)].Model
                                     : QString();
    const QString group = model.left(4);

    const QString addressText = AddressColumnText(address);
    const QString baudText = StrNumber(baud);
    if (ControllerMode == 0)
        setColumn(AddressColumn, addressText);
    setColumn(BaudColumn, baudText);
    setColumn(ChecksumColumn, checksumColumnText(on));

    if (keepsDescription(model)) {
        if (lineRow)
            rewriteMapLineFields(row, address, baud, on, false);
        return;
    }
    setColumn(DescriptionColumn, rangeText);

    QString fields;
    if (usesAlarmLayout(group)) {
        const AlarmTexts alarm = lineRow ? alarmTexts(FoundModules[static_cast<size_t>(row)].AlarmMode, baudText.size())
                                         : AlarmTexts{};
        if (!alarm.column.isEmpty())
            setColumn(AlarmColumn, alarm.column);
        fields = baudText + alarm.field + (on ? QStringLiteral("  Enable        ") : QStringLiteral("  Disable       "))
            + rangeText;
    } else {
        fields = baudText + blanks(kPlainBaudField - baudText.size())
            + (on ? QStringLiteral("Enabled ") : QStringLiteral("Disable")) + blanks(3) + rangeText;
    }
    if (headSize >= 0)
        MapLines[static_cast<size_t>(row)] =
            fitMapLine(head + addressText.leftJustified(kAddressFieldLength, QLatin1Char(' ')) + fields);
}
