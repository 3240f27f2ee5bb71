/*
 * Draws with a fresh instance of the application's style, except tree branches, which go to a
 * second style owned here.
 */
#include "TreeLines.h"

#include <QApplication>
#include <QStyleFactory>

TTreeLinesStyle::TTreeLinesStyle()
    : QProxyStyle(QApplication::style()->name()),
      FBranches(QStyleFactory::create(QStringLiteral("Windows"))) {}

TTreeLinesStyle::~TTreeLinesStyle() = default;

void TTreeLinesStyle::drawPrimitive(PrimitiveElement Element, const QStyleOption* Option,
                                    QPainter* Painter, const QWidget* Widget) const {
    // The factory gives null for an unknown style; branches then fall back to the base.
    if (Element == PE_IndicatorBranch && FBranches)
        FBranches->drawPrimitive(Element, Option, Painter, Widget);
    else
        QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
}
