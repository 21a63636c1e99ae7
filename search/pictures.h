// Pictures the windows draw for themselves: an I/O module with its terminals and status lamp.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

// A module of the given size: housing in `body` colour, a label strip with `caption`, terminal
// rows along the top and bottom edges and a green lamp.
QPixmap DrawModulePicture(int width, int height, const QColor &body, const QString &caption);
