// The configuration lists of the analog-input and digital I/O panels: address, baud rate,
// checksum and, for analog inputs, filter, conversion mode, data format and input ranges.
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <array>

// References to the configuration controls of the panel being loaded. A panel sets the
// references it has while it loads and clears them when it unloads; a null reference (never set,
// cleared, or its control already destroyed) is skipped by FillConfigCombos.
struct ConfigControlRefs {
    QPointer<QLineEdit> txtAddress;
    QPointer<QComboBox> cboBaudrate;
    QPointer<QComboBox> cboChecksum;
    QPointer<QComboBox> cboDataformat;
    QPointer<QComboBox> cboFastMode;
    QPointer<QComboBox> cboHzRejection;
    QPointer<QComboBox> cboInputRange;
    std::array<QPointer<QComboBox>, 8> cboMultiInput;   // channels 0 to 7
    QPointer<QComboBox> cboProtocol;                    // filled by the panel itself

    void clear() { *this = ConfigControlRefs{}; }
};

// The record the panels fill while they load.
extern ConfigControlRefs ConfigControls;

// Fills the configuration lists of the panel whose controls are given:
// modelName the trimmed model name; addressHex the address as hexadecimal digits; kind "AI" for
// the analog-input panel (any other kind fills only address, baud rate and checksum); suffix the
// version letters after the model name; firmwareText the version text just read (the firmware
// limits come from FirmwareNumber). Each list is emptied before it is filled; which entry is
// selected is left to the panel.
void FillConfigCombos(const QString &modelName, const QString &addressHex, const QString &kind,
                      const QString &suffix, const ConfigControlRefs &controls, const QString &firmwareText);
