// The main window as the typist meets it: layout, menus, hints, start-up check and closing.
#include "notices/notices.h"
#include "shell/application.h"
#include "shell/main_form.h"
#include "support/fake_player.h"
#include "support/message_box_watcher.h"
#include "support/test_files.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <QTimer>
#include <algorithm>

#include <algorithm>
#include <memory>
#include <stdexcept>

// Each test gets a fresh main window over a fake player in init, and cleanup closes it without the
// closing question, so no state passes from one test to the next.
class MainWindowTest : public QObject {
    Q_OBJECT

private:
    // Stands for the program's folder; the settings file written into it once lets every window
    // made in init pass the start-up check.
    QTemporaryDir m_programDir;
    std::unique_ptr<TMainForm1> m_form;

    // The second argument names a program file inside folder, and the form looks for its settings
    // file beside it, as startUpCheck shows with other folders.
    std::unique_ptr<TMainForm1> makeForm(const QString& folder) {
        return std::make_unique<TMainForm1>(std::make_unique<FakePlayer>(), folder + "/tavrilo");
    }
    // Stops the whole run with the missing name rather than leaving a null pointer for the test to
    // dereference.
    template <typename T> T* child(const char* name) {
        auto* found = m_form->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }

private slots:
    void initTestCase() {
        setUpApplication(*qApp);
        // Contents hardly matter: startUpCheck shows that even an empty file passes.
        writeFile(m_programDir.filePath("Time.ini"), "[x]\r\n");
    }

    void init() {
        m_form = makeForm(m_programDir.path());
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    }

    void cleanup() {
        // A plain close() would raise the question box tested below and block the next test.
        m_form->closeWithoutAsking(); // close without asking
        m_form.reset();
    }

