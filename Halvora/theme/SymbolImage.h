#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace Halvora {

// The system symbols the views name ("checkmark.circle.fill", "folder.fill", …), drawn by
// us in one colour. A name we don't draw gives a question mark in a circle.
QPixmap symbolImage(const QString &name, const QColor &color, int size, qreal devicePixelRatio = 1.0);

} // namespace Halvora
