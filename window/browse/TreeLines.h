// Lines and expand buttons for the directory tree: the application's style
// for everything else, but the branches drawn as the Windows style draws
// them, with dotted lines to parents and siblings. Qt's Fusion style draws
// no lines at all.
#pragma once

#include <QProxyStyle>
#include <memory>

class TTreeLinesStyle : public QProxyStyle {
  public:
    TTreeLinesStyle();
    ~TTreeLinesStyle() override;

    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                       const QWidget* Widget = nullptr) const override;

  private:
    std::unique_ptr<QStyle> FBranches;
};
