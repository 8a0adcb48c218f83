#pragma once

#include "widgets/CardFrame.h"

namespace Halvora {

// The frame of every card of the expert page, around content that brings its own padding.
CardFrame *cardBackground(QWidget *content);

} // namespace Halvora
