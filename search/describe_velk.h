// The description reader of modules found with the VELK protocol: fills the Alarm, Checksum and
// Description columns of the search window's current list row (SetSearchListText), hands back
// the description part of the module's map line and stores what it read in the module's record.
#pragma once

#include <QString>
#include <cstdint>

// address: the module address 0..255; recordIndex: the module's entry in FoundModules;
// description: 56 blanks on entry, the description part of the map line on return (the search
// keeps its first 56 characters). Called by the search with the COM port open at the module's
// baud rate.
void DoOtherThing(int16_t address, int16_t recordIndex, QString &description);