    // The work area is laid out edge to edge: the text area's top-left corner is the work area's
    // origin, its right edge meets the list's left edge, and the list's bottom-right corner is the
    // work area's.
    void windowAndControls() {
        QCOMPARE(m_form->windowTitle(), QString("Tavrilo速记助手V7.0    "));
        QCOMPARE(m_form->size(), QSize(1000, 681));
        QCOMPARE(m_form->SettingsFilePath(), m_programDir.filePath("Time.ini"));
        QCOMPARE(child<QPushButton>("BitBtn1")->text(), QString("标时间F8"));
        QCOMPARE(child<QPushButton>("BitBtn4")->text(), QString("播  放"));
        QCOMPARE(child<QPushButton>("BitBtn4")->focusPolicy(), Qt::ClickFocus);
        QCOMPARE(child<QPushButton>("BitBtn7")->text(), QString("返回听F9"));
        QCOMPARE(child<QPushButton>("BitBtn2")->text(), QString("前进F12"));
        QCOMPARE(child<QPushButton>("BitBtn10")->text(), QString("保存Ctrl+S"));
        QCOMPARE(child<QPushButton>("BitBtn10")->geometry(), QRect(380, 13, 70, 25));
        QVERIFY(!child<QLabel>("Label17")->isVisible());
        QCOMPARE(child<QLabel>("Label1")->text(), QString("00:00:00"));
        QCOMPARE(child<QLabel>("Label19")->text(), QString("/"));
        QCOMPARE(child<QLabel>("Label6")->text(), QString("00:00:00"));
        QCOMPARE(child<QLineEdit>("Edit3")->text(), QString("00:00:00"));
        QCOMPARE(child<QLineEdit>("Edit3")->maxLength(), 8);
        QCOMPARE(child<QListWidget>("ListBox1")->width(), 160);
        QCOMPARE(child<QListWidget>("ListBox1")->count(), 0);

        auto* memo = child<QPlainTextEdit>("Memo1");
        QCOMPARE(memo->font().family(), QString("宋体"));
        QCOMPARE(memo->font().pointSize(), 22);
        QCOMPARE(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(memo->toPlainText(), QString());
        // The list at the right edge of the work area, the text area filling the rest.
        auto* list = child<QListWidget>("ListBox1");
        auto* workArea = child<QWidget>("Panel5");
        QCOMPARE(memo->mapTo(workArea, QPoint(0, 0)), QPoint(0, 0));
        QCOMPARE(memo->mapTo(workArea, QPoint(memo->width(), 0)).x(),
                 list->mapTo(workArea, QPoint(0, 0)).x());
        QCOMPARE(list->mapTo(workArea, QPoint(list->width(), list->height())),
                 QPoint(workArea->width(), workArea->height()));

        // Timer2 already ticks once a second from start-up; Timer1 is set to the same interval but
        // stays idle.
        QVERIFY(!child<QTimer>("Timer1")->isActive());
        QVERIFY(child<QTimer>("Timer2")->isActive());
        QCOMPARE(child<QTimer>("Timer2")->interval(), 1000);
        QCOMPARE(child<QTimer>("Timer1")->interval(), 1000);
    }

    // Walks from GroupBox1 leftwards: each box must end where the previous one began, one pixel
    // left of its x, so the four boxes, 509 pixels wide in all, touch with no gap and the
    // rightmost meets the strip's contents edge.
    void groupBoxesStackFromTheRight() {
        const QStringList order{"GroupBox3", "GroupBox4", "GroupBox2", "GroupBox1"};
        const QList<int> widths{89, 145, 121, 154};
        auto* strip = child<QWidget>("Panel3");
        int right = strip->contentsRect().right();
        for (int i = order.size() - 1; i >= 0; --i) {
            auto* box = child<QGroupBox>(order[i].toLatin1());
            QCOMPARE(box->width(), widths[i]);
            QCOMPARE(box->height(), 46);
            QCOMPARE(box->geometry().right(), right);
            right = box->x() - 1;
        }
        QCOMPARE(child<QGroupBox>("GroupBox1")->title(), QString("内容文字搜索查询"));
    }

    void linkLabelsShowBoldUnderlinedText_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("确定") << "Label9";
        QTest::newRow("第一个") << "Label2";
        QTest::newRow("下一个") << "Label4";
    }
    // The font's full line height, which includes the underline, must fit inside the label, or the
    // underline would be clipped.
    void linkLabelsShowBoldUnderlinedText() {
        QFETCH(QString, name);
        auto* label = child<QLabel>(name.toLatin1());
        QVERIFY(label->font().bold());
        QVERIFY(label->font().underline());
        // The whole line, underline included, within the label.
        const QFontMetrics metrics(label->font());
        QVERIFY2(metrics.height() <= label->height(), qPrintable(QString::number(metrics.height())));
        QVERIFY(metrics.horizontalAdvance(label->text()) <= label->width());
    }

    // The slash is centred in its label, so its drawn start is the label's x plus half the spare
    // width; both gaps, to the end of the position text and to the length label, must be at least
    // 2 pixels.
    void clockSeparatorBetweenTheTimes() {
        auto* position = child<QLabel>("Label1");
        auto* slash = child<QLabel>("Label19");
        auto* length = child<QLabel>("Label6");
        // On the times' base line: the same top, height and font; a blank on each side.
        QCOMPARE(slash->y(), position->y());
        QCOMPARE(slash->height(), position->height());
        QCOMPARE(slash->font(), position->font());
        const QFontMetrics metrics(position->font());
        const int positionEnd = position->x() + metrics.horizontalAdvance(position->text());
        const int slashWidth = metrics.horizontalAdvance("/");
        const int slashStart = slash->x() + (slash->width() - slashWidth) / 2;
        QVERIFY(slashStart - positionEnd >= 2);
        QVERIFY(length->x() - (slashStart + slashWidth) >= 2);
    }

