#include "StatusBar.h"

#include <QLabel>

TStatusBar::TStatusBar(QWidget* Parent) : QStatusBar(Parent), FText(new QLabel(this)) {
    FText->setTextFormat(Qt::PlainText);
    // A long text is cut off rather than widening the window.
    FText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    addWidget(FText, 1);
    setSizeGripEnabled(true);
}

QString TStatusBar::SimpleText() const {
    return FText->text();
}

void TStatusBar::SetSimpleText(const QString& Text) {
    if (Text == FText->text())
        return;
    FText->setText(Text);
    emit SimpleTextChanged(Text);
}
