// What the description reader of VELK modules (DoOtherThing) works with while it describes one
// module, shared by its serial-module branches (describe_velk.cpp) and its controller-unit branch
// (describe_units.cpp). Nothing here outlives one call.
#pragma once

#include "core/globals.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string_view>

struct DescribeCall {
    int16_t address = 0;          // 0..255
    int16_t recordIndex = 0;      // the module's entry in FoundModules
    ModuleRecord &record;
    QString &description;         // the description part of the module's map line
    QByteArray aa;                // the address as two uppercase hexadecimal digits
    int baudLength = 0;           // length of the baud rate written with its leading blank
    uint8_t checksum = 0;         // the record's checksum flag on entry, sent with every exchange
};

// n blanks; none for n <= 0.
QString Blanks(int n);
// "Enable" or "Disable" by the checksum flag.
QString ChecksumWord(uint8_t checksum);

// Sends lead character, AA and the letters through the exchange frame (core/exchange.h: the reply
// buffer is cleared first) with the call's checksum flag and returns the library's result. With
// errorBox set, a result above 0 shows the critical box "Error code:" and the result, titled with
// the record's Model as stored.
// `replyForm` names the answer's form in the reply-form table (platform/riz00_commands.h); an
// answer that does not fit it reads as empty (see VelkExchange).
int16_t DescribeExchange(const DescribeCall &call, char lead, const QByteArray &letters, bool errorBox,
                         std::string_view replyForm = {});

// The plain checksum step: the description becomes the blanks that fill the baud text up to 19
// characters and "Enable " or "Disable"; the Checksum column "Enable" or "Disable".
void PlainChecksumStep(DescribeCall &call);

// The controller-unit branch: the unit's firmware and slot list, its own columns and map line,
// and one list row, record and (for a known slot code) map line per module in its slots.
// familyName is the case label ("PY00", "PZ00", "Tavrel", "FX00", "PW00", "PV00"), unitName the
// name before the family substitution, lastSlot 3 or 7 (0 for the one-slot families).
void DescribeControllerUnit(DescribeCall &call, const QString &familyName, const QString &unitName, int lastSlot);
