/*
 * Fills a panel's configuration combo boxes from fixed texts and from model-specific lists of
 * range type codes. rangesFor maps the model name, suffix letters and global FirmwareNumber to a
 * RangeLists. FillConfigCombos turns those codes into texts through TypeCodeTexts and fills each
 * control through fillList, which skips null references. The global ConfigControls holds the
 * references the panels set while loading.
 */
#include "core/config_lists.h"

#include "core/globals.h"
#include "core/tables.h"

#include <QStringList>
#include <cstdint>
#include <initializer_list>
#include <vector>

// Set and cleared by the panels. FillConfigCombos works on whatever record it is passed.
ConfigControlRefs ConfigControls;

namespace {

using TypeCodes = std::vector<int>;

// The input ranges one model offers.
struct RangeLists {
    TypeCodes inputRange;    // one range for all channels (cboInputRange)
    TypeCodes perChannel;    // the range of each channel (cboMultiInput)
    int channels = 0;        // per-channel lists filled, from channel 0
    bool ohms = false;       // "Ohms" offered as a fourth data format
};

void addCodes(TypeCodes &codes, int first, int last)
{
    for (int code = first; code <= last; ++code)
        codes.push_back(code);
}

bool isOneOf(const QString &model, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (model == QLatin1StringView(name))
            return true;
    }
    return false;
}

// Signed 32-bit comparison: against limit 0xA203, firmware 0xA110 is below and 0xA203 is not.
bool firmwareBelow(int32_t limit)
{
    return int32_t(FirmwareNumber) < limit;
}

// The resistance-thermometer ranges: 0x20 up to lastPlain, then the wide and 200 °C ranges.
TypeCodes rtdCodes(int lastPlain, bool withExtended)
{
    TypeCodes codes;
    addCodes(codes, 0x20, lastPlain);
    if (withExtended) {
        // When lastPlain already reaches 0x2E, those codes are in the plain run and are not added
        // again. rtdCodes(0x2A, true) gives 0x20..0x2A, 0x2E, 0x2F, 0x80, 0x81, while
        // rtdCodes(0x2F, true) gives 0x20..0x2F, 0x80, 0x81.
        if (lastPlain < 0x2E)
            addCodes(codes, 0x2E, 0x2F);
        addCodes(codes, 0x80, 0x81);
    }
    return codes;
}

// Names match whole, and the first branch naming the model decides. Suffix letters are tested
// case-insensitively. An unlisted model gets empty lists and no Ohms format.
RangeLists rangesFor(const QString &model, const QString &suffix)
{
    RangeLists lists;
    if (isOneOf(model, {"QL23", "PV023"})) {
        addCodes(lists.inputRange, 0x00, 0x06);
    } else if (isOneOf(model, {"QL59", "QL93", "PV093", "DX59", "DX93", "PW93"})) {
        const bool pv093 = model == QLatin1StringView("PV093");
        addCodes(lists.inputRange, 0x00, 0x06);
        addCodes(lists.inputRange, 0x0E, 0x16);
        // 0x17-0x18 are added only with a 'P' in the suffix, except that PV093 always gets them,
        // plus 0x19.
        if (suffix.contains(QLatin1Char('P'), Qt::CaseInsensitive) || pv093)
            addCodes(lists.inputRange, 0x17, 0x18);
        if (pv093)
            lists.inputRange.push_back(0x19);
    } else if (isOneOf(model, {"QL61", "QL72", "QL62", "PV061", "DX61", "PW61", "PV072"})) {
        lists.ohms = true;
        if (model == QLatin1StringView("QL61")) {
            // QL61 before firmware 0xA203 stops at 0x29 with no extended ranges. QL62 gains the
            // extended ranges from firmware 0xB103 on.
            lists.inputRange = firmwareBelow(0xA203) ? rtdCodes(0x29, false) : rtdCodes(0x2A, true);
        } else if (model == QLatin1StringView("PV061")) {
            lists.inputRange = rtdCodes(0x2A, false);
        } else if (model == QLatin1StringView("QL62")) {
            lists.inputRange = rtdCodes(0x2A, !firmwareBelow(0xB103));
        } else if (model == QLatin1StringView("QL72")) {
            // QL72 fills six per-channel lists; its firmware before 0xA110 stops at 0x2D with no
            // extended ranges.
            lists.perChannel = firmwareBelow(0xA110) ? rtdCodes(0x2D, false) : rtdCodes(0x2F, true);
            lists.channels = 6;
        } else if (model == QLatin1StringView("PV072")) {
            lists.perChannel = rtdCodes(0x2F, true);
            lists.channels = 7;
        }
        // DX61 and PW61 offer no range list.
    } else if (isOneOf(model, {"QL48", "QL78", "QL73", "PV073", "PW73"})) {
        // A 'C' suffix offers only 0x0D. Without it the list is 0x08..0x0D, except that PW73 gets
        // no list at all.
        if (suffix.contains(QLatin1Char('C'), Qt::CaseInsensitive))
            lists.inputRange.push_back(0x0D);
        else if (model != QLatin1StringView("PW73"))
            addCodes(lists.inputRange, 0x08, 0x0D);
    } else if (isOneOf(model, {"QL70", "PV070"})) {
        // Code 0x07 is left out: each of the eight channels offers 0x00-0x06, then 0x08-0x19.
        addCodes(lists.perChannel, 0x00, 0x06);
        addCodes(lists.perChannel, 0x08, 0x19);
        lists.channels = 8;
    } else if (model == QLatin1StringView("QL79")) {
        lists.ohms = true;
        addCodes(lists.perChannel, 0x60, 0x6C);
        addCodes(lists.perChannel, 0x70, 0x77);
        lists.channels = 8;
    }
    return lists;
}

