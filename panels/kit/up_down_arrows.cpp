#include "panels/kit/up_down_arrows.h"

#include <QLineEdit>

#include <cstdlib>

UpDownArrows::UpDownArrows(QWidget *parent) : QAbstractSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    setReadOnly(true);
}

void UpDownArrows::stepBy(int steps)
{
    for (int i = 0; i < std::abs(steps); ++i)
        steps > 0 ? emit up() : emit down();
}

NumberArrows::NumberArrows(QWidget *parent) : QSpinBox(parent)
{
    setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    lineEdit()->hide();
}
