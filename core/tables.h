// Shared code and text tables: baud codes and rates, input/output range texts by type code,
// slew-rate texts and data-format names, with the routines that fill and search them.
#pragma once

#include <QString>
#include <cstdint>

// Fills BaudRates and BaudCodeTexts for baud codes 3 (1200) to 13 (921600).
void InitBaudTables();
// The baud code of a rate from 1200 to 115200 (3..10); 0 for any other rate. Needs no table.
uint8_t BaudToCode(int32_t rate);
// Stores in CurrentBaudCode the first code 3..13 whose BaudRates entry equals the rate; leaves
// CurrentBaudCode alone when none does. Needs InitBaudTables first.
void FindBaudCode(const int32_t &rate);
// Fills DataFormatTexts.
void InitDataFormatNames();
// Fills TypeCodeTexts with the range texts in their Greek-alpha form (start-up).
void InitTypeCodeTexts();
// Rewrites codes 0x00..0x19 and 0x20..0x2A with "a=" in place of the Greek alpha; the other
// codes keep their texts.
void InitTypeCodeTextsAscii();
// Fills SlewRateVoltTexts and SlewRateCurrentTexts (start-up).
void InitSlewRateTexts();
