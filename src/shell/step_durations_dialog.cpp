#include "shell/step_durations_dialog.h"

#include "notices/notices.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kFieldWidth = 60;

template <typename Widget>
Widget* placed(Widget* widget, const char* name, int left, int top, int width, int height) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QLabel* noteLabel(const QString& text, QPalette::ColorRole role, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setForegroundRole(role);
    return label;
}

} // namespace

TForm3::TForm3(ReadSetting read, WriteSetting write, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint)
    , m_read(std::move(read))
    , m_write(std::move(write)) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("时长设置"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    resize(386, 212);

    // The two fields show a number of seven digits whole; the notes beside them move along.
    Edit2 = placed(new QLineEdit(this), "Edit2", 41, 41, kFieldWidth, 21);
    Label2 =
        placed(noteLabel(QStringLiteral("对应快捷键F9     返回听（后退）指定时间"), QPalette::Shadow, this),
               "Label2", 41 + kFieldWidth + 7, 45, 263, 13);
    // shijian3 is carried along unseen: the user can neither see nor change it.
    Edit3 = placed(new QLineEdit(this), "Edit3", 41, 73, kFieldWidth, 21);
    Edit3->hide();
    Edit1 = placed(new QLineEdit(this), "Edit1", 41, 104, kFieldWidth, 21);
    Label1 = placed(noteLabel(QStringLiteral("对应快捷键F12     向前播放指定时间"), QPalette::Shadow, this),
                    "Label1", 41 + kFieldWidth + 7, 107, 231, 13);
    Label5 = placed(new QLabel(QStringLiteral("注意：只需填入数字即可，单位为秒。"), this), "Label5", 42, 128,
                    249, 13);
    Label5->setStyleSheet(QStringLiteral("color: red;"));
    Button1 = placed(new QPushButton(QStringLiteral("保存设置"), this), "Button1", 154, 152, 75, 25);
    // No default button: Enter saves nothing.
    Button1->setAutoDefault(false);
    Button1->setDefault(false);

    setTabOrder(Edit2, Button1);
    setTabOrder(Button1, Edit1);
    connect(Button1, &QPushButton::clicked, this, guarded([this] { Button1Click(); }));
}

void TForm3::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
    if (QWidget* owner = parentWidget()) {
        // Centred over the main window, never above or left of the screen's origin.
        const QPoint centre = owner->frameGeometry().center();
        move(std::max(0, centre.x() - frameGeometry().width() / 2),
             std::max(0, centre.y() - frameGeometry().height() / 2));
    }
    Edit2->setFocus();
}

void TForm3::keyPressEvent(QKeyEvent* event) {
    // Neither Enter nor Escape saves or closes the dialog; only the button and the close box do.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TForm3::FormShow() {
    Edit2->setText(m_read(QStringLiteral("shijian2")));
    Edit3->setText(m_read(QStringLiteral("shijian3")));
    Edit1->setText(m_read(QStringLiteral("shijian1")));
}

void TForm3::Button1Click() {
    // Written exactly as typed; a failing write ends here and the dialog stays open.
    m_write(QStringLiteral("shijian2"), Edit2->text());
    m_write(QStringLiteral("shijian3"), Edit3->text());
    m_write(QStringLiteral("shijian1"), Edit1->text());
    showNotice(QStringLiteral("更改时间成功!"));
    accept();
}
