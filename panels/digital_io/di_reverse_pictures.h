// Our drawings on the DI-reverse help tabs: the input types wired to a channel with their LED
// and read-back, and a slot module's digital-input panel reading all its inputs.
#pragma once

#include <QWidget>

// Relay contact, TTL/CMOS logic and open collector wired to DIx+ and DIx-: the ON and the OFF
// state with the LED and the value read back (1/0, or 0/1 when the inputs are reversed).
class InputTypesPicture : public QWidget {
public:
    InputTypesPicture(bool reversed, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool reversed_;
};

// A 16-input module's digital-input panel with every input inactive: all lamps dark and 0 (0x0),
// or, reversed, all lamps lit and 65535 (0xFFFF) with "DI Active 0" and "DI Normal 1".
class InputPanelPicture : public QWidget {
public:
    InputPanelPicture(bool reversed, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    bool reversed_;
};
