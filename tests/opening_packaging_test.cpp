// The desktop entry and the software centre's metadata declare the recordings the program opens:
// the same media types as its own list, each one the desktop knows, and every extension of the
// list known to the desktop under one of them.
#include "opening/recording_types.h"

#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTest>

namespace {

QString textOf(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(path));
    return QString::fromUtf8(file.readAll());
}

QString entryValue(const QString& entry, const QString& key) {
    const QRegularExpression line(QStringLiteral("^%1=(.*)$").arg(QRegularExpression::escape(key)),
                                  QRegularExpression::MultilineOption);
    return line.match(entry).captured(1);
}

// The type and the names it is also known by.
QStringList namesOf(const QMimeType& type) {
    return QStringList{type.name()} + type.aliases();
}

} // namespace

class OpeningPackagingTest : public QObject {
    Q_OBJECT

private slots:
    void theDesktopEntryOpensAFileWithTheProgram() {
        const QString entry = textOf(TAVRILO_DESKTOP_ENTRY);
        // One local file, as the program takes one recording.
        QCOMPARE(entryValue(entry, "Exec"), QString("tavrilo %f"));
        QCOMPARE(entryValue(entry, "MimeType"), recordingMimeTypes().join(';') + ';');
    }

    void theMetadataListsTheSameTypes() {
        const QString metainfo = textOf(TAVRILO_METAINFO);
        QStringList listed;
        const QRegularExpression mediatype(QStringLiteral("<mediatype>([^<]*)</mediatype>"));
        for (const QRegularExpressionMatch& match : mediatype.globalMatch(metainfo))
            listed.append(match.captured(1));
        QCOMPARE(listed, recordingMimeTypes());
    }

    void everyTypeIsKnownForAnExtensionOfTheList_data() {
        QTest::addColumn<QString>("mimeType");
        for (const QString& mimeType : recordingMimeTypes())
            QTest::newRow(qPrintable(mimeType)) << mimeType;
    }
    void everyTypeIsKnownForAnExtensionOfTheList() {
        QFETCH(QString, mimeType);
        const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
        QVERIFY2(type.isValid(), "unknown to the desktop's media types");
        QStringList ours;
        for (const RecordingType& recording : recordingTypes()) {
            if (recording.mimeTypes.contains(mimeType))
                ours.append("*." + recording.extension);
        }
        QVERIFY(!ours.isEmpty());
        // Declared for an extension the desktop gives that type (or one it is an alias of).
        bool matched = false;
        for (const QString& pattern : ours) {
            for (const QMimeType& candidate :
                 QMimeDatabase().mimeTypesForFileName(pattern.mid(1).prepend("x")))
                matched = matched || namesOf(candidate).contains(type.name());
        }
        QVERIFY2(matched, qPrintable(ours.join(' ') + " are not " + type.name() + " to the desktop"));
    }

    void everyExtensionIsDeclared_data() {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QStringList>("declared");
        for (const RecordingType& recording : recordingTypes())
            QTest::newRow(qPrintable(recording.extension)) << recording.extension << recording.mimeTypes;
    }
    void everyExtensionIsDeclared() {
        QFETCH(QString, extension);
        QFETCH(QStringList, declared);
        // The file manager offers the program for a file of that extension: one of the types it
        // sees in the name is one the program declares.
        const QList<QMimeType> seen = QMimeDatabase().mimeTypesForFileName("录音." + extension);
        QVERIFY2(!seen.isEmpty(), "the desktop knows no type of that extension");
        bool declaredOne = false;
        for (const QMimeType& type : seen) {
            for (const QString& name : namesOf(type))
                declaredOne = declaredOne || declared.contains(name);
        }
        QVERIFY2(declaredOne, qPrintable(extension + " is not declared as " + seen.first().name()));
    }
};

QTEST_APPLESS_MAIN(OpeningPackagingTest)
#include "opening_packaging_test.moc"
