#include "notices/notices.h"

#include "notices/failure_text.h"
#include "notices/screen_line_breaks.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMessageBox>

#include <exception>

namespace {

const QString kSystemCaption = QStringLiteral("提示");

// A Yes/No box that neither Escape nor the window's close box can dismiss.
class YesNoBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Escape)
            return;
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

void runBox(QMessageBox::Icon icon, const QString& title, const QString& text, QWidget* parent = nullptr) {
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace

QString applicationTitle() {
    return QStringLiteral("Tavrilo");
}

void showNotice(const QString& text) {
    runBox(QMessageBox::NoIcon, applicationTitle(), text);
}

void showGeneralReport(const QString& failure) {
    runBox(QMessageBox::Critical, applicationTitle(), failureReportText(failure));
}

void runGuarded(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const std::exception& failure) {
        showGeneralReport(QString::fromUtf8(failure.what()));
    } catch (...) {
        showGeneralReport(QStringLiteral("未知错误"));
    }
}

void showMissingSettingsBox() {
    runBox(QMessageBox::Information, kSystemCaption,
           QStringLiteral("文件缺失，请重新解压，请确保主程序文件和time.ini文件存在同一个文件夹下。"));
}

bool confirmClose(QWidget* owner) {
    // The two lines are joined by LF CR, in this order; the box shows one line break there.
    const QString text = QStringLiteral("程序即将关闭，请确认你已经保存了文档！\n\r"
                                        "点\"是\"退出程序，点\"否\"返回保存！");
    YesNoBox box(QMessageBox::Question, kSystemCaption, screenLineBreaks(text),
                 QMessageBox::Yes | QMessageBox::No, owner);
    box.setWindowFlag(Qt::WindowCloseButtonHint, false);
    return box.exec() == QMessageBox::Yes;
}

void onChosen(QAction* item, std::function<void()> command) {
    QObject::connect(item, &QAction::triggered, item, guarded(std::move(command)));
}

bool askYesNo(QWidget* owner, const QString& text) {
    YesNoBox box(QMessageBox::Question, kSystemCaption, text, QMessageBox::Yes | QMessageBox::No, owner);
    box.setWindowFlag(Qt::WindowCloseButtonHint, false);
    return box.exec() == QMessageBox::Yes;
}
