/*
 * Builds a dialog of two group boxes and refills them from label and value pairs on each
 * ShowProperties call. The constructor makes the boxes through Group, which gives each an empty
 * form layout; Fill then relies on that layout being there.
 */
#include "PropertiesDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace {

void Fill(QGroupBox* Group, const TProperties& Properties) {
    // The unchecked cast holds because Group gives each box a QFormLayout.
    auto* form = static_cast<QFormLayout*>(Group->layout());
    // removeRow also deletes the row's widgets, so the labels of an earlier call do not pile up.
    while (form->rowCount() > 0)
        form->removeRow(0);
    for (const TProperty& property : Properties) {
        auto* value = new QLabel(property.Value, Group);
        // Without this, QLabel guesses the format and could render a name containing markup as
        // rich text.
        value->setTextFormat(Qt::PlainText);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setWordWrap(true);
        form->addRow(property.Label + QLatin1Char(':'), value);
    }
    // An empty list hides the whole box, title included.
    Group->setVisible(!Properties.empty());
}

QGroupBox* Group(const QString& Title, const char* Name, QWidget* Parent) {
    auto* group = new QGroupBox(Title, Parent);
    group->setObjectName(QString::fromLatin1(Name));
    // Constructing the layout with the box as parent also installs it there, which is how Fill
    // finds it.
    auto* form = new QFormLayout(group);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    return group;
}

} // namespace

TfrmProperties::TfrmProperties(QWidget* Parent) : QDialog(Parent) {
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(QStringLiteral("Eigenschaften"));
    gbArchive = Group(QStringLiteral("Archiv"), "gbArchive", this);
    gbEntry = Group(QStringLiteral("Eintrag"), "gbEntry", this);
    btClose = new QDialogButtonBox(QDialogButtonBox::Close, this);
    btClose->setObjectName(QStringLiteral("btClose"));
    // A Close button has the reject role, so clicking it emits rejected, not accepted.
    connect(btClose, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(gbArchive);
    layout->addWidget(gbEntry);
    layout->addStretch(1);
    layout->addWidget(btClose);
    setMinimumWidth(520);
}

void TfrmProperties::ShowProperties(const TProperties& Archive, const TProperties& Entry) {
    Fill(gbArchive, Archive);
    Fill(gbEntry, Entry);
    // Comes after both fills, so that the new size fits the rows and the boxes now visible.
    adjustSize();
}
