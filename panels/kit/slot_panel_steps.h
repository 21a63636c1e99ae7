// Load steps the panels of slot modules (the modules in a controller unit's slots) share.
#pragma once

#include "platform/riz00.h"

#include <QString>
#include <cstdint>

class PollDriver;
class QWidget;
struct PanelModule;

// Places the window at the middle of the primary screen, 300 twips right of centre.
void PlaceSlotWindow(QWidget &window);
// "Setting Configuration for " and the model; " (PVK)" after it when the module's record is
// flagged as a PVK slot and `markPvk` is set.
QString SlotWindowTitle(const PanelModule &module, bool markPvk = true);
// Elements 0 to 7 of a slot service routine's parameter block: port, address, model ID,
// checksum, time-out, channel, call-site flag, slot.
void FillSlotBlock(DwordBlock &block, const PanelModule &module, int timeoutMs, int channel, int callSiteFlag);
// Open_Com's failure at Load: "<form> Form_Load():OPEN_COM Error Code:" and the code, then
// "Quit this" and the program's file name (see PortOpenFailed). Returns its result.
bool SlotPortOpenFailed(PollDriver &driver, const QString &formName, int16_t code);
// Asks the unit its name ("$AAM") and tells whether it is a PZ unit, whose output slots are 0 to
// 7: the second letter of the name, character 5 of a "!" reply, is "Z". No answer: not a PZ unit.
bool IsPzUnit(const PanelModule &module, int timeoutMs);
