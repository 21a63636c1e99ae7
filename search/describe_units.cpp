// The controller-unit branch of the VELK description reader: the unit's own columns and map line,
// its slot list, and one list row, record and (for a known code) map line for each module in its
// slots. The slot list is traced into the search debug log.
#include "core/analog_input_services.h"
#include "core/exchange.h"
#include "core/identification.h"
#include "core/reporting.h"
#include "core/startup.h"
#include "platform/seams.h"
#include "search/describe_call.h"
#include "search/search_window.h"

#include <QStringList>
#include <array>

namespace {

constexpr int kSlots = 8;
constexpr int kPlainLayoutBaudField = 19;
constexpr int kModelFieldLength = 10;
constexpr int kLastEntry = kMaxModules - 1;
constexpr uint16_t kTypeDigitFirmware = 0xA196;    // above it: "$AAT2"
constexpr uint16_t kThreeCharacterFirmware = 0xA304; // above it: "$AAT3" and the DI-reverse flag

enum Column { AddressColumn = 1, BaudColumn = 2, ChecksumColumn = 4, DescriptionColumn = 5 };

// A text of `width` characters, cut or blank-padded, control characters shown as blanks.
QString fixedWidth(const QString &text, int width)
{
    QString out = text.left(width).leftJustified(width, QLatin1Char(' '));
    for (QChar &ch : out)
        if (ch.unicode() < 0x20 || ch.unicode() == 0x7F)
            ch = QLatin1Char(' ');
    return out;
}

// ---- Slot codes ----------------------------------------------------------------------------------

struct SlotCodeText {
    QStringList codes;
    const char *listText;
    const char *mapText;   // nullptr: the list text
};

// Tested in this order. The serial-port modules come first.
const std::array<SlotCodeText, 34> kSlotCodeTexts{{
    {{"U78"}, "4-Port RS-232 module", nullptr},
    {{"U48"}, "2-Port RS-232 module", nullptr},
    {{"U99"}, "4-Port RS-485 module", nullptr},
    {{"U25"}, "2-Port RS-485 module", nullptr},
    {{"61", "62"}, "4-CH RTD", nullptr},
    {{"73"}, "8-CH Analog Input", nullptr},
    {{"3H"}, "8-CH High-Speed AI", nullptr},
    {{"3M"}, "8-CH Medium-Speed AI (with Protection)", nullptr},
    {{"3L"}, "8-CH Low-Speed AI (with Protection)", nullptr},
    {{"93"}, "8-CH Thermo. Input", nullptr},
    {{"90", "71"}, "2-CH Analog Output (Channel Isolation) ", nullptr},
    {{"02"}, "4-CH Analog Output ", nullptr},
    {{"08"}, "16 DO", nullptr},
    {{"89"}, "32 DI", nullptr},
    {{"97"}, "32 DO", nullptr},
    {{"25"}, "16 DI + 16 DO", nullptr},
    {{"01"}, "16 Universal DI/O ", "16 Universal DI/O"},
    {{"94"}, "16 DI", nullptr},
    {{"29"}, "8 Isolation DI ", nullptr},
    {{"98"}, "16 Isolation DI ", nullptr},
    {{"86"}, "8 Isolation DI +8 Isolation DO", nullptr},
    {{"81"}, "8 DI +8 DO", nullptr},
    {{"32"}, "16 DO", nullptr},
    {{"49"}, "16 Isolation DO", nullptr},
    {{"07"}, "8 Isolation AC DI", nullptr},
    {{"03"}, "6 Relay DO", nullptr},
    {{"06"}, "4 DI + 4 Relay DO", nullptr},
    {{"95"}, "8*Power Relay", nullptr},
    {{"47"}, "8*SSR AC", nullptr},
    {{"09"}, "8*SSR DC", nullptr},
    {{"74"}, "8 Relay DO", nullptr},
    {{"87"}, "8*Phto_Mos relay DO", nullptr},
    {{"96"}, "8*Counter\\Frequency", nullptr},
    {{"27"}, "2*Counter\\Frequency", nullptr},
}};

const SlotCodeText *slotCodeText(const QString &code)
{
    for (const SlotCodeText &entry : kSlotCodeTexts)
        if (entry.codes.contains(code))
            return &entry;
    return nullptr;
}

bool isSerialPortCode(const QString &code)
{
    static const QStringList codes = {"U78", "U48", "U99", "U25"};
    return codes.contains(code);
}

// The high-, medium- and low-speed analog-input modules have model names of their own.
QString speedModelName(const QString &code)
{
    if (code == QLatin1String("3H"))
        return QStringLiteral("PW73H");
    if (code == QLatin1String("3M"))
        return QStringLiteral("PW73MP");
    if (code == QLatin1String("3L"))
        return QStringLiteral("PW73LP");
    return QString();
}

bool isAnalogInputCode(const QString &code)
{
    return code == QLatin1String("73") || !speedModelName(code).isEmpty();
}

bool isEmptySlot(const QString &code) { return code == QLatin1String("FF") || code == QLatin1String("FFF"); }

QString slotModelName(const QString &code)
{
    if (const QString speed = speedModelName(code); !speed.isEmpty())
        return speed;
    if (ControllerMode == 1)
        return QStringLiteral("PV0") + code;
    if (FirmwareNumber > kThreeCharacterFirmware && code.size() == 3)
        return QLatin1Char('P') + code;
    return QStringLiteral("PW") + code;
}

// ---- The slot list -------------------------------------------------------------------------------

struct SlotList {
    std::array<QString, kSlots> codes;   // empty: no successful read named the slot's code
    std::array<int, kSlots> typeDigits{};  // -1: the type-digit reply held no digit for the slot
};

// The hexadecimal digit of a one-character text (blanks removed); -1 when there is none.
int hexDigit(const QByteArray &text)
{
    const auto value = HexDigitsValue(text.trimmed());
    return value ? static_cast<int>(*value) : -1;
}

// The reply buffer as the debug log shows it: up to the library's terminator.
QString replyBufferText()
{
    const qsizetype end = ReplyText.indexOf('\0');
    QByteArray text = end >= 0 ? ReplyText.left(end) : ReplyText;
    if (end < 0) {
        while (text.endsWith(' '))
            text.chop(1);
    }
    return QString::fromLatin1(text);
}

// The two-character codes of `count` slots from `first` in a "!" reply; a slot whose characters
// the reply does not hold stays without a code.
void takeTwoCharacterCodes(SlotList &list, int first, int count)
{
    const QByteArray answer = VelkAnswer();
    for (int p = first; p < first + count; ++p) {
        QString &code = list.codes[static_cast<size_t>(p)];
        const QByteArray two = answer.mid(3 + 2 * (p - first), 2);
        if (code.isEmpty() && two.size() == 2)
            code = QString::fromLatin1(two);
    }
}

SlotList readSlotList(DescribeCall &c, const QString &familyName, int lastSlot)
{
    SlotList list;
    if (FirmwareNumber > kTypeDigitFirmware) {
        const int16_t result = DescribeExchange(c, '$', "T2", false, "SlotTypes");
        const bool typed = VelkReplyIs(result, '>');
        const QByteArray answer = typed ? VelkAnswer() : QByteArray();
        for (int p = 0; p <= lastSlot; ++p)
            list.typeDigits[static_cast<size_t>(p)] = typed ? hexDigit(answer.mid(p + 1, 1)) : 0;
    }
    if (FirmwareNumber > kThreeCharacterFirmware) {
        GetDIReverseFlag(familyName, QString::fromLatin1(c.aa), c.checksum);
        if (VelkReplyIs(DescribeExchange(c, '$', "T3", false, "SlotCodes3"))) {
            const QByteArray answer = VelkAnswer();
            for (int p = 0; p <= lastSlot; ++p) {
                const QByteArray three = answer.mid(3 + 3 * p, 3);
                if (three.size() == 3 && three != "FFF")
                    list.codes[static_cast<size_t>(p)] = QString::fromLatin1(three);
            }
        }
    }
    const int16_t result = DescribeExchange(c, '$', "T", true, "SlotCodes");
    AppendSearchDebugLog(QStringLiteral("4. $AAT -> Cmd = ") + QString::fromLatin1(CommandText) +
                         QStringLiteral("  RecBuf = ") + replyBufferText());
    if (VelkReplyIs(result))
        takeTwoCharacterCodes(list, 0, std::min(lastSlot + 1, 4));
    if (lastSlot == kSlots - 1 && VelkReplyIs(DescribeExchange(c, '$', "T1", true, "SlotCodes")))
        takeTwoCharacterCodes(list, 4, 4);
    return list;
}

// ---- Slot entries --------------------------------------------------------------------------------

// The record of a new slot entry at ModuleCount, from cleared values.
ModuleRecord &newSlotRecord(const DescribeCall &c, int slot, const QString &model)
{
    ModuleRecord &entry = FoundModules[static_cast<size_t>(ModuleCount)];
    entry = ModuleRecord{};
    entry.ParentUnit = fixedWidth(QStringLiteral("MainUnit"), kModelFieldLength);
    entry.Model = fixedWidth(model, kModelFieldLength);
    entry.Baud = c.record.Baud;
    entry.Address = c.address;
    entry.AsciiOnly = -1;
    entry.Checksum = c.checksum;
    entry.Slot = static_cast<int16_t>(slot);
    return entry;
}

// "$AASiB": the type code and the configuration byte of an analog-input slot module.
void readAnalogInputSlot(DescribeCall &c, int slot, ModuleRecord &entry)
{
    const int16_t result =
        DescribeExchange(c, '$', "S" + QByteArray::number(slot, 16).toUpper() + "B", false, "SlotConfig");
    if (result != 0) {
        ShowModuleError(entry.Model, result);
        return;
    }
    if (VelkReplyLead() != '!') {
        messageBoxes().show(AppTitle(), QStringLiteral("error"), BoxIcon::None, BoxButtons::Ok);
        return;
    }
    // t = characters 4-5: empty, the slot is done; c = characters 6-7, those the reply has.
    const QByteArray type = VelkReplyField(4, 2);
    if (type.isEmpty())
        return;
    if (const auto typeCode = HexDigitsValue(type))
        entry.TypeCode = static_cast<uint8_t>(*typeCode);
    if (const auto configByte = HexDigitsValue(VelkReplyField(6, 2))) {
        entry.Filter = static_cast<uint8_t>(*configByte & 0x80);
        entry.DataFormat = static_cast<uint8_t>(*configByte & 0x03);
    }
}

void addSlotEntry(DescribeCall &c, const SlotList &list, int slot)
{
    const QString code = list.codes[static_cast<size_t>(slot)];
    AppendSearchDebugLog(StrNumber(slot + 5) + QStringLiteral(". ModulePW00$(") + StrNumber(slot) +
                         QStringLiteral(") = ") + code);
    // A slot no read has named gets no entry, and the table holds at most kMaxModules entries.
    if (code.isEmpty() || ModuleCount >= kLastEntry)
        return;
    const QString slotText = QStringLiteral("   S") + QString::number(slot);

    if (isEmptySlot(code)) {
        if (ControllerMode != 1)
            return;
        AddSearchListRow(QStringLiteral("    xxxxx"));
        ++ModuleCount;
        newSlotRecord(c, slot, QString());
        SetSearchListText(AddressColumn, slotText);
        SetSearchListText(DescriptionColumn, QStringLiteral("[PK module] or [None]"));
        return;
    }

    const QString model = slotModelName(code);
    // A module in its PV form (type digit 0) is marked, outside controller mode; any other digit,
    // or none, gives the plain row.
    const bool pvForm = FirmwareNumber > kTypeDigitFirmware && list.typeDigits[static_cast<size_t>(slot)] == 0 &&
        ControllerMode != 1;
    AddSearchListRow(QStringLiteral("    ") + model + (pvForm ? QStringLiteral(" (PVK)") : QString()));
    if (pvForm)
        PVKSlotFlags[static_cast<size_t>(ModuleCount + 1)] = 1;
    SetSearchListText(AddressColumn, slotText);
    ++ModuleCount;
    ModuleRecord &entry = newSlotRecord(c, slot, model);

    const QString baudText = StrNumber(c.record.Baud);
    const QString number = QString::number(slot);
    const bool serialPort = isSerialPortCode(code);
    QString line;
    if (!speedModelName(code).isEmpty()) {
        line = QLatin1Char(' ') + model + QStringLiteral("  S") + number + Blanks(5) + baudText;
        SetSearchListText(BaudColumn, baudText);
    } else if (serialPort) {
        line = QLatin1Char(' ') + model + QStringLiteral("   S") + number + Blanks(10);
    } else {
        line = QLatin1Char(' ') + model + QStringLiteral("   S") + number + Blanks(5) + baudText;
        SetSearchListText(BaudColumn, baudText);
    }
    const QString checksumText = serialPort ? QStringLiteral("     ") : ChecksumWord(c.checksum);
    line += Blanks(kPlainLayoutBaudField - c.baudLength) + checksumText + Blanks(7);
    SetSearchListText(ChecksumColumn, checksumText);

    if (const SlotCodeText *text = slotCodeText(code)) {
        SetSearchListText(DescriptionColumn, QString::fromLatin1(text->listText));
        MapLines[static_cast<size_t>(ModuleCount)] =
            fixedWidth(line + QString::fromLatin1(text->mapText ? text->mapText : text->listText), kMapLineLength);
    }
    if (isAnalogInputCode(code))
        readAnalogInputSlot(c, slot, entry);
}

// "A3.05" style text of the firmware number: its first two hexadecimal digits, ".", the next two.
QString firmwareText()
{
    const QString hex = QString::number(FirmwareNumber, 16).toUpper();
    return hex.left(2) + QLatin1Char('.') + hex.mid(2, 2);
}

} // namespace

