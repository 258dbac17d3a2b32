#include "transcripts/whole_file.h"

#include <QSaveFile>

QString writeWholeFile(const QString& path, const QByteArray& bytes, WholeFileWrite mode) {
    QSaveFile file(path);
    file.setDirectWriteFallback(mode == WholeFileWrite::InPlaceWhereNeeded);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}
