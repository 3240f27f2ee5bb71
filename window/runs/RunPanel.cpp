#include "RunPanel.h"

#include "ProgressLabel.h"

#include <QCoreApplication>
#include <QProgressBar>
#include <QPushButton>

namespace {

constexpr int PanelHeight = 89;

} // namespace

TRunPanel::TRunPanel(QWidget* Parent) : QFrame(Parent) {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setAutoFillBackground(true);
    setGeometry(240, 184, 281, PanelHeight);
    hide();
    pbProgress = new QProgressBar(this);
    pbProgress->setObjectName(QStringLiteral("pbProgress"));
    pbProgress->setGeometry(24, 32, 241, 16);
    pbProgress->setRange(0, 100);
    pbProgress->setValue(0);
    pbProgress->setTextVisible(false);
    lbExtract = new TProgressLabel(this);
    lbExtract->setObjectName(QStringLiteral("lbExtract"));
    lbExtract->setGeometry(16, 8, 257, 13);
    btCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    btCancel->setObjectName(QStringLiteral("btCancel"));
    btCancel->setGeometry(103, 56, 75, 25);
}

void TRunPanel::Start(int Total) {
    FCancelled = false;
    lbExtract->SetCaption(QString());
    pbProgress->setMinimum(0);
    pbProgress->setMaximum(Total);
    pbProgress->setValue(0);
    resize(width(), PanelHeight);
    // Placed once per run: resizing the window meanwhile does not move it.
    move(RunPanelPlace(window()->frameGeometry().size(), size()));
    show();
}

bool TRunPanel::Step(const QString& Caption, bool ShowNow) {
    return StepTo(pbProgress->value() + 1, Caption, ShowNow);
}

bool TRunPanel::StepTo(int Position, const QString& Caption, bool ShowNow) {
    lbExtract->SetCaption(Caption);
    if (ShowNow)
        lbExtract->ShowNow();
    pbProgress->setValue(Position);
    QCoreApplication::processEvents();
    return FCancelled;
}

void TRunPanel::Finish() {
    hide();
}

QPoint RunPanelPlace(QSize Outer, QSize Panel) {
    return {(Outer.width() - Panel.width()) / 2, (Outer.height() - Panel.height()) / 2};
}
