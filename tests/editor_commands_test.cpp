// The editor commands over real widgets and the real clipboard: time marks, the double-click
// jump, search, the character count, copying, text sizes and the key map's own edits.
#include "editor/editor_commands.h"
#include "editor/transcript_edit.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QVBoxLayout>

#include <memory>

namespace {

// The controls in one window, the commands over them; notices and jumps are recorded.
struct Fixture {
    // The window parents every widget created below, so they are deleted with the Fixture.
    QWidget window;
    TranscriptEdit* text = new TranscriptEdit(&window);
    QLabel* position = new QLabel(QStringLiteral("00:00:00"), &window);
    QLineEdit* time = new QLineEdit(QStringLiteral("00:00:00"), &window);
    QLineEdit* keyword = new QLineEdit(&window);
    QStringList notices;
    QStringList jumps;    // the time field's text at each jump
    bool jumpGoes = true; // whether playback goes to the time
    // Declared last, so it is destroyed first, before the window deletes the widgets it points to.
    std::unique_ptr<EditorCommands> commands;

    Fixture() {
        auto* layout = new QVBoxLayout(&window);
        for (QWidget* w : {static_cast<QWidget*>(text), static_cast<QWidget*>(position),
                           static_cast<QWidget*>(time), static_cast<QWidget*>(keyword)})
            layout->addWidget(w);
        // The eight-character limit fits hh:mm:ss; jumpToATime checks that a longer passed text
        // still reaches the field and that typing is limited again afterwards.
        time->setMaxLength(8);
        commands = std::make_unique<EditorCommands>(
            EditorControls{text, position, time, keyword}, [this](const QString& t) { notices << t; },
            [this] {
                jumps << time->text();
                return jumpGoes;
            });
        window.resize(600, 400);
        window.show();
        window.activateWindow();
        // Focus checks and the simulated double-click need an active window; a failure here fails
        // the test and returns from the constructor.
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // start is the anchor and end the position, so selectionStart and selectionEnd come out the
    // same in either order.
    void select(int start, int end) {
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        text->setTextCursor(cursor);
    }
    QPair<int, int> selection() const {
        return {text->textCursor().selectionStart(), text->textCursor().selectionEnd()};
    }
    // The middle of the character at position, in the viewport's coordinates.
    QPoint pointAt(int position) {
        QTextCursor left = text->textCursor();
        left.setPosition(position);
        QTextCursor right = left;
        right.setPosition(position + 1);
        const QRect a = text->cursorRect(left);
        const QRect b = text->cursorRect(right);
        // Using two cursor rects gives the real width of wide CJK glyphs; a point on an edge could
        // fall on the neighbouring character.
        return {(a.left() + b.left()) / 2, a.center().y()};
    }
};

// The application's clipboard is shared by all tests, so each test that reads it either sets it
// first or has the command set it.
QClipboard& clipboard() {
    return *QApplication::clipboard();
}

using Selection = QPair<int, int>;

} // namespace

class EditorCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void timeMark_data() {
        QTest::addColumn<QString>("clock");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("caret");
        // The mark is the position label's text between dashes, inserted at the caret or in place
        // of the selection, with the caret after it: 2 + 10 = 12; over 1..3 two characters go and
        // 1 + 10 = 11; any label text is taken as it is, 4 + 5 = 9.
        QTest::newRow("before the clock ran") << "00:00:00" << 2 << 2 << "听不-00:00:00-清楚" << 12;
        QTest::newRow("over a selection") << "01:23:54" << 1 << 3 << "听-01:23:54-楚" << 11;
        QTest::newRow("a text that is no time") << "abc" << 4 << 4 << "听不清楚-abc-" << 9;
    }
    void timeMark() {
        QFETCH(QString, clock);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, result);
        QFETCH(int, caret);
        Fixture f;
        f.text->setPlainText("听不清楚");
        f.position->setText(clock);
        f.select(start, end);
        f.keyword->setFocus(); // as after a click on the button: the focus stays where it was
        f.commands->insertTimeMark();
        QCOMPARE(f.text->toPlainText(), result);
        QCOMPARE(f.selection(), Selection(caret, caret));
        // Focus stays in the keyword field and no notice appears, even for a label that is not a
        // time.
        QVERIFY(f.keyword->hasFocus());
        QVERIFY(f.notices.isEmpty());
    }

    void doubleClickSelectsAClockWhole_data() {
        QTest::addColumn<int>("clicked");
        QTest::addColumn<QString>("selected");
        const QString text = "听不清-01:23:54-这里";
        // In 听不清-01:23:54-这里, 4 is the first digit, 6 the first colon and 11 the last digit; 1
        // lies inside 听不清, which selects as a word.
        QTest::newRow("on the hours") << 4 << "01:23:54";
        QTest::newRow("on a colon") << 6 << "01:23:54";
        QTest::newRow("on the seconds") << 11 << "01:23:54";
        QTest::newRow("on a Chinese word") << 1 << "听不清";
    }
    void doubleClickSelectsAClockWhole() {
        QFETCH(int, clicked);
        QFETCH(QString, selected);
        Fixture f;
        f.text->setPlainText("听不清-01:23:54-这里");
        QTest::mouseDClick(f.text->viewport(), Qt::LeftButton, {}, f.pointAt(clicked));
        QCOMPARE(f.text->textCursor().selectedText(), selected);
    }

    void jumpToATime_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("passed");
        QTest::addColumn<bool>("goes");
        QTest::addColumn<int>("caret"); // after the jump, nothing selected; -1: the selection stays
        // After a jump that goes, the selection collapses past a closing dash when one follows (10
        // to 11), otherwise at the clock's end (8); a jump that fails keeps the selection.
        QTest::newRow("a time mark's clock") << "听-01:23:54-清" << 2 << 10 << "01:23:54" << true << 11;
        QTest::newRow("a clock without dashes") << "01:23:54 清" << 0 << 8 << "01:23:54" << true << 8;
        QTest::newRow("a word that is no time") << "听不清楚" << 0 << 2 << "听不" << false << -1;
        // Eleven characters exceed the field's limit of 8, yet the field must show all of them
        // when the jump happens.
        QTest::newRow("longer than the field's limit")
            << "01:23:54:99" << 0 << 11 << "01:23:54:99" << false << -1;
    }
    void jumpToATime() {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, passed);
        QFETCH(bool, goes);
        QFETCH(int, caret);
        Fixture f;
        f.jumpGoes = goes;
        f.text->setPlainText(text);
        f.select(start, end);
        f.commands->jumpToClickedTime();
        QCOMPARE(f.selection(), caret < 0 ? qMakePair(start, end) : qMakePair(caret, caret));
        // The selected text goes to the clipboard and the time field whether or not the jump goes.
        QCOMPARE(clipboard().text(), passed);
        QCOMPARE(f.jumps, QStringList{passed}); // the field held the text whole at the jump
        QCOMPARE(f.time->text(), passed);       // and still holds it
        QVERIFY(f.notices.isEmpty());
        // Typing is limited again once the text is back within the limit.
        f.time->setFocus();
        f.time->selectAll();
        QTest::keyClicks(f.time, "12:34:56:78");
        // With the limit back in force, the eleven typed characters are cut to 12:34:56.
        QCOMPARE(f.time->text(), QString("12:34:56"));
    }

    void jumpWithNothingSelected() {
        // The clipboard's previous text goes on to the jump.
        Fixture f;
        f.text->setPlainText("听不清楚");
        clipboard().setText("00:00:07");
        f.commands->jumpToClickedTime();
        QCOMPARE(clipboard().text(), QString("00:00:07"));
        QCOMPARE(f.jumps, QStringList{"00:00:07"});
    }

    void jumpWithNoTextOnTheClipboard() {
        Fixture f;
        // The clipboard takes ownership of the data; with no text format the jump still happens
        // with an empty string and the field is cleared.
        auto* data = new QMimeData;
        data->setData("application/octet-stream", "x");
        clipboard().setMimeData(data);
        f.commands->jumpToClickedTime();
        QCOMPARE(f.jumps, QStringList{""});
        QCOMPARE(f.time->text(), QString());
    }

    void findFirst_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("start"); // -1: not found
        QTest::addColumn<int>("end");
        QTest::newRow("start of the text") << "录音文稿录音"
                                           << "录音" << 0 << 2;
        // findFirst keeps the keyword's spaces: " 录音" matches only at 5, the space before the
        // second 录音.
        QTest::newRow("spaces kept") << "录音 文稿 录音"
                                     << " 录音" << 5 << 8;
        QTest::newRow("spaces that do not occur") << "录音文稿"
                                                  << " 录音 " << -1 << -1;
        QTest::newRow("case-sensitive") << "Tavrilo tavrilo"
                                        << "tavrilo" << 8 << 15;
        // A line break counts as one position: 第一行 is 0..2, the break 3, 第二行 4..6, the dash 7, so
        // 00:01 is 8..13.
        QTest::newRow("second line") << "第一行\n第二行-00:01:02-"
                                     << "00:01" << 8 << 13;
        // Positions count UTF-16 units; the emoji takes two, so 录音 starts at 2.
        QTest::newRow("after a character outside the BMP") << "😀录音"
                                                           << "录音" << 2 << 4;
        QTest::newRow("empty keyword") << "录音"
                                       << "" << -1 << -1;
        QTest::newRow("empty text") << ""
                                    << "录音" << -1 << -1;
        // 啊啊 is B0 A1 B0 A1; “ is A1 B0, found only across the two characters.
        QTest::newRow("bytes inside characters") << "啊啊"
                                                 << "“" << -1 << -1;
    }
    void findFirst() {
        QFETCH(QString, text);
        QFETCH(QString, keyword);
        QFETCH(int, start);
        QFETCH(int, end);
        Fixture f;
        f.text->setPlainText(text);
        // The caret is put at 1 so a miss can be checked to leave it there; on empty text it stays
        // at 0, hence the qMin below.
        f.select(1, 1);
        f.keyword->setText(keyword);
        f.keyword->setFocus();
        f.commands->findFirst();
        if (start < 0) {
            // A miss shows one notice and leaves focus in the keyword field; a hit moves focus to
            // the text.
            QCOMPARE(f.notices, QStringList{"对不起，没有找到你输入的关键字。"});
            QCOMPARE(f.selection(), Selection(qMin(1, int(text.size())), qMin(1, int(text.size()))));
            QVERIFY(f.keyword->hasFocus());
            return;
        }
        QVERIFY(f.notices.isEmpty());
        QCOMPARE(f.selection(), Selection(start, end));
        QVERIFY(f.text->hasFocus());
    }

    void findNextWalksThrough() {
        Fixture f;
        f.text->setPlainText("录音A录音录音B");
        f.keyword->setText("  录音\t"); // trimmed for the next occurrence
        f.select(0, 0);
        // In 录音A录音录音B, each search starts at the previous selection's end: 0..2, then 3..5 after
        // A, then the adjacent 5..7.
        const QList<Selection> walk{{0, 2}, {3, 5}, {5, 7}};
        for (const Selection& expected : walk) {
            f.keyword->setFocus();
            f.commands->findNext();
            QCOMPARE(f.selection(), expected);
            QVERIFY(f.text->hasFocus());
        }
        // After the last one: nothing at all, and no new start from the beginning.
        f.keyword->setFocus();
        f.commands->findNext();
        QCOMPARE(f.selection(), Selection(5, 7));
        QVERIFY(f.keyword->hasFocus());
        QVERIFY(f.notices.isEmpty());
        // The first occurrence starts over.
        f.keyword->setText("录音");
        // findFirst searches from the text's start whatever the caret.
        f.commands->findFirst();
        QCOMPARE(f.selection(), Selection(0, 2));
    }

    void findNext_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("foundStart"); // -1: nothing changes
        QTest::addColumn<int>("foundEnd");
        QTest::newRow("from the caret") << "ab录音cd录音" << 3 << 3 << "录音" << 6 << 8;
        // The search starts at the selection end, so with 0..2 selected the overlap at 1 is
        // skipped and 2..4 is found.
        QTest::newRow("overlapping skipped") << "aaaa" << 0 << 2 << "aa" << 2 << 4;
        QTest::newRow("at the end") << "录音" << 2 << 2 << "录音" << -1 << -1;
        // A keyword of blanks trims to nothing and finds nothing, without a notice.
        QTest::newRow("blanks only") << "录音 录音" << 0 << 0 << "   " << -1 << -1;
        // 𠀀 takes two UTF-16 units: 𠀀 0..1, x 2, 𠀀 3..4, x 5; from the selection end 3 the next x
        // is at 5.
        QTest::newRow("after a four-byte character") << "𠀀x𠀀x" << 2 << 3 << "x" << 5 << 6;
        QTest::newRow("bytes inside characters") << "x啊啊" << 1 << 1 << "“" << -1 << -1;
    }
    void findNext() {
        QFETCH(QString, text);
        QFETCH(int, start);
        QFETCH(int, end);
        QFETCH(QString, keyword);
        QFETCH(int, foundStart);
        QFETCH(int, foundEnd);
        Fixture f;
        f.text->setPlainText(text);
        f.select(start, end);
        f.keyword->setText(keyword);
        f.commands->findNext();
        // Unlike findFirst, findNext gives no notice, found or not.
        QVERIFY(f.notices.isEmpty());
        QCOMPARE(f.selection(), foundStart < 0 ? Selection(start, end) : Selection(foundStart, foundEnd));
    }

    void foundTextIsScrolledIntoView() {
        Fixture f;
        QString text;
        // Three hundred lines put the keyword well below the first screen, so it can only be
        // visible if findFirst scrolls to it.
        for (int i = 0; i < 300; ++i)
            text += QStringLiteral("第%1行\n").arg(i);
        f.text->setPlainText(text + "关键字");
        f.keyword->setText("关键字");
        f.commands->findFirst();
        const QRect caret = f.text->cursorRect();
        QVERIFY(f.text->viewport()->rect().contains(caret));
    }

    void characterCount_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("notice");
        QTest::newRow("empty") << ""
                               << "汉字及中文符号：0\r数字字母及英文符号：0";
        // Whitespace is not counted: 1, Hello, the comma and the ten characters of -00:01:23- make
        // 17; the nine full-width characters make 9; the two counts are joined by \r.
        QTest::newRow("mixed") << "第1段：Hello, 世界！\n-00:01:23-\t结束。"
                               << "汉字及中文符号：9\r数字字母及英文符号：17";
    }
    void characterCount() {
        QFETCH(QString, text);
        QFETCH(QString, notice);
        Fixture f;
        f.text->setPlainText(text);
        // The selection covers one character, while the expected counts cover the whole text.
        f.select(0, 1);
        f.commands->countCharacters();
        QCOMPARE(f.notices, QStringList{notice});
    }

    void copyAll() {
        Fixture f;
        f.text->setPlainText("第一行\n第二行");
        clipboard().setText("before");
        f.commands->copyAll();
        QCOMPARE(clipboard().text(), QString("第一行\n第二行"));
        // copyAll selects everything, 7 positions, with the line break counting as one.
        QCOMPARE(f.selection(), Selection(0, 7));
        QCOMPARE(f.notices, QStringList{"复制成功！"});
    }

    void copyAllOfNothing() {
        Fixture f;
        clipboard().setText("before");
        // With empty text the clipboard keeps its old content, yet the same success notice
        // appears.
        f.commands->copyAll();
        QCOMPARE(clipboard().text(), QString("before"));
        QCOMPARE(f.notices, QStringList{"复制成功！"});
    }

    void textSizes_data() {
        QTest::addColumn<int>("points");
        QTest::newRow("大") << 40;
        QTest::newRow("中") << 32;
        QTest::newRow("小") << 24;
        QTest::newRow("极小") << 16;
    }
    void textSizes() {
        QFETCH(int, points);
        Fixture f;
        // A named family at 22 points lets the test see that only the size changes while the text
        // and the selection stay as they were.
        QFont font(QStringLiteral("宋体"), 22);
        f.text->setFont(font);
        f.text->setPlainText("听不清楚");
        f.select(1, 3);
        f.commands->setTextSize(points);
        QCOMPARE(f.text->font().pointSize(), points);
        QCOMPARE(f.text->font().family(), QString("宋体"));
        QCOMPARE(f.text->font().bold(), false);
        QCOMPARE(f.text->toPlainText(), QString("听不清楚"));
        QCOMPARE(f.selection(), Selection(1, 3));
    }

    void replaceSelection_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("blocks");
        QTest::newRow("a space") << " "
                                 << "听 楚" << 1;
        // \r\n becomes a single line break and a new block; in both rows the caret ends after the
        // inserted text, at 2, just before 楚.
        QTest::newRow("a line break") << "\r\n"
                                      << "听\n楚" << 2;
    }
    void replaceSelection() {
        QFETCH(QString, typed);
        QFETCH(QString, result);
        QFETCH(int, blocks);
        Fixture f;
        f.text->setPlainText("听不清楚");
        f.select(1, 3);
        f.commands->replaceSelection(typed);
        QCOMPARE(f.text->toPlainText(), result);
        QCOMPARE(f.text->blockCount(), blocks);
        QCOMPARE(f.selection(), Selection(result.size() - 1, result.size() - 1));
    }

    void systemKeyWarning() {
        Fixture f;
        clipboard().setText("what the typist copied");
        f.commands->warnAboutSystemKeys();
        // The warning clears the clipboard's text as well as showing the notice.
        QCOMPARE(clipboard().text(), QString());
        QCOMPARE(f.notices,
                 QStringList{"警告！系统热键冲突，请勿乱按系统功能键！\r\n为了更加方便准确的按下前进、"
                             "后退快捷键，你可以在按键上贴一个单面胶！"});
    }

    void failedPasteNotice() {
        Fixture f;
        f.commands->reportFailedPaste();
        QCOMPARE(f.notices, QStringList{"粘贴失败：剪贴板中的文字未能完整读取，文本区未作改动。"});
    }
};

// QTEST_MAIN creates the QApplication that the widgets and the clipboard need.
QTEST_MAIN(EditorCommandsTest)
#include "editor_commands_test.moc"
