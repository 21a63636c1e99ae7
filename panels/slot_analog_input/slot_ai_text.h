// The texts and command pieces of the slot analog-input panel (frmPW73): the two range tables,
// the configuration command's fields, the cold-junction offset on the wire and in its box, and
// the numbers read from the module's replies. Pure functions, no window and no exchange.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <span>

namespace slot_ai {

struct RangeEntry {
    const char *text;
    uint8_t typeCode;
};

// The voltage and current family (PW73, FX73: a fast 12-bit mode) and the family with
// thermocouple ranges (PW93, FX93), by the first four characters of the model name.
bool IsFastModeModel(const QString &model);
bool IsThermocoupleModel(const QString &model);
// The model family's range list in list order; empty for any other model.
std::span<const RangeEntry> RangeTable(const QString &model);
// The list index of a type code in the model's table; -1 when the table has no such code.
int RangeIndexOfTypeCode(const QString &model, int typeCode);
// Thermocouple ranges start above this type code.
constexpr int kLastVoltageTypeCode = 0x0D;

// The list texts of the format, filter and fast-mode lists.
inline constexpr const char *kFormatTexts[] = {"Engineering Unit", "% of FSR", "2's complement"};
inline constexpr const char *kFilterTexts[] = {"60Hz rejection", "50Hz rejection"};
inline constexpr const char *kFastModeTexts[] = {"Normal (16 Bits)", "Fast (12 Bits)"};

// "$" AA "S" i and `tail`: AA the address as two uppercase hexadecimal digits, i the slot in
// uppercase hexadecimal without leading zeros.
QByteArray SlotCommand(int address, int slot, const QByteArray &tail);

// TT FF of the configuration command, from the range text and the list indexes (-1: no
// selection; the fast-mode index counts only for the fast-mode models). Nothing, with `problem`
// set to the box text, when the range is not the model's or a list has no selection.
std::optional<QByteArray> ConfigurationFields(const QString &model, const QString &rangeText, int filterIndex,
                                              int fastModeIndex, int formatIndex, QString *problem);

// The offset as sent: "+" for zero and above, "-" below, and four uppercase hexadecimal digits
// of the magnitude in hundredths of a degree (single precision, halves to the even neighbour).
// Nothing when the magnitude needs more than four digits.
std::optional<QByteArray> OffsetWireText(float offset);
// The offset box after an up or down click: "+01.5", "-40.5".
QString OffsetStepText(float offset);
// The offset box after the inference: "+01.5" from zero up, the plain number below ("-1.5").
QString InferredOffsetText(float offset);
// The number the user typed in the offset box (panels/kit/typed_number.h); nothing when the
// text is not a number.
std::optional<float> TypedOffset(const QString &text);
// The cold-junction temperature of a reply's characters 2 to 8 ("+0025.3"); nothing when they
// hold no number.
std::optional<float> TemperatureOf(const QByteArray &characters);
// The channel-enable mask or a configuration byte: two hexadecimal digits.
std::optional<int> HexByte(const QByteArray &text);

} // namespace slot_ai
