/*
 * Runs file dialogs through the replaceable prompts of UiPrompts and turns "|"-separated filter
 * strings into Qt's list form.
 */
#include "Dialogs.h"

#include "UiPrompts.h"

#include <QFileInfo>

TFileDialog::TFileDialog(TKind Kind, QObject* Owner) : QObject(Owner), FKind(Kind) {}

bool TFileDialog::Execute() {
    if (!UiPrompts().ExecuteFileDialog(*this))
        return false;
    FFolder = QFileInfo(FFileName).absolutePath();
    return true;
}

QStringList QtNameFilters(const QString& Filter) {
    QStringList result;
    const QStringList parts = Filter.split(QLatin1Char('|'));
    // Parts go in pairs: "Text|*.txt;*.log" gives "Text (*.txt *.log)". A last description without
    // patterns is dropped, and an empty filter gives an empty list.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString& description = parts[i];
        // Qt separates the patterns of one filter by blanks, Windows by ";".
        const QString patterns = QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString suffix = QLatin1Char('(') + patterns + QLatin1Char(')');
        result << (description.endsWith(suffix) ? description
                                                : description + QLatin1Char(' ') + suffix);
    }
    return result;
}
