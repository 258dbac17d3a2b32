// Work put off until the window has been shown and drawn runs once, from the event loop.
#include "shell/after_first_shown.h"

#include <QMainWindow>
#include <QPaintEvent>
#include <QTest>

namespace {

class CountingWindow : public QMainWindow {
public:
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        ++paints;
        QMainWindow::paintEvent(event);
    }
};

} // namespace

class AfterFirstShownTest : public QObject {
    Q_OBJECT

private slots:
    void runsOnceAfterTheFirstDrawing() {
        CountingWindow window;
        window.resize(300, 200);
        window.show();
        int runs = 0;
        int paintsBefore = -1;
        runAfterFirstShown(&window, [&] {
            ++runs;
            paintsBefore = window.paints;
        });
        QCOMPARE(runs, 0); // not while showing
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(QTest::qWaitFor([&] { return runs > 0; }, 5000));
        QVERIFY(paintsBefore > 0);
        // Hidden and shown again: not again.
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTest::qWait(100);
        QCOMPARE(runs, 1);
    }
};

QTEST_MAIN(AfterFirstShownTest)
#include "after_first_shown_test.moc"
