#include "transcripts/whole_file.h"

#include <QSaveFile>

QString writeWholeFile(const QString& path, const QByteArray& bytes, WholeFileWrite mode) {
    QSaveFile file(path);
    file.setDirectWriteFallback(mode == WholeFileWrite::InPlaceWhereNeeded);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // The bytes may wait in the file's buffer: a disk that is full, or a size limit, shows only
    // when they are flushed, and commit() would not tell.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}
