#include "widgets/BoxLayouts.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>

using namespace Halvora;

TEST(BoxLayouts, ClearingDeletesTheWidgetsOnceBackInTheEventLoop)
{
    QWidget page;
    auto *layout = rowLayout(4);
    page.setLayout(layout);
    QPointer<QLabel> outer = new QLabel(QStringLiteral("a"));
    QPointer<QLabel> inner = new QLabel(QStringLiteral("b"));
    layout->addWidget(outer);
    auto *nested = rowLayout();
    nested->addWidget(inner);
    layout->addLayout(nested);

    clearLayout(layout);
    EXPECT_EQ(layout->count(), 0);
    ASSERT_TRUE(outer);
    EXPECT_TRUE(outer->isHidden());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(outer);
    EXPECT_FALSE(inner);
}
