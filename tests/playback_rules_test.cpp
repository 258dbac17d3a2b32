// The playback rules that need no player: how player times are written.
#include "playback/clock_text.h"

#include <QTest>

#include <limits>

class PlaybackRulesTest : public QObject {
    Q_OBJECT

private slots:
    void playerTimeText_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << 0.0 << "00:00";
        QTest::newRow("fraction dropped") << 5.99 << "00:05";
        QTest::newRow("minutes") << 205.0 << "03:25";
        QTest::newRow("last second under an hour") << 3599.9 << "59:59";
        QTest::newRow("one hour") << 3600.0 << "01:00:00";
        QTest::newRow("01:23:54") << 5034.0 << "01:23:54";
        QTest::newRow("over a day") << 90061.0 << "25:01:01";
        QTest::newRow("below zero") << -1.8 << "00:00";
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "00:00";
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << "00:00";
    }
    void playerTimeText() {
        QFETCH(double, seconds);
        QFETCH(QString, text);
        QCOMPARE(::playerTimeText(seconds), text);
    }
};

QTEST_APPLESS_MAIN(PlaybackRulesTest)
#include "playback_rules_test.moc"
