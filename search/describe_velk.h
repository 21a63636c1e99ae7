// The description reader of modules found with the VELK protocol: from the module's normalised
// model name it asks the module (and the module-API library, with SearchWordParams and
// SearchFloatParams) for its alarm mode, configuration and model-specific settings, fills the
// Alarm, Checksum and Description columns of the search window's current list row
// (SetSearchListText), hands back the description part of the module's map line and stores what
// it read in the module's record.
//
// Controller units (PY, PZ, Tavrel, FX00, PW00, PV00) also get their own map line and, for each
// module in their slots, one list row, one record after the unit's (ModuleCount is raised for
// each, never past the last entry 255) and, for a known slot code, a map line; their slot list is
// traced in "Search_Debug_Log.txt".
//
// Exchanges: each starts from a cleared reply buffer; a reply is read only when the exchange
// succeeded and the reply begins as it should ("!", or ">" for the slot type digits), so a failed
// or refused read stores nothing in a record (a few settings are set to 0 by a failed exchange, as
// each step says). Failed configuration and alarm reads show the "Error code:" box titled with the
// record's Model; failed library reads go to the status bar.
#pragma once

#include <QString>
#include <cstdint>

// address: the module address 0..255; recordIndex: the module's entry in FoundModules (equal to
// ModuleCount); description: 56 blanks on entry, the description part of the map line on return
// (the search keeps its first 56 characters). Called by the search with the COM port open at the
// module's baud rate. The two event passes after a controller unit's slots are the only events it
// lets run.
void DoOtherThing(int16_t address, int16_t recordIndex, QString &description);
