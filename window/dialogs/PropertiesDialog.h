// "Eigenschaften": the archive's values and, with an entry selected, the
// entry's, each group as labels beside their values. Esc closes it.
#pragma once

#include "PropertyValues.h"

#include <QDialog>

class QDialogButtonBox;
class QFormLayout;
class QGroupBox;

class TfrmProperties : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmProperties(QWidget* Parent);

    // Entry empty: the archive's values only.
    void ShowProperties(const TProperties& Archive, const TProperties& Entry);

    QGroupBox* gbArchive;
    QGroupBox* gbEntry;
    QDialogButtonBox* btClose;
};
