// The lamps, clickable output pictures and tree images of frmAI's alarm and output controls.
#pragma once

#include "platform/controls/instrument_controls.h"

#include <QColor>
#include <QIcon>
#include <QLabel>
#include <QString>
#include <functional>
#include <optional>

namespace ai_alarm {

// Lamp colours.
inline const QColor kRed{255, 0, 0};         // output on; alarm lamp active
inline const QColor kWhite{255, 255, 255};   // output off and free; alarm lamp idle
inline const QColor kGrey{192, 192, 192};    // output off and alarm-driven; alarm disabled
inline const QColor kYellow{255, 255, 0};    // bit set in a start-up value being shown
inline const QColor kGreen{0, 255, 0};       // DI on
inline const QColor kTeal{0, 64, 64};        // DI off

// A round lamp: its colour is also kept in the property "FillColor".
void PaintLamp(QLabel *lamp, const QColor &colour);
QColor LampColour(const QLabel *lamp);

// A transparent picture over a lamp that reports the user's clicks (and Space or Enter on it).
class ClickImage : public ClickablePicture {
public:
    explicit ClickImage(QWidget *parent = nullptr);
    std::function<void()> onClick;
};

// A limit as the user typed it: the whole text must be one decimal number within single
// precision; nothing otherwise.
std::optional<float> LimitFromText(const QString &text);

// Tree nodes keep their key and the key of their image in these roles of column 0.
constexpr int kNodeKeyRole = Qt::UserRole;
constexpr int kNodeImageRole = Qt::UserRole + 1;

// The six 32 x 32 images of the alarm tree by key: "alarmOn", "tempOn", "normal", "alarm", "on"
// and "alarmOff" (an empty icon for any other key).
QIcon TreeImage(const QString &key);

} // namespace ai_alarm
