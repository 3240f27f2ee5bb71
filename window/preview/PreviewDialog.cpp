/*
 * Builds the preview window and fills it from one TPreviewContent. ShowContent writes the two
 * labels, hands the bytes or the picture to the view that suits Content.Kind and empties the other
 * two, so the same window can take one entry after another. PlaceBeside works only on the window's
 * size and place and does not depend on the content.
 */
#include "PreviewDialog.h"

#include "PreviewViews.h"
#include "SizeTexts.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QScreen>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QString KindText(const TPreviewContent& Content) {
    switch (Content.Kind) {
    case TPreviewKind::Text:
        // Kind is Text for no bytes at all, so this covers an empty entry as well as one of which
        // nothing could be read.
        return Content.Bytes.isEmpty() ? QStringLiteral("Kein Inhalt")
                                       : QStringLiteral("Text (UTF-8)");
    case TPreviewKind::Cp1252Text:
        return QStringLiteral("Text (Windows-1252)");
    case TPreviewKind::Picture:
        // PictureSize is the stored size: a picture of 5120 × 2560 that was decoded at 2560 × 1280
        // is still described as 5120 × 2560.
        return QStringLiteral("Bild (%1, %2 × %3 Pixel)")
            .arg(QString::fromLatin1(Content.PictureFormat).toUpper())
            .arg(Content.PictureSize.width())
            .arg(Content.PictureSize.height());
    case TPreviewKind::Binary:
        return QStringLiteral("Binärdaten, hexadezimal gezeigt");
    }
    return {};
}

// Gives none, one or both of the notes, one to a line; on an empty result ShowContent hides the
// label.
QString NotesText(const TPreviewContent& Content) {
    QStringList notes;
    if (Content.Cut)
        notes << QStringLiteral("Gezeigt werden nur die ersten %1 MiB der Datei.")
                     .arg(PreviewLimit >> 20);
    if (!Content.Damage.isEmpty())
        notes << (Content.Bytes.isEmpty()
                      ? QStringLiteral("Die Datei ist beschädigt: %1. Von ihrem Inhalt ließ sich "
                                       "nichts lesen.")
                      : QStringLiteral("Die Datei ist beschädigt: %1. Gezeigt wird, was sich "
                                       "lesen ließ (%2)."))
                     .arg(Content.Damage, ByteCountText(std::uint64_t(Content.Bytes.size())));
    return notes.join(QLatin1Char('\n'));
}

} // namespace

TfrmPreview::TfrmPreview(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmPreview"));
    lbInfo = new QLabel(this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    // A path that looks like HTML is shown literally; the label's default format would guess and
    // might render it.
    lbInfo->setTextFormat(Qt::PlainText);
    lbInfo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A long path must not widen the window: the preview keeps its size from
    // one file to the next, and the tooltip has the whole path.
    lbInfo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lbNotes = new QLabel(this);
    lbNotes->setObjectName(QStringLiteral("lbNotes"));
    lbNotes->setTextFormat(Qt::PlainText);
    lbNotes->setWordWrap(true);
    QFont bold = lbNotes->font();
    bold.setBold(true);
    lbNotes->setFont(bold);

    pnViews = new QStackedWidget(this);
    pnViews->setObjectName(QStringLiteral("pnViews"));
    vwText = new TTextView(pnViews);
    vwText->setObjectName(QStringLiteral("vwText"));
    vwHex = new THexView(pnViews);
    vwHex->setObjectName(QStringLiteral("vwHex"));
    vwPicture = new TPictureView(pnViews);
    vwPicture->setObjectName(QStringLiteral("vwPicture"));
    for (QWidget* view : {static_cast<QWidget*>(vwText), static_cast<QWidget*>(vwHex),
                          static_cast<QWidget*>(vwPicture)})
        pnViews->addWidget(view);

    btClose = new QDialogButtonBox(QDialogButtonBox::Close, this);
    btClose->setObjectName(QStringLiteral("btClose"));
    // The Close button has the reject role, so it ends in QDialog::reject just as Esc does.
    connect(btClose, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbInfo);
    layout->addWidget(lbNotes);
    // The stretch factor gives the views the height left over when the window grows.
    layout->addWidget(pnViews, 1);
    layout->addWidget(btClose);
    resize(720, 520);
}

void TfrmPreview::ShowContent(const QString& Name, const QString& Path,
                              const TPreviewContent& Content) {
    FKind = Content.Kind;
    setWindowTitle(QStringLiteral("Vorschau – %1").arg(Name));
    // One arg() call with all three texts replaces the markers in a single pass, so a path that
    // itself contains "%2" stays as it is.
    lbInfo->setText(QStringLiteral("%1\n%2 · %3")
                        .arg(Path, KindText(Content), ByteCountText(Content.EntrySize)));
    lbInfo->setToolTip(Path);
    const QString notes = NotesText(Content);
    lbNotes->setText(notes);
    lbNotes->setVisible(!notes.isEmpty());

    // Each view keeps the bytes it shows; the others let theirs go.
    vwText->SetText(Content.Kind == TPreviewKind::Text || Content.Kind == TPreviewKind::Cp1252Text
                        ? Content.Bytes
                        : QByteArray(),
                    Content.Kind != TPreviewKind::Cp1252Text);
    // QByteArray and QImage share their data when copied, so a view takes its content without
    // duplicating it.
    vwHex->SetBytes(Content.Kind == TPreviewKind::Binary ? Content.Bytes : QByteArray());
    vwPicture->SetPicture(Content.Kind == TPreviewKind::Picture ? Content.Picture : QImage());
    QWidget* view = Content.Kind == TPreviewKind::Binary    ? static_cast<QWidget*>(vwHex)
                    : Content.Kind == TPreviewKind::Picture ? static_cast<QWidget*>(vwPicture)
                                                            : static_cast<QWidget*>(vwText);
    pnViews->setCurrentWidget(view);
    // With the focus here, a text or hex view gets the scrolling keys at once, without a click.
    view->setFocus();
}

void TfrmPreview::PlaceBeside(const QWidget& Window) {
    const QScreen* screen = Window.screen();
    if (screen == nullptr)
        return;
    const QRect room = screen->availableGeometry();
    // The frame, as far as the window system has told it; none before the
    // first showing.
    const QSize frame = frameGeometry().size() - size();
    // resize() counts without the frame, so the frame is taken off the room first. This has to
    // come before outer is computed, which relies on the final size.
    resize(size().boundedTo(room.size() - frame));
    const QSize outer = size() + frame;
    const QRect main = Window.frameGeometry();
    // QRect::right() is the last column inside, hence the + 1. On a screen from 0 to 1919 with a
    // preview 730 wide, a main window from 100 to 1099 puts it at 1100. One from 800 to 1799
    // leaves no room on the right, so it goes to 800 - 730 = 70. One from 400 to 1599 has room on
    // neither side, so it goes to 1920 - 730 = 1190, over the window.
    int left = main.right() + 1;
    if (left + outer.width() > room.right() + 1)
        left = main.left() - outer.width() >= room.left() ? main.left() - outer.width()
                                                          : room.right() + 1 - outer.width();
    // std::clamp requires a lower bound no greater than the upper one, which holds as long as the
    // outer height fits into the room.
    const int top = std::clamp(main.top(), room.top(), room.bottom() + 1 - outer.height());
    move(left, top);
}
