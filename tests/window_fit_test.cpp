// The main window on a screen that is smaller than the window, at the scale the test runs at
// (ctest runs it at 1 and at 2 on a 1280 x 1024 screen): it fits, and at every size down to its
// minimum no two controls lie over each other.
#include "playback/player_strip.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/test_files.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// What the typist sees as one control; the pieces inside a group box are controls of their own.
bool isControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) || qobject_cast<const QLabel*>(widget) ||
           qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QListWidget*>(widget) || qobject_cast<const QGroupBox*>(widget) ||
           qobject_cast<const QMenuBar*>(widget);
}

// The part of the widget that shows, in the window's coordinates: cut by every parent.
QRect shownRect(const QWidget* widget, const QWidget* window) {
    QRect shown(widget->mapTo(window, QPoint(0, 0)), widget->size());
    for (const QWidget* parent = widget->parentWidget(); parent && parent != window;
         parent = parent->parentWidget())
        shown &= QRect(parent->mapTo(window, QPoint(0, 0)), parent->size());
    return shown;
}

QString nameOf(const QWidget* widget) {
    QString name = widget->objectName();
    for (const QWidget* parent = widget->parentWidget(); name.isEmpty() && parent;
         parent = parent->parentWidget())
        name = QStringLiteral("(%1 in %2)").arg(widget->metaObject()->className(), parent->objectName());
    return name;
}

} // namespace

class WindowFitTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_programDir;
    std::unique_ptr<TMainForm1> m_form;

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        writeFile(m_programDir.filePath("Time.ini"), "[时间]\r\n");
    }

    void init() {
        m_form =
            std::make_unique<TMainForm1>(std::make_unique<FakePlayer>(), m_programDir.filePath("tavrilo"));
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup() {
        m_form->closeWithoutAsking();
        m_form.reset();
    }

    void windowFitsTheScreen() {
        const QRect available = m_form->screen()->availableGeometry();
        const QRect outer = m_form->frameGeometry();
        QVERIFY2(available.contains(outer), qPrintable(QStringLiteral("%1,%2 %3x%4 on %5x%6")
                                                           .arg(outer.x())
                                                           .arg(outer.y())
                                                           .arg(outer.width())
                                                           .arg(outer.height())
                                                           .arg(available.width())
                                                           .arg(available.height())));
        // Centred, within a pixel of rounding.
        QVERIFY(std::abs(outer.center().x() - available.center().x()) <= 1);
        QVERIFY(std::abs(outer.center().y() - available.center().y()) <= 1);
        if (QSize(1000, 681).grownBy(QMargins(4, 30, 4, 4)).boundedTo(available.size()) ==
            QSize(1000, 681).grownBy(QMargins(4, 30, 4, 4))) {
            QCOMPARE(m_form->size(), QSize(1000, 681)); // room enough: the design size
        } else {
            // The largest that fits: the screen's free area, less a usual frame at most.
            QVERIFY(outer.width() >= available.width() - 8 || m_form->width() == 1000);
            QVERIFY(outer.height() >= available.height() - 34 || m_form->height() == 681);
        }
    }

    void minimumFitsTheSmallScreen() {
        const QSize room = m_form->screen()->availableGeometry().size();
        QVERIFY(m_form->minimumWidth() <= room.width());
        QVERIFY(m_form->minimumHeight() <= room.height() - 34);
    }

    void longNamesAndNotesDoNotWidenTheWindow() {
        // Nothing that a file's name or a note says may push the window past its size, or its
        // minimum past the screen: the strip elides it, whole in the tooltip.
        m_form->resize(1000, 681);
        QTest::qWait(50);
        const QSize size = m_form->size();
        const QSize minimum = m_form->minimumSize();
        const QString name = QString("会议录音第一段访谈内容整理稿").repeated(6).left(80) + ".mp3";
        auto& player = static_cast<FakePlayer&>(m_form->player());
        auto* strip = m_form->findChild<PlayerStrip*>("WindowsMediaPlayer1");
        const auto unchanged = [&](const char* after) {
            QTest::qWait(50);
            QVERIFY2(m_form->size() == size && m_form->minimumSize() == minimum,
                     qPrintable(QStringLiteral("after %1: %2x%3, minimum %4x%5")
                                    .arg(after)
                                    .arg(m_form->width())
                                    .arg(m_form->height())
                                    .arg(m_form->minimumWidth())
                                    .arg(m_form->minimumHeight())));
        };
        player.setUrl("/录音/" + name);
        QTRY_COMPARE(strip->statusText(), name);
        unchanged("the name");
        QLabel* shown = nullptr;
        for (QLabel* label : strip->findChildren<QLabel*>()) {
            if (label->toolTip() == name)
                shown = label;
        }
        QVERIFY(shown);
        QVERIFY(shown->text() != name); // elided: it does not fit
        QVERIFY(shown->text().contains(QChar(0x2026)));
        QVERIFY(shown->text().endsWith(".mp3"));
        emit player.audioDeviceMissing();
        emit player.loadFailed("/录音/" + name, "unrecognized file format");
        unchanged("the failure");
        strip->setStandingNote("无法写入恢复文件：" + QString("很长的说明").repeated(40) + "。", "test");
        unchanged("a note");
        // A name that looks like markup is shown as typed.
        strip->setStandingNote(QString(), "test");
        player.setUrl("/录音/<b>粗体.mp3");
        QTRY_COMPARE(strip->statusText(), QString("<b>粗体.mp3"));
        for (QLabel* label : strip->findChildren<QLabel*>()) {
            if (label->text() == "<b>粗体.mp3")
                QCOMPARE(label->textFormat(), Qt::PlainText);
        }
        unchanged("a short name");
        // The whole window can still be made as narrow as before.
        m_form->resize(minimum);
        QTest::qWait(50);
        QCOMPARE(m_form->width(), minimum.width());
    }

    void noControlsOverlap_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("minimum") << QSize();
        QTest::newRow("small") << QSize(620, 470);
        QTest::newRow("just too narrow for one row") << QSize(960, 681);
        QTest::newRow("design") << QSize(1000, 681);
        QTest::newRow("wide") << QSize(1400, 900);
    }
    void noControlsOverlap() {
        QFETCH(QSize, size);
        m_form->resize(size.isValid() ? size : m_form->minimumSize());
        QTest::qWait(50);
        if (size.isValid())
            QCOMPARE(m_form->size(), size.expandedTo(m_form->minimumSize()));
        QList<QWidget*> controls;
        for (QWidget* widget : m_form->findChildren<QWidget*>()) {
            if (widget->isVisibleTo(m_form.get()) && isControl(widget) &&
                !shownRect(widget, m_form.get()).isEmpty())
                controls << widget;
        }
        QVERIFY(controls.size() > 30);
        for (qsizetype i = 0; i < controls.size(); ++i) {
            for (qsizetype j = i + 1; j < controls.size(); ++j) {
                const QWidget* a = controls[i];
                const QWidget* b = controls[j];
                if (a->isAncestorOf(b) || b->isAncestorOf(a))
                    continue;
                QVERIFY2(!shownRect(a, m_form.get()).intersects(shownRect(b, m_form.get())),
                         qPrintable(QStringLiteral("%1 and %2 at %3x%4")
                                        .arg(nameOf(a), nameOf(b))
                                        .arg(m_form->width())
                                        .arg(m_form->height())));
            }
        }
    }
};

QTEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
