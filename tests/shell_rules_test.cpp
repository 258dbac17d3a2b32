// The window's pure rules: the settings file's path, the clock panel's place, the report text, and
// the first place of the program's other windows.
#include "notices/failure_text.h"
#include "notices/screen_line_breaks.h"
#include "settings/settings_path.h"
#include "shell/clock_panel.h"
#include "shell/window_fit.h"

#include <QTest>

class ShellRulesTest : public QObject {
    Q_OBJECT

private slots:
    // The match ignores case but must cover the whole name, so "Time.ini.bak" and "xTime.ini"
    // don't count; an exact "Time.ini" wins even when a variant comes first; with no match the
    // result is "Time.ini".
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

    // The text after the last '/' of the executable path is replaced by the file name: "/tavrilo"
    // gives "/Time.ini", and a path without '/' gives the name alone.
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

    // The result is outerWidth - 527 with no clamping: 1000 gives 473, 1920 gives 1393, and 300
    // gives -227.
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

    // For other text a '.' is added when the last character's code is above '.' (a letter, '5',
    // '/'), and not after '.' itself, '-' , ' ' or '!'; Chinese text gets '。' after a Chinese
    // character, a letter or '）', but keeps an ending '。' or '！'; empty stays empty.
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

    // Each of CR LF, LF CR, lone CR and lone LF becomes one LF, pairing from the left: "\n\r\n" is
    // an LF CR pair and then a lone LF, so two breaks.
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

    // When the window fits beside the main window, it goes level with its top: right side first
    // (1300 + 400 = 1700 within 1920), else left (700 - 400 = 300), and the top is pulled up to
    // stay on screen (900 + 300 > 1040 gives 740).
    void placeBesideText_data() {
        QTest::addColumn<QRect>("mainWindow"); // its frame
        QTest::addColumn<QRect>("text");
        QTest::addColumn<QSize>("size"); // the other window's, with its frame
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("place");
        // The available areas of a desktop screen with a taskbar and of a laptop screen.
        const QRect desktop(0, 0, 1920, 1040);
        const QRect laptop(0, 0, 1280, 800);
        QTest::newRow("room on the right") << QRect(300, 100, 1000, 700) << QRect(308, 230, 820, 480)
                                           << QSize(400, 300) << desktop << QPoint(1300, 100);
        QTest::newRow("room on the left only") << QRect(700, 100, 1000, 700) << QRect(708, 230, 820, 480)
                                               << QSize(400, 300) << desktop << QPoint(300, 100);
        QTest::newRow("just room on the right") << QRect(0, 0, 1520, 700) << QRect(8, 130, 1340, 480)
                                                << QSize(400, 300) << desktop << QPoint(1520, 0);
        QTest::newRow("level with the main window, on the screen")
            << QRect(300, 900, 1000, 700) << QRect(308, 1030, 820, 480) << QSize(400, 300) << desktop
            << QPoint(1300, 740);
        QTest::newRow("another screen's free area")
            << QRect(1400, 100, 1000, 700) << QRect(1408, 230, 820, 480) << QSize(400, 300)
            << QRect(1280, 24, 1920, 1032) << QPoint(2400, 100);
        // 1280 x 800 with the main window filling it: the text runs from the left edge to the
        // transcript list, from under the button strip to over the player strip.
        const QRect full(0, 0, 1280, 800);
        // With no room beside, the rows pick the screen corner covering the least of the text:
        // here top right covers 468 x 260 of it against 468 x 280 at bottom right.
        const QRect fullText(8, 130, 1100, 560);
        // 1280 - 640 = 640 puts the window against the right edge of the available area.
        QTest::newRow("1280 x 800, the picture: top right")
            << full << fullText << QSize(640, 390) << laptop << QPoint(640, 0);
        QTest::newRow("1280 x 800, a small window: top right")
            << full << fullText << QSize(300, 260) << laptop << QPoint(980, 0);
        // The text reaches up to 40, so top right would cover 468 x 350 and bottom right only 468
        // x 190; y is 800 - 390 = 410.
        QTest::newRow("1280 x 800, text high in the window: bottom right")
            << full << QRect(8, 40, 1100, 560) << QSize(640, 390) << laptop << QPoint(640, 410);
        // Bottom left covers 100 x 120 of the text against 100 x 160 top left and 300 x 120 bottom
        // right.
        QTest::newRow("1280 x 800, a text wide to the right: bottom left")
            << full << QRect(200, 100, 1080, 560) << QSize(300, 260) << laptop << QPoint(0, 540);
        // Neither side has room (1080 + 640 > 1280, 200 - 640 < 0); bottom right covers 270 x 200
        // against 270 x 220 top right.
        QTest::newRow("1280 x 800, a window in the middle, no room beside it")
            << QRect(200, 50, 880, 700) << QRect(210, 140, 700, 500) << QSize(640, 360) << laptop
            << QPoint(640, 440);
        // No corner touches the text, and top right is taken, as the first corner tried.
        QTest::newRow("1280 x 800, text in the middle: the first corner")
            << full << QRect(400, 300, 480, 200) << QSize(320, 240) << laptop << QPoint(960, 0);
        // A window larger than the available area goes to its top left corner.
        QTest::newRow("larger than the screen: its top left corner")
            << full << fullText << QSize(1400, 900) << laptop << QPoint(0, 0);
        // Corners are taken within the available area, so top right starts at y = 32, below the
        // panel.
        QTest::newRow("a screen with a panel on top")
            << QRect(0, 32, 1280, 768) << QRect(8, 160, 1100, 560) << QSize(300, 260)
            << QRect(0, 32, 1280, 768) << QPoint(980, 32);
    }
    void placeBesideText() {
        QFETCH(QRect, mainWindow);
        QFETCH(QRect, text);
        QFETCH(QSize, size);
        QFETCH(QRect, available);
        QFETCH(QPoint, place);
        QCOMPARE(::placeBesideText(mainWindow, text, size, available), place);
    }
};

// No application object; these rules are plain functions of numbers and strings.
QTEST_APPLESS_MAIN(ShellRulesTest)
#include "shell_rules_test.moc"