    void clockPanelFollowsTheWidth_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("design") << 1000;
        QTest::newRow("wide") << 1400;
        QTest::newRow("narrower than the panel") << 500;
    }
    // When asked for 500, the window may stay wider at its minimum, hence the max; the clock's x
    // is measured from the frame width, so it stays 527 pixels from the right at every width.
    void clockPanelFollowsTheWidth() {
        QFETCH(int, width);
        m_form->resize(width, 681);
        // The window's minimum width keeps every control clear of the others; it is below 527.
        QVERIFY(m_form->minimumWidth() < 527);
        QTRY_COMPARE(m_form->width(), std::max(width, m_form->minimumWidth()));
        auto* clock = child<QWidget>("Panel4");
        QCOMPARE(clock->x(), m_form->frameGeometry().width() - 527);
        QCOMPARE(clock->y(), 1);
        QCOMPARE(clock->size(), QSize(527, 14));
        // Every size must leave the clock panel black, 527 by 14 pixels, one pixel below the top.
        QCOMPARE(clock->palette().color(QPalette::Window), QColor(Qt::black));
        // The transport bar fills the player strip at every size.
        QCOMPARE(child<QWidget>("WindowsMediaPlayer1")->geometry(), child<QWidget>("Panel6")->rect());
    }

    void menus_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("caption");
        QTest::newRow("N8") << "N8"
                            << "打开"
                            << " 加载音视频 ";
        QTest::newRow("N9") << "N9"
                            << "打开"
                            << " 加载文稿 ";
        QTest::newRow("N7") << "N7"
                            << "  设置  "
                            << "前进后退步进时长";
        QTest::newRow("N13") << "N13"
                             << "字号"
                             << "大";
        QTest::newRow("N15") << "N15"
                             << "字号"
                             << "中";
        QTest::newRow("N16") << "N16"
                             << "字号"
                             << "小";
        QTest::newRow("N10") << "N10"
                             << "字号"
                             << "极小";
        QTest::newRow("N18") << "N18"
                             << "更多功能"
                             << "  全选复制  ";
        QTest::newRow("N17") << "N17"
                             << "更多功能"
                             << "  字数统计 ";
        QTest::newRow("N22") << "N22"
                             << "更多功能"
                             << "创建桌面快捷方式";
    }
    // Each menu item has no shortcut of its own and belongs to exactly one menu, the one whose
    // title is the heading.
    void menus() {
        QFETCH(QString, item);
        QFETCH(QString, heading);
        QFETCH(QString, caption);
        auto* action = child<QAction>(item.toLatin1());
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut(), QKeySequence());
        const QList<QObject*> menus = action->associatedObjects();
        QCOMPARE(menus.size(), 1);
        QCOMPARE(qobject_cast<QMenu*>(menus.first())->title(), heading);
    }

    // Only three headings sit on the bar; the font-size menu is attached once, as a submenu.
    void menuBarHeadings() {
        QStringList headings;
        for (QAction* action : m_form->menuBar()->actions())
            headings << action->text();
        QCOMPARE(headings, (QStringList{"打开", "  设置  ", "更多功能"}));
        QCOMPARE(child<QMenu>("N12")->title(), QString("字号"));
        QCOMPARE(child<QMenu>("N12")->menuAction()->associatedObjects().size(), 1);
    }

    // The whole map is compared, so a hint on any control not listed, or a changed text, fails the
    // test.
    void onlyTheListedControlsHaveHints() {
        const QMap<QString, QString> hints{
            {"BitBtn1", "遇到听不清的地方，请按F8标注时间，便于以后校对。"},
            {"BitBtn4", "播放、暂停通过空格键或回车键一键控制"},
            {"BitBtn7", "按一次复读指定时间 按多次则为快速倒退 编辑模式下的快捷键F9"},
            {"BitBtn2", "编辑模式下 快进指定秒数"},
            {"BitBtn10", "注意：添加语音文件和输入标题后请点击“保存文档”，“保存文档”后方可进行内容编辑。"},
            {"RzSpinEdit1", "播放快慢倍率调节，鼠标在编辑框中激活的情况下按ctrl+上箭头 "
                            "加快播放0.1个等级；ctrl+下箭头减慢播放0.1个等级。"},
            {"RadioButton1", "选中\"空格键\"后即可设置播放与暂停的快捷键为\"空格键\"。"},
            {"RadioButton2", "选中\"回车键\"后即可设置播放与暂停的快捷键为\"回车键\"。"},
            {"Edit3", "只能输入形如 01:23:54这种格式的时间"},
            {"Label9", "在这里输入标准的时间如 01:21:09(指1小时21分9秒)点击确定后会自动跳到指定时间并播放。"},
            {"Label1", "当前播放进度"},
            {"Label6", "语音文件总时长"},
        };
        auto* player = child<QWidget>("WindowsMediaPlayer1");
        QMap<QString, QString> found;
        for (QWidget* widget : m_form->findChildren<QWidget*>()) {
            // The transport bar's own buttons carry their own tips, as a player's bar does.
            if (!widget->toolTip().isEmpty() && widget != player && !player->isAncestorOf(widget))
                found.insert(widget->objectName(), widget->toolTip());
        }
        QCOMPARE(found, hints);
        // A wake-up delay of 1 shows hints almost as soon as the mouse rests.
        QCOMPARE(qApp->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 1);
    }

    void closeAnsweredNoKeepsEverything() {
        auto* memo = child<QPlainTextEdit>("Memo1");
        memo->setPlainText("未保存的文稿");
        MessageBoxWatcher watcher(QMessageBox::No);
        bool triedToEscape = false;
        QStringList captions;
        // On the first poll the watcher presses Escape and closes the box; seeing only one box and
        // the window still open shows that neither counts as an answer, and the later No does.
        watcher.onBox = [&](QMessageBox* box) {
            captions = {box->button(QMessageBox::Yes)->text(), box->button(QMessageBox::No)->text()};
            if (!triedToEscape) {
                triedToEscape = true;
                QTest::keyClick(box, Qt::Key_Escape);
                box->close();
                return false; // still open: answer on the next poll
            }
            return true;
        };
        QVERIFY(!m_form->close());
        QCOMPARE(watcher.seen.size(), 1);
        const SeenBox box = watcher.seen.first();
        QCOMPARE(box.title, QString("提示"));
        // The LF CR between the two lines is one line break on screen.
        QCOMPARE(box.text,
                 QString("程序即将关闭，请确认你已经保存了文档！\n点\"是\"退出程序，点\"否\"返回保存！"));
        QCOMPARE(box.icon, QMessageBox::Question);
        // The buttons are recorded by their standard names; their captions are checked separately
        // below.
        QCOMPARE(box.buttons, (QStringList{"Yes", "No"}));
        // The box says 点"是" and offers 是, whatever the user's language (the tests run without one).
        QCOMPARE(captions, (QStringList{"是(&Y)", "否(&N)"}));
        QVERIFY(m_form->isVisible());
        QCOMPARE(memo->toPlainText(), QString("未保存的文稿"));
        QVERIFY(!m_form->terminationRequested());
    }

    void closeAnsweredYesEnds() {
        MessageBoxWatcher watcher(QMessageBox::Yes);
        QVERIFY(m_form->close());
        QCOMPARE(watcher.seen.size(), 1);
        QVERIFY(!m_form->isVisible());
        QVERIFY(m_form->terminationRequested());
    }

    void startUpCheck_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("passes");
        QTest::newRow("Time.ini") << "Time.ini" << true;
        QTest::newRow("time.ini") << "time.ini" << true;
        QTest::newRow("TIME.INI") << "TIME.INI" << true;
        QTest::newRow("missing") << "" << false;
        QTest::newRow("another name") << "Time.ini.txt" << false;
    }
    // The settings file name is matched without regard to case, and SettingsFilePath keeps the
    // case found on disk; a missing file or any other name asks the program to end after one
    // information box.
    void startUpCheck() {
        QFETCH(QString, fileName);
        QFETCH(bool, passes);
        QTemporaryDir folder;
        if (!fileName.isEmpty())
            writeFile(folder.filePath(fileName), QByteArray()); // an empty file passes too
        MessageBoxWatcher watcher;
        auto form = makeForm(folder.path());
        QCOMPARE(form->terminationRequested(), !passes);
        if (passes) {
            QVERIFY(watcher.seen.isEmpty());
            QCOMPARE(QFileInfo(form->SettingsFilePath()).fileName(), fileName);
            return;
        }
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().title, QString("提示"));
        QCOMPARE(watcher.seen.first().text,
                 QString("文件缺失，请重新解压，请确保主程序文件和time.ini文件存在同一个文件夹下。"));
        QCOMPARE(watcher.seen.first().icon, QMessageBox::Information);
        QCOMPARE(watcher.seen.first().buttons, QStringList{"Ok"});
    }

    // A failure's text gains a closing full stop: "'abc' is not a valid integer value" is shown
    // ending in "value.", in a critical box titled with the program's name.
    void generalReportOfUnhandledFailures() {
        MessageBoxWatcher watcher;
        runGuarded([] { throw std::runtime_error("'abc' is not a valid integer value"); });
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().title, QString("Tavrilo"));
        QCOMPARE(watcher.seen.first().text, QString("'abc' is not a valid integer value."));
        QCOMPARE(watcher.seen.first().icon, QMessageBox::Critical);
        QCOMPARE(watcher.seen.first().buttons, QStringList{"Ok"});
    }

    // A notice uses the same title as a failure report but shows no icon.
    void notice() {
        MessageBoxWatcher watcher;
        showNotice("没有加载音视频文件或格式不正确！");
        QCOMPARE(watcher.seen.size(), 1);
        QCOMPARE(watcher.seen.first().title, QString("Tavrilo"));
        QCOMPARE(watcher.seen.first().text, QString("没有加载音视频文件或格式不正确！"));
        QCOMPARE(watcher.seen.first().icon, QMessageBox::NoIcon);
        QCOMPARE(watcher.seen.first().buttons, QStringList{"Ok"});
    }

    // Enter in the go-to-time field goes to the time and plays, as 确定 does; the field keeps the
    // focus, so that the next time can be typed over it.
    void enterInTheTimeFieldGoesThere_data() {
        // Times are read as hours, minutes and seconds: 00:07:10 is 7 × 60 + 10 = 430 seconds and
        // 01:00:05 is 3600 + 5 = 3605.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("seek"); // empty: the go-to-time command's notice
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << "00:07:10"
                               << "seek 430";
        QTest::newRow("the keypad's Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << "01:00:05"
                                            << "seek 3605";
        QTest::newRow("no time") << int(Qt::Key_Return) << int(Qt::NoModifier) << "00:7:1x"
                                 << "";
    }
    void enterInTheTimeFieldGoesThere() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, typed);
        QFETCH(QString, seek);
        auto& player = static_cast<FakePlayer&>(m_form->player());
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        auto* field = child<QLineEdit>("Edit3");
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, typed);
        player.calls.clear();
        MessageBoxWatcher watcher;
        QTest::keyClick(field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The position label shows the typed text in every row, the invalid one included.
        QCOMPARE(child<QLabel>("Label1")->text(), typed);
        if (seek.isEmpty()) {
            QCOMPARE(watcher.seen.size(), 1);
            QCOMPARE(
                watcher.seen.first().text,
                QStringLiteral("请查验时间是否输入正确。只能输入形如 01:23:54 小时分钟秒数这种格式的时间。"));
            QVERIFY(!player.calls.contains("play"));
        } else {
            QVERIFY(watcher.seen.isEmpty());
            QVERIFY2(player.calls.size() >= 2, qPrintable(player.calls.join(", ")));
            QCOMPARE(player.calls.mid(player.calls.size() - 2), (QStringList{seek, "play"}));
        }
        QCOMPARE(m_form->focusWidget(), field);
    }

    void savedLabelHiddenByTheNextTick() {
        auto* saved = child<QLabel>("Label17");
        saved->show();
        QSignalSpy tick(child<QTimer>("Timer2"), &QTimer::timeout);
        // With a one-second interval, waiting up to 1500 ms covers one tick, and that tick alone
        // must hide the label.
        QVERIFY(tick.wait(1500));
        QVERIFY(!saved->isVisible());
    }
};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
