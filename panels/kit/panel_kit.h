// The panel kit: what every module panel (analog input, digital I/O, analog output, counter,
// watchdog board, monitor, logger) stands on. Include this header.
//
// Loop and flag. Each polling window owns one PollDriver, constructed with the window, the name
// of its loop flag and its pass:
//     PollDriver driver_{*this, "PollActive", [this] { ReadAIPass(); }};
//     uint8_t &PollActive = driver_.flag();          // the window's name for the flag
// driver.run() is the window's polling loop (PollAI, the monitor's loop, ...): while the flag is
// 1 it runs one pass, one event pass (DoEvents; the panel's handlers run only here, between
// passes), the work handlers deferred, then tests window closed, program ending and flag. A run
// while the loop is already on the stack returns at once, so:
//   - a handler that must not interleave with reads clears the flag (driver.stop()); the loop
//     below it ends when the handler returns;
//   - "resume" is driver.resume() (flag := 1, run()): inside the running loop it just lets that
//     loop go on, after the loop ended it starts a new one in the handler; loops never nest.
// deferAfterEvents(fn): work a handler asks for that must run outside the event pass, after it
// (the watchdog board's request flags: digital-output write, EEPROM read, EEPROM write, PWM
// write, queued in that order). With no loop running it runs at once.
//
// Activation. driver.setActivation(fn): runs after the window's first show and after one of the
// program's own modal windows, opened through driver.showModal(dialog), closes over the panel
// (IsProgramModalWindow); never after a message box. The panel's Activate sets its flags and calls
// run(). Every box goes through driver.box(...) and every modal child through driver.showModal():
// no pass starts while one is up.
//
// Closing. Every panel and tool window is a PanelWindow (panel_window.h): Escape, reject(),
// accept() and done() all go through close(), as the Exit button and the title-bar cross do; the
// driver marks the window closed, clears the flag and the loop ends at its next test; the panel's
// Unload belongs in closeEvent and runs before the window hides. No push button of a PanelWindow
// is default: Enter in a box does nothing unless the box handles it itself; Enter on a button that
// has the focus clicks it, as Space does. Whoever owns the window releases it through
// driver.releaseWhenIdle(fn), which waits until no loop of the driver is on the stack. Never
// WA_DeleteOnClose on a polling window.
//
// Port. When Open_Com fails at Load, PortOpenFailed(driver, title, text): beep, Yes/No box,
// Close_Com; Yes ends the program (EndProgram, settings not written), No leaves the window open
// without the port with passes paced at one per TimeoutMs; those passes report in the status
// line. (A panel without a layout after No, like frmAI, simply never sets its flag.)
//
// Module. PanelModule::selected() at Load: protocol, model, address text, checksum, baud, slot,
// suffix of the clicked record. Pass it (or its fields) to the panel's calls; no panel reads
// another panel's AddressHex, ModelName or configuration globals. Call module.publish() right
// before a service routine that reads ModelName/AddressHex, and copy what a service leaves in
// shared variables (ConfigFormat, FirmwareNumber, ...) into the panel's state right after the
// call that filled it.
//
// Own commands. PanelExchange ex; ex.send(command, TimeoutMs, module.checksum, "HexWord"); then
// ex.result(), ex.ok('!'), ex.lead(), ex.field(position from 1, length). The reply buffer is the
// exchange's own, cleared before each exchange; the serial library checks the reply's address.
// The last argument names the answer's form in the reply-form table (platform/riz00_commands.cpp;
// add a row there for a new reply): an answer that does not fit it, or that holds a control
// character, reads as empty, so ok() is false and no field is taken from it.
//
// Failures of polling reads. One ReadOutage per read: failed(showBox, statusText) shows the box
// once per outage and puts the further failures in the status line; the outage ends after 10 s
// (clock seam) without a failure of that read, or when the window is opened again.
//
// State between openings. What a window keeps from one opening to the next lives in
// PanelClassState<WindowState>(); everything else is a member of the window and starts fresh.
//
// Geometry and names. Twips through TwipsToPixels/TwipsRect. Control arrays are named Name_i
// (ControlName("Check1", 0) == "Check1_0"), found with FindControl<T>(window, "Check1", 0).
// Number texts through core/vb_text.h (Val, Str, Format). A number the user types for a module
// (an address, a limit, a time-out, ...) is read through panels/kit/typed_number.h, nowhere else.
//
// Controller mode. Panels that hold the link for their life call PauseSearchIdleTimer() at Load
// and ResumeSearchIdleTimer() at Unload (search/dispatch.h); both do nothing outside controller
// mode.
//
// Tests. tests/support/panel_harness.h: PanelHarness adds simulated modules as found-module rows,
// opens the clicked row's panel through the dispatch (a modal runner that never blocks), steps
// passes with the event-pump fake, and gives the controls by name and index, the frames sent, the
// boxes and the status-line history. TestEnvironment resets every hook of the program.
#pragma once

#include "core/vb_text.h"
#include "panels/kit/panel_support.h"
#include "panels/kit/panel_window.h"
#include "panels/kit/poll_driver.h"
#include "panels/kit/typed_number.h"
#include "platform/controls/instrument_controls.h"
#include "platform/desktop.h"
#include "search/dispatch.h"
