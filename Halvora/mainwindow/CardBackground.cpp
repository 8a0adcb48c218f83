/*
 * Builds a new expert-kind CardFrame around the given content and returns it.
 */
#include "CardBackground.h"

namespace Halvora {

CardFrame *cardBackground(QWidget *content)
{
    return new CardFrame(CardFrame::Kind::expert, content);
}

} // namespace Halvora
