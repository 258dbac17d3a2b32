// The main window's controls, menus and hints, laid out as the typist knows them.
#include "shell/main_form.h"

#include "editor/transcript_edit.h"
#include "playback/media_player.h"
#include "playback/player_strip.h"
#include "playback/speed_spin_box.h"
#include "shell/clock_panel.h"
#include "shell/link_label.h"
#include "transcripts/transcript_list.h"

#include <QAction>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

template <typename Widget> Widget* named(Widget* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

template <typename Widget> Widget* placed(Widget* widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
    return widget;
}

QFrame* panel(const char* name, QWidget* parent, bool bevel = true) {
    auto* frame = named(new QFrame(parent), name);
    if (bevel) {
        frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
        frame->setLineWidth(1);
    }
    return frame;
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent, bool tabStop = true) {
    auto* pushButton = named(new QPushButton(caption, parent), name);
    pushButton->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    return pushButton;
}

QGroupBox* groupBox(const char* name, const QString& caption, int width, QWidget* parent) {
    auto* box = named(new QGroupBox(caption, parent), name);
    box->setFixedSize(width, 46);
    return box;
}

// The fonts that stand in for the program's Windows fonts run wider: a text that must fit a
// fixed width gets the largest size up to the given one that fits.
QFont fitted(QFont font, const QString& text, int width) {
    while (font.pointSizeF() > 6 && QFontMetrics(font).horizontalAdvance(text) > width)
        font.setPointSizeF(font.pointSizeF() - 0.5);
    return font;
}

QLabel* clockLabel(const char* name, const QString& caption, QWidget* parent) {
    auto* label = named(new QLabel(caption, parent), name);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(fitted(bold, QStringLiteral("00:00:00"), 55));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

// The button strip: the buttons from the left, the group boxes aligned to the right edge, the
// first at the right edge and each next one to the left of it. When the strip is too narrow for
// both in one row, the boxes move to a second row below the buttons and the bottom area grows by
// that row, so that no two controls ever lie over each other.
class ButtonStripRows : public QObject {
public:
    ButtonStripRows(QList<QWidget*> fromTheRight, int buttonsRight, QFrame* strip, QFrame* bottomArea)
        : QObject(strip)
        , m_boxes(std::move(fromTheRight))
        , m_buttonsRight(buttonsRight)
        , m_strip(strip)
        , m_bottomArea(bottomArea) {}

    // The narrowest strip that holds the buttons and the boxes, in two rows.
    int minimumWidth() const {
        const QMargins frame = m_strip->contentsMargins();
        return std::max(m_buttonsRight, boxesWidth()) + frame.left() + frame.right();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Resize) {
            const QRect client = m_strip->contentsRect();
            const bool oneRow = m_buttonsRight + boxesWidth() <= client.width();
            const int extra = oneRow ? 0 : kRowHeight;
            m_strip->setFixedHeight(kStripHeight + extra);
            m_bottomArea->setFixedHeight(kBottomHeight + extra);
            int right = client.right() + 1;
            for (QWidget* box : m_boxes) {
                right -= box->width();
                box->move(right, client.top() + extra);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    static constexpr int kStripHeight = 48;
    static constexpr int kBottomHeight = 112;
    static constexpr int kRowHeight = 46;

    int boxesWidth() const {
        int width = 0;
        for (const QWidget* box : m_boxes)
            width += box->width();
        return width;
    }

    QList<QWidget*> m_boxes;
    int m_buttonsRight;
    QFrame* m_strip;
    QFrame* m_bottomArea;
};

} // namespace

void TMainForm1::createControls() {
    setWindowTitle(QStringLiteral("Tavrilo速记助手V7.0    "));
    resize(1000, 681);

    PageControl1 = named(new QTabWidget(this), "PageControl1");
    PageControl1->setDocumentMode(true);
    PageControl1->tabBar()->hide();
    TabSheet1 = named(new QWidget, "TabSheet1");
    TabSheet1->setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    PageControl1->addTab(TabSheet1, QString());
    setCentralWidget(PageControl1);

    // Top strip
    Panel1 = panel("Panel1", TabSheet1, false);
    Panel1->setFixedHeight(25);
    Label14 = placed(named(new QLabel(QStringLiteral("文稿听打整理区："), Panel1), "Label14"), 7, 3, 114, 16);

    // Work area: the transcript list at the right, the text area filling the rest.
    // The list's column also takes the picture of a video recording, above the list.
    Panel5 = panel("Panel5", TabSheet1, false);
    Memo1 = named(new TranscriptEdit(Panel5), "Memo1");
    Memo1->setFont(QFont(QStringLiteral("宋体"), 22));
    RightColumn = named(new QWidget(Panel5), "RightColumn");
    RightColumn->setFixedWidth(160);
    ListBox1 = named(new TranscriptList(RightColumn), "ListBox1");
    auto* column = new QVBoxLayout(RightColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(ListBox1, 1);
    auto* work = new QHBoxLayout(Panel5);
    work->setContentsMargins(0, 0, 0, 0);
    work->setSpacing(0);
    work->addWidget(Memo1, 1);
    work->addWidget(RightColumn);

    // Bottom area: the button strip over the player strip.
    Panel2 = panel("Panel2", TabSheet1, false);
    Panel2->setFixedHeight(112);
    Panel3 = panel("Panel3", Panel2);
    Panel3->setFixedHeight(48);
    Panel6 = panel("Panel6", Panel2, false);
    Panel6->setFixedHeight(62);
    auto* bottom = new QVBoxLayout(Panel2);
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(0);
    bottom->addWidget(Panel3);
    bottom->addStretch(1);
    bottom->addWidget(Panel6);

    auto* page = new QVBoxLayout(TabSheet1);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(Panel1);
    page->addWidget(Panel5, 1);
    page->addWidget(Panel2);

    // Button strip, from the left edge.
    BitBtn1 = placed(button("BitBtn1", QStringLiteral("标时间F8"), Panel3), 15, 13, 60, 25);
    BitBtn4 = placed(button("BitBtn4", QStringLiteral("播  放"), Panel3, false), 76, 12, 60, 26);
    BitBtn7 = placed(button("BitBtn7", QStringLiteral("返回听F9"), Panel3), 146, 12, 60, 26);
    BitBtn2 = placed(button("BitBtn2", QStringLiteral("前进F12"), Panel3), 208, 12, 60, 26);
    Label17 = placed(named(new QLabel(QStringLiteral("保存成功"), Panel3), "Label17"), 287, 18, 77, 20);
    Label17->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label17->setStyleSheet(QStringLiteral("color: red;"));
    Label17->hide();
    BitBtn10 = placed(button("BitBtn10", QStringLiteral("保存Ctrl+S"), Panel3, false), 380, 13, 70, 25);

    // The four group boxes, stacked from the right edge leftwards.
    GroupBox3 = groupBox("GroupBox3", QStringLiteral("速度调节"), 89, Panel3);
    RzSpinEdit1 = placed(named(new SpeedSpinBox(GroupBox3), "RzSpinEdit1"), 12, 16, 69, 21);
    GroupBox4 = groupBox("GroupBox4", QStringLiteral("暂停播放切换键"), 145, Panel3);
    RadioButton1 =
        placed(named(new QRadioButton(QStringLiteral("空格键"), GroupBox4), "RadioButton1"), 16, 19, 64, 17);
    RadioButton2 =
        placed(named(new QRadioButton(QStringLiteral("回车键"), GroupBox4), "RadioButton2"), 80, 19, 57, 17);
    RadioButton1->setChecked(true);
    GroupBox2 = groupBox("GroupBox2", QStringLiteral("用时间定位语音"), 121, Panel3);
    Edit3 = placed(named(new QLineEdit(QStringLiteral("00:00:00"), GroupBox2), "Edit3"), 8, 16, 64, 24);
    QFont editFont = Edit3->font();
    editFont.setBold(true);
    editFont.setPointSize(10);
    Edit3->setFont(fitted(editFont, QStringLiteral("00:00:00"), 64 - 10));
    Edit3->setMaxLength(8);
    Label9 = placed(named(new LinkLabel(QStringLiteral("确定"), GroupBox2), "Label9"), 79, 22, 40, 16);
    GroupBox1 = groupBox("GroupBox1", QStringLiteral("内容文字搜索查询"), 154, Panel3);
    Edit4 = placed(named(new QLineEdit(GroupBox1), "Edit4"), 5, 17, 93, 21);
    // Tall enough for their underline and a little air between them.
    Label2 = placed(named(new LinkLabel(QStringLiteral("第一个"), GroupBox1), "Label2"), 104, 8, 46, 18);
    Label4 = placed(named(new LinkLabel(QStringLiteral("下一个"), GroupBox1), "Label4"), 104, 27, 46, 18);
    // The buttons end with BitBtn10; a few pixels keep the first box off it.
    auto* rows = new ButtonStripRows({GroupBox1, GroupBox2, GroupBox4, GroupBox3},
                                     BitBtn10->geometry().right() + 7, Panel3, Panel2);
    Panel3->installEventFilter(rows);
    Panel3->setMinimumWidth(rows->minimumWidth());
    // Room for a few lines of text at the window's smallest.
    Panel5->setMinimumHeight(100);

    // Player strip: the transport bar fills it; the black clock panel lies over its right end.
    WindowsMediaPlayer1 = named(new PlayerStrip(*m_player, Panel6), "WindowsMediaPlayer1");
    auto* playerArea = new QVBoxLayout(Panel6);
    playerArea->setContentsMargins(0, 0, 0, 0);
    playerArea->addWidget(WindowsMediaPlayer1);
    Panel4 = panel("Panel4", Panel6, false);
    Panel4->setAutoFillBackground(true);
    Panel4->resize(kClockPanelWidth, 14);
    // The "/" between the two times stands on their base line, centred in the gap between them
    // so that a blank shows on each side.
    Label1 = placed(clockLabel("Label1", QStringLiteral("00:00:00"), Panel4), 251, 0, 55, 16);
    Label19 = placed(clockLabel("Label19", QStringLiteral("/"), Panel4), 306, 0, 11, 16);
    Label19->setAlignment(Qt::AlignCenter);
    Label6 = placed(clockLabel("Label6", QStringLiteral("00:00:00"), Panel4), 317, 0, 56, 16);
    Panel4->raise();

    Timer1 = named(new QTimer(this), "Timer1");
    Timer1->setInterval(1000);
    Timer2 = named(new QTimer(this), "Timer2");
    Timer2->setInterval(1000);
    Timer2->start();
    // Bound to no control and no key: the list refresh, run directly by the commands that need it.
    Action1 = named(new QAction(this), "Action1");
}

void TMainForm1::createMenus() {
    const auto item = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* action = named(menu->addAction(caption), name);
        return action;
    };
    N3 = named(menuBar()->addMenu(QStringLiteral("打开")), "N3");
    N8 = item(N3, "N8", QStringLiteral(" 加载音视频 "));
    N9 = item(N3, "N9", QStringLiteral(" 加载文稿 "));
    SaveAsItem = item(N3, "SaveAsItem", QStringLiteral(" 另存为 "));
    RecentRecordingsMenu = named(N3->addMenu(QStringLiteral(" 最近的录音 ")), "RecentRecordingsMenu");
    N2 = named(menuBar()->addMenu(QStringLiteral("  设置  ")), "N2");
    N7 = item(N2, "N7", QStringLiteral("前进后退步进时长"));
    PedalSettingsItem = item(N2, "PedalSettingsItem", QStringLiteral(" 脚踏板与自动回退 "));
    ToolsSettingsItem = item(N2, "ToolsSettingsItem", QStringLiteral(" 听打工具 "));
    ListeningAidsItem = item(N2, "ListeningAidsItem", QStringLiteral(" 听音增强 "));
    KeysSettingsItem = item(N2, "KeysSettingsItem", QStringLiteral(" 快捷键 "));
    N12 = named(N2->addMenu(QStringLiteral("字号")), "N12");
    N13 = item(N12, "N13", QStringLiteral("大"));
    N15 = item(N12, "N15", QStringLiteral("中"));
    N16 = item(N12, "N16", QStringLiteral("小"));
    N10 = item(N12, "N10", QStringLiteral("极小"));
    N21 = named(menuBar()->addMenu(QStringLiteral("更多功能")), "N21");
    N18 = item(N21, "N18", QStringLiteral("  全选复制  "));
    N17 = item(N21, "N17", QStringLiteral("  字数统计 "));
    N22 = item(N21, "N22", QStringLiteral("创建桌面快捷方式"));
    UnsavedTextsItem = item(N21, "UnsavedTextsItem", QStringLiteral(" 恢复未保存的文稿 "));
    ExportSubtitlesItem = item(N21, "ExportSubtitlesItem", QStringLiteral(" 导出字幕 "));
    FormatCheckItem = item(N21, "FormatCheckItem", QStringLiteral(" 格式检查 "));
    ExportDocumentItem = item(N21, "ExportDocumentItem", QStringLiteral(" 导出文稿 "));
    RecognitionItem = item(N21, "RecognitionItem", QStringLiteral(" 语音识别草稿 "));
}

void TMainForm1::assignHints() {
    BitBtn1->setToolTip(QStringLiteral("遇到听不清的地方，请按F8标注时间，便于以后校对。"));
    BitBtn4->setToolTip(QStringLiteral("播放、暂停通过空格键或回车键一键控制"));
    BitBtn7->setToolTip(QStringLiteral("按一次复读指定时间 按多次则为快速倒退 编辑模式下的快捷键F9"));
    BitBtn2->setToolTip(QStringLiteral("编辑模式下 快进指定秒数"));
    BitBtn10->setToolTip(
        QStringLiteral("注意：添加语音文件和输入标题后请点击“保存文档”，“保存文档”后方可进行内容编辑。"));
    RzSpinEdit1->setToolTip(QStringLiteral("播放快慢倍率调节，鼠标在编辑框中激活的情况下按ctrl+上箭头 "
                                           "加快播放0.1个等级；ctrl+下箭头减慢播放0.1个等级。"));
    RadioButton1->setToolTip(QStringLiteral("选中\"空格键\"后即可设置播放与暂停的快捷键为\"空格键\"。"));
    RadioButton2->setToolTip(QStringLiteral("选中\"回车键\"后即可设置播放与暂停的快捷键为\"回车键\"。"));
    Edit3->setToolTip(QStringLiteral("只能输入形如 01:23:54这种格式的时间"));
    Label9->setToolTip(QStringLiteral(
        "在这里输入标准的时间如 01:21:09(指1小时21分9秒)点击确定后会自动跳到指定时间并播放。"));
    Label1->setToolTip(QStringLiteral("当前播放进度"));
    Label6->setToolTip(QStringLiteral("语音文件总时长"));
}