void DescribeControllerUnit(DescribeCall &c, const QString &familyName, const QString &unitName, int lastSlot)
{
    QString version;
    ReadFirmwareVersion(0, familyName, QString::fromLatin1(c.aa), c.checksum, version);

    const QString addressText = AddressColumnText(c.address) + QLatin1Char(' ');
    const QString head = unitName + QStringLiteral("  ") + addressText + Blanks(9 - static_cast<int>(addressText.size())) +
        StrNumber(c.record.Baud);
    QString unitText;
    if (unitName.startsWith(QLatin1String("PK")))
        unitText = QStringLiteral(" Ethernet I/O Unit");
    else if (unitName.startsWith(QLatin1String("Tavrel")))
        unitText = QStringLiteral("  Firmware Version: ") + firmwareText();
    else
        unitText = QStringLiteral("  Main Controller Unit  Firmware Version: ") + firmwareText();

    PlainChecksumStep(c);
    const QString tail = Blanks(kPlainLayoutBaudField - c.baudLength) + ChecksumWord(c.checksum) + Blanks(7) +
        unitName + unitText;
    MapLines[static_cast<size_t>(c.recordIndex)] = fixedWidth(head + tail, kMapLineLength);
    c.description += Blanks(7) + unitName + unitText;
    SetSearchListText(DescriptionColumn, unitName + unitText);

    const SlotList list = readSlotList(c, familyName, lastSlot);
    for (int slot = 0; slot <= lastSlot; ++slot)
        addSlotEntry(c, list, slot);
    DoEvents();
    DoEvents();
}