// Empties the list and gives it the texts; a missing control is skipped.
void fillList(QComboBox *list, const QStringList &texts)
{
    if (!list)
        return;
    list->clear();
    list->addItems(texts);
}

QStringList rangeTexts(const TypeCodes &codes)
{
    QStringList texts;
    for (int code : codes)
        texts << TypeCodeTexts[size_t(code)];
    return texts;
}

} // namespace

void FillConfigCombos(const QString &modelName, const QString &addressHex, const QString &kind,
                      const QString &suffix, const ConfigControlRefs &controls, const QString &firmwareText)
{
    Q_UNUSED(firmwareText);   // the firmware limits come from FirmwareNumber

    if (controls.txtAddress) {
        bool ok = false;
        // The hexadecimal digits are shown in decimal, so "1F" displays as 31.
        const uint address = addressHex.trimmed().toUInt(&ok, 16);
        // An address that is not hexadecimal shows as an empty box rather than a wrong number.
        controls.txtAddress->setText(ok ? QString::number(address) : QString());
    }
    fillList(controls.cboBaudrate,
             {QStringLiteral("115200"), QStringLiteral("57600"), QStringLiteral("38400"), QStringLiteral("19200"),
              QStringLiteral("9600"), QStringLiteral("4800"), QStringLiteral("2400"), QStringLiteral("1200")});
    fillList(controls.cboChecksum, {QStringLiteral("Disabled"), QStringLiteral("Enabled")});
    // Any kind other than "AI" stops after address, baud rate and checksum.
    if (kind != QLatin1StringView("AI"))
        return;

    fillList(controls.cboHzRejection, {QStringLiteral("60Hz"), QStringLiteral("50Hz")});
    fillList(controls.cboFastMode, {QStringLiteral("16 bit Normal"), QStringLiteral("12 bit Fast")});

    // Both tables are set up before any DataFormatTexts or TypeCodeTexts lookup below.
    InitTypeCodeTextsAscii();
    InitDataFormatNames();

    const RangeLists lists = rangesFor(modelName, suffix);
    QStringList formats{DataFormatTexts[0], DataFormatTexts[1], DataFormatTexts[2]};
    if (lists.ohms)
        formats << DataFormatTexts[3];
    fillList(controls.cboDataformat, formats);

    // An empty range list leaves cboInputRange's contents untouched rather than clearing it.
    if (!lists.inputRange.empty())
        fillList(controls.cboInputRange, rangeTexts(lists.inputRange));
    // Every channel box gets the same text list. Boxes beyond lists.channels keep their contents.
    if (lists.channels > 0) {
        const QStringList texts = rangeTexts(lists.perChannel);
        for (int channel = 0; channel < lists.channels; ++channel)
            fillList(controls.cboMultiInput[size_t(channel)], texts);
    }
}
