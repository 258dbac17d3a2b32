#include "opening/opening_rules.h"

#include "opening/recording_types.h"

#include <QUrl>

#include <algorithm>

namespace {

bool isAbsolute(const QString& path, const PathRules& rules) {
    if (path.startsWith(QLatin1Char('/')))
        return true;
    if (!rules.driveLetters)
        return false;
    // C:\..., \\server\share, a path from the drive's root; and D:name, which the system takes in
    // that drive's own current folder.
    if (path.size() >= 2 && path[0].isLetter() && path[1] == QLatin1Char(':'))
        return true;
    return path.startsWith(QLatin1Char('\\'));
}

QString fileName(const QString& path, const PathRules& rules) {
    qsizetype cut = path.lastIndexOf(rules.separator);
    if (rules.driveLetters)
        cut = std::max(cut, path.lastIndexOf(QLatin1Char('/')));
    return path.mid(cut + 1);
}

} // namespace

QString recordingArgument(const QStringList& arguments, const QString& currentFolder,
                          const PathRules& rules) {
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument.isEmpty())
            continue;
        if (options && argument == QLatin1String("--")) {
            options = false;
            continue;
        }
        if (options && argument.startsWith(QLatin1Char('-')))
            continue;
        QString path = argument;
        if (argument.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
            const QUrl url(argument);
            // Another machine's file is a shared folder's on Windows (\\server\share), nothing
            // that opens here elsewhere.
            if (!url.isLocalFile() || (!url.host().isEmpty() && !rules.driveLetters))
                continue;
            path = url.toLocalFile();
            if (rules.driveLetters) {
                // file:///D:/a.mp3
                if (path.size() >= 3 && path[0] == QLatin1Char('/') && path[2] == QLatin1Char(':'))
                    path.remove(0, 1);
                path.replace(QLatin1Char('/'), rules.separator);
            }
        }
        if (isAbsolute(path, rules) || currentFolder.isEmpty())
            return path;
        return pathInFolder(currentFolder, path, rules);
    }
    return {};
}

StartWay startWay(bool hasRecording, HandOffAnswer answer) {
    if (!hasRecording)
        return StartWay::OwnWindow;
    return answer == HandOffAnswer::Taken ? StartWay::Done : StartWay::OwnWindowWithFile;
}

QString handOffServerName(const HandOffPlace& place) {
    if (place.windows) {
        // A pipe name allows any character but the backslash.
        QString user = place.userName;
        user.replace(QLatin1Char('\\'), QLatin1Char('_'));
        return QStringLiteral("tavrilo-open-%1-%2").arg(user).arg(place.sessionId);
    }
    if (place.runtimeFolder.isEmpty() || !place.runtimeFolder.startsWith(QLatin1Char('/')))
        return {};
    QString display = place.display;
    display.replace(QLatin1Char('/'), QLatin1Char('_'));
    QString name = QStringLiteral("tavrilo-open");
    if (!display.isEmpty())
        name += QLatin1Char('-') + display;
    return pathInFolder(place.runtimeFolder, name, PathRules::posix());
}

QByteArray handOffRequest(const QString& recording) {
    // A path may hold any character but NUL, a line end too: it travels percent-encoded.
    return "open " + recording.toUtf8().toPercentEncoding() + '\n';
}

std::optional<QString> handOffRecording(const QByteArray& line) {
    const QByteArray prefix = "open ";
    if (!line.startsWith(prefix) || line.size() == prefix.size())
        return std::nullopt;
    const QByteArray encoded = line.mid(prefix.size());
    if (encoded.contains(' ') || encoded.contains('\n') || encoded.contains('\r'))
        return std::nullopt;
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
    if (path.isEmpty() || path.contains(QChar()))
        return std::nullopt;
    return path;
}

QByteArray handOffReady() {
    return "ready\n";
}

QByteArray handOffGo() {
    return "go\n";
}

DroppedFiles droppedRecording(const QStringList& localPaths) {
    DroppedFiles dropped;
    dropped.count = int(localPaths.size());
    for (const QString& path : localPaths) {
        if (isRecordingName(path)) {
            dropped.recording = path;
            break;
        }
    }
    return dropped;
}

QString droppedNote(const DroppedFiles& dropped, const PathRules& rules) {
    if (dropped.count == 0)
        return {};
    if (dropped.recording.isEmpty())
        return dropped.count == 1
                   ? QStringLiteral("拖入的文件不是录音文件，未打开。")
                   : QStringLiteral("拖入的 %1 个文件中没有录音文件，未打开。").arg(dropped.count);
    if (dropped.count == 1)
        return {};
    return QStringLiteral("拖入了 %1 个文件，只打开其中第一个录音：%2")
        .arg(dropped.count)
        .arg(fileName(dropped.recording, rules));
}
