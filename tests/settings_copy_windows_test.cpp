// The settings file of a program installed for every user, on Windows: the system refuses the
// ordinary user that file, and the user's changes go to a copy of their own; a portable folder's
// settings file stays beside the program. Run as an ordinary user (scripts/windows/wine-run-as-user):
// Wine lets root write any file, whatever its attributes.
#include "settings/step_settings.h"
#include "support/test_files.h"
#include "transcripts/text_codec.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <windows.h>

namespace {

void makeReadOnly(const QString& path) {
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    QVERIFY(SetFileAttributesW(name.c_str(), FILE_ATTRIBUTE_READONLY));
}

} // namespace

class SettingsCopyWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void installedFileIsKeptAndTheUserGetsACopy() {
        QTemporaryDir dir;
        const SettingsFiles files{dir.filePath("Program Files/Tavrilo/Time.ini"),
                                  dir.filePath("AppData/Local/tavrilo/Time.ini")};
        writeFile(files.program, stepSettings());
        makeReadOnly(files.program);
        QVERIFY2(!userMayWrite(files.program), "the test runs as a user who may write read-only files");

        QCOMPARE(readStepSetting(files, "shijian1"), QString("5"));
        writeStepSetting(files, "shijian1", "7");
        QCOMPARE(contentOf(files.program), stepSettings());
        QCOMPARE(readStepSetting(files, "shijian1"), QString("7"));
        QCOMPARE(readStepSetting(files, "shijian2"), QString("3"));
        QCOMPARE(contentOf(files.user), stepSettings().replace("shijian1=5", "shijian1=7"));
    }

    void portableFileIsWrittenBesideTheProgram() {
        QTemporaryDir dir;
        const SettingsFiles files{dir.filePath("听打 软件/Time.ini"), dir.filePath("AppData/tavrilo/Time.ini")};
        writeFile(files.program, stepSettings());
        QVERIFY(userMayWrite(files.program));
        writeStepSetting(files, "shijian2", "4");
        QCOMPARE(readStepSetting(files.program, "shijian2"), QString("4"));
        QVERIFY(!QFileInfo::exists(files.user));
    }

    void userCopyLivesInTheLocalApplicationData() {
        const QString local = QDir::fromNativeSeparators(qEnvironmentVariable("LOCALAPPDATA"));
        QVERIFY(!local.isEmpty());
        QCOMPARE(userSettingsFilePath().toLower(), (local + "/tavrilo/Time.ini").toLower());
    }
};

QTEST_GUILESS_MAIN(SettingsCopyWindowsTest)
#include "settings_copy_windows_test.moc"
