// The preview: a window beside the main window that shows what an entry
// holds, as text, picture or hex, and says when only its first bytes are
// shown or when it is damaged. Esc closes it.
#pragma once

#include "PreviewContent.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QStackedWidget;
class THexView;
class TPictureView;
class TTextView;

class TfrmPreview : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmPreview(QWidget* Parent);

    // Shows Content of the entry named Name, whose path for people is Path.
    void ShowContent(const QString& Name, const QString& Path, const TPreviewContent& Content);
    // Places the preview beside Window where the screen has room for it (to
    // the right, else to the left, else at the screen's edge over it), no
    // larger than the screen's available area.
    void PlaceBeside(const QWidget& Window);
    TPreviewKind Kind() const { return FKind; }

    QLabel* lbInfo;
    // Says that only the first bytes are shown, or that the entry is damaged.
    QLabel* lbNotes;
    QStackedWidget* pnViews;
    TTextView* vwText;
    THexView* vwHex;
    TPictureView* vwPicture;
    QDialogButtonBox* btClose;

  private:
    TPreviewKind FKind = TPreviewKind::Text;
};
