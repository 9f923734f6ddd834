#pragma once
// The width a file dialog opens at. Qt's own dialog gives its name column room for some 26 letters and
// its size column for "128.88 GB"; the program's result names (the data set, a time stamp, the picture's
// kind, method, epochs, components and point size) are longer, and its sizes read "135.42 KiB".
#include <QString>

class QFileDialog;
class QFileInfo;
class QMimeDatabase;

namespace wl {

// Makes the dialog's columns (name, size, kind, date) wide enough for the entries of `folder` (its first
// few thousand) and for `proposedName`, and the dialog, when it is shown, wide enough for its columns, as
// far as the free area of the screen allows. Columns the user made wider (kept by Qt between dialogs) stay.
void FitFileDialogToNames(QFileDialog& dialog, const QString& folder, const QString& proposedName);
// The kind of a file as the dialog's "Type" column names it: by its name, else by its contents.
QString FileKindText(const QMimeDatabase& mimes, const QFileInfo& info);

}  // namespace wl
