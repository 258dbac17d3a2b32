// The window's pure rules: the settings file's path, the clock panel's place, the report text.
#include "notices/failure_text.h"
#include "settings/settings_path.h"
#include "shell/clock_panel.h"
#include "shell/screen_line_breaks.h"

#include <QTest>

class ShellRulesTest : public QObject {
    Q_OBJECT

private slots:
    void settingsFileName_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("expected");
        QTest::newRow("exact") << QStringList{"tavrilo", "Time.ini"} << "Time.ini";
        QTest::newRow("lower case") << QStringList{"tavrilo", "time.ini"} << "time.ini";
        QTest::newRow("upper case") << QStringList{"TIME.INI"} << "TIME.INI";
        QTest::newRow("exact wins over a variant") << QStringList{"TIME.INI", "Time.ini"} << "Time.ini";
        QTest::newRow("missing") << QStringList{"tavrilo", "Time.ini.bak", "xTime.ini"} << "Time.ini";
        QTest::newRow("empty folder") << QStringList{} << "Time.ini";
    }
    void settingsFileName() {
        QFETCH(QStringList, names);
        QFETCH(QString, expected);
        QCOMPARE(::settingsFileName(names), expected);
    }

    void settingsFilePath_data() {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("expected");
        QTest::newRow("usual") << "/opt/tavrilo/tavrilo"
                               << "/opt/tavrilo/Time.ini";
        QTest::newRow("root folder") << "/tavrilo"
                                     << "/Time.ini";
        QTest::newRow("blanks and Chinese") << "/home/张 三/速记 助手/tavrilo"
                                            << "/home/张 三/速记 助手/Time.ini";
        QTest::newRow("no separator") << "tavrilo"
                                      << "Time.ini";
    }
    void settingsFilePath() {
        QFETCH(QString, executable);
        QFETCH(QString, expected);
        QCOMPARE(::settingsFilePath(executable, "Time.ini"), expected);
    }

    void clockPanelLeft_data() {
        QTest::addColumn<int>("outerWidth");
        QTest::addColumn<int>("left");
        QTest::newRow("design width") << 1000 << 473;
        QTest::newRow("wide") << 1920 << 1393;
        QTest::newRow("exactly the panel") << 527 << 0;
        QTest::newRow("narrower than the panel") << 300 << -227;
    }
    void clockPanelLeft() {
        QFETCH(int, outerWidth);
        QFETCH(int, left);
        QCOMPARE(::clockPanelLeft(outerWidth), left);
    }

    void failureReportText_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("shown");
        QTest::newRow("letter") << "'abc' is not a valid integer value"
                                << "'abc' is not a valid integer value.";
        QTest::newRow("full stop kept") << "Unable to write to /x/Time.ini."
                                        << "Unable to write to /x/Time.ini.";
        QTest::newRow("Chinese") << "写入失败"
                                 << "写入失败。";
        QTest::newRow("Chinese, its own full stop") << "无法打开文件“/a/1.txt”：文件不存在。"
                                                    << "无法打开文件“/a/1.txt”：文件不存在。";
        QTest::newRow("Chinese, an exclamation") << "加载失败！"
                                                 << "加载失败！";
        QTest::newRow("Chinese ending in a path") << "无法打开文件 /a/b"
                                                  << "无法打开文件 /a/b。";
        QTest::newRow("Chinese ending in a bracket") << "保存失败（磁盘已满）"
                                                     << "保存失败（磁盘已满）。";
        QTest::newRow("digit sorts after the stop") << "error 5"
                                                    << "error 5.";
        QTest::newRow("slash sorts after the stop") << "path /"
                                                    << "path /.";
        QTest::newRow("dash sorts before it") << "broken -"
                                              << "broken -";
        QTest::newRow("blank sorts before it") << "trailing "
                                               << "trailing ";
        QTest::newRow("exclamation sorts before it") << "failed!"
                                                     << "failed!";
        QTest::newRow("empty") << ""
                               << "";
    }
    void failureReportText() {
        QFETCH(QString, failure);
        QFETCH(QString, shown);
        QCOMPARE(::failureReportText(failure), shown);
    }

    void screenLineBreaks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("LF CR is one break") << "a\n\rb"
                                            << "a\nb";
        QTest::newRow("CR LF is one break") << "a\r\nb"
                                            << "a\nb";
        QTest::newRow("lone CR") << "a\rb"
                                 << "a\nb";
        QTest::newRow("lone LF") << "a\nb"
                                 << "a\nb";
        QTest::newRow("two CR LF are two breaks") << "a\r\n\r\nb"
                                                  << "a\n\nb";
        QTest::newRow("LF LF are two breaks") << "a\n\nb"
                                              << "a\n\nb";
        QTest::newRow("CR CR are two breaks") << "a\r\rb"
                                              << "a\n\nb";
        QTest::newRow("LF CR LF: a pair, then a break") << "a\n\r\nb"
                                                        << "a\n\nb";
        QTest::newRow("break at the end") << "a\r\n"
                                          << "a\n";
        QTest::newRow("no break") << "程序"
                                  << "程序";
    }
    void screenLineBreaks() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(::screenLineBreaks(text), shown);
    }
};

QTEST_APPLESS_MAIN(ShellRulesTest)
#include "shell_rules_test.moc"
